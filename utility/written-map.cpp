/*
 * Keeps one bit per image byte in a file beside the image, to tell written bytes from zero
 * filling. The constructor settles whether the map applies, by an empty image or a matching
 * header, and leaves the answer in m_tracks and m_fresh. AnyWritten reads bits through the
 * descriptor opened there; Mark opens its own, sets the bits and stores the new length, which the
 * next construction compares.
 */
#include "utility/written-map.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hosted-board/board-media.h"

namespace {

constexpr char kMagic[4] = {'K', 'T', 'R', 'W'};
constexpr off_t kHeaderSize = 8;

struct sHeader {
    uint8_t bytes[kHeaderSize];
};

// The length goes in byte by byte, whatever the machine's byte order: 300 (0x12C) is stored as 2C
// 01 00 00.
sHeader HeaderFor(off_t imageSize)
{
    sHeader header;
    std::memcpy(header.bytes, kMagic, sizeof kMagic);
    const uint32_t size = static_cast<uint32_t>(imageSize);
    for (int i = 0; i < 4; ++i)
        header.bytes[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return header;
}

// Reads up to length bytes at offset; the bytes not there read as 0.
void ReadAt(int fd, uint8_t* buffer, size_t length, off_t offset)
{
    std::memset(buffer, 0, length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = pread(fd, buffer + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both leave the rest zero, so bits beyond a short map count
        // as unwritten.
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

bool WriteAt(int fd, const uint8_t* data, size_t length, off_t offset)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = WriteMediumFileAt(fd, data + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The map bytes that hold the bits of the image bytes [offset, offset +
// length): offset at least 0, length above 0.
class cBits {
public:
    // The last byte comes from the last bit, not from the length alone: offset 6 and length 4
    // cover bits 6 to 9, hence two bytes, starting at file position 8.
    cBits(int offset, int length)
        : m_firstByte(offset / 8), m_bytes(static_cast<size_t>((offset + length - 1) / 8 - offset / 8 + 1), 0)
    {
    }
    void Read(int fd) { ReadAt(fd, m_bytes.data(), m_bytes.size(), Where()); }
    bool Write(int fd) const { return WriteAt(fd, m_bytes.data(), m_bytes.size(), Where()); }
    bool IsSet(int at) const { return (Byte(at) >> (at % 8) & 1u) != 0; }
    // Sets the bit; false when it was clear.
    bool Set(int at)
    {
        const bool was = IsSet(at);
        Byte(at) = static_cast<uint8_t>(Byte(at) | 1u << (at % 8));
        return was;
    }

private:
    off_t Where() const { return kHeaderSize + m_firstByte; }
    uint8_t& Byte(int at) { return m_bytes[static_cast<size_t>(at / 8 - m_firstByte)]; }
    uint8_t Byte(int at) const { return m_bytes[static_cast<size_t>(at / 8 - m_firstByte)]; }

    int m_firstByte;
    std::vector<uint8_t> m_bytes;
};

} // namespace

cWrittenMap::cWrittenMap(const std::string& imagePath, off_t imageSize) : m_path(PathOf(imagePath))
{
    // Nothing is written in an empty image, so a map already there is not even opened and m_fd
    // stays -1.
    if (imageSize == 0) {
        m_tracks = m_fresh = true;
        return;
    }
    m_fd = open(m_path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    sHeader header;
    ReadAt(m_fd, header.bytes, sizeof header.bytes, 0);
    const sHeader expected = HeaderFor(imageSize);
    // HeaderFor keeps the low 32 bits only; without the range check, an image 4 GiB longer than
    // the recorded length would match.
    m_tracks = imageSize <= static_cast<off_t>(UINT32_MAX) &&
               std::memcmp(header.bytes, expected.bytes, sizeof header.bytes) == 0;
}

cWrittenMap::~cWrittenMap()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool cWrittenMap::AnyWritten(int offset, int length) const
{
    if (!m_tracks || length <= 0)
        return true;
    // A fresh map has no descriptor to read from, so the answer must come before Read.
    if (m_fresh || offset < 0)
        return false;
    cBits bits(offset, length);
    bits.Read(m_fd);
    for (int at = offset; at < offset + length; ++at)
        if (bits.IsSet(at))
            return true;
    return false;
}

bool cWrittenMap::Mark(int offset, int length, off_t imageSize)
{
    if (!m_tracks) {
        // A map that does not fit the image is left over: it must not
        // come to fit a later length by chance.
        if (m_fd >= 0)
            unlink(m_path.c_str());
        return true;
    }
    if (length <= 0 || offset < 0)
        return true;
    // m_fd is read-only, hence a second descriptor. The file is not emptied on opening, because
    // earlier marks must survive unless the map is fresh.
    const int fd = OpenMediumFile(m_path, O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = !m_fresh || ftruncate(fd, 0) == 0;
    bool changed = m_fresh;

    cBits bits(offset, length);
    bits.Read(fd);
    bool marked = true;
    // Set stands left of && so that it runs for every bit, even once marked is false.
    for (int at = offset; at < offset + length; ++at)
        marked = bits.Set(at) && marked;
    if (!marked || m_fresh) {
        ok = bits.Write(fd) && ok;
        changed = true;
    }

    sHeader header;
    ReadAt(fd, header.bytes, sizeof header.bytes, 0);
    const sHeader wanted = HeaderFor(imageSize);
    if (std::memcmp(header.bytes, wanted.bytes, sizeof header.bytes) != 0) {
        ok = WriteAt(fd, wanted.bytes, sizeof wanted.bytes, 0) && ok;
        changed = true;
    }
    // Rewriting bytes already marked, without changing the image's length, leaves the map as it is
    // and spares the medium a forced write.
    if (changed)
        ok = fsync(fd) == 0 && ok;
    close(fd);
    return ok;
}

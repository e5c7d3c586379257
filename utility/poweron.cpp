/*
 * Turns a setting's id and indices into a byte range of an image file and moves the bytes there
 * and back. The compiler expands the layout list into a table of rows, which Find walks to get
 * address and size. Getters pass through Locate to ReadImage, setters through LocateWrite to
 * Write; both open the image anew and consult the map of written bytes. The base directory is
 * shared state: a read chooses it and later writes reuse it. Failed writes go to the error lists,
 * while failed reads are only logged or returned as false.
 */
#include "utility/poweron.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-media.h"
#include "hosted-board/board-mount.h"
#include "hosted-board/board-path.h"
#include "hosted-board/pass-record.h"
#include "utility/channels.h"
#include "utility/medium-errors.h"
#include "utility/sdcard.h"
#include "utility/written-map.h"

namespace {

// The image layout from the one list of settings: one run of consecutive
// ids of equal width per entry, in the order of the four regions.
struct sRun {
    // Both ends belong to the run: {5, 7, 2} would stand for ids 5, 6 and 7 with 2 bytes each.
    int first;
    int last;
    int size;
};

constexpr sRun kLayout[] = {
#define KTR_SETTING(id, name, kind, width) {id, id, width},
#define KTR_RESERVED(first, last, width) {first, last, width},
#include "utility/setting-ids.def"
#undef KTR_SETTING
};

// Gives the bytes a typed accessor moves for the kind. Text has no width of its own and counts as
// 1 here; tcTextSetting checks its real length against the row.
constexpr int KindSize(eSettingKind kind)
{
    switch (kind) {
    case eSettingKind::Byte:
    case eSettingKind::Char:
        return 1;
    case eSettingKind::UShort:
        return 2;
    case eSettingKind::Int:
    case eSettingKind::Float:
        return 4;
    case eSettingKind::Double:
        return 8;
    case eSettingKind::Text:
        break;
    }
    return 1;
}

// Every named setting's value fits its row.
#define KTR_SETTING(id, name, kind, width) \
    static_assert(KindSize(eSettingKind::kind) <= (width), #name " does not fit its row");
#include "utility/setting-ids.def"
#undef KTR_SETTING

struct sRow {
    int id;
    int size;
};

// Must equal the number of ids in the list. With too few ids the last rows would stay {0, 0}; the
// check on CountRows stops the build in that case.
constexpr size_t kRowCount = 253;

// Writes one row per id, so a run {5, 7, 2} becomes {5, 2}, {6, 2}, {7, 2}. The order of the list
// is kept, because a row's address is the sum of the sizes before it.
constexpr std::array<sRow, kRowCount> ExpandLayout()
{
    std::array<sRow, kRowCount> rows{};
    size_t n = 0;
    for (const sRun& run : kLayout)
        for (int id = run.first; id <= run.last; ++id)
            rows[n++] = sRow{id, run.size};
    return rows;
}

constexpr std::array<sRow, kRowCount> kRows = ExpandLayout();

constexpr size_t CountRows()
{
    size_t n = 0;
    for (const sRun& run : kLayout)
        n += static_cast<size_t>(run.last - run.first + 1);
    return n;
}
static_assert(CountRows() == kRowCount, "the layout table has 253 rows");

// An id without a row gives kRowCount, not an error; the row numbers asserted below would then no
// longer match.
constexpr size_t RowIndex(int id)
{
    size_t i = 0;
    while (i < kRowCount && kRows[i].id != id)
        ++i;
    return i;
}

// The region is chosen by the id alone: the first id of each region after
// the global one.
constexpr int kFirstChannelId = 73;
constexpr int kFirstPairId = 225;
constexpr int kFirstTripleId = 248;

// First row of each region: global, channel, pair, triple.
constexpr size_t kChannelRows = RowIndex(kFirstChannelId);
constexpr size_t kPairRows = RowIndex(kFirstPairId);
constexpr size_t kTripleRows = RowIndex(kFirstTripleId);

// Sums the row sizes from the first index up to, but not including, the second.
constexpr int BlockSize(size_t from, size_t to)
{
    int sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += kRows[i].size;
    return sum;
}

constexpr int kCategories = 8;
// Strides: five blocks per channel; forty blocks per category slot.
constexpr int kGlobalBlock = BlockSize(0, kChannelRows);
// A channel's rows take 475 bytes, and 5 * 475 = 2375 is the step to the next channel. Find places
// values in the first of the five blocks only, yet the whole stride counts in the addresses of all
// that follows.
constexpr int kChannelStride = kChannelCount * BlockSize(kChannelRows, kPairRows);
// The rows of a pair slot take 131 bytes, so a slot is 40 * 131 = 5240 bytes and the eight slots
// of a channel are 41920.
constexpr int kPairSlotStride = 40 * BlockSize(kPairRows, kTripleRows);
constexpr int kPairChannelStride = kCategories * kPairSlotStride;
constexpr int kTripleSlotStride = 40 * BlockSize(kTripleRows, kRowCount);
constexpr int kTripleChannelStride = kCategories * kTripleSlotStride;
constexpr int kChannelRegion = kGlobalBlock;
constexpr int kPairRegion = kChannelRegion + kChannelCount * kChannelStride;
// Five channels of 41920 bytes after 12164 put the third region at 221764.
constexpr int kTripleRegion = kPairRegion + kChannelCount * kPairChannelStride;

// These checks pin the layout that existing images were written with. An edit of the list that
// changes a region's row count or size stops the build, instead of shifting every later value.
// They compare counts and sums, not the single rows.
static_assert(kChannelRows == 70 && kPairRows == 219 && kTripleRows == 242, "70, 149, 23 and 11 rows");
static_assert(kGlobalBlock == 289 && kChannelStride == 2375, "global and channel blocks");
static_assert(kPairSlotStride == 5240 && kPairChannelStride == 41920 && kPairRegion == 12164, "pair region");
static_assert(kTripleSlotStride == 3760 && kTripleChannelStride == 30080 && kTripleRegion == 221764,
              "triple region");
static_assert(kTripleRegion + kChannelCount * kTripleChannelStride == 372164, "a full image");

// The defaults mean that no row was found: address -1 and size 0. Callers test the address, since
// 0 is a valid one.
struct sPlace {
    int address = -1;
    int size = 0;
};

// The walk adds the size of every row before the one holding the id.
sPlace Find(int id, int a, int b, int c)
{
    int start = 0;
    size_t from = 0;
    size_t to = kRowCount;
    const bool channelOk = a >= 0 && a < kChannelCount;
    if (id >= kFirstTripleId) {
        // b and c are added to pick the slot, so b 2 with c 3 shares slot 5 with b 5 and c 0, and
        // their sum must stay below 8. With a 1 that slot starts at 221764 + 30080 + 5 * 3760 =
        // 270644.
        if (!channelOk || b < 0 || c < 0 || b + c >= kCategories)
            return {};
        start = kTripleRegion + kTripleChannelStride * a + kTripleSlotStride * (b + c);
        from = kTripleRows;
    } else if (id >= kFirstPairId) {
        // c plays no part in this region and is not checked. For a 2 and b 3 the slot starts at
        // 12164 + 2 * 41920 + 3 * 5240 = 111724.
        if (!channelOk || b < 0 || b >= kCategories)
            return {};
        start = kPairRegion + kPairChannelStride * a + kPairSlotStride * b;
        from = kPairRows;
    } else if (id >= kFirstChannelId) {
        // Only a matters here; b and c are ignored. Channel 1 starts at 289 + 2375 = 2664, which
        // is the address of id 73 for that channel.
        if (!channelOk)
            return {};
        start = kChannelRegion + kChannelStride * a;
        from = kChannelRows;
    } else {
        // Global settings start at address 0 and ignore all three indices.
        to = kChannelRows;
    }
    int offset = start;
    for (size_t i = from; i < to; ++i) {
        if (kRows[i].id == id)
            return {offset, kRows[i].size};
        offset += kRows[i].size;
    }
    // Reached by an id that lies in a region's range but has no row, and by negative ids.
    return {};
}

// MS_MGC_VAL | MS_REMOUNT | MS_SYNCHRONOUS.
constexpr unsigned long kRemountFlags = 0xC0ED0030UL;

// Anything stat can reach counts, whether file or directory; a link to a missing target does not.
bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Returns a reference to the pointer itself, so that GetInstance and DeleteInstance can assign
// through it.
cPowerOn*& StoreInstance()
{
    static cPowerOn* instance = nullptr;
    return instance;
}

// Kept outside the store, so a store deleted and created again does not repeat the card check.
bool g_firstCardCheck = true;

// O_CREAT makes a missing image an empty one, even when the caller only wants to read. The mode
// keeps it private to its owner.
int OpenImage(const std::string& path)
{
    return OpenMediumFile(path, O_RDWR | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
}

// For reading: a card that takes no writes (read-only) still gives what it
// holds.
int OpenImageToRead(const std::string& path)
{
    const int fd = OpenImage(path);
    if (fd >= 0 || (errno != EROFS && errno != EACCES))
        return fd;
    // Without O_CREAT, an image missing on a read-only card fails here and the caller gets -1.
    return open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Reads up to length bytes at offset; the number read (short at the end).
int ReadAt(int fd, uint8_t* buffer, int length, int offset)
{
    // pread may deliver less than asked, hence the loop. A read error ends it just as the end of
    // the file does, so the caller sees only a short count.
    int done = 0;
    while (done < length) {
        ssize_t n = pread(fd, buffer + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<int>(n);
    }
    return done;
}

bool WriteAt(int fd, const uint8_t* data, int length, int offset)
{
    int done = 0;
    while (done < length) {
        ssize_t n = WriteMediumFileAt(fd, data + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as failed too; going on would loop without progress.
        if (n <= 0)
            return false;
        done += static_cast<int>(n);
    }
    return true;
}

} // namespace

// The pointer is set only once the constructor has returned, so nothing the constructor runs may
// call this: it would start building another store.
cPowerOn* cPowerOn::GetInstance()
{
    if (!StoreInstance())
        StoreInstance() = new cPowerOn();
    return StoreInstance();
}

// Pointers handed out earlier are invalid afterwards. The next store starts with configuration 0
// and no chosen base.
bool cPowerOn::DeleteInstance()
{
    delete StoreInstance();
    StoreInstance() = nullptr;
    return true;
}

void cPowerOn::ResetForTests()
{
    DeleteInstance();
    g_firstCardCheck = true;
}

cPowerOn::cPowerOn()
{
    m_log.SetSource("poweron");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("poweron");
    m_error.SetType(1);
    m_error.SetCode(0);
    KTR_DIAG(stderr, 0, "cPowerOn constructor...\r\n");
    m_log.Write("Construct power on non-volatile memory object...");
    // Has to follow the set-up of m_error, because a missing card is reported through it.
    CheckSdCard();
    m_configuration = 0;
}

cPowerOn::~cPowerOn() { KTR_DIAG(stderr, 0, "cPowerOn destructor...\n"); }

bool cPowerOn::SetConfiguration(int index)
{
    // As unsigned, a negative index becomes a huge number (-1 becomes 4294967295), so one
    // comparison refuses both ends.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kConfigurations))
        return false;
    m_configuration = index;
    return true;
}

int cPowerOn::GetAddress(int id, int a, int b, int c)
{
    const sPlace place = Find(id, a, b, c);
    if (place.address < 0) {
        KTR_DIAG(stderr, 2, "illegal address in cPowerOn::GetAddress()\n");
        KTR_DIAG(stderr, 2, "cPowerOn::GetAddress(%d,%d,%d,%d)\n", id, a, b, c);
    }
    return place.address;
}

int cPowerOn::GetRowSize(int id, int a, int b, int c) { return Find(id, a, b, c).size; }

int cPowerOn::Locate(int id, int length, int a, int b, int c)
{
    const sPlace place = Find(id, a, b, c);
    if (place.address < 0) {
        GetAddress(id, a, b, c); // reports the illegal address
        return -1;
    }
    // A shorter transfer is allowed and covers the start of the row. A longer one would run into
    // the bytes of the next setting.
    if (length < 0 || length > place.size) {
        KTR_DIAG(stderr, 2, "cPowerOn: %d bytes do not fit the row of id %d\n", length, id);
        return -1;
    }
    return place.address;
}

int cPowerOn::LocateWrite(int id, int length, int a, int b, int c)
{
    const int address = Locate(id, length, a, b, c);
    if (address < 0) {
        m_error.SetCode(ERR_FAILED_COMMAND);
        m_error.SetMessage(std::string(kSettingNotSaved) + ": NO ROW HOLDS IT");
        m_error.PushUnlessPending();
        m_log.Write(cError::PeekMessage());
    }
    return address;
}

// Configuration 2 ends in "/.poweron-2"; configuration 0 has no suffix. The name is built at each
// access, so SetConfiguration takes effect with the next one.
std::string cPowerOn::ImagePath(const std::string& base) const
{
    std::string path = BoardPath(SettingsFolderOf(base)) + "/.poweron";
    if (m_configuration > 0)
        path += "-" + std::to_string(m_configuration);
    return path;
}

// Fills m_error but does not push it. Write follows up with NotStored, which replaces code and
// message and does push.
bool cPowerOn::OpenFailed(int code, const char* message)
{
    m_error.SetCode(code);
    m_error.SetMessage(message);
    m_log.Write(cError::PeekMessage());
    return false;
}

bool cPowerOn::Read(int offset, void* buffer, int length) { return ReadImage(offset, buffer, length, false); }

bool cPowerOn::ReadImage(int offset, void* buffer, int length, bool zeroPastEnd)
{
    if (offset < 0 || length < 0)
        return false;
    // Chosen afresh at each read and remembered for the writes that follow.
    m_base = SettingsBase();
    const std::string directory = BoardPath(SettingsFolderOf(m_base));
    if (!PathExists(directory)) {
        KTR_DIAG(stderr, 1, "couldn't find directory:%s\n", directory.c_str());
        // The mount comes first so that the directory is made on the mounted medium. Neither
        // result is checked; if the directory is still missing, the open below fails.
        BoardMount(kCardDevice, m_base, "vfat", kRemountFlags);
        MakePrivateDirectory(directory);
    }
    const std::string path = ImagePath(m_base);
    const int fd = OpenImageToRead(path);
    if (fd < 0)
        return OpenFailed(1, "restore file open error class cPowerOn...\n");
    struct stat image;
    if (fstat(fd, &image) != 0) {
        close(fd);
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    // Bytes never written hold no value: they read as past the end.
    const bool stored = cWrittenMap(path, image.st_size).AnyWritten(offset, length);
    // One written byte in the range is enough to read all of it. With none, nothing is read and
    // the count stays 0.
    int got = stored ? ReadAt(fd, bytes, length, offset) : 0;
    close(fd);
    // A short count may mean the end of the image or a read error, and only the former may be
    // filled with zeros. In a 100-byte image, 4 bytes at offset 98 give 2, and 98 + 2 reaches the
    // end, so two zeros follow. An error at offset 50 leaves 50 below 100, and the read fails.
    if (got < length && zeroPastEnd && (!stored || image.st_size <= offset + got)) {
        std::memset(bytes + got, 0, static_cast<size_t>(length - got));
        got = length;
    }
    // On failure the buffer may already hold some of the bytes, which is why GetValue and GetData
    // read into a temporary.
    return got == length;
}

bool cPowerOn::Write(int offset, const void* data, int length)
{
    if (offset < 0 || length < 0)
        return false;
    NotePassWork(PASS_SETTINGS);
    // A write goes to the base of the latest read and chooses one itself only if there was none. A
    // base that changes in between is followed after the next read.
    if (m_base.empty())
        m_base = SettingsBase();
    const std::string directory = BoardPath(SettingsFolderOf(m_base));
    if (!PathExists(directory)) {
        KTR_DIAG(stderr, 1, "no sd card dir...");
        MakePrivateDirectory(directory);
    }
    const std::string path = ImagePath(m_base);
    const int fd = OpenImage(path);
    if (fd < 0) {
        // Saved at once, since the calls that follow may change errno before NotStored uses it.
        const int error = errno;
        KTR_DIAG(stderr, 2, "could not open poweron file:%s\n", path.c_str());
        OpenFailed(1, "store file open error class cPowerOn...\n");
        return NotStored(error);
    }
    struct stat image;
    if (fstat(fd, &image) != 0) {
        const int error = errno;
        close(fd);
        OpenFailed(1, "store file open error class cPowerOn...\n");
        return NotStored(error);
    }
    // Built with the image's size before the write; Mark below gets the size after it.
    cWrittenMap written(path, image.st_size);
    // Only the bytes that differ from the stored ones (or lie past the end
    // of the image) are written, in runs of consecutive bytes.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> stored(static_cast<size_t>(length));
    // If this read fails early, the bytes it did not deliver are treated as different and written.
    const int got = ReadAt(fd, stored.data(), length, offset);
    int error = 0;
    // The first step that fails names the error.
    auto step = [&error](bool done) {
        // A write that returned 0 sets no errno, so EIO stands in; an error of 0 would pass for
        // success.
        if (!done && error == 0)
            error = errno != 0 ? errno : EIO;
        return done;
    };
    // Decides only about the fsync. An unchanged value is still marked: a 0 stored over a gap that
    // already reads as 0 differs in no byte, yet must count as written from now on.
    bool changed = false;
    int i = 0;
    // Cleared so that a value left by an earlier call is not taken for the cause of a failure
    // here.
    errno = 0;
    while (i < length) {
        // Past got the buffer holds only its initial zeros, so without the first test a new 0
        // there would look already stored. Stored 1 2 3 4 against new 1 9 8 4 skips index 0,
        // writes indices 1 and 2 in one run and skips 3.
        if (i < got && stored[i] == bytes[i]) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < length && (end >= got || stored[end] != bytes[end]))
            ++end;
        // A failed run does not end the loop; the remaining runs are still tried.
        step(WriteAt(fd, bytes + i, end - i, offset + i));
        changed = true;
        i = end;
    }
    // An unchanged image needs no trip to the medium.
    if (changed)
        step(fsync(fd) == 0);
    // The map follows the image: a value is marked once it is on the medium.
    if (error == 0 && step(fstat(fd, &image) == 0))
        step(written.Mark(offset, length, image.st_size));
    close(fd);
    if (error == 0)
        return true;
    KTR_DIAG(stderr, 2, "could not write poweron file:%s\n", path.c_str());
    return NotStored(error);
}

bool cPowerOn::NotStored(int error)
{
    m_error.SetCode(ERR_FAILED_COMMAND);
    m_error.SetMessage(MediumFailureText(kSettingNotSaved, SettingsMedium(), error));
    m_error.PushUnlessPending();
    m_log.Write(cError::PeekMessage());
    return false;
}

// Stores the value's bytes as they lie in memory, with no record of the type, so a setting must be
// read with the width it was written with. A 4-byte value for a 2-byte row is refused before any
// file is opened.
template <typename T> bool cPowerOn::SetValue(int id, T value, int a, int b, int c)
{
    const int address = LocateWrite(id, sizeof(T), a, b, c);
    return address >= 0 && Write(address, &value, sizeof(T));
}

template <typename T> bool cPowerOn::GetValue(int id, T& value, int a, int b, int c, bool zeroPastEnd)
{
    const int address = Locate(id, sizeof(T), a, b, c);
    // A separate variable keeps the caller's value unchanged if the read fails part way.
    T read;
    if (address < 0 || !ReadImage(address, &read, sizeof(T), zeroPastEnd))
        return false;
    value = read;
    return true;
}

bool cPowerOn::SetChar(int id, int8_t value, int a, int b, int c) { return SetValue(id, value, a, b, c); }
bool cPowerOn::GetChar(int id, int8_t& value, int a, int b, int c) { return GetValue(id, value, a, b, c); }
bool cPowerOn::SetByte(int id, uint8_t value, int a, int b, int c) { return SetValue(id, value, a, b, c); }
bool cPowerOn::GetByte(int id, uint8_t& value, int a, int b, int c) { return GetValue(id, value, a, b, c); }
bool cPowerOn::GetByteOrZero(int id, uint8_t& value, int a, int b, int c)
{
    return GetValue(id, value, a, b, c, true);
}
bool cPowerOn::SetShort(int id, int16_t value, int a, int b, int c) { return SetValue(id, value, a, b, c); }
bool cPowerOn::GetShort(int id, int16_t& value, int a, int b, int c) { return GetValue(id, value, a, b, c); }
bool cPowerOn::SetUShort(int id, uint16_t value, int a, int b, int c) { return SetValue(id, value, a, b, c); }
bool cPowerOn::SetInt(int id, int32_t value, int a, int b, int c) { return SetValue(id, value, a, b, c); }
bool cPowerOn::GetInt(int id, int32_t& value, int a, int b, int c) { return GetValue(id, value, a, b, c); }
bool cPowerOn::GetUInt(int id, uint32_t& value, int a, int b, int c) { return GetValue(id, value, a, b, c); }
bool cPowerOn::SetFloat(int id, float value, int a, int b, int c) { return SetValue(id, value, a, b, c); }
bool cPowerOn::GetFloat(int id, float& value, int a, int b, int c) { return GetValue(id, value, a, b, c); }
bool cPowerOn::SetDouble(int id, double value, int a, int b, int c) { return SetValue(id, value, a, b, c); }
bool cPowerOn::GetDouble(int id, double& value, int a, int b, int c) { return GetValue(id, value, a, b, c); }

bool cPowerOn::GetUShort(int id, int& value, int a, int b, int c) { return GetWidened(id, value, a, b, c, false); }

bool cPowerOn::GetUShortOrZero(int id, int& value, int a, int b, int c)
{
    return GetWidened(id, value, a, b, c, true);
}

// Reading into an unsigned 16-bit value avoids sign extension: stored bytes FF FF give 65535 here,
// but -1 through GetShort.
bool cPowerOn::GetWidened(int id, int& value, int a, int b, int c, bool zeroPastEnd)
{
    uint16_t read;
    if (!GetValue(id, read, a, b, c, zeroPastEnd))
        return false;
    value = read;
    return true;
}

bool cPowerOn::SetData(int id, const void* data, int length, int a, int b, int c)
{
    const int address = LocateWrite(id, length, a, b, c);
    return address >= 0 && Write(address, data, length);
}

bool cPowerOn::GetData(int id, void* buffer, int length, int a, int b, int c)
{
    const int address = Locate(id, length, a, b, c);
    if (address < 0)
        return false;
    // The extra byte stays 0 and is copied along as the terminator, so the caller's buffer is
    // filled in one step and only after a complete read.
    std::vector<uint8_t> read(static_cast<size_t>(length) + 1, 0);
    if (!Read(address, read.data(), length))
        return false;
    std::memcpy(buffer, read.data(), read.size());
    return true;
}

bool cPowerOn::SetString(int id, const std::string& text, int maxLength, int a, int b, int c)
{
    const int n = std::min(maxLength, kMaxText);
    // A negative length has to stop here: converted to size_t it would be huge, and the copy could
    // overrun the field.
    if (n < 0)
        return false;
    // The zeros overwrite the rest of a longer earlier text: "ABC" with a length of 20 stores 3
    // characters and 17 zeros. A text that fills all n bytes is stored without a terminator.
    char field[kMaxText] = {};
    std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(n)));
    return SetData(id, field, n, a, b, c);
}

bool cPowerOn::GetString(int id, std::string& text, int maxLength, int a, int b, int c)
{
    const int n = std::min(maxLength, kMaxText);
    if (n < 0)
        return false;
    // One byte more than the longest text, for the zero GetData adds.
    char field[kMaxText + 1] = {};
    if (!GetData(id, field, n, a, b, c))
        return false;
    text = field;
    return true;
}

void cPowerOn::ReportError(const std::string& message, int code)
{
    m_error.SetMessage(message);
    // With code 0 the record keeps the code set last, which is 0 in a new store and may come from
    // an earlier failure later on.
    if (code != 0)
        m_error.SetCode(code);
    m_error.Push();
}

bool cPowerOn::CheckSdCard()
{
    if (!g_firstCardCheck)
        return true;
    // Cleared before the seeding, so the check is not repeated even when no card was found.
    g_firstCardCheck = false;
    if (!SeedSdCard())
        ReportError("No SD card found. Changes cannot save.", 0);
    return true;
}

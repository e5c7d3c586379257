#include "gui/screen-capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/raster.h"
#include "utility/log.h"

namespace {

constexpr int kCaptureWidth = 800;
constexpr int kCaptureHeight = 480;
// Room for 91 x 91 colours: 91 characters from blank to 'z'.
constexpr int kColourRoom = 91 * 91;
constexpr mode_t kFileMode = 0644;

// The next code character: one up, over the double quote and the
// backslash; false (and blank) past 'z'.
bool Advance(char& c)
{
    ++c;
    if (c == '"' || c == '\\')
        ++c;
    if (c <= 'z')
        return true;
    c = ' ';
    return false;
}

// The code after the given one, the first character varying fastest.
void NextCode(char code[3])
{
    if (!Advance(code[0]) && !Advance(code[1]))
        KTR_DIAG(stderr, 2, "CaptureScreen() 2 too many colors");
}

// A 6-bit channel as 8 bits.
unsigned Widen(uint8_t channel) { return channel > 63 ? 255u : static_cast<unsigned>(channel << 2 | channel >> 4); }

// The colours of the back buffer, in the order they first appear, with
// their codes; a hash of the entries in use stands in for a search of them.
class cCaptureColours {
public:
    cCaptureColours() : m_entries(kColourRoom) { m_index.reserve(1024); }

    void Collect()
    {
        for (int y = 0; y < kCaptureHeight; ++y)
            for (int x = 0; x < kCaptureWidth; ++x) {
                const Colour colour = GetPixel({x, y});
                if (m_index.count(colour.Value()))
                    continue;
                NextCode(m_code);
                cXpmColor& entry = m_entries[static_cast<size_t>(m_count)];
                entry.colour = colour;
                std::memcpy(entry.code, m_code, sizeof entry.code);
                m_index[colour.Value()] = m_count;
                if (++m_count == kColourRoom) {
                    KTR_DIAG(stderr, 2, "CaptureScreen() too many colors");
                    m_count = 0;
                    m_index.clear();
                }
            }
    }

    int Count() const { return m_count; }
    const cXpmColor& Entry(int n) const { return m_entries[static_cast<size_t>(n)]; }
    // The code of the entry in use that holds the colour; null when none does.
    const char* CodeOf(Colour colour) const
    {
        const auto found = m_index.find(colour.Value());
        return found == m_index.end() ? nullptr : m_entries[static_cast<size_t>(found->second)].code;
    }

private:
    std::vector<cXpmColor> m_entries;
    std::unordered_map<uint32_t, int> m_index;  // colour to entry, for entries 0 to count - 1
    int m_count = 0;
    char m_code[3] = {' ', ' ', 0};
};

// One pixel row: the opening quote, a code per pixel, the closing quote and
// comma, CR LF. Written in one piece; a failure is reported as the part of
// the row it reached: the quote (1), a colour's code (2) or the blank code
// (3).
void WriteRow(int fd, const cCaptureColours& colours, int y)
{
    static const char kNone[] = "  ";
    std::string row = "\"";
    std::vector<bool> blank;
    blank.reserve(kCaptureWidth);
    for (int x = 0; x < kCaptureWidth; ++x) {
        const char* code = colours.CodeOf(GetPixel({x, y}));
        blank.push_back(code == nullptr);
        row += code ? code : kNone;
    }
    row += "\",\r\n";
    const ssize_t written = write(fd, row.data(), row.size());
    if (written == static_cast<ssize_t>(row.size()))
        return;
    const size_t reached = written < 0 ? 0 : static_cast<size_t>(written);
    const char* error = std::strerror(written < 0 ? errno : ENOSPC);
    if (reached == 0)
        KTR_DIAG(stderr, 0, "error 1:%s ", error);
    else if (reached <= 2 * kCaptureWidth)
        KTR_DIAG(stderr, 0, blank[(reached - 1) / 2] ? "error 3:%s " : "error 2:%s ", error);
}

} // namespace

bool WriteLine(int fd, const char* text)
{
    const size_t length = std::strlen(text);
    const bool textWritten = write(fd, text, length) == static_cast<ssize_t>(length);
    const bool endWritten = write(fd, "\r\n", 2) == 2;
    return textWritten && endWritten;
}

int CaptureScreen(const char* path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        KTR_DIAG(stderr, 0, "could not open screen capture file:%s\n", path);
        return 0;
    }
    cCaptureColours colours;
    colours.Collect();

    char line[64];
    WriteLine(fd, "/* XPM */");
    WriteLine(fd, (std::string("static const char * ") + path + "[] = {").c_str());
    std::snprintf(line, sizeof line, "\"%d %d %d %d\",", kCaptureWidth, kCaptureHeight, colours.Count() + 1, 2);
    WriteLine(fd, line);
    WriteLine(fd, "\"   c None\",");
    for (int n = 0; n < colours.Count(); ++n) {
        const cXpmColor& entry = colours.Entry(n);
        const unsigned long rgb = Widen(entry.colour.red) << 16 | Widen(entry.colour.green) << 8 | Widen(entry.colour.blue);
        std::snprintf(line, sizeof line, "\"%s c #%06lx\",", entry.code, rgb);
        WriteLine(fd, line);
    }
    for (int y = 0; y < kCaptureHeight; ++y)
        WriteRow(fd, colours, y);
    WriteLine(fd, "};");
    fsync(fd);
    close(fd);
    return 1;
}

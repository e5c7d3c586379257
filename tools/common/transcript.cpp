/*
 * Appends time-stamped lines to a file through a large buffer. Record counts the bytes it adds,
 * and Flush writes them out and then rotates if the limit is reached, so the file may pass the
 * limit between flushes.
 */
#include "tools/common/transcript.h"

#include <sys/time.h>

#include <climits>
#include <cstdlib>
#include <string_view>

#include "tools/common/number-text.h"

namespace {

// More than the lines of one wake: a long burst leaves in a few writes.
constexpr size_t kBufferBytes = 65536;

} // namespace

cTranscript::~cTranscript()
{
    if (m_file)
        fclose(m_file);
}

void cTranscript::Flush()
{
    if (m_file)
        fflush(m_file);
    if (m_limit > 0 && m_size >= m_limit)
        Rotate();
}

bool cTranscript::Open(const char* tool, const std::string& path, long limitBytes)
{
    m_file = fopen(path.c_str(), "ae");
    if (!m_file) {
        fprintf(stderr, "%s: cannot open %s\n", tool, path.c_str());
        return false;
    }
    setvbuf(m_file, nullptr, _IOFBF, kBufferBytes);
    m_path = path;
    m_limit = limitBytes;
    // Text from earlier runs counts towards the limit, as the file is opened for appending.
    fseek(m_file, 0, SEEK_END);
    m_size = ftell(m_file);
    return true;
}

void cTranscript::Rotate()
{
    fclose(m_file);
    rename(m_path.c_str(), (m_path + ".1").c_str());
    m_file = fopen(m_path.c_str(), "we");
    if (m_file)
        setvbuf(m_file, nullptr, _IOFBF, kBufferBytes);
    // If the reopening failed, m_file is null: Record then drops its lines, and the zero size
    // keeps Flush from rotating again.
    m_size = 0;
}

void cTranscript::Record(const std::string& text)
{
    if (!m_file)
        return;
    struct timeval now {};
    gettimeofday(&now, nullptr);
    const int written = fprintf(m_file, "%ld.%06ld %s\n", static_cast<long>(now.tv_sec),
                                static_cast<long>(now.tv_usec), text.c_str());
    m_size += written > 0 ? written : 0;
}

long cTranscript::ParseLimit(const std::string& text)
{
    // "64k" splits into 64 and "k" and gives 64000. Empty text, a sign or another suffix gives -1,
    // as does a product that would overflow long.
    const size_t digits = text.find_first_not_of("0123456789");
    const std::string suffix = digits == std::string::npos ? "" : text.substr(digits);
    const long scale = suffix.empty() ? 1 : suffix == "k" ? 1000 : suffix == "M" ? 1000000 : 0;
    long value = 0;
    if (scale == 0 || !ReadNumberText(std::string_view(text).substr(0, text.size() - suffix.size()), value) ||
        value > LONG_MAX / scale)
        return -1;
    return value * scale;
}

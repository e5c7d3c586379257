#include "tools/common/transcript.h"

#include <sys/time.h>

#include <climits>
#include <cstdlib>

cTranscript::~cTranscript()
{
    if (m_file)
        fclose(m_file);
}

bool cTranscript::Open(const char* tool, const std::string& path, long limitBytes)
{
    m_file = fopen(path.c_str(), "ae");
    if (!m_file) {
        fprintf(stderr, "%s: cannot open %s\n", tool, path.c_str());
        return false;
    }
    setvbuf(m_file, nullptr, _IOLBF, 0);
    m_path = path;
    m_limit = limitBytes;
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
        setvbuf(m_file, nullptr, _IOLBF, 0);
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
    if (m_limit > 0 && m_size >= m_limit)
        Rotate();
}

long cTranscript::ParseLimit(const std::string& text)
{
    char* end = nullptr;
    const long value = strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || value < 0)
        return -1;
    const std::string suffix = end;
    const long scale = suffix.empty() ? 1 : suffix == "k" ? 1000 : suffix == "M" ? 1000000 : 0;
    if (scale == 0 || value > LONG_MAX / scale)
        return -1;
    return value * scale;
}

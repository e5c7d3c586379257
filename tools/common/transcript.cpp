#include "tools/common/transcript.h"

#include <sys/time.h>

cTranscript::~cTranscript()
{
    if (m_file)
        fclose(m_file);
}

bool cTranscript::Open(const char* tool, const std::string& path)
{
    m_file = fopen(path.c_str(), "ae");
    if (!m_file) {
        fprintf(stderr, "%s: cannot open %s\n", tool, path.c_str());
        return false;
    }
    setvbuf(m_file, nullptr, _IOLBF, 0);
    return true;
}

void cTranscript::Record(const std::string& text)
{
    if (!m_file)
        return;
    struct timeval now {};
    gettimeofday(&now, nullptr);
    fprintf(m_file, "%ld.%06ld %s\n", static_cast<long>(now.tv_sec), static_cast<long>(now.tv_usec), text.c_str());
}

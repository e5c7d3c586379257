/*
 * Picks records out of log text with one shared regular expression, so records and stamps read
 * from the same text pair up by index.
 */
#include "support/usb-log.h"

#include <cstdio>
#include <regex>

namespace {

const std::regex& RecordPattern()
{
    // The body match is lazy and crosses line ends; \1 makes the closing tag repeat the opening RX
    // or TX, and a record without its final CRLF is left out.
    static const std::regex pattern(R"(<(RX|TX)>(\d{3,}:\d{2}:\d{2}:\d{2}\.\d{3}) (\S+)<data>([\s\S]*?)</data></\1>\r\n)");
    return pattern;
}

} // namespace

std::vector<std::string> RemoteLogRecords(const std::string& text)
{
    std::vector<std::string> records;
    for (std::sregex_iterator it(text.begin(), text.end(), RecordPattern()), end; it != end; ++it)
        records.push_back((*it)[1].str() + " " + (*it)[3].str() + " " + (*it)[4].str());
    return records;
}

std::vector<std::string> RemoteLogStamps(const std::string& text)
{
    std::vector<std::string> stamps;
    for (std::sregex_iterator it(text.begin(), text.end(), RecordPattern()), end; it != end; ++it)
        stamps.push_back((*it)[2].str());
    return stamps;
}

double DataLogSeconds(const std::string& time)
{
    int days = 0, hours = 0, minutes = 0;
    double seconds = -1.0;
    // 001:02:03:04.500 gives 93784.5; fewer than four fields read give -1.
    return std::sscanf(time.c_str(), "%d:%d:%d:%lf", &days, &hours, &minutes, &seconds) == 4
               ? ((days * 24.0 + hours) * 60.0 + minutes) * 60.0 + seconds
               : -1.0;
}

#include "support/usb-log.h"

#include <regex>

namespace {

const std::regex& RecordPattern()
{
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

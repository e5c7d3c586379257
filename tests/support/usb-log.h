// Reading the USB stick's logs back in tests.
#pragma once

#include <string>
#include <vector>

// The records of a remote-traffic log's text, each as "TAG PORT DATA" (the
// data with its own line ends), in order; headers and time stamps left out.
std::vector<std::string> RemoteLogRecords(const std::string& text);

// The time stamps of the records, in order.
std::vector<std::string> RemoteLogStamps(const std::string& text);

// A data-log record's time, "DDD:HH:MM:SS.mmm", in seconds; -1 when it
// does not read.
double DataLogSeconds(const std::string& time);

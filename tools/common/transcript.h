// A simulator's transcript: one line per event, "seconds.microseconds text",
// appended and flushed line by line so a test reads it while it grows.
#pragma once

#include <cstdio>
#include <string>

class cTranscript {
public:
    cTranscript() = default;
    ~cTranscript();
    cTranscript(const cTranscript&) = delete;
    cTranscript& operator=(const cTranscript&) = delete;

    // Appends to path; complains on stderr under the tool's name when it cannot.
    bool Open(const char* tool, const std::string& path);
    // Does nothing while no file is open.
    void Record(const std::string& text);

private:
    FILE* m_file = nullptr;
};

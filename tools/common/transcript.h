// A simulator's transcript: one line per event, "seconds.microseconds text",
// appended so a test reads it while it grows: the lines of one wake of the
// simulator leave in one write, at Flush, which the simulator calls before
// it sleeps again (and the destructor).
// With a size limit the file is rotated: once it has grown past the limit,
// it becomes FILE.1 (replacing the one before) and a new FILE begins, so a
// long run keeps at most about twice the limit.
#pragma once

#include <cstdio>
#include <string>

class cTranscript {
public:
    cTranscript() = default;
    ~cTranscript();
    cTranscript(const cTranscript&) = delete;
    cTranscript& operator=(const cTranscript&) = delete;

    // Appends to path; complains on stderr under the tool's name when it
    // cannot. A limit of 0 lets the file grow without end.
    bool Open(const char* tool, const std::string& path, long limitBytes = 0);
    // Does nothing while no file is open.
    void Record(const std::string& text);
    // Writes the lines recorded since the last flush.
    void Flush();

    // The value of a --transcript-limit option: bytes, or with the suffix
    // k or M; -1 when it is none of these.
    static long ParseLimit(const std::string& text);

private:
    void Rotate();

    FILE* m_file = nullptr;
    std::string m_path;
    long m_limit = 0;
    long m_size = 0;
};

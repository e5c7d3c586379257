// A simulated sensor module (tools/module-sim) started by a test on a
// rooted device path, with its control socket and transcript in a folder
// of the test's board root. The destructor ends it by its pid.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/process.h"

class cModuleSim {
public:
    struct sConfig {
        std::string device = "/dev/ttyUSB0"; // board path of the link
        std::string family = "addressed";    // or "keyword"
        char address = '1';
        long baud = 57600;
        std::vector<std::string> extra;      // further options ("--unknown", "reply", ...)
        bool memory = false;                 // keeps what it is written in a memory file
    };

    // Starts the simulator under KTR_ROOT=root and waits until it answers
    // its control socket (the device link then exists).
    cModuleSim(const std::string& root, const sConfig& config);
    ~cModuleSim();
    cModuleSim(const cModuleSim&) = delete;
    cModuleSim& operator=(const cModuleSim&) = delete;

    bool Ok() const { return m_ok; }
    pid_t Pid() const { return m_process ? m_process->Pid() : -1; }
    const std::string& ControlPath() const { return m_control; }
    const std::string& TranscriptPath() const { return m_transcript; }

    // One control command (README.md); true when the simulator said OK.
    bool Control(const std::string& command) const;

    // Transcript records with a tag ("RX", "TX", "SKIP", "NOTE", ...): the
    // text after the time stamp and the tag, in order.
    std::vector<std::string> Records(const std::string& tag) const;
    // The same with each record's time stamp (seconds since the epoch).
    struct sTimedRecord {
        double seconds;
        std::string text;
    };
    std::vector<sTimedRecord> TimedRecords(const std::string& tag) const;
    // Whether the module, since the time given (seconds since the epoch),
    // was sent a frame while it still owed the reply to a reading request:
    // the instrument sends nothing more to a module before its reply or the
    // request's time-out, so the module answered that request late (a
    // loaded machine held the simulator back). A module that answers in
    // time never does; its "not answering" record would be a fault.
    bool AnsweredLateSince(double since) const;
    // The transcript's records around the first such frame since the time
    // given, one a line ("" when there is none): the evidence.
    std::string LateAnswerSince(double since) const;
    // Whether the module has read every frame written to it so far (a round
    // trip of its control socket, which it serves after the line's bytes
    // already there) and sent the reply each one queued (a silent module
    // queues none).
    bool OwesNoReply() const;
    // Whether the module was sent a frame at or after the time given.
    bool HeardSince(double seconds) const;
    // Waits until a record with the tag and exactly this text is there.
    bool WaitRecord(const std::string& tag, const std::string& text, int timeoutMs = 5000) const;
    // The records with the tag since the last call (the first: since the
    // start), read on from where that call ended: for polling a transcript
    // that grows with every reading.
    std::vector<std::string> NewRecords(const std::string& tag);

    // What the module took of the instrument's writes, as its memory file
    // keeps it: key (as the control command "value" takes it, "ZC",
    // "LCC%[3]") to value text. Empty without sConfig::memory or before a
    // first write.
    std::map<std::string, std::string> Memory() const;
    // One value of it as a number; the given one when never written.
    double MemoryValue(const std::string& key, double unwritten) const;

private:
    // A transcript line and its time stamp (negative without one).
    struct sLine {
        double seconds;
        std::string text;
    };
    // Reads the whole lines the transcript gained since the last call into
    // m_lines (the caller holds m_linesLock): a test polls a transcript that
    // grows with every reading, and reading it all again at each poll costs
    // more than the instrument it watches.
    void ReadOn() const;

    std::unique_ptr<cProcess> m_process;
    std::string m_control;
    std::string m_transcript;
    std::string m_memory;
    mutable std::mutex m_linesLock;
    mutable std::vector<sLine> m_lines;
    mutable long m_readTo = 0;    // the transcript's bytes in m_lines
    mutable ino_t m_readFrom = 0; // the file they came from (a full transcript is moved aside)
    size_t m_newFrom = 0;         // the first of m_lines NewRecords has not given
    bool m_ok = false;
};

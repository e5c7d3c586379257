// The GPIB board simulator (tools/gpib-sim) started for one test in its
// sandbox, with its control socket and transcript.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"

class cGpibSim {
public:
    // Starts the board on the device under the board root (a sandbox or a
    // bare test root) and waits until its link and control socket are there.
    explicit cGpibSim(const std::string& root, const std::string& device = "/dev/ttyO2", long baud = 57600);
    ~cGpibSim();
    cGpibSim(const cGpibSim&) = delete;
    cGpibSim& operator=(const cGpibSim&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& ControlPath() const { return m_control; }

    // One control command; its answer line ("OK ...", "ERR ...").
    std::string Control(const std::string& line) const;
    bool Ok(const std::string& line) const { return Control(line).rfind("OK", 0) == 0; }

    // Transcript lines without their time stamps.
    std::vector<std::string> Transcript() const;
    // Transcript lines with their time stamps in microseconds.
    std::vector<std::pair<int64_t, std::string>> StampedTranscript() const;
    // The "RX" frames (escaped) received so far.
    std::vector<std::string> Frames() const;
    // Waits until the board has received count frames in all.
    bool WaitFrames(size_t count, int timeoutMs = 3000) const;

private:
    std::string m_control;
    std::string m_transcript;
    std::unique_ptr<cProcess> m_process;
    bool m_ready = false;
};

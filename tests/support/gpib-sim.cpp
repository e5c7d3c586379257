/*
 * Runs the board simulator as a child process and watches it from outside: commands go over its
 * control socket, and what it received is read from its transcript file. Each query reads the
 * transcript anew, so results grow while the simulator runs, and WaitFrames simply polls until
 * enough frames are there. The constructor returns only when the simulator answers or the wait has
 * run out, so a test should check Ready first.
 */
#include "support/gpib-sim.h"

#include <filesystem>

#include "support/sandbox.h"
#include "support/wait.h"
#include "tools/common/control-socket.h"

cGpibSim::cGpibSim(const std::string& root, const std::string& device, long baud)
    : m_control(root + "/tmp/gpib-sim.ctl"), m_transcript(root + "/tmp/gpib-sim.log")
{
    std::error_code ignored;
    std::filesystem::create_directories(root + "/tmp", ignored);
    std::filesystem::create_directories(std::filesystem::path(root + device).parent_path(), ignored);
    cProcess::sOptions options;
    // The device is passed without the root, which the child gets through its environment; on the
    // test's side the link is looked for under root + device.
    options.argv = {ToolPath("gpib-sim"), "--device", device, "--baud", std::to_string(baud),
                    "--control", m_control, "--transcript", m_transcript};
    options.env = EnvironmentWithRoot(root);
    options.input = cProcess::eInput::Null;
    m_process = std::make_unique<cProcess>(options);
    const std::string link = root + device;
    // A child that did not start is not waited for. The link alone is not enough: the control
    // socket must answer a ping too, or the first command could come too early.
    m_ready = m_process->Started() &&
              WaitUntil([&] { return cSandbox::Exists(link) && Control("ping") == "OK"; }, std::chrono::seconds(10));
}

cGpibSim::~cGpibSim() { m_process.reset(); }

std::string cGpibSim::Control(const std::string& line) const
{
    std::string answer;
    switch (SendControlLine(m_control, line, answer)) {
    case eControlReach::Sent: return answer;
    case eControlReach::PathTooLong: return "ERR path";
    case eControlReach::NoSocket: return "ERR socket";
    case eControlReach::NoConnection: return "ERR connect";
    }
    return answer;
}

std::vector<std::string> cGpibSim::Transcript() const
{
    std::vector<std::string> lines;
    for (const std::string& line : cSandbox::ReadLines(m_transcript)) {
        size_t blank = line.find(' ');
        // The stamp ends at the first blank; a line without one is kept whole.
        lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    }
    return lines;
}

std::vector<std::pair<int64_t, std::string>> cGpibSim::StampedTranscript() const
{
    std::vector<std::pair<int64_t, std::string>> lines;
    for (const std::string& line : cSandbox::ReadLines(m_transcript)) {
        const size_t point = line.find('.');
        const size_t blank = line.find(' ');
        // Lines without a stamp of the form seconds.fraction are left out here, while Transcript
        // keeps them.
        if (point == std::string::npos || blank == std::string::npos || point > blank)
            continue;
        // The fraction is read as a whole number of microseconds, so it must have six digits:
        // "12.000345" gives 12000345.
        const int64_t stamp = std::stoll(line.substr(0, point)) * 1000000 +
                              std::stoll(line.substr(point + 1, blank - point - 1));
        lines.emplace_back(stamp, line.substr(blank + 1));
    }
    return lines;
}

std::vector<std::string> cGpibSim::Frames() const
{
    std::vector<std::string> frames;
    for (const std::string& line : Transcript())
        if (line.rfind("RX ", 0) == 0)
            frames.push_back(line.substr(3));
    return frames;
}

bool cGpibSim::WaitFrames(size_t count, int timeoutMs) const
{
    return WaitUntil([&] { return Frames().size() >= count; }, std::chrono::milliseconds(timeoutMs));
}

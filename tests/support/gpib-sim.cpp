#include "support/gpib-sim.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/sandbox.h"
#include "support/wait.h"

extern char** environ;

cGpibSim::cGpibSim(const std::string& root, const std::string& device, long baud)
    : m_control(root + "/tmp/gpib-sim.ctl"), m_transcript(root + "/tmp/gpib-sim.log")
{
    std::error_code ignored;
    std::filesystem::create_directories(root + "/tmp", ignored);
    std::filesystem::create_directories(std::filesystem::path(root + device).parent_path(), ignored);
    cProcess::sOptions options;
    options.argv = {ToolPath("gpib-sim"), "--device", device, "--baud", std::to_string(baud),
                    "--control", m_control, "--transcript", m_transcript};
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("KTR_ROOT=", 0) != 0)
            options.env.push_back(*entry);
    options.env.push_back("KTR_ROOT=" + root);
    options.input = cProcess::eInput::Null;
    m_process = std::make_unique<cProcess>(options);
    const std::string link = root + device;
    m_ready = m_process->Started() &&
              WaitUntil([&] { return cSandbox::Exists(link) && Control("ping") == "OK"; }, std::chrono::seconds(10));
}

cGpibSim::~cGpibSim() { m_process.reset(); }

std::string cGpibSim::Control(const std::string& line) const
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (m_control.size() >= sizeof address.sun_path)
        return "ERR path";
    memcpy(address.sun_path, m_control.data(), m_control.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "ERR socket";
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string text = line + "\n";
        if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
            char c;
            while (read(fd, &c, 1) == 1 && c != '\n')
                answer += c;
        }
    } else {
        answer = "ERR connect";
    }
    close(fd);
    return answer;
}

std::vector<std::string> cGpibSim::Transcript() const
{
    std::vector<std::string> lines;
    std::istringstream in(cSandbox::ReadFile(m_transcript));
    for (std::string line; std::getline(in, line);) {
        size_t blank = line.find(' ');
        lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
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

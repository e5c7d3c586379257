#include "support/module-sim.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/sandbox.h"
#include "support/wait.h"

cModuleSim::cModuleSim(const std::string& root, const sConfig& config)
{
    static int serial = 0;
    std::string stem = root + "/sim-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    m_control = stem + ".ctl";
    m_transcript = stem + ".log";
    cProcess::sOptions options;
    options.argv = {ToolPath("module-sim"), "--device", config.device, "--family", config.family,
                    "--address", std::string(1, config.address), "--baud", std::to_string(config.baud),
                    "--control", m_control, "--transcript", m_transcript};
    options.argv.insert(options.argv.end(), config.extra.begin(), config.extra.end());
    extern char** environ;
    for (char** variable = environ; *variable; ++variable)
        if (strncmp(*variable, "KTR_ROOT=", 9) != 0)
            options.env.push_back(*variable);
    options.env.push_back("KTR_ROOT=" + root);
    options.input = cProcess::eInput::Null;
    m_process = std::make_unique<cProcess>(options);
    m_ok = m_process->Started() &&
           WaitUntil([&] { return m_process->HasExited() || Control("ping"); }, std::chrono::seconds(10)) &&
           !m_process->HasExited();
}

cModuleSim::~cModuleSim()
{
    if (m_process)
        m_process->Kill();
    unlink(m_control.c_str());
    unlink(m_transcript.c_str());
}

bool cModuleSim::Control(const std::string& command) const
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (m_control.size() >= sizeof address.sun_path)
        return false;
    strcpy(address.sun_path, m_control.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string line = command + "\n";
        if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
            char ch;
            while (read(fd, &ch, 1) == 1 && ch != '\n')
                answer += ch;
        }
    }
    close(fd);
    return answer == "OK";
}

std::vector<std::string> cModuleSim::Records(const std::string& tag) const
{
    std::vector<std::string> records;
    std::ifstream file(m_transcript);
    std::string line;
    const std::string marker = " " + tag + " ";
    while (std::getline(file, line)) {
        size_t stamp = line.find(' ');
        if (stamp != std::string::npos && line.compare(stamp, marker.size(), marker) == 0)
            records.push_back(line.substr(stamp + marker.size()));
    }
    return records;
}

bool cModuleSim::WaitRecord(const std::string& tag, const std::string& text, int timeoutMs) const
{
    return WaitUntil(
        [&] {
            for (const std::string& record : Records(tag))
                if (record == text)
                    return true;
            return false;
        },
        std::chrono::milliseconds(timeoutMs));
}

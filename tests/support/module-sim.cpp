#include "support/module-sim.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/sandbox.h"
#include "support/wait.h"
#include "tools/common/control-socket.h"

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
    if (config.memory) {
        m_memory = stem + ".memory";
        options.argv.insert(options.argv.end(), {"--memory", m_memory});
    }
    options.argv.insert(options.argv.end(), config.extra.begin(), config.extra.end());
    options.env = EnvironmentWithRoot(root);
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
    if (!m_memory.empty())
        unlink(m_memory.c_str());
}

bool cModuleSim::Control(const std::string& command) const
{
    std::string answer;
    return SendControlLine(m_control, command, answer) == eControlReach::Sent && answer == "OK";
}

std::vector<std::string> cModuleSim::Records(const std::string& tag) const
{
    std::vector<std::string> records;
    for (const sTimedRecord& record : TimedRecords(tag))
        records.push_back(record.text);
    return records;
}

std::vector<cModuleSim::sTimedRecord> cModuleSim::TimedRecords(const std::string& tag) const
{
    std::vector<sTimedRecord> records;
    const std::string marker = " " + tag + " ";
    for (const std::string& line : cSandbox::ReadLines(m_transcript)) {
        size_t stamp = line.find(' ');
        if (stamp != std::string::npos && line.compare(stamp, marker.size(), marker) == 0)
            records.push_back({std::strtod(line.c_str(), nullptr), line.substr(stamp + marker.size())});
    }
    return records;
}

bool cModuleSim::AnsweredLateSince(double since) const { return !LateAnswerSince(since).empty(); }

std::string cModuleSim::LateAnswerSince(double since) const
{
    // A reading request's note ("query " addressed, "query PRESS" keyword)
    // queues its reply, unless the module is made silent; a TX sends it.
    constexpr size_t kAround = 4;
    const std::vector<std::string> lines = cSandbox::ReadLines(m_transcript);
    bool owed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        char* end = nullptr;
        const double seconds = std::strtod(lines[i].c_str(), &end);
        if (seconds < since || *end != ' ')
            continue;
        const std::string record = end + 1;
        if (record.rfind("RX ", 0) == 0 && owed) {
            std::string evidence;
            for (size_t j = i > 2 * kAround ? i - 2 * kAround : 0; j < std::min(lines.size(), i + kAround); ++j)
                evidence += lines[j] + "\n";
            return evidence;
        }
        if (record.rfind("TX ", 0) == 0)
            owed = false;
        else if (record == "NOTE query " || record == "NOTE query PRESS")
            owed = true;
    }
    return std::string();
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

std::vector<std::string> cModuleSim::NewRecords(const std::string& tag)
{
    std::vector<std::string> records;
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(m_transcript.c_str(), "re"), fclose);
    if (!file || fseek(file.get(), m_readTo, SEEK_SET) != 0)
        return records;
    const std::string marker = " " + tag + " ";
    char* text = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    // A line not yet ended is read again at the next call.
    while ((length = getline(&text, &capacity, file.get())) > 0 && text[length - 1] == '\n') {
        m_readTo += length;
        const std::string line(text, static_cast<size_t>(length) - 1);
        const size_t stamp = line.find(' ');
        if (stamp != std::string::npos && line.compare(stamp, marker.size(), marker) == 0)
            records.push_back(line.substr(stamp + marker.size()));
    }
    free(text);
    return records;
}

std::map<std::string, std::string> cModuleSim::Memory() const
{
    std::map<std::string, std::string> memory;
    if (m_memory.empty())
        return memory;
    for (const std::string& line : cSandbox::ReadLines(m_memory)) {
        const size_t blank = line.find(' ');
        if (!line.empty() && line[0] != '#' && blank != std::string::npos)
            memory[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return memory;
}

double cModuleSim::MemoryValue(const std::string& key, double unwritten) const
{
    const std::map<std::string, std::string> memory = Memory();
    const auto found = memory.find(key);
    return found == memory.end() ? unwritten : std::strtod(found->second.c_str(), nullptr);
}

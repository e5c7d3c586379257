/*
 * Runs a simulator process, steers it over its control socket and answers questions about its
 * traffic from the transcript it writes. Each transcript query takes m_linesLock, has ReadOn
 * append the lines gained since the last read to m_lines, and then searches m_lines. Lines once
 * read stay in memory, so they can still be found after the transcript file was moved aside.
 */
#include "support/module-sim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/sandbox.h"
#include "support/wait.h"
#include "tools/common/control-socket.h"

cModuleSim::cModuleSim(const std::string& root, const sConfig& config)
{
    // The pid keeps the paths of parallel test processes apart, the running number those of
    // several simulators in one process.
    static int serial = 0;
    std::string stem = root + "/sim-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    m_control = stem + ".ctl";
    m_transcript = stem + ".log";
    cProcess::sOptions options;
    options.argv = {ToolPath("module-sim"), "--device", config.device, "--family", config.family,
                    "--address", std::string(1, config.address), "--baud", std::to_string(config.baud),
                    "--control", m_control, "--transcript", m_transcript};
    if (config.memory) {
        // m_memory stays empty without this option, which the destructor and Memory take to mean
        // that there is no such file.
        m_memory = stem + ".memory";
        options.argv.insert(options.argv.end(), {"--memory", m_memory});
    }
    options.argv.insert(options.argv.end(), config.extra.begin(), config.extra.end());
    options.env = EnvironmentWithRoot(root);
    options.input = cProcess::eInput::Null;
    m_process = std::make_unique<cProcess>(options);
    // An exit also ends the wait, so a simulator that fails at start does not cost the full ten
    // seconds; the last condition then makes Ok() false.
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

void cModuleSim::ReadOn() const
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(m_transcript.c_str(), "re"), fclose);
    struct stat info {};
    if (!file || fstat(fileno(file.get()), &info) != 0)
        return;
    // Moved aside when full: the new file is read from its start.
    if (info.st_ino != m_readFrom || info.st_size < m_readTo) {
        // Another inode means a new file, a size below the offset means a shortened one; in both
        // cases the old offset no longer fits. m_lines keeps what was read before.
        m_readFrom = info.st_ino;
        m_readTo = 0;
    }
    if (info.st_size == m_readTo || fseek(file.get(), m_readTo, SEEK_SET) != 0)
        return;
    char* text = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    // A line not yet ended is read again at the next call.
    while ((length = getline(&text, &capacity, file.get())) > 0 && text[length - 1] == '\n') {
        // The offset moves by whole lines only: of "ab\ncd" it takes 3 bytes, and "cd" waits for
        // its line feed.
        m_readTo += length;
        text[length - 1] = '\0';
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        // A stamp counts only when a number was read and a blank follows it directly. "12.5 RX a"
        // gives 12.5; "RX a" gives -1.
        const bool stamped = end != text && *end == ' ';
        m_lines.push_back({stamped ? seconds : -1.0, std::string(text, static_cast<size_t>(length) - 1)});
    }
    // getline allocates and enlarges this one buffer, so it is freed once, after the last call.
    free(text);
}

namespace {
// The text of a transcript line after its stamp and " TAG ", or nullptr.
const char* AfterTag(const std::string& line, const std::string& marker)
{
    // The marker brings its own blanks, so the tag must match as a whole word. In "12.5 RX ab" the
    // first blank is at 4, " RX " matches there and "ab" is returned. The pointer leads into the
    // line and lives only as long as it.
    const size_t stamp = line.find(' ');
    return stamp != std::string::npos && line.compare(stamp, marker.size(), marker) == 0
               ? line.c_str() + stamp + marker.size()
               : nullptr;
}
} // namespace

std::vector<std::string> cModuleSim::Records(const std::string& tag) const
{
    std::vector<std::string> records;
    for (sTimedRecord& record : TimedRecords(tag))
        records.push_back(std::move(record.text));
    return records;
}

std::vector<cModuleSim::sTimedRecord> cModuleSim::TimedRecords(const std::string& tag) const
{
    std::vector<sTimedRecord> records;
    const std::string marker = " " + tag + " ";
    std::lock_guard<std::mutex> hold(m_linesLock);
    ReadOn();
    for (const sLine& line : m_lines)
        if (const char* text = AfterTag(line.text, marker))
            records.push_back({line.seconds, text});
    return records;
}

bool cModuleSim::AnsweredLateSince(double since) const { return !LateAnswerSince(since).empty(); }

// Goes forward with one flag: a query note sets it, a TX clears it, and an RX met while it is set
// is the late case.
std::string cModuleSim::LateAnswerSince(double since) const
{
    // A reading request's note ("query " addressed, "query PRESS" keyword)
    // queues its reply, unless the module is made silent; a TX sends it.
    constexpr size_t kAround = 4;
    std::lock_guard<std::mutex> hold(m_linesLock);
    ReadOn();
    const std::vector<sLine>& lines = m_lines;
    bool owed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines without a stamp are passed over. A query noted before the given time is too, so a
        // frame that follows it does not count as late.
        if (lines[i].seconds < 0 || lines[i].seconds < since)
            continue;
        const char* record = lines[i].text.c_str() + lines[i].text.find(' ') + 1;
        if (std::strncmp(record, "RX ", 3) == 0 && owed) {
            std::string evidence;
            for (size_t j = i > 2 * kAround ? i - 2 * kAround : 0; j < std::min(lines.size(), i + kAround); ++j)
                evidence += lines[j].text + "\n";
            return evidence;
        }
        if (std::strncmp(record, "TX ", 3) == 0)
            owed = false;
        else if (std::strcmp(record, "NOTE query ") == 0 || std::strcmp(record, "NOTE query PRESS") == 0)
            owed = true;
    }
    return std::string();
}

bool cModuleSim::OwesNoReply() const
{
    // The ping must come before the transcript is read, or frames still on the line would be
    // missed. Without an answer nothing is known, hence false.
    if (!Control("ping"))
        return false;
    std::lock_guard<std::mutex> hold(m_linesLock);
    ReadOn();
    // From the newest line back to the last frame taken: a reply sent after
    // it, its note saying the module kept silent, or the link pulled (which
    // drops the replies still queued).
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (AfterTag(line->text, " TX ") || AfterTag(line->text, " UNPLUG "))
            return true;
        if (const char* note = AfterTag(line->text, " NOTE "))
            if (std::strstr(note, "(silent)"))
                return true;
        if (AfterTag(line->text, " RX "))
            return false;
    }
    // No frame was ever taken, so no reply can be due.
    return true;
}

bool cModuleSim::HeardSince(double seconds) const
{
    std::lock_guard<std::mutex> hold(m_linesLock);
    ReadOn();
    // The lines come in time order: the newest are looked at, back to the time given.
    for (auto line = m_lines.rbegin(); line != m_lines.rend() && !(line->seconds >= 0 && line->seconds < seconds); ++line)
        if (AfterTag(line->text, " RX "))
            return true;
    return false;
}

bool cModuleSim::WaitRecord(const std::string& tag, const std::string& text, int timeoutMs) const
{
    // Each try searches all lines read so far, so a record written before this call counts as
    // well.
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
    const std::string marker = " " + tag + " ";
    std::lock_guard<std::mutex> hold(m_linesLock);
    ReadOn();
    // The position is shared by all tags and also moves past lines that do not match: after a call
    // for "RX", a call for "TX" no longer gives the TX records lying before that point. Records
    // and TimedRecords leave it alone.
    for (; m_newFrom < m_lines.size(); ++m_newFrom)
        if (const char* text = AfterTag(m_lines[m_newFrom].text, marker))
            records.push_back(text);
    return records;
}

std::map<std::string, std::string> cModuleSim::Memory() const
{
    std::map<std::string, std::string> memory;
    if (m_memory.empty())
        return memory;
    for (const std::string& line : cSandbox::ReadLines(m_memory)) {
        // The key ends at the first blank and the rest is the value, further blanks included. When
        // a key comes twice, the later line wins.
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
    // Only a missing key gives the fallback; a stored text that does not begin with a number reads
    // as 0.
    return found == memory.end() ? unwritten : std::strtod(found->second.c_str(), nullptr);
}

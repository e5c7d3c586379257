// module-sim: a simulated sensor module on a pseudo-terminal.
//
// The master side is the module; the slave side is linked at the rooted
// device path, where the instrument opens it as its serial port. A control
// socket takes one-line commands (faults, values, unplug); a transcript
// records every frame and reply with a time stamp. See README.md.

#include <poll.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hosted-board/board-path.h"
#include "tools/common/control-socket.h"
#include "tools/common/device-scheduling.h"
#include "tools/common/pty-link.h"
#include "tools/common/stop-signal.h"
#include "tools/common/text-escape.h"
#include "tools/common/transcript.h"
#include "tools/module-sim/sim-memory.h"
#include "tools/module-sim/sim-models.h"
#include "tools/module-sim/sim-module.h"

namespace {

// The longest poll while nothing is due (the control socket wakes it too).
constexpr int64_t kIdlePollMicroseconds = 100000;

int64_t NowMicroseconds()
{
    struct timeval now {};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

// Seconds on the steady clock, the time scale of the moving pressure.
double SteadySeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct sOptions {
    std::string device;
    eSimFamily family = SIM_ADDRESSED;
    char address = '1';
    long baud = 57600;
    std::string control;
    std::string transcript;
    long transcriptLimit = 0;
    bool unknownReply = false;
    std::vector<std::pair<std::string, std::string>> values;
    std::string pressure;
    bool unplugged = false;
    std::string model;
    std::string serial;
    std::string memory;
};

void Usage(FILE* out)
{
    fprintf(out,
            "usage: module-sim --device PATH [--family addressed|keyword] [--address C]\n"
            "                  [--baud N] [--control SOCKET] [--transcript FILE]\n"
            "                  [--transcript-limit BYTES]\n"
            "                  [--unknown silent|reply] [--value KEY=VALUE]...\n"
            "                  [--pressure SPEC] [--unplugged]\n"
            "                  [--model barometer] [--serial N] [--memory FILE]\n"
            "       module-sim --send SOCKET COMMAND...\n"
            "Plays one sensor module on a pseudo-terminal linked at PATH under KTR_ROOT.\n"
            "SPEC: P | ramp FROM RATE [TO] | leak FROM TO TAU (module unit, per second);\n"
            "--unplugged starts without the link (control command plug);\n"
            "--memory keeps what the instrument writes into the module in FILE. See README.md.\n");
}

class cSimulator {
public:
    explicit cSimulator(const sOptions& options)
        : m_options(options), m_module(options.family, options.address),
          m_control("module-sim", [this](const std::string& line) { return Control(line); })
    {
        if (!options.memory.empty())
            m_memory.emplace(options.memory);
        m_module.SetUnknownReply(options.unknownReply);
    }
    ~cSimulator() { Unplug(); }

    bool Start()
    {
        if (!SetIdentity() || !LoadMemory())
            return false;
        for (const auto& value : m_options.values)
            if (!m_module.SetValue(value.first, value.second)) {
                fprintf(stderr, "module-sim: unknown keyword %s\n", value.first.c_str());
                return false;
            }
        m_module.SetTime(SteadySeconds());
        if (!m_options.pressure.empty() && !m_module.SetPressure(m_options.pressure)) {
            fprintf(stderr, "module-sim: bad pressure %s\n", m_options.pressure.c_str());
            return false;
        }
        if (!m_options.transcript.empty() && !m_transcript.Open("module-sim", m_options.transcript, m_options.transcriptLimit))
            return false;
        // A module answers within the instrument's time-outs, however busy
        // the host is.
        Record("NOTE", FavourDeviceScheduling());
        if (!m_options.unplugged && !Plug())
            return false;
        return m_options.control.empty() || m_control.Open(m_options.control);
    }

    int Run()
    {
        while (!StopRequested() && !m_quit) {
            std::vector<pollfd> fds;
            if (m_line.IsOpen())
                fds.push_back({m_line.Master(), POLLIN, 0});
            m_control.AddPollFds(fds);
            int64_t wait = kIdlePollMicroseconds;
            if (!m_pending.empty())
                wait = std::max<int64_t>(0, std::min(wait, m_pending.front().due - NowMicroseconds()));
            const timespec timeout{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
            int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
            if (ready < 0 && errno != EINTR) {
                perror("module-sim: poll");
                return 1;
            }
            SendDue();
            if (ready <= 0)
                continue;
            if (m_line.IsOpen() && fds[0].revents)
                ReadLine();
            m_control.Serve(fds);
        }
        return 0;
    }

private:
    struct sPending {
        int64_t due;
        std::string bytes;
    };

    void Record(const char* tag, const std::string& text) { m_transcript.Record(std::string(tag) + " " + text); }

    // The module's model and serial number, before anything else.
    bool SetIdentity()
    {
        tSimValues values;
        if (!m_options.model.empty() && !ModelValues(m_options.model, m_options.family, values)) {
            fprintf(stderr, "module-sim: the %s family has no model %s\n",
                    m_options.family == SIM_KEYWORD ? "keyword" : "addressed", m_options.model.c_str());
            return false;
        }
        for (const auto& value : values)
            m_module.SetValue(value.first, value.second);
        if (!m_options.serial.empty() && !m_module.SetSerial(m_options.serial)) {
            fprintf(stderr, "module-sim: bad serial number %s\n", m_options.serial.c_str());
            return false;
        }
        return true;
    }

    // What the instrument wrote into the module at its last run.
    bool LoadMemory()
    {
        if (!m_memory)
            return true;
        std::vector<std::string> problems;
        const bool read = m_memory->Load(m_module, problems);
        for (const std::string& problem : problems)
            fprintf(stderr, "module-sim: memory %s\n", problem.c_str());
        return read;
    }

    // Kept at once, as a module keeps a written value.
    void SaveMemory()
    {
        std::string error;
        if (m_memory && !m_memory->SaveIfWritten(m_module, error)) {
            Record("NOTE", "memory not kept: " + error);
            fprintf(stderr, "module-sim: memory not kept: %s\n", error.c_str());
        }
    }

    bool Plug()
    {
        std::string link = BoardPath(m_options.device);
        // The device folder of the sandbox (dev/) may not be there yet.
        for (size_t slash = link.find('/', 1); slash != std::string::npos; slash = link.find('/', slash + 1))
            mkdir(link.substr(0, slash).c_str(), 0755);
        if (!m_line.Open("module-sim", link))
            return false;
        m_link = link;
        Record("PLUG", m_line.SlaveName());
        return true;
    }

    void Unplug()
    {
        if (!m_link.empty()) {
            char target[256] = {};
            ssize_t length = readlink(m_link.c_str(), target, sizeof target - 1);
            if (length > 0 && m_line.SlaveName() == std::string(target, static_cast<size_t>(length)))
                unlink(m_link.c_str());
            m_link.clear();
            Record("UNPLUG", m_line.SlaveName());
        }
        m_line.Close();
        m_frame.clear();
        m_pending.clear();
    }

    void ReadLine()
    {
        char buffer[512];
        for (;;) {
            ssize_t count = read(m_line.Master(), buffer, sizeof buffer);
            if (count <= 0)
                return;
            for (ssize_t i = 0; i < count; ++i) {
                m_frame += buffer[i];
                if (buffer[i] == '\r') {
                    HandleFrame(m_frame);
                    m_frame.clear();
                    if (!m_line.IsOpen())
                        return;
                }
            }
        }
    }

    void HandleFrame(const std::string& frame)
    {
        long baud = m_line.Baud();
        if (baud != m_options.baud) {
            Record("SKIP", "speed " + std::to_string(baud) + " " + EscapeBytes(frame));
            return;
        }
        Record("RX", EscapeBytes(frame));
        m_module.SetTime(SteadySeconds());
        std::string note;
        std::string reply = m_module.HandleFrame(frame.substr(0, frame.size() - 1), note);
        SaveMemory();
        if (m_cut) {
            Record("NOTE", note + " (silent)");
            if (--m_cut->requests == 0) {
                WriteAll(m_cut->bytes);
                m_cut.reset();
                Unplug();
            }
            return;
        }
        if (m_silent) {
            Record("NOTE", note + " (silent)");
            return;
        }
        Record("NOTE", note);
        if (!reply.empty())
            Queue(reply, m_delayMicroseconds + cPtyLink::WireMicroseconds(frame.size() + reply.size(), baud));
    }

    void Queue(const std::string& bytes, int64_t delay)
    {
        int64_t due = NowMicroseconds() + delay;
        if (!m_pending.empty() && m_pending.back().due > due)
            due = m_pending.back().due;
        m_pending.push_back({due, bytes});
        SendDue();
    }

    void SendDue()
    {
        int64_t now = NowMicroseconds();
        while (!m_pending.empty() && m_pending.front().due <= now) {
            WriteAll(m_pending.front().bytes);
            m_pending.pop_front();
        }
    }

    void WriteAll(const std::string& bytes)
    {
        if (!m_line.IsOpen())
            return;
        // Recorded first, so a reader of the transcript never lags the line.
        Record("TX", EscapeBytes(bytes));
        const size_t done = m_line.Write(bytes);
        if (done < bytes.size())
            Record("NOTE", "write failed after " + std::to_string(done) + " bytes");
    }

    static bool OnOff(const std::string& word, bool& value)
    {
        if (word == "on")
            value = true;
        else if (word == "off")
            value = false;
        else
            return false;
        return true;
    }

    // One control command; the answer is "OK" or "ERR" and a reason.
    std::string Control(const std::string& line)
    {
        Record("CTL", line);
        size_t blank = line.find(' ');
        std::string verb = line.substr(0, blank);
        std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        bool flag = false;
        if (verb == "ping")
            return "OK";
        if (verb == "silent" && OnOff(argument, flag)) {
            m_silent = flag;
            return "OK";
        }
        if (verb == "no-lf" && OnOff(argument, flag)) {
            m_module.SetNoLineFeed(flag);
            return "OK";
        }
        if (verb == "withhold-ack" && OnOff(argument, flag)) {
            m_module.SetWithholdAck(flag);
            return "OK";
        }
        if (verb == "wrong-address" && argument.size() == 1) {
            m_module.SetWrongAddress(argument[0]);
            return "OK";
        }
        if (verb == "wrong-address" && argument == "off") {
            m_module.SetWrongAddress(0);
            return "OK";
        }
        if (verb == "refuse" && !argument.empty()) {
            m_module.SetRefusal(argument == "off" ? "" : argument);
            return "OK";
        }
        if (verb == "keyword-reply") {
            // keyword-reply KEY silent|off|BYTES (escaped, line end included)
            size_t space = argument.find(' ');
            if (space == std::string::npos || space == 0)
                return "ERR keyword-reply needs a key and silent, off or a reply";
            std::string key = argument.substr(0, space);
            std::string what = argument.substr(space + 1);
            std::string bytes;
            if (what == "silent")
                m_module.SetKeywordSilent(key);
            else if (what == "off")
                m_module.ClearKeywordReply(key);
            else if (UnescapeBytes(what, bytes))
                m_module.SetKeywordReply(key, bytes);
            else
                return "ERR bad escape";
            return "OK";
        }
        if (verb == "unknown" && (argument == "silent" || argument == "reply")) {
            m_module.SetUnknownReply(argument == "reply");
            return "OK";
        }
        if (verb == "delay") {
            char* end = nullptr;
            long ms = strtol(argument.c_str(), &end, 10);
            if (argument.empty() || *end || ms < 0)
                return "ERR bad delay";
            m_delayMicroseconds = static_cast<int64_t>(ms) * 1000;
            return "OK";
        }
        if (verb == "speed") {
            long baud = atol(argument.c_str());
            if (!cPtyLink::IsLineSpeed(baud))
                return "ERR bad speed";
            m_options.baud = baud;
            return "OK";
        }
        if (verb == "value") {
            size_t space = argument.find(' ');
            if (space == std::string::npos)
                return "ERR value needs a key and a value";
            if (!m_module.SetValue(argument.substr(0, space), argument.substr(space + 1)))
                return "ERR unknown keyword";
            return "OK";
        }
        if (verb == "pressure") {
            m_module.SetTime(SteadySeconds());
            return m_module.SetPressure(argument) ? "OK" : "ERR pressure needs P, ramp FROM RATE [TO] or leak FROM TO TAU";
        }
        if (verb == "send") {
            std::string bytes;
            if (!UnescapeBytes(argument, bytes))
                return "ERR bad escape";
            if (!m_line.IsOpen())
                return "ERR unplugged";
            Queue(bytes, 0);
            return "OK";
        }
        if (verb == "cut") {
            // cut N BYTES: the next N requests go unanswered, and on the
            // last of them BYTES leave and the module is pulled out.
            const size_t space = argument.find(' ');
            const std::string count = argument.substr(0, space);
            char* end = nullptr;
            const long requests = strtol(count.c_str(), &end, 10);
            std::string bytes;
            if (space == std::string::npos || count.empty() || *end || requests < 1 ||
                !UnescapeBytes(argument.substr(space + 1), bytes))
                return "ERR cut needs a count of requests and the bytes";
            if (!m_line.IsOpen())
                return "ERR unplugged";
            m_cut = sCut{requests, bytes};
            return "OK";
        }
        if (verb == "unplug" && argument.empty()) {
            Unplug();
            return "OK";
        }
        if (verb == "plug" && argument.empty()) {
            if (m_line.IsOpen())
                return "OK";
            return Plug() ? "OK" : "ERR cannot plug";
        }
        if (verb == "quit") {
            m_quit = true;
            return "OK";
        }
        return "ERR unknown command";
    }

    sOptions m_options;
    cSimModule m_module;
    cPtyLink m_line;
    std::string m_link;
    std::string m_frame;
    std::deque<sPending> m_pending;
    cTranscript m_transcript;
    cControlServer m_control;
    std::optional<cSimMemory> m_memory;
    bool m_silent = false;
    struct sCut {
        long requests;
        std::string bytes;
    };
    std::optional<sCut> m_cut;
    bool m_quit = false;
    int64_t m_delayMicroseconds = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Client mode: one command line to a running simulator; its answers are a bare "OK".
    if (args.size() >= 3 && args[0] == "--send")
        return RunControlClient("module-sim", args, eControlAccept::OkOnly);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        Usage(stdout);
        return 0;
    }
    sOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--unplugged") {
            options.unplugged = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            Usage(stderr);
            return 2;
        }
        const std::string& value = args[++i];
        if (name == "--device")
            options.device = value;
        else if (name == "--family" && (value == "addressed" || value == "keyword"))
            options.family = value == "keyword" ? SIM_KEYWORD : SIM_ADDRESSED;
        else if (name == "--address" && value.size() == 1)
            options.address = value[0];
        else if (name == "--baud")
            options.baud = atol(value.c_str());
        else if (name == "--control")
            options.control = value;
        else if (name == "--transcript")
            options.transcript = value;
        else if (name == "--transcript-limit" && cTranscript::ParseLimit(value) >= 0)
            options.transcriptLimit = cTranscript::ParseLimit(value);
        else if (name == "--unknown" && (value == "silent" || value == "reply"))
            options.unknownReply = value == "reply";
        else if (name == "--pressure")
            options.pressure = value;
        else if (name == "--model")
            options.model = value;
        else if (name == "--serial")
            options.serial = value;
        else if (name == "--memory")
            options.memory = value;
        else if (name == "--value" && value.find('=') != std::string::npos)
            options.values.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
        else {
            Usage(stderr);
            return 2;
        }
    }
    if (options.device.empty() || !cPtyLink::IsLineSpeed(options.baud)) {
        Usage(stderr);
        return 2;
    }
    // Off the board the device path must lie in a sandbox, never in /dev.
    if (!IsHostedBoard()) {
        fprintf(stderr, "module-sim: KTR_ROOT must name the sandbox board\n");
        return 2;
    }
    CatchStopSignals();

    cSimulator simulator(options);
    if (!simulator.Start())
        return 1;
    return simulator.Run();
}

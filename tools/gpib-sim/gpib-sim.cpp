// gpib-sim: the GPIB interface board on a pseudo-terminal.
//
// The master side is the board; the slave side is linked at the rooted
// device path, where the instrument opens its board link. Frames are taken
// only while the line runs at the board's own speed. A control socket takes
// one-line commands (controller lines, status bits, faults); a transcript
// records frames, replies and delivered output. See README.md.

#include <getopt.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "hosted-board/board-path.h"
#include "tools/common/control-socket.h"
#include "tools/common/control-verbs.h"
#include "tools/common/device-scheduling.h"
#include "tools/common/number-text.h"
#include "tools/common/pty-link.h"
#include "tools/common/stop-signal.h"
#include "tools/common/text-escape.h"
#include "tools/common/transcript.h"
#include "tools/gpib-sim/gpib-board.h"
#include "tools/gpib-sim/gpib-sim-options.h"

namespace {

// The longest poll while nothing is due (the control socket wakes it too).
constexpr int64_t kIdlePollMicroseconds = 200000;
// How long after its 'C' a bootloader that is slow to say 'B' says it.
constexpr int64_t kLateMicroseconds = 20000;
// The longest delay of a read's answer a control may ask for.
constexpr unsigned kLongestReadDelayMilliseconds = 60000;

int64_t NowMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The board's own speeds: 9600 baud and up.
bool IsSpeed(long baud) { return baud >= 9600 && cPtyLink::IsLineSpeed(baud); }

struct sOptions {
    std::string send; // the control socket of --send
    std::vector<std::string> words; // the words after the options
    std::string device = "/dev/ttyO2";
    long baud = 57600;
    std::string control;
    std::string transcript;
    long transcriptLimit = 0;
};

class cSimulator {
public:
    explicit cSimulator(const sOptions& options)
        : m_options(options), m_control("gpib-sim", [this](const std::string& line) { return Control(line); })
    {
    }

    ~cSimulator()
    {
        if (!m_link.empty())
            unlink(m_link.c_str());
    }

    // The control commands' lines of the usage, and their examples.
    static std::string ControlUsage();
    static std::string ControlExamples();

    bool Start()
    {
        if (!m_options.transcript.empty() && !m_transcript.Open("gpib-sim", m_options.transcript, m_options.transcriptLimit))
            return false;
        FavourScheduling();
        return OpenLine() && (m_options.control.empty() || m_control.Open(m_options.control));
    }

    int Run()
    {
        while (!StopRequested() && !m_quit) {
            std::vector<pollfd> fds{{m_line.Master(), POLLIN, 0}};
            m_control.AddPollFds(fds);
            int64_t wait = kIdlePollMicroseconds;
            if (!m_pending.empty())
                wait = std::max<int64_t>(0, std::min(wait, m_pending.front().due - NowMicroseconds()));
            const timespec timeout{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
            // What this wake recorded leaves in one write, before the sleep.
            m_transcript.Flush();
            int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
            if (ready < 0 && errno != EINTR) {
                perror("gpib-sim: poll");
                return 1;
            }
            SendDue();
            if (ready <= 0)
                continue;
            if (fds[0].revents)
                ReadLine();
            m_control.Serve(fds);
        }
        return 0;
    }

private:
    void Record(const std::string& text) { m_transcript.Record(text); }

    // The board answers as soon as its link has carried the frame and the
    // answer; the instrument gives it 50 ms, which a simulator at the common
    // priority misses on a loaded host.
    void FavourScheduling() { Record(FavourDeviceScheduling()); }

    bool OpenLine()
    {
        const std::string link = BoardPath(m_options.device);
        if (!m_line.Open("gpib-sim", link))
            return false;
        m_link = link;
        Record("PLUG " + m_line.SlaveName());
        return true;
    }

    // Everything waiting on the line is taken at once, so that the board
    // sees a frame the instrument has already followed with its next one.
    void ReadLine()
    {
        char buffer[512];
        std::string bytes;
        for (ssize_t count; (count = read(m_line.Master(), buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<size_t>(count));
        if (bytes.empty())
            return;
        const long baud = m_line.Baud();
        if (baud != m_options.baud) {
            Record("SKIP speed " + std::to_string(baud) + " " + EscapeBytes(bytes));
            return;
        }
        // The link carries one character after another: bytes read now have
        // arrived their wire time after now or after the bytes before them,
        // whichever is later, so a frame read in pieces is no sooner than a
        // whole one. The answer leaves after its own wire time on top.
        const int64_t now = NowMicroseconds();
        m_arrived = std::max(now, m_arrived) + cPtyLink::WireMicroseconds(bytes.size(), baud);
        const std::string answer = m_board.Receive(bytes);
        const int64_t delay = m_board.TakeAnswerDelay();
        if (!answer.empty())
            Queue(answer, m_arrived - now + cPtyLink::WireMicroseconds(answer.size(), baud) + delay);
        const std::string late = m_board.TakeLate();
        if (!late.empty())
            Queue(late, m_arrived - now + kLateMicroseconds);
        for (const std::string& note : m_board.TakeNotes())
            Record(note);
    }

    // Answers leave in order, each at its time or after the one before.
    void Queue(const std::string& bytes, int64_t delay)
    {
        int64_t due = NowMicroseconds() + delay;
        if (!m_pending.empty() && m_pending.back().due > due)
            due = m_pending.back().due;
        m_pending.push_back({due, bytes});
    }

    void SendDue()
    {
        const int64_t now = NowMicroseconds();
        while (!m_pending.empty() && m_pending.front().due <= now) {
            m_line.Write(m_pending.front().bytes);
            m_pending.pop_front();
        }
    }

    // The control commands, one row each, and what "state" tells
    // (tools/common/control-verbs.h).
    static const tControlVerb<cSimulator> kVerbs[];
    static const tStateRow<cSimulator> kStates[];

    std::string Control(const std::string& line);

    std::string Ping(const std::string&) { return "OK"; }

    std::string State(const std::string& name);

    // ask TEXT: what the board answers to the frame TEXT (escaped, without
    // its CR) as if it came on the line, escaped; nothing leaves on the line.
    std::string Ask(const std::string& argument)
    {
        std::string frame;
        if (argument.empty() || !UnescapeBytes(argument, frame))
            return kNotOfItsForm;
        const std::string answer = m_board.Receive(frame + "\r") + m_board.TakeLate();
        for (const std::string& note : m_board.TakeNotes())
            Record(note);
        return answer.empty() ? "OK" : "OK " + EscapeBytes(answer);
    }

    std::string Line(const std::string& argument)
    {
        std::string bytes;
        if (!UnescapeBytes(argument, bytes))
            return "ERR bad escape";
        m_board.AddControllerLine(bytes);
        return "OK";
    }

    // A switch of the board: "on" or "off".
    template <class tSet>
    static std::string Switch(const std::string& argument, tSet set)
    {
        bool on = false;
        if (!ReadOnOff(argument, on))
            return kNotOfItsForm;
        set(on);
        return "OK";
    }
    std::string OutputReady(const std::string& argument)
    {
        return Switch(argument, [this](bool on) { m_board.SetOutputReady(on); });
    }
    std::string WithholdAck(const std::string& argument)
    {
        return Switch(argument, [this](bool on) { m_board.SetWithholdAck(on); });
    }
    std::string BootStray(const std::string& argument)
    {
        return Switch(argument, [this](bool on) { m_board.SetStray(on); });
    }

    std::string StatusBits(const std::string& argument)
    {
        unsigned bits = 0;
        if (!ReadNumberText(argument, bits, 16))
            return "ERR bad bits";
        m_board.SetExtraBits(bits);
        return "OK";
    }

    std::string StatusReply(const std::string& argument)
    {
        if (argument == "normal")
            m_board.SetStatusReply(cGpibBoard::eStatusReply::Normal);
        else if (argument == "withhold")
            m_board.SetStatusReply(cGpibBoard::eStatusReply::Withhold);
        else if (argument == "short")
            m_board.SetStatusReply(cGpibBoard::eStatusReply::Short);
        else
            return kNotOfItsForm;
        return "OK";
    }

    std::string ReadDelay(const std::string& argument)
    {
        unsigned milliseconds = 0;
        if (!ReadNumberText(argument, 0u, kLongestReadDelayMilliseconds, milliseconds))
            return kNotOfItsForm;
        m_board.SetReadDelay(static_cast<int64_t>(milliseconds) * 1000);
        return "OK";
    }

    std::string ReadFault(const std::string& argument)
    {
        for (size_t fault = 0; fault < std::size(kReadFaults); ++fault)
            if (argument == kReadFaults[fault]) {
                m_board.SetReadFault(static_cast<cGpibBoard::eReadFault>(fault));
                return "OK";
            }
        return kNotOfItsForm;
    }

    std::string StatusText(const std::string& argument)
    {
        m_board.SetStatusText(argument);
        return "OK";
    }

    std::string WrongAddress(const std::string& argument)
    {
        if (argument == "off")
            m_board.SetReplyAddress(cGpibBoard::kAddress);
        else if (argument.size() == 1)
            m_board.SetReplyAddress(argument[0]);
        else
            return kNotOfItsForm;
        return "OK";
    }

    std::string Identity(const std::string& argument)
    {
        m_board.SetIdentity(argument, argument != "off");
        return "OK";
    }

    std::string Speed(const std::string& argument)
    {
        long baud = 0;
        if (!ReadNumberText(argument, baud) || !IsSpeed(baud))
            return "ERR bad speed";
        m_options.baud = baud;
        return "OK";
    }

    std::string Status(const std::string&)
    {
        char word[16];
        snprintf(word, sizeof word, "%04X", m_board.StatusWord());
        return std::string("OK ") + word;
    }

    std::string Address(const std::string&)
    {
        return "OK " + std::to_string(m_board.PrimaryAddress());
    }

    std::string Delivered(const std::string& argument)
    {
        const std::vector<std::string>& delivered = m_board.Delivered();
        if (argument.empty())
            return "OK " + std::to_string(delivered.size());
        size_t index = 0;
        if (!ReadNumberText(argument, index) || index >= delivered.size())
            return "ERR no such output";
        return "OK " + EscapeBytes(delivered[index]);
    }

    std::string BootCatch(const std::string& argument)
    {
        for (size_t mode = 0; mode < std::size(kCatches); ++mode)
            if (argument == kCatches[mode]) {
                m_board.SetCatch(static_cast<cGpibBoard::eCatch>(mode));
                return "OK";
            }
        return kNotOfItsForm;
    }

    std::string BootCatchEntry(const std::string& argument)
    {
        unsigned entry = 0;
        if (!ReadNumberText(argument, 1u, UINT_MAX, entry))
            return "ERR bad entry number";
        m_board.SetCatchEntry(entry);
        return "OK";
    }

    std::string BootNoReady(const std::string& argument)
    {
        unsigned record = 0;
        if (!ReadNumberText(argument, record))
            return "ERR bad record number";
        m_board.SetNoReadyBefore(record);
        return "OK";
    }

    std::string BootMode(const std::string&)
    {
        static constexpr const char* kModes[] = {"firmware", "reset", "loading", "receiving"};
        return std::string("OK ") + kModes[static_cast<int>(m_board.Mode())];
    }

    // The words of boot-catch, in the order of cGpibBoard::eCatch.
    static constexpr const char* kCatches[] = {"c", "cb", "late-b", "none"};
    // In the order of cGpibBoard::eReadFault.
    static constexpr const char* kReadFaults[] = {"none", "lost", "garbled"};

    std::string BootAbort(const std::string&)
    {
        m_board.AbortBoot();
        return "OK";
    }

    std::string BootRecords(const std::string&)
    {
        return "OK " + std::to_string(m_board.Records().size()) + (m_board.BinaryRecords() ? " binary" : " text");
    }

    std::string Quit(const std::string&)
    {
        m_quit = true;
        return "OK";
    }

    struct sPending {
        int64_t due;
        std::string bytes;
    };

    sOptions m_options;
    cGpibBoard m_board;
    std::deque<sPending> m_pending;
    // When the last byte read from the link had crossed it, microseconds.
    int64_t m_arrived = 0;
    cPtyLink m_line;
    std::string m_link;
    cTranscript m_transcript;
    cControlServer m_control;
    bool m_quit = false;
};

// Each row's example as the tests run it on a board just started (setup,
// argument, probe, what the probe shows).
const tControlVerb<cSimulator> cSimulator::kVerbs[] = {
    {"ping", "", &cSimulator::Ping, {"", "", "", "OK"}},
    {"line", "TEXT", &cSimulator::Line, {"", "*IDN?", "ask #GRD?", "OK G RD *IDN?\\r\\n"}},
    {"output-ready", "on|off", &cSimulator::OutputReady, {"", "on", "status", "OK 0200"}},
    {"status-bits", "HEX", &cSimulator::StatusBits, {"", "4", "status", "OK 0004"}},
    {"status-reply", "normal|withhold|short", &cSimulator::StatusReply, {"", "short", "ask #GS?", "OK G S\\r\\n"}},
    {"status-text", "TEXT", &cSimulator::StatusText, {"", "XY", "ask #GS?", "OK G S XY\\r\\n"}},
    {"read-delay", "MS", &cSimulator::ReadDelay, {"", "250", "state read-delay", "OK 250"}},
    {"read-fault", "none|lost|garbled", &cSimulator::ReadFault, {"", "garbled", "state read-fault", "OK garbled"}},
    {"wrong-address", "C|off", &cSimulator::WrongAddress, {"", "Q", "ask #GPADR?", "OK Q PADR 1\\r\\n"}},
    {"withhold-ack", "on|off", &cSimulator::WithholdAck, {"", "on", "ask #GRSB", "OK"}},
    {"id", "TEXT|off", &cSimulator::Identity, {"", "A,B", "ask #GID?", "OK G ID A,B\\r\\n"}},
    {"speed", "BAUD", &cSimulator::Speed, {"", "9600", "state speed", "OK 9600"}},
    {"status", "", &cSimulator::Status, {"", "", "", "OK 0000"}},
    {"address", "", &cSimulator::Address, {"ask #GPADR 7", "", "", "OK 7"}},
    {"delivered", "[N]", &cSimulator::Delivered, {"ask #GWR 2 hi", "0", "", "OK hi"}},
    {"boot-catch", "c|cb|late-b|none", &cSimulator::BootCatch, {"", "cb", "state boot-catch", "OK cb"}},
    {"boot-catch-entry", "N", &cSimulator::BootCatchEntry, {"", "3", "state boot-catch-entry", "OK 3"}},
    {"boot-no-ready", "N", &cSimulator::BootNoReady, {"", "2", "state boot-no-ready", "OK 2"}},
    {"boot-stray", "on|off", &cSimulator::BootStray, {"", "on", "state boot-stray", "OK on"}},
    {"boot-mode", "", &cSimulator::BootMode, {"ask #*RESET", "", "", "OK reset"}},
    {"boot-abort", "", &cSimulator::BootAbort, {"ask #*RESET", "", "boot-mode", "OK firmware"}},
    {"boot-records", "", &cSimulator::BootRecords, {"", "", "", "OK 0 text"}},
    {"state", "NAME", &cSimulator::State, {"", "speed", "", "OK 57600"}},
    {"ask", "TEXT", &cSimulator::Ask, {"", "#GPADR?", "", "OK G PADR 1\\r\\n"}},
    {"quit", "", &cSimulator::Quit, {"", "", "", kTheSimulatorEnds}},
};

const tStateRow<cSimulator> cSimulator::kStates[] = {
    {"speed", [](const cSimulator& simulator) { return std::to_string(simulator.m_options.baud); }},
    {"boot-catch", [](const cSimulator& simulator) {
         return std::string(kCatches[static_cast<int>(simulator.m_board.Catch())]);
     }},
    {"boot-catch-entry", [](const cSimulator& simulator) { return std::to_string(simulator.m_board.CatchEntry()); }},
    {"boot-no-ready", [](const cSimulator& simulator) { return std::to_string(simulator.m_board.NoReadyBefore()); }},
    {"boot-stray", [](const cSimulator& simulator) { return OnOff(simulator.m_board.Stray()); }},
    {"read-delay", [](const cSimulator& simulator) { return std::to_string(simulator.m_board.ReadDelay() / 1000); }},
    {"read-fault", [](const cSimulator& simulator) {
         return std::string(kReadFaults[static_cast<int>(simulator.m_board.ReadFault())]);
     }},
};

std::string cSimulator::Control(const std::string& line)
{
    Record("CTL " + line);
    return RunControlLine(*this, kVerbs, line);
}

std::string cSimulator::State(const std::string& name) { return AnswerState(*this, kStates, name); }

std::string cSimulator::ControlUsage() { return ControlVerbUsage(kVerbs); }

std::string cSimulator::ControlExamples() { return ControlVerbExamples(kVerbs); }

void Usage(FILE* out = stderr)
{
    fprintf(out, "usage: gpib-sim [--device PATH] [--baud N] [--control SOCKET] [--transcript FILE]\n"
                 "                [--transcript-limit BYTES]\n"
                 "       gpib-sim --send SOCKET COMMAND...\n"
                 "       gpib-sim --examples   (each control command's example, as the tests run it)\n"
                 "Plays the GPIB interface board on a pseudo-terminal linked at PATH (default\n"
                 "/dev/ttyO2) under KTR_ROOT. See README.md.\n"
                 "Control commands (on the control socket, or with --send):\n%s",
            cSimulator::ControlUsage().c_str());
}

// The options; false for a command line the usage does not allow.
eSimMode ParseOptions(int argc, char** argv, sOptions& options)
{
    using namespace GpibSimOptions;
    static constexpr auto kOptions = GetoptRows(kRows);
    bool help = false;
    bool examples = false;
    for (int option; (option = getopt_long(argc, argv, "+h", kOptions.data(), nullptr)) != -1;) {
        const std::string value = optarg ? optarg : "";
        switch (option) {
        case 'h': help = true; break;
        case kExamples: examples = true; break;
        case kSend: options.send = value; break;
        case kDevice: options.device = value; break;
        case kBaud:
            if (!ReadNumberText(value, options.baud) || !IsSpeed(options.baud))
                return eSimMode::Mistake;
            break;
        case kControl: options.control = value; break;
        case kTranscript: options.transcript = value; break;
        case kTranscriptLimit:
            options.transcriptLimit = cTranscript::ParseLimit(value);
            if (options.transcriptLimit < 0)
                return eSimMode::Mistake;
            break;
        default: return eSimMode::Mistake;
        }
    }
    return SimModeAfterOptions(argc, argv, help, examples, options.send, true, options.words);
}

} // namespace

int main(int argc, char** argv)
{
    sOptions options;
    switch (ParseOptions(argc, argv, options)) {
    case eSimMode::Run: break;
    case eSimMode::Help: Usage(stdout); return 0;
    case eSimMode::Examples: fputs(cSimulator::ControlExamples().c_str(), stdout); return 0;
    // Client mode: one command line to a running simulator.
    case eSimMode::Send: return RunControlClient("gpib-sim", options.send, options.words);
    case eSimMode::Mistake: Usage(); return 2;
    }
    // Off the board the device link must lie in a sandbox, never in /dev.
    if (!IsHostedBoard()) {
        fprintf(stderr, "gpib-sim: KTR_ROOT must name the sandbox board\n");
        return 2;
    }
    CatchStopSignals();

    cSimulator simulator(options);
    if (!simulator.Start())
        return 1;
    return simulator.Run();
}

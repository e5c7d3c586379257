// module-sim: a simulated sensor module on a pseudo-terminal.
//
// The master side is the module; the slave side is linked at the rooted
// device path, where the instrument opens it as its serial port. A control
// socket takes one-line commands (faults, values, unplug); a transcript
// records every frame and reply with a time stamp. See README.md.

#include <getopt.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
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
#include "tools/module-sim/module-sim-options.h"
#include "tools/module-sim/sim-memory.h"
#include "tools/module-sim/sim-models.h"
#include "tools/module-sim/sim-module.h"

namespace {

// The longest poll while nothing is due (the control socket wakes it too).
constexpr int64_t kIdlePollMicroseconds = 100000;
// The longest delay of every answer a control command sets: an hour.
constexpr long kLongestDelayMs = 3600L * 1000;

// Gives wall-clock time in microseconds, the scale of sPending::due. Queue stamps due times with
// it, and Run and SendDue compare against it, so the three must go on reading the same clock.
int64_t NowMicroseconds()
{
    struct timeval now {};
    gettimeofday(&now, nullptr);
    // The cast comes before the multiplication so that the product is computed in 64 bits even
    // where time_t is narrower.
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

// Seconds on the steady clock, the time scale of the moving pressure.
double SteadySeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanoseconds become the fraction: 12 s and 500000000 ns give 12.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The command line as ParseOptions leaves it. In client mode main uses send and words; otherwise
// cSimulator takes a copy, whose baud the control command "speed" changes later.
struct sOptions {
    std::string send; // the control socket of --send
    std::vector<std::string> words; // the words after the options
    std::string device;
    eSimFamily family = SIM_ADDRESSED;
    char address = '1';
    // The speed the module listens at; HandleFrame skips a frame when the line is set to another.
    long baud = 57600;
    std::string control;
    std::string transcript;
    long transcriptLimit = 0;
    bool unknownReply = false;
    // Kept in command-line order: Start applies them one after the other, so the last --value for
    // a key wins.
    std::vector<std::pair<std::string, std::string>> values;
    std::string pressure;
    bool unplugged = false;
    std::string model;
    std::string serial;
    std::string memory;
};

// Joins the module to the pseudo-terminal, the control socket and the transcript. Start must
// succeed before Run. Bytes from the master gather in m_frame up to a CR, m_module makes the
// reply, and m_pending holds it until it is due.
class cSimulator {
public:
    // The callback given to m_control captures this, so the object must stay where it was built
    // for as long as the server can call it.
    explicit cSimulator(const sOptions& options)
        : m_options(options), m_module(options.family, options.address),
          m_control("module-sim", [this](const std::string& line) { return Control(line); })
    {
        // Without a file name m_memory stays empty, and LoadMemory and SaveMemory do nothing.
        if (!options.memory.empty())
            m_memory.emplace(options.memory);
        m_module.SetUnknownReply(options.unknownReply);
    }
    // The body runs before the members are destroyed, so Unplug can still ask m_line for the
    // slave's name and write to m_transcript.
    ~cSimulator() { Unplug(); }

    // The control commands' lines of the usage, and their examples.
    static std::string ControlUsage();
    static std::string ControlExamples();

    // Applies the sources of values from weakest to strongest: model, serial number, kept memory,
    // --value, --pressure. With U kept as 13 in the memory file, --value U=7 leaves 7. The
    // transcript opens before the first Record.
    bool Start()
    {
        if (!SetIdentity() || !LoadMemory())
            return false;
        // SetValue does not count as a write by the instrument, so these values alone do not cause
        // the memory file to be saved.
        for (const auto& value : m_options.values)
            if (!m_module.SetValue(value.first, value.second)) {
                fprintf(stderr, "module-sim: unknown keyword %s\n", value.first.c_str());
                return false;
            }
        // SetPressure starts a moving pressure at the module's present time, so the time must be
        // set first.
        m_module.SetTime(SteadySeconds());
        // Comes after the values because setting the reading through SetValue drops a moving
        // pressure.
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
        // The socket opens last, so a client that can connect finds the module already plugged in,
        // unless --unplugged was given. No socket name counts as success.
        return m_options.control.empty() || m_control.Open(m_options.control);
    }

    // Sends what is due, reads the line, then serves control commands, turn after turn. Returns 0
    // after a stop signal or "quit", and 1 when polling fails.
    int Run()
    {
        while (!StopRequested() && !m_quit) {
            // Built anew each turn, since the line may have been plugged or unplugged meanwhile.
            // The line has to be the first entry, because it is looked up below as fds[0].
            std::vector<pollfd> fds;
            if (m_line.IsOpen())
                fds.push_back({m_line.Master(), POLLIN, 0});
            m_control.AddPollFds(fds);
            int64_t wait = kIdlePollMicroseconds;
            // The front is the earliest reply, as Queue keeps due times in order. A reply due in
            // 30000 microseconds gives a wait of 30000, one due in 250000 gives 100000, and one
            // overdue gives 0.
            if (!m_pending.empty())
                wait = std::max<int64_t>(0, std::min(wait, m_pending.front().due - NowMicroseconds()));
            // ppoll takes nanoseconds, so short waits are not rounded to milliseconds: 1500
            // microseconds become 0 s and 1500000 ns.
            const timespec timeout{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
            // What this wake recorded leaves in one write, before the sleep.
            m_transcript.Flush();
            int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
            // A signal ends the sleep with EINTR. That is no failure: the loop goes round and its
            // condition looks at StopRequested.
            if (ready < 0 && errno != EINTR) {
                perror("module-sim: poll");
                return 1;
            }
            // Runs after a time-out too, since the poll's time-out is what wakes the loop for a
            // due reply.
            SendDue();
            // After a time-out (0) or a signal (-1) there are no events to act on.
            if (ready <= 0)
                continue;
            // Nothing since fds was built has plugged or unplugged the module, so an open line
            // here is still fds[0].
            if (m_line.IsOpen() && fds[0].revents)
                ReadLine();
            // Served after the line, because a command may unplug it while fds still describes the
            // line as it was polled.
            m_control.Serve(fds);
        }
        return 0;
    }

private:
    // A reply waiting for its time: due is on the scale of NowMicroseconds, and bytes are as they
    // go on the line, not escaped.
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
        // These overwrite the family's initial values, and the ones the model does not name
        // remain. A model's "?" lands on the stored reading, because SetValue maps it to the empty
        // keyword.
        for (const auto& value : values)
            m_module.SetValue(value.first, value.second);
        // Comes after the model, whose identity would otherwise overwrite the number. With the
        // barometer and --serial 700001 the identity becomes "ZENTAR, BPM100, 700001, V1.10".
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
        // Lines that were skipped are reported but do not stop the start; an unreadable file does.
        const bool read = m_memory->Load(m_module, problems);
        for (const std::string& problem : problems)
            fprintf(stderr, "module-sim: memory %s\n", problem.c_str());
        return read;
    }

    // Kept at once, as a module keeps a written value.
    void SaveMemory()
    {
        // Cheap enough to follow every frame, since SaveIfWritten returns at once when nothing was
        // written. After a failure the module plays on, and the next call tries again because the
        // writes still count as unsaved.
        std::string error;
        if (m_memory && !m_memory->SaveIfWritten(m_module, error)) {
            Record("NOTE", "memory not kept: " + error);
            fprintf(stderr, "module-sim: memory not kept: %s\n", error.c_str());
        }
    }

    // Opens a pseudo-terminal and links it at the device path. On failure m_link stays empty, so
    // Unplug will not touch a link that was not made here.
    bool Plug()
    {
        // The loop below starts its search at 1 to pass over the leading slash: for
        // "/tmp/b/dev/tty1" it makes /tmp, /tmp/b and /tmp/b/dev. The results of mkdir are
        // ignored, since a folder that exists already is the usual case.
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

    // Can be called again without harm: with m_link empty there is no link to remove and nothing
    // to record. The destructor, the command "unplug" and the end of a cut all come here.
    void Unplug()
    {
        if (!m_link.empty()) {
            // The link is removed just when it still points to this slave, so one that another
            // simulator has since put there survives. readlink adds no terminator, hence the
            // length taken from its result.
            char target[256] = {};
            ssize_t length = readlink(m_link.c_str(), target, sizeof target - 1);
            if (length > 0 && m_line.SlaveName() == std::string(target, static_cast<size_t>(length)))
                unlink(m_link.c_str());
            m_link.clear();
            Record("UNPLUG", m_line.SlaveName());
        }
        m_line.Close();
        // Half a frame and replies not yet sent go with the line; otherwise they would turn up
        // after the next plug.
        m_frame.clear();
        m_pending.clear();
    }

    // Reads until nothing is left, so the master must be non-blocking, or the loop would hold up
    // due replies and control commands. A frame may come in pieces: "#1U" now and "?" with the CR
    // later make one frame, since m_frame outlives the call.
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
                    // The last request of a cut unplugs the module inside HandleFrame. The rest of
                    // the buffer then belongs to a closed line and is dropped.
                    if (!m_line.IsOpen())
                        return;
                }
            }
        }
    }

    // Takes one frame with its CR, lets the module act on it, and queues the reply unless a cut or
    // "silent" holds it back.
    void HandleFrame(const std::string& frame)
    {
        long baud = m_line.Baud();
        // The speed is asked for each frame because the instrument may change it at any time. A
        // frame at another speed is recorded but does not reach the module: it writes nothing and
        // does not count towards a cut.
        if (baud != m_options.baud) {
            Record("SKIP", "speed " + std::to_string(baud) + " " + EscapeBytes(frame));
            return;
        }
        Record("RX", EscapeBytes(frame));
        // Sets the moment for which a moving pressure is read in this frame.
        m_module.SetTime(SteadySeconds());
        std::string note;
        // Takes off the CR. ReadLine passes on frames that end in one, so the size is at least 1.
        std::string reply = m_module.HandleFrame(frame.substr(0, frame.size() - 1), note);
        // Saved before the reply is queued, so the file has been brought up to date by the time
        // the instrument sees its acknowledgement. Frames left unanswered below are saved as well,
        // as the module has acted on them.
        SaveMemory();
        // A cut goes before "silent". With 2 requests the first leaves 1 and returns; the second
        // reaches 0, sends the bytes and unplugs.
        if (m_cut) {
            Record("NOTE", note + " (silent)");
            if (--m_cut->requests == 0) {
                // Written directly and not queued, because Unplug empties the queue.
                WriteAll(m_cut->bytes);
                m_cut.reset();
                // The parameter frame refers to m_frame, which Unplug clears, so frame must not be
                // used after this call.
                Unplug();
            }
            return;
        }
        if (m_silent) {
            Record("NOTE", note + " (silent)");
            return;
        }
        Record("NOTE", note);
        // A pseudo-terminal has no wire time of its own, so the time of request and reply at this
        // speed is added to the delay that was set. An empty reply queues nothing.
        if (!reply.empty())
            Queue(reply, m_delayMicroseconds + cPtyLink::WireMicroseconds(frame.size() + reply.size(), baud));
    }

    // Keeps m_pending in order of due time: a reply is not due before the one ahead of it. If one
    // is due at 900 and another is queued at 500 without delay, the second also gets 900 and
    // follows it.
    void Queue(const std::string& bytes, int64_t delay)
    {
        int64_t due = NowMicroseconds() + delay;
        if (!m_pending.empty() && m_pending.back().due > due)
            due = m_pending.back().due;
        m_pending.push_back({due, bytes});
        // Sends at once what has no delay, without waiting for the next turn of Run.
        SendDue();
    }

    void SendDue()
    {
        int64_t now = NowMicroseconds();
        // Stops at the first reply that is not yet due, which is enough because the queue is
        // ordered. The entry is removed after WriteAll, which still refers to its bytes.
        while (!m_pending.empty() && m_pending.front().due <= now) {
            WriteAll(m_pending.front().bytes);
            m_pending.pop_front();
        }
    }

    void WriteAll(const std::string& bytes)
    {
        if (!m_line.IsOpen())
            return;
        // Recorded and written first, so a reader of the transcript never
        // lags the line.
        Record("TX", EscapeBytes(bytes));
        m_transcript.Flush();
        // The write may take just part of the bytes. The rest is not tried again but noted, and
        // m_sent counts what was written.
        const size_t done = m_line.Write(bytes);
        m_sent += done;
        if (done < bytes.size())
            Record("NOTE", "write failed after " + std::to_string(done) + " bytes");
    }

    // The control commands, one row each, and what "state" tells
    // (tools/common/control-verbs.h).
    static const tControlVerb<cSimulator> kVerbs[];
    static const tStateRow<cSimulator> kStates[];

    std::string Control(const std::string& line);

    std::string Ping(const std::string&) { return "OK"; }

    std::string State(const std::string& name);

    // ask TEXT: what the module answers to the frame TEXT (escaped, without
    // its CR) as if it came on the line, escaped; nothing leaves on the line.
    std::string Ask(const std::string& argument)
    {
        // Passes by the speed check, the delay, "silent" and a running cut, so a probe gets the
        // module's answer while those hold the line. A set sent this way is carried out and kept
        // like one from the instrument.
        std::string frame;
        if (argument.empty() || !UnescapeBytes(argument, frame))
            return kNotOfItsForm;
        m_module.SetTime(SteadySeconds());
        std::string note;
        const std::string reply = m_module.HandleFrame(frame, note);
        SaveMemory();
        // A bare "OK" means the module gave no reply, for example to a frame for another address.
        // Escaping keeps the reply's line end from breaking the one-line answer.
        return reply.empty() ? "OK" : "OK " + EscapeBytes(reply);
    }

    // A switch of the module: "on" or "off".
    static std::string Switch(const std::string& argument, const std::function<void(bool)>& set)
    {
        // Any other word leaves the switch as it was, since set is called after the argument has
        // been read.
        bool on = false;
        if (!ReadOnOff(argument, on))
            return kNotOfItsForm;
        set(on);
        return "OK";
    }
    std::string Silent(const std::string& argument)
    {
        return Switch(argument, [this](bool on) { m_silent = on; });
    }
    std::string NoLineFeed(const std::string& argument)
    {
        return Switch(argument, [this](bool on) { m_module.SetNoLineFeed(on); });
    }
    std::string WithholdAck(const std::string& argument)
    {
        return Switch(argument, [this](bool on) { m_module.SetWithholdAck(on); });
    }

    // Changes the address in the replies alone: with "Q" the module still listens at its own
    // address but answers "#1U?" with "Q U 14". The module takes 0 as no wrong address.
    std::string WrongAddress(const std::string& argument)
    {
        if (argument == "off")
            m_module.SetWrongAddress(0);
        else if (argument.size() == 1)
            m_module.SetWrongAddress(argument[0]);
        else
            return kNotOfItsForm;
        return "OK";
    }

    // The module takes an empty text as no refusal, so "off" becomes "" and an empty argument is
    // turned down. The keyword family sends the text as its reply; the addressed family stays
    // mute.
    std::string Refuse(const std::string& argument)
    {
        if (argument.empty())
            return kNotOfItsForm;
        m_module.SetRefusal(argument == "off" ? "" : argument);
        return "OK";
    }

    // keyword-reply KEY silent|off|BYTES (escaped, line end included)
    std::string KeywordReply(const std::string& argument)
    {
        // The key ends at the first blank. A query's key carries its question mark, so "U?"
        // changes the answer to the query U, while "U" stands for the set of that name.
        const size_t space = argument.find(' ');
        if (space == std::string::npos || space == 0)
            return kNotOfItsForm;
        const std::string key = argument.substr(0, space);
        const std::string what = argument.substr(space + 1);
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

    // Matters to the addressed family alone; a keyword module answers an unknown command either
    // way.
    std::string Unknown(const std::string& argument)
    {
        if (argument != "silent" && argument != "reply")
            return kNotOfItsForm;
        m_module.SetUnknownReply(argument == "reply");
        return "OK";
    }

    // Holds for replies queued from now on; those already waiting keep their due time. "250" is
    // kept as 250000 microseconds.
    std::string Delay(const std::string& argument)
    {
        long milliseconds = 0;
        if (!ReadNumberText(argument, 0L, kLongestDelayMs, milliseconds))
            return "ERR bad delay";
        m_delayMicroseconds = static_cast<int64_t>(milliseconds) * 1000;
        return "OK";
    }

    // Sets the speed the module expects, not that of the line. After "speed 9600" the frames of an
    // instrument at 57600 are skipped until it changes too.
    std::string Speed(const std::string& argument)
    {
        long baud = 0;
        if (!ReadNumberText(argument, baud) || !cPtyLink::IsLineSpeed(baud))
            return "ERR bad speed";
        m_options.baud = baud;
        return "OK";
    }

    // The key ends at the first blank and the rest is the value, further blanks included.
    std::string Value(const std::string& argument)
    {
        const size_t space = argument.find(' ');
        if (space == std::string::npos)
            return kNotOfItsForm;
        if (!m_module.SetValue(argument.substr(0, space), argument.substr(space + 1)))
            return "ERR unknown keyword";
        return "OK";
    }

    std::string Pressure(const std::string& argument)
    {
        // Without this a ramp or leak would start at the time of the last frame instead of now.
        m_module.SetTime(SteadySeconds());
        return m_module.SetPressure(argument) ? "OK" : kNotOfItsForm;
    }

    // Goes to the end of the queue, so it does not overtake a waiting reply. No line end is added;
    // TEXT has to bring its own.
    std::string Send(const std::string& argument)
    {
        std::string bytes;
        if (!UnescapeBytes(argument, bytes))
            return "ERR bad escape";
        if (!m_line.IsOpen())
            return "ERR unplugged";
        Queue(bytes, 0);
        return "OK";
    }

    // cut N BYTES: the next N requests go unanswered, and on the last of
    // them BYTES leave and the module is pulled out.
    std::string Cut(const std::string& argument)
    {
        // N must be at least 1, because HandleFrame counts down before it compares with 0. A
        // second cut replaces the first.
        const size_t space = argument.find(' ');
        long requests = 0;
        std::string bytes;
        if (space == std::string::npos || !ReadNumberText(argument.substr(0, space), 1L, LONG_MAX, requests) ||
            !UnescapeBytes(argument.substr(space + 1), bytes))
            return kNotOfItsForm;
        if (!m_line.IsOpen())
            return "ERR unplugged";
        m_cut = sCut{requests, bytes};
        return "OK";
    }

    std::string UnplugVerb(const std::string&)
    {
        Unplug();
        return "OK";
    }

    // Leaves a plugged module alone, so the port the instrument has open is not replaced.
    std::string PlugVerb(const std::string&)
    {
        if (m_line.IsOpen())
            return "OK";
        return Plug() ? "OK" : "ERR cannot plug";
    }

    // Sets a flag that Run checks at its next turn, so the command can still return its answer.
    std::string Quit(const std::string&)
    {
        m_quit = true;
        return "OK";
    }

    sOptions m_options;
    cSimModule m_module;
    cPtyLink m_line;
    // The link made by Plug; empty while there is none to remove.
    std::string m_link;
    // What has come since the last CR, without a length limit of its own.
    std::string m_frame;
    // Ordered by due time, which Run and SendDue rely on when they look at the front alone.
    std::deque<sPending> m_pending;
    cTranscript m_transcript;
    cControlServer m_control;
    std::optional<cSimMemory> m_memory;
    bool m_silent = false;
    struct sCut {
        long requests;
        std::string bytes;
    };
    // Set while a cut is under way; its requests are then at least 1.
    std::optional<sCut> m_cut;
    bool m_quit = false;
    int64_t m_delayMicroseconds = 0;
    // Bytes written on the line since the start.
    size_t m_sent = 0;
};

// Each row's example as the tests run it on a simulator of the addressed
// family at address 1 (setup, argument, probe, what the probe shows).
const tControlVerb<cSimulator> cSimulator::kVerbs[] = {
    {"ping", "", &cSimulator::Ping, {"", "", "", "OK"}},
    {"silent", "on|off", &cSimulator::Silent, {"", "on", "state silent", "OK on"}},
    {"wrong-address", "C|off", &cSimulator::WrongAddress, {"", "Q", "ask #1U?", "OK Q U 14\\r\\n"}},
    {"no-lf", "on|off", &cSimulator::NoLineFeed, {"", "on", "ask #1U?", "OK 1 U 14\\r"}},
    {"withhold-ack", "on|off", &cSimulator::WithholdAck, {"", "on", "state withhold-ack", "OK on"}},
    {"refuse", "TEXT|off", &cSimulator::Refuse, {"", "Invalid Data", "state refuse", "OK Invalid Data"}},
    {"unknown", "silent|reply", &cSimulator::Unknown, {"", "reply", "ask #1XY?", "OK 1 UNKNOWN COMMAND\\r\\n"}},
    {"keyword-reply", "KEY TEXT|silent|off", &cSimulator::KeywordReply,
     {"", "U? odd\\r\\n", "ask #1U?", "OK odd\\r\\n"}},
    {"delay", "MS", &cSimulator::Delay, {"", "250", "state delay", "OK 250"}},
    {"speed", "BAUD", &cSimulator::Speed, {"", "9600", "state speed", "OK 9600"}},
    {"value", "KEY VALUE", &cSimulator::Value, {"", "U 7", "ask #1U?", "OK 1 U 7\\r\\n"}},
    {"pressure", "P | ramp FROM RATE [TO] | leak FROM TO TAU", &cSimulator::Pressure,
     {"", "12.5", "ask #1?", "OK 1  12.50000 ,+0.00000\\r\\n"}},
    {"send", "TEXT", &cSimulator::Send, {"", "hello\\r", "state sent", "OK 6"}},
    {"cut", "N TEXT", &cSimulator::Cut, {"", "2 bye", "state cut", "OK 2"}},
    {"unplug", "", &cSimulator::UnplugVerb, {"", "", "state plugged", "OK off"}},
    {"plug", "", &cSimulator::PlugVerb, {"unplug", "", "state plugged", "OK on"}},
    {"state", "NAME", &cSimulator::State, {"", "plugged", "", "OK on"}},
    {"ask", "TEXT", &cSimulator::Ask, {"", "#1U?", "", "OK 1 U 14\\r\\n"}},
    {"quit", "", &cSimulator::Quit, {"", "", "", kTheSimulatorEnds}},
};

// The rows can read private members because the table is itself a member of the class. They take
// the simulator as const, so asking for a state does not change it.
const tStateRow<cSimulator> cSimulator::kStates[] = {
    {"silent", [](const cSimulator& simulator) { return OnOff(simulator.m_silent); }},
    {"withhold-ack", [](const cSimulator& simulator) { return OnOff(simulator.m_module.WithholdsAck()); }},
    {"refuse", [](const cSimulator& simulator) {
         // An empty refusal is told as "off", the word that the command "refuse" takes for it.
         return simulator.m_module.Refusal().empty() ? std::string("off") : simulator.m_module.Refusal();
     }},
    {"delay", [](const cSimulator& simulator) { return std::to_string(simulator.m_delayMicroseconds / 1000); }},
    {"speed", [](const cSimulator& simulator) { return std::to_string(simulator.m_options.baud); }},
    {"sent", [](const cSimulator& simulator) { return std::to_string(simulator.m_sent); }},
    {"cut", [](const cSimulator& simulator) {
         return simulator.m_cut ? std::to_string(simulator.m_cut->requests) : std::string("off");
     }},
    {"plugged", [](const cSimulator& simulator) { return OnOff(simulator.m_line.IsOpen()); }},
};

// Recorded before it runs, so the transcript shows the command ahead of the PLUG, UNPLUG or TX
// entries it causes.
std::string cSimulator::Control(const std::string& line)
{
    Record("CTL", line);
    return RunControlLine(*this, kVerbs, line);
}

std::string cSimulator::State(const std::string& name) { return AnswerState(*this, kStates, name); }

std::string cSimulator::ControlUsage() { return ControlVerbUsage(kVerbs); }

std::string cSimulator::ControlExamples() { return ControlVerbExamples(kVerbs); }

// Goes to stdout when help was asked for and to stderr after a mistake. The control commands come
// from the table that also runs them, so the list follows the table.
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
            "       module-sim --examples   (each control command's example, as the tests run it)\n"
            "Plays one sensor module on a pseudo-terminal linked at PATH under KTR_ROOT.\n"
            "SPEC: P | ramp FROM RATE [TO] | leak FROM TO TAU (module unit, per second);\n"
            "--unplugged starts without the link (control command plug);\n"
            "--memory keeps what the instrument writes into the module in FILE. See README.md.\n"
            "Control commands (on the control socket, or with --send):\n%s",
            cSimulator::ControlUsage().c_str());
}

// The options; false for a command line the usage does not allow.
eSimMode ParseOptions(int argc, char** argv, sOptions& options)
{
    using namespace ModuleSimOptions;
    static constexpr auto kOptions = GetoptRows(kRows);
    bool help = false;
    bool examples = false;
    // The leading "+" stops getopt_long at the first word that is no option, so the words of a
    // control command after --send are not taken for options.
    for (int option; (option = getopt_long(argc, argv, "+h", kOptions.data(), nullptr)) != -1;) {
        // optarg is null for an option without an argument, and a std::string must not be made
        // from null.
        const std::string value = optarg ? optarg : "";
        switch (option) {
        case 'h': help = true; break;
        case kExamples: examples = true; break;
        case kSend: options.send = value; break;
        case kDevice: options.device = value; break;
        case kFamily:
            if (value != "addressed" && value != "keyword")
                return eSimMode::Mistake;
            options.family = value == "keyword" ? SIM_KEYWORD : SIM_ADDRESSED;
            break;
        case kAddress:
            if (value.size() != 1)
                return eSimMode::Mistake;
            options.address = value[0];
            break;
        case kBaud:
            if (!ReadNumberText(value, options.baud) || !cPtyLink::IsLineSpeed(options.baud))
                return eSimMode::Mistake;
            break;
        case kControl: options.control = value; break;
        case kTranscript: options.transcript = value; break;
        // A negative limit is how ParseLimit's result shows an argument that cannot be used.
        case kTranscriptLimit:
            options.transcriptLimit = cTranscript::ParseLimit(value);
            if (options.transcriptLimit < 0)
                return eSimMode::Mistake;
            break;
        case kUnknown:
            if (value != "silent" && value != "reply")
                return eSimMode::Mistake;
            options.unknownReply = value == "reply";
            break;
        // Splits at the first "=", so "ID=a=b" gives the key ID and the value "a=b". An empty
        // value is allowed.
        case kValue:
            if (value.find('=') == std::string::npos)
                return eSimMode::Mistake;
            options.values.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
            break;
        case kPressure: options.pressure = value; break;
        case kUnplugged: options.unplugged = true; break;
        case kModel: options.model = value; break;
        case kSerial: options.serial = value; break;
        case kMemory: options.memory = value; break;
        // getopt_long returns '?' for an unknown option or a missing argument. It ends here at
        // once, so such a mistake wins over a --help on the same line.
        default: return eSimMode::Mistake;
        }
    }
    return SimModeAfterOptions(argc, argv, help, examples, options.send, !options.device.empty(), options.words);
}

} // namespace

// Exits with 0 after a normal end, 1 when the simulator cannot start or polling fails, and 2 for a
// wrong command line or a missing sandbox.
int main(int argc, char** argv)
{
    sOptions options;
    switch (ParseOptions(argc, argv, options)) {
    case eSimMode::Run: break;
    case eSimMode::Help: Usage(stdout); return 0;
    case eSimMode::Examples: fputs(cSimulator::ControlExamples().c_str(), stdout); return 0;
    // Client mode: one command line to a running simulator.
    case eSimMode::Send: return RunControlClient("module-sim", options.send, options.words);
    case eSimMode::Mistake: Usage(stderr); return 2;
    }
    // Off the board the device path must lie in a sandbox, never in /dev.
    if (!IsHostedBoard()) {
        // Help, the examples and the client mode have returned before this check, so they work
        // without KTR_ROOT.
        fprintf(stderr, "module-sim: KTR_ROOT must name the sandbox board\n");
        return 2;
    }
    // Comes before the device link can exist, so that a stop signal ends Run's loop and the
    // destructor gets to remove the link.
    CatchStopSignals();

    cSimulator simulator(options);
    // Returning destroys the simulator, which takes away a link already made, for instance when
    // the control socket could not be opened.
    if (!simulator.Start())
        return 1;
    return simulator.Run();
}

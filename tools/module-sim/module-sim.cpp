// module-sim: a simulated sensor module on a pseudo-terminal.
//
// The master side is the module; the slave side is linked at the rooted
// device path, where the instrument opens it as its serial port. A control
// socket takes one-line commands (faults, values, unplug); a transcript
// records every frame and reply with a time stamp. See README.md.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "hosted-board/board-path.h"
#include "tools/module-sim/sim-module.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

struct sSpeed {
    long baud;
    speed_t code;
};

const sSpeed kSpeeds[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

bool SpeedCode(long baud, speed_t& code)
{
    for (const sSpeed& speed : kSpeeds)
        if (speed.baud == baud) {
            code = speed.code;
            return true;
        }
    return false;
}

long SpeedBaud(speed_t code)
{
    for (const sSpeed& speed : kSpeeds)
        if (speed.code == code)
            return speed.baud;
    return 0;
}

int64_t NowMicroseconds()
{
    struct timeval now {};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

// Printable form of line bytes: \r, \n, \\ and \xNN for the rest.
std::string Escape(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c > 0x7E) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// The reverse of Escape, for the control command "send".
bool Unescape(const std::string& text, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case '\\': bytes += '\\'; break;
        case 'x': {
            if (i + 2 >= text.size() || !isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
            long value = strtol(text.substr(i + 1, 2).c_str(), nullptr, 16);
            bytes += static_cast<char>(value);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

struct sOptions {
    std::string device;
    eSimFamily family = SIM_ADDRESSED;
    char address = '1';
    long baud = 57600;
    std::string control;
    std::string transcript;
    bool unknownReply = false;
    std::vector<std::pair<std::string, std::string>> values;
};

void Usage()
{
    fprintf(stderr,
            "usage: module-sim --device PATH [--family addressed|keyword] [--address C]\n"
            "                  [--baud N] [--control SOCKET] [--transcript FILE]\n"
            "                  [--unknown silent|reply] [--value KEY=VALUE]...\n"
            "       module-sim --send SOCKET COMMAND...\n");
}

class cSimulator {
public:
    explicit cSimulator(const sOptions& options)
        : m_options(options), m_module(options.family, options.address)
    {
        m_module.SetUnknownReply(options.unknownReply);
    }
    ~cSimulator()
    {
        Unplug();
        if (m_listen >= 0) {
            close(m_listen);
            unlink(m_options.control.c_str());
        }
        for (int client : m_clients)
            close(client);
        if (m_transcript)
            fclose(m_transcript);
    }

    bool Start()
    {
        for (const auto& value : m_options.values)
            if (!m_module.SetValue(value.first, value.second)) {
                fprintf(stderr, "module-sim: unknown keyword %s\n", value.first.c_str());
                return false;
            }
        if (!m_options.transcript.empty()) {
            m_transcript = fopen(m_options.transcript.c_str(), "ae");
            if (!m_transcript) {
                fprintf(stderr, "module-sim: cannot open %s\n", m_options.transcript.c_str());
                return false;
            }
            setvbuf(m_transcript, nullptr, _IOLBF, 0);
        }
        if (!Plug())
            return false;
        return m_options.control.empty() || OpenControl();
    }

    int Run()
    {
        while (!g_stop && !m_quit) {
            std::vector<pollfd> fds;
            if (m_master >= 0)
                fds.push_back({m_master, POLLIN, 0});
            if (m_listen >= 0)
                fds.push_back({m_listen, POLLIN, 0});
            for (int client : m_clients)
                fds.push_back({client, POLLIN, 0});
            int timeout = 100;
            if (!m_pending.empty()) {
                int64_t wait = (m_pending.front().due - NowMicroseconds() + 999) / 1000;
                timeout = static_cast<int>(wait < 0 ? 0 : (wait < timeout ? wait : timeout));
            }
            int ready = poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR) {
                perror("module-sim: poll");
                return 1;
            }
            SendDue();
            if (ready <= 0)
                continue;
            for (const pollfd& fd : fds) {
                if (!fd.revents)
                    continue;
                if (fd.fd == m_master)
                    ReadLine();
                else if (fd.fd == m_listen)
                    Accept();
                else
                    ReadControl(fd.fd);
            }
            CloseFinishedClients();
        }
        return 0;
    }

private:
    struct sPending {
        int64_t due;
        std::string bytes;
    };

    void Record(const char* tag, const std::string& text)
    {
        if (!m_transcript)
            return;
        int64_t now = NowMicroseconds();
        fprintf(m_transcript, "%lld.%06lld %s %s\n", static_cast<long long>(now / 1000000),
                static_cast<long long>(now % 1000000), tag, text.c_str());
    }

    bool Plug()
    {
        std::string link = BoardPath(m_options.device);
        // The device folder of the sandbox (dev/) may not be there yet.
        for (size_t slash = link.find('/', 1); slash != std::string::npos; slash = link.find('/', slash + 1))
            mkdir(link.substr(0, slash).c_str(), 0755);
        struct stat info {};
        if (lstat(link.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode)) {
                fprintf(stderr, "module-sim: %s exists and is not a link\n", link.c_str());
                return false;
            }
            unlink(link.c_str());
        }
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            perror("module-sim: pty");
            Unplug();
            return false;
        }
        const char* slaveName = ptsname(m_master);
        m_slaveName = slaveName ? slaveName : "";
        // Holding the slave open keeps the line alive while the instrument
        // closes and reopens it (a speed change).
        m_slave = open(m_slaveName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_slave < 0) {
            perror("module-sim: slave");
            Unplug();
            return false;
        }
        struct termios line {};
        tcgetattr(m_slave, &line);
        cfmakeraw(&line);
        tcsetattr(m_slave, TCSANOW, &line);
        if (symlink(m_slaveName.c_str(), link.c_str()) != 0) {
            fprintf(stderr, "module-sim: cannot link %s: %s\n", link.c_str(), strerror(errno));
            Unplug();
            return false;
        }
        m_link = link;
        Record("PLUG", m_slaveName);
        return true;
    }

    void Unplug()
    {
        if (!m_link.empty()) {
            char target[256] = {};
            ssize_t length = readlink(m_link.c_str(), target, sizeof target - 1);
            if (length > 0 && m_slaveName == std::string(target, static_cast<size_t>(length)))
                unlink(m_link.c_str());
            m_link.clear();
            Record("UNPLUG", m_slaveName);
        }
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
        m_slave = m_master = -1;
        m_frame.clear();
        m_pending.clear();
    }

    // The line's speed as the instrument set it, from the master's termios.
    long LineBaud()
    {
        struct termios line {};
        if (tcgetattr(m_master, &line) != 0)
            return 0;
        return SpeedBaud(cfgetospeed(&line));
    }

    void ReadLine()
    {
        char buffer[512];
        for (;;) {
            ssize_t count = read(m_master, buffer, sizeof buffer);
            if (count <= 0)
                return;
            for (ssize_t i = 0; i < count; ++i) {
                m_frame += buffer[i];
                if (buffer[i] == '\r') {
                    HandleFrame(m_frame);
                    m_frame.clear();
                }
            }
        }
    }

    void HandleFrame(const std::string& frame)
    {
        long baud = LineBaud();
        if (baud != m_options.baud) {
            Record("SKIP", "speed " + std::to_string(baud) + " " + Escape(frame));
            return;
        }
        Record("RX", Escape(frame));
        std::string note;
        std::string reply = m_module.HandleFrame(frame.substr(0, frame.size() - 1), note);
        if (m_silent) {
            Record("NOTE", note + " (silent)");
            return;
        }
        Record("NOTE", note);
        if (!reply.empty())
            Queue(reply, m_delayMicroseconds);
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
        if (m_master < 0)
            return;
        // Recorded first, so a reader of the transcript never lags the line.
        Record("TX", Escape(bytes));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t count = write(m_master, bytes.data() + done, bytes.size() - done);
            if (count > 0) {
                done += static_cast<size_t>(count);
                continue;
            }
            if (count < 0 && errno == EAGAIN) {
                pollfd fd{m_master, POLLOUT, 0};
                poll(&fd, 1, 100);
                continue;
            }
            Record("NOTE", "write failed after " + std::to_string(done) + " bytes");
            break;
        }
    }

    bool OpenControl()
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (m_options.control.size() >= sizeof address.sun_path) {
            fprintf(stderr, "module-sim: control path too long\n");
            return false;
        }
        strcpy(address.sun_path, m_options.control.c_str());
        unlink(m_options.control.c_str());
        m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listen, 4) != 0) {
            perror("module-sim: control");
            return false;
        }
        return true;
    }

    void Accept()
    {
        int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client >= 0) {
            m_clients.push_back(client);
            m_input.emplace_back();
        }
    }

    void ReadControl(int client)
    {
        size_t slot = 0;
        while (m_clients[slot] != client)
            ++slot;
        char buffer[1024];
        ssize_t count = read(client, buffer, sizeof buffer);
        if (count <= 0) {
            m_finished.push_back(client);
            return;
        }
        std::string& input = m_input[slot];
        input.append(buffer, static_cast<size_t>(count));
        size_t end;
        while ((end = input.find('\n')) != std::string::npos) {
            std::string line = input.substr(0, end);
            input.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::string answer = Control(line) + "\n";
            if (write(client, answer.data(), answer.size()) < 0)
                m_finished.push_back(client);
        }
    }

    void CloseFinishedClients()
    {
        for (int client : m_finished)
            for (size_t i = 0; i < m_clients.size(); ++i)
                if (m_clients[i] == client) {
                    close(client);
                    m_clients.erase(m_clients.begin() + static_cast<long>(i));
                    m_input.erase(m_input.begin() + static_cast<long>(i));
                    break;
                }
        m_finished.clear();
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
            else if (Unescape(what, bytes))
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
            speed_t code;
            if (!SpeedCode(baud, code))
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
        if (verb == "send") {
            std::string bytes;
            if (!Unescape(argument, bytes))
                return "ERR bad escape";
            if (m_master < 0)
                return "ERR unplugged";
            Queue(bytes, 0);
            return "OK";
        }
        if (verb == "unplug" && argument.empty()) {
            Unplug();
            return "OK";
        }
        if (verb == "plug" && argument.empty()) {
            if (m_master >= 0)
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
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
    std::string m_link;
    std::string m_frame;
    std::deque<sPending> m_pending;
    int m_listen = -1;
    std::vector<int> m_clients;
    std::vector<std::string> m_input;
    std::vector<int> m_finished;
    FILE* m_transcript = nullptr;
    bool m_silent = false;
    bool m_quit = false;
    int64_t m_delayMicroseconds = 0;
};

// Client mode: sends one command line to a running simulator.
int SendControl(const std::string& path, const std::string& line)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return 2;
    strcpy(address.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        perror("module-sim: connect");
        if (fd >= 0)
            close(fd);
        return 2;
    }
    std::string text = line + "\n";
    std::string answer;
    if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
        char c;
        while (read(fd, &c, 1) == 1 && c != '\n')
            answer += c;
    }
    close(fd);
    printf("%s\n", answer.c_str());
    return answer == "OK" ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "--send") {
        std::string line;
        for (size_t i = 2; i < args.size(); ++i)
            line += (i > 2 ? " " : "") + args[i];
        return SendControl(args[1], line);
    }
    sOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            Usage();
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
        else if (name == "--unknown" && (value == "silent" || value == "reply"))
            options.unknownReply = value == "reply";
        else if (name == "--value" && value.find('=') != std::string::npos)
            options.values.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
        else {
            Usage();
            return 2;
        }
    }
    speed_t code;
    if (options.device.empty() || !SpeedCode(options.baud, code)) {
        Usage();
        return 2;
    }
    // Off the board the device path must lie in a sandbox, never in /dev.
    if (!IsHostedBoard()) {
        fprintf(stderr, "module-sim: KTR_ROOT must name the sandbox board\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    cSimulator simulator(options);
    if (!simulator.Start())
        return 1;
    return simulator.Run();
}

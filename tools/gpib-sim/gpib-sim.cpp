// gpib-sim: the GPIB interface board on a pseudo-terminal.
//
// The master side is the board; the slave side is linked at the rooted
// device path, where the instrument opens its board link. Frames are taken
// only while the line runs at the board's own speed. A control socket takes
// one-line commands (controller lines, status bits, faults); a transcript
// records frames, replies and delivered output. See README.md.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosted-board/board-path.h"
#include "tools/gpib-sim/gpib-board.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

struct sSpeed {
    long baud;
    speed_t code;
};

constexpr sSpeed kSpeeds[] = {
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

long BaudOfCode(speed_t code)
{
    for (const sSpeed& speed : kSpeeds)
        if (speed.code == code)
            return speed.baud;
    return 0;
}

bool IsSpeed(long baud)
{
    for (const sSpeed& speed : kSpeeds)
        if (speed.baud == baud)
            return true;
    return false;
}

struct sOptions {
    std::string device = "/dev/ttyO2";
    long baud = 57600;
    std::string control;
    std::string transcript;
};

void Usage()
{
    fprintf(stderr, "usage: gpib-sim [--device PATH] [--baud N] [--control SOCKET] [--transcript FILE]\n"
                    "       gpib-sim --send SOCKET COMMAND...\n");
}

class cSimulator {
public:
    explicit cSimulator(const sOptions& options) : m_options(options) {}

    ~cSimulator()
    {
        if (!m_link.empty())
            unlink(m_link.c_str());
        for (int fd : {m_master, m_slave, m_listen})
            if (fd >= 0)
                close(fd);
        if (m_listen >= 0)
            unlink(m_options.control.c_str());
        for (const sClient& client : m_clients)
            close(client.fd);
        if (m_transcript)
            fclose(m_transcript);
    }

    bool Start()
    {
        if (!m_options.transcript.empty()) {
            m_transcript = fopen(m_options.transcript.c_str(), "ae");
            if (!m_transcript) {
                fprintf(stderr, "gpib-sim: cannot open %s\n", m_options.transcript.c_str());
                return false;
            }
            setvbuf(m_transcript, nullptr, _IOLBF, 0);
        }
        return OpenLine() && (m_options.control.empty() || OpenControl());
    }

    int Run()
    {
        while (!g_stop && !m_quit) {
            std::vector<pollfd> fds{{m_master, POLLIN, 0}};
            if (m_listen >= 0)
                fds.push_back({m_listen, POLLIN, 0});
            for (const sClient& client : m_clients)
                fds.push_back({client.fd, POLLIN, 0});
            int ready = poll(fds.data(), fds.size(), 200);
            if (ready < 0 && errno != EINTR) {
                perror("gpib-sim: poll");
                return 1;
            }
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
            DropClosedClients();
        }
        return 0;
    }

private:
    struct sClient {
        int fd;
        std::string input;
        bool closed;
    };

    void Record(const std::string& text)
    {
        if (!m_transcript)
            return;
        struct timeval now {};
        gettimeofday(&now, nullptr);
        fprintf(m_transcript, "%ld.%06ld %s\n", static_cast<long>(now.tv_sec), static_cast<long>(now.tv_usec),
                text.c_str());
    }

    bool OpenLine()
    {
        const std::string link = BoardPath(m_options.device);
        struct stat info {};
        if (lstat(link.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode)) {
                fprintf(stderr, "gpib-sim: %s exists and is not a link\n", link.c_str());
                return false;
            }
            unlink(link.c_str());
        }
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            perror("gpib-sim: pty");
            return false;
        }
        const char* slave = ptsname(m_master);
        // The board keeps the slave open so the line outlives the
        // instrument's closes and reopens.
        m_slave = slave ? open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (m_slave < 0) {
            perror("gpib-sim: slave");
            return false;
        }
        struct termios line {};
        tcgetattr(m_slave, &line);
        cfmakeraw(&line);
        tcsetattr(m_slave, TCSANOW, &line);
        if (symlink(slave, link.c_str()) != 0) {
            fprintf(stderr, "gpib-sim: cannot link %s: %s\n", link.c_str(), strerror(errno));
            return false;
        }
        m_link = link;
        Record(std::string("PLUG ") + slave);
        return true;
    }

    long LineBaud() const
    {
        struct termios line {};
        if (tcgetattr(m_master, &line) != 0)
            return 0;
        return BaudOfCode(cfgetospeed(&line));
    }

    void ReadLine()
    {
        char buffer[512];
        for (;;) {
            ssize_t count = read(m_master, buffer, sizeof buffer);
            if (count <= 0)
                return;
            std::string bytes(buffer, static_cast<size_t>(count));
            long baud = LineBaud();
            if (baud != m_options.baud) {
                Record("SKIP speed " + std::to_string(baud) + " " + EscapeBytes(bytes));
                continue;
            }
            const std::string answer = m_board.Receive(bytes);
            for (const std::string& note : m_board.TakeNotes())
                Record(note);
            Write(answer);
        }
    }

    void Write(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t count = write(m_master, bytes.data() + done, bytes.size() - done);
            if (count > 0) {
                done += static_cast<size_t>(count);
            } else if (count < 0 && errno == EAGAIN) {
                pollfd fd{m_master, POLLOUT, 0};
                poll(&fd, 1, 100);
            } else {
                break;
            }
        }
    }

    bool OpenControl()
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (m_options.control.size() >= sizeof address.sun_path) {
            fprintf(stderr, "gpib-sim: control path too long\n");
            return false;
        }
        memcpy(address.sun_path, m_options.control.c_str(), m_options.control.size());
        unlink(m_options.control.c_str());
        m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listen, 4) != 0) {
            perror("gpib-sim: control");
            return false;
        }
        return true;
    }

    void Accept()
    {
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0)
            m_clients.push_back({fd, "", false});
    }

    void ReadControl(int fd)
    {
        for (sClient& client : m_clients) {
            if (client.fd != fd)
                continue;
            char buffer[1024];
            ssize_t count = read(fd, buffer, sizeof buffer);
            if (count <= 0) {
                client.closed = true;
                return;
            }
            client.input.append(buffer, static_cast<size_t>(count));
            size_t end;
            while ((end = client.input.find('\n')) != std::string::npos) {
                std::string line = client.input.substr(0, end);
                client.input.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                Record("CTL " + line);
                const std::string answer = Control(line) + "\n";
                if (write(fd, answer.data(), answer.size()) < 0)
                    client.closed = true;
            }
            return;
        }
    }

    void DropClosedClients()
    {
        for (size_t i = 0; i < m_clients.size();) {
            if (m_clients[i].closed) {
                close(m_clients[i].fd);
                m_clients.erase(m_clients.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    static bool OnOff(const std::string& word, bool& value)
    {
        if (word != "on" && word != "off")
            return false;
        value = word == "on";
        return true;
    }

    // One control command; the answer is "OK" (with a value) or "ERR" and a reason.
    std::string Control(const std::string& line)
    {
        const size_t blank = line.find(' ');
        const std::string verb = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        bool flag = false;
        if (verb == "ping")
            return "OK";
        if (verb == "line") {
            std::string bytes;
            if (!UnescapeBytes(argument, bytes))
                return "ERR bad escape";
            m_board.AddControllerLine(bytes);
            return "OK";
        }
        if (verb == "output-ready" && OnOff(argument, flag)) {
            m_board.SetOutputReady(flag);
            return "OK";
        }
        if (verb == "status-bits") {
            char* end = nullptr;
            unsigned long bits = strtoul(argument.c_str(), &end, 16);
            if (argument.empty() || *end)
                return "ERR bad bits";
            m_board.SetExtraBits(static_cast<unsigned>(bits));
            return "OK";
        }
        if (verb == "status-reply") {
            if (argument == "normal")
                m_board.SetStatusReply(cGpibBoard::eStatusReply::Normal);
            else if (argument == "withhold")
                m_board.SetStatusReply(cGpibBoard::eStatusReply::Withhold);
            else if (argument == "short")
                m_board.SetStatusReply(cGpibBoard::eStatusReply::Short);
            else
                return "ERR normal, withhold or short";
            return "OK";
        }
        if (verb == "status-text") {
            m_board.SetStatusText(argument);
            return "OK";
        }
        if (verb == "wrong-address") {
            if (argument == "off")
                m_board.SetReplyAddress(cGpibBoard::kAddress);
            else if (argument.size() == 1)
                m_board.SetReplyAddress(argument[0]);
            else
                return "ERR one character or off";
            return "OK";
        }
        if (verb == "withhold-ack" && OnOff(argument, flag)) {
            m_board.SetWithholdAck(flag);
            return "OK";
        }
        if (verb == "id") {
            m_board.SetIdentity(argument, argument != "off");
            return "OK";
        }
        if (verb == "speed") {
            long baud = atol(argument.c_str());
            if (!IsSpeed(baud))
                return "ERR bad speed";
            m_options.baud = baud;
            return "OK";
        }
        if (verb == "status" && argument.empty()) {
            char word[16];
            snprintf(word, sizeof word, "%04X", m_board.StatusWord());
            return std::string("OK ") + word;
        }
        if (verb == "address" && argument.empty())
            return "OK " + std::to_string(m_board.PrimaryAddress());
        if (verb == "delivered") {
            const std::vector<std::string>& delivered = m_board.Delivered();
            if (argument.empty())
                return "OK " + std::to_string(delivered.size());
            size_t index = strtoul(argument.c_str(), nullptr, 10);
            if (index >= delivered.size())
                return "ERR no such output";
            return "OK " + EscapeBytes(delivered[index]);
        }
        if (verb == "quit") {
            m_quit = true;
            return "OK";
        }
        return "ERR unknown command";
    }

    sOptions m_options;
    cGpibBoard m_board;
    int m_master = -1;
    int m_slave = -1;
    std::string m_link;
    int m_listen = -1;
    std::vector<sClient> m_clients;
    FILE* m_transcript = nullptr;
    bool m_quit = false;
};

// Client mode: one command line to a running board; prints the answer.
int SendControl(const std::string& path, const std::string& line)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return 2;
    memcpy(address.sun_path, path.c_str(), path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        perror("gpib-sim: connect");
        if (fd >= 0)
            close(fd);
        return 2;
    }
    const std::string text = line + "\n";
    std::string answer;
    if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
        char c;
        while (read(fd, &c, 1) == 1 && c != '\n')
            answer += c;
    }
    close(fd);
    printf("%s\n", answer.c_str());
    return answer.rfind("OK", 0) == 0 ? 0 : 1;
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
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            Usage();
            return 2;
        }
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--device")
            options.device = value;
        else if (name == "--baud")
            options.baud = atol(value.c_str());
        else if (name == "--control")
            options.control = value;
        else if (name == "--transcript")
            options.transcript = value;
        else {
            Usage();
            return 2;
        }
    }
    if (!IsSpeed(options.baud)) {
        Usage();
        return 2;
    }
    // Off the board the device link must lie in a sandbox, never in /dev.
    if (!IsHostedBoard()) {
        fprintf(stderr, "gpib-sim: KTR_ROOT must name the sandbox board\n");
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

#include "support/pty.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosted-board/board-path.h"
#include "hosted-board/serial-line.h"
#include "support/wait.h"

namespace {

struct sSpeed {
    speed_t constant;
    int baud;
};
constexpr sSpeed kSpeeds[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600},   {B115200, 115200},
};

void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

cPty::cPty(const std::string& boardDevice) : m_boardDevice(boardDevice), m_link(BoardPath(boardDevice))
{
    Open();
}

cPty::~cPty() { Unplug(); }

bool cPty::Open()
{
    CloseFds();
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return false;
    char name[128] = {};
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        CloseFds();
        return false;
    }
    m_slave = name;
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slaveFd = open(m_slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slaveFd < 0) {
        CloseFds();
        return false;
    }
    // Raw from the start: nothing the peer sends is echoed or edited.
    struct termios attributes;
    tcgetattr(m_slaveFd, &attributes);
    cfmakeraw(&attributes);
    tcsetattr(m_slaveFd, TCSANOW, &attributes);

    MakeFolders(m_link);
    unlink(m_link.c_str());
    unlink(SerialAttributesRecordPath(m_boardDevice).c_str());
    if (symlink(m_slave.c_str(), m_link.c_str()) != 0) {
        CloseFds();
        return false;
    }
    return true;
}

void cPty::CloseFds()
{
    if (m_slaveFd >= 0)
        close(m_slaveFd);
    if (m_master >= 0)
        close(m_master);
    m_slaveFd = -1;
    m_master = -1;
}

void cPty::Unplug()
{
    unlink(m_link.c_str());
    unlink(SerialAttributesRecordPath(m_boardDevice).c_str());
    CloseFds();
}

bool cPty::Replug() { return Open(); }

void cPty::HangUp()
{
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

struct termios cPty::Termios() const
{
    struct termios attributes {};
    tcgetattr(m_slaveFd >= 0 ? m_slaveFd : m_master, &attributes);
    // A pty always reports 8 bits without parity: the record has the rest.
    ReadSerialAttributesRecord(m_boardDevice, attributes);
    return attributes;
}

int cPty::Baud() const
{
    const struct termios attributes = Termios();
    const speed_t speed = cfgetospeed(&attributes);
    for (const sSpeed& entry : kSpeeds)
        if (entry.constant == speed)
            return entry.baud;
    return 0;
}

int cPty::CharacterSize() const
{
    switch (Termios().c_cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

bool cPty::TwoStopBits() const { return (Termios().c_cflag & CSTOPB) != 0; }
bool cPty::ParityEnabled() const { return (Termios().c_cflag & PARENB) != 0; }
bool cPty::OddParity() const { return (Termios().c_cflag & PARODD) != 0; }

bool cPty::FlowControl() const
{
    const struct termios attributes = Termios();
    return (attributes.c_cflag & CRTSCTS) != 0 || (attributes.c_iflag & (IXON | IXOFF)) != 0;
}

bool cPty::Raw() const
{
    const struct termios attributes = Termios();
    return (attributes.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (attributes.c_oflag & OPOST) == 0;
}

bool cPty::Send(const std::string& bytes)
{
    size_t done = 0;
    const int64_t deadline = NowMs() + kDeadlineMs;
    while (done < bytes.size() && m_master >= 0) {
        const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (NowMs() > deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done == bytes.size();
}

size_t cPty::Pending() const
{
    int count = 0;
    if (m_slaveFd < 0 || ioctl(m_slaveFd, FIONREAD, &count) != 0)
        return 0;
    return static_cast<size_t>(count);
}

bool cPty::SendBurst(const std::string& bytes)
{
    return Send(bytes) && WaitPending(bytes.size());
}

bool cPty::WaitPending(size_t count, int timeoutMs) const
{
    return WaitFor([&] { return Pending() >= count; }, timeoutMs);
}

std::string cPty::Receive(size_t count, int timeoutMs)
{
    std::string received;
    const int64_t deadline = NowMs() + timeoutMs;
    while (received.size() < count && m_master >= 0) {
        const int64_t left = deadline - NowMs();
        if (left < 0)
            break;
        struct pollfd pfd = {m_master, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left)) <= 0)
            continue;
        char buffer[256];
        const size_t want = std::min(sizeof buffer, count - received.size());
        const ssize_t n = read(m_master, buffer, want);
        if (n > 0)
            received.append(buffer, static_cast<size_t>(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_transcript += received;
    return received;
}

std::string cPty::ReceiveAvailable()
{
    std::string received;
    char buffer[256];
    ssize_t n;
    while (m_master >= 0 && (n = read(m_master, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<size_t>(n));
    m_transcript += received;
    return received;
}

bool cPty::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return WaitUntil(condition, std::chrono::milliseconds(timeoutMs));
}

cCommSettings LineRecord(int baud, int data, int stop, int parity)
{
    cCommSettings settings;
    settings.baudIndex = baud;
    settings.dataBitsIndex = data;
    settings.stopBitsIndex = stop;
    settings.parityIndex = parity;
    return settings;
}

// The hosted idle wait: input at hand ends it, input already seen and not
// taken does not, times asked for end it; port bytes read ahead and written
// together reach their readers whole and in order.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "hosted-board/idle-wait.h"
#include "support/wait.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// A watched descriptor (the program's end) and its peer; the loop has
// waited once, as it has in the running program.
class IdleWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
        m_port = ends[0];
        m_peer = ends[1];
        WatchForInput(m_port);
        WaitForInput(0);
    }
    void TearDown() override
    {
        StopWatching(m_port);
        close(m_port);
        if (m_peer >= 0)
            close(m_peer);
    }

    void PeerSends(const std::string& bytes) { ASSERT_EQ(write(m_peer, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // What the peer has received, at once.
    std::string PeerReceived()
    {
        char buffer[512];
        const ssize_t got = read(m_peer, buffer, sizeof buffer);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }
    // One byte at a time until the port has nothing.
    std::string TakeAll()
    {
        std::string taken;
        char byte = 0;
        while (ReadInput(m_port, &byte, 1) == 1)
            taken += byte;
        return taken;
    }
    // Milliseconds WaitForInput(maxMicroseconds) took.
    static double TimedWait(int maxMicroseconds)
    {
        const auto start = SteadyClock::now();
        WaitForInput(maxMicroseconds);
        return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    }
    // Milliseconds a device wait (AwaitInput) on the port took.
    double TimedDeviceWait(int64_t maxMicroseconds) const
    {
        const auto start = SteadyClock::now();
        AwaitInput(m_port, maxMicroseconds);
        return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    }

    int m_port = -1;
    int m_peer = -1;
};

// Far longer than any wait that input or a due time ends.
constexpr int kLongWait = 5000000;

} // namespace

TEST_F(IdleWait, BytesReadAheadComeOneAtATimeInOrderAndADiscardDropsThem)
{
    PeerSends("#2 1.01325,+0.0000\r\n");
    std::string taken;
    ASSERT_TRUE(WaitUntil([&] { return (taken += TakeAll()).size() >= 20; }));
    EXPECT_EQ(taken, "#2 1.01325,+0.0000\r\n");

    PeerSends("stale reply\r\n");
    char byte = 0;
    ASSERT_TRUE(WaitUntil([&] { return ReadInput(m_port, &byte, 1) == 1; }));
    EXPECT_EQ(byte, 's');
    DiscardInput(m_port);
    EXPECT_EQ(ReadInput(m_port, &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);

    PeerSends("fresh\r\n");
    taken.clear();
    ASSERT_TRUE(WaitUntil([&] { return (taken += TakeAll()).size() >= 7; }));
    EXPECT_EQ(taken, "fresh\r\n");
}

TEST_F(IdleWait, BytesWrittenInAPassLeaveTogetherBeforeTheWaitOrARead)
{
    for (char byte : std::string("#G S?\r"))
        PutOutputByte(m_port, byte);
    EXPECT_EQ(PeerReceived(), "");
    WaitForInput(0);
    EXPECT_EQ(PeerReceived(), "#G S?\r");

    for (char byte : std::string("RD?\r"))
        PutOutputByte(m_port, byte);
    char reply = 0;
    ReadInput(m_port, &reply, 1);
    EXPECT_EQ(PeerReceived(), "RD?\r");

    PutOutputByte(m_port, 'x');
    FlushOutput(m_port);
    EXPECT_EQ(PeerReceived(), "x");
    PutOutputByte(m_port, 'y');
    StopWatching(m_port);
    EXPECT_EQ(PeerReceived(), "y");
    WatchForInput(m_port);
}

TEST_F(IdleWait, InputEndsTheWaitOnlyUntilItIsSeenAndLeftForLater)
{
    char byte = 0;
    ReadInput(m_port, &byte, 1); // the owner reads through ReadInput
    PeerSends("1");
    EXPECT_LT(TimedWait(kLongWait), 2000.0);
    // Seen and not read (a sensor port waits for its channel's turn).
    EXPECT_GE(TimedWait(20000), 19.0);
    EXPECT_EQ(TakeAll(), "1");
    PeerSends("2");
    EXPECT_LT(TimedWait(kLongWait), 2000.0);
}

TEST_F(IdleWait, AHangUpWhileInputIsLeftForLaterDoesNotEndTheWaits)
{
    char byte = 0;
    ReadInput(m_port, &byte, 1);
    PeerSends("1");
    EXPECT_LT(TimedWait(kLongWait), 2000.0);
    close(m_peer);
    m_peer = -1;
    EXPECT_GE(TimedWait(20000), 19.0);
    EXPECT_EQ(TakeAll(), "1");
    // Read: the hang-up is news again.
    EXPECT_LT(TimedWait(kLongWait), 2000.0);
}

// A console redirected from a file: a regular file cannot be waited on, so
// it neither ends the waits nor stops its owner from reading it.
TEST_F(IdleWait, ARegularFileIsLeftToItsOwner)
{
    char name[] = "/tmp/ktr-idle-wait.XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    unlink(name);
    ASSERT_EQ(write(file, "q", 1), 1);
    ASSERT_EQ(lseek(file, 0, SEEK_SET), 0);
    WatchForInput(file);
    EXPECT_GE(TimedWait(20000), 19.0);
    EXPECT_TRUE(MayHaveInput(file));
    char key = 0;
    EXPECT_EQ(ReadInput(file, &key, 1), 1);
    EXPECT_EQ(key, 'q');
    StopWatching(file);
    close(file);
}

TEST_F(IdleWait, ADueTimeEndsTheWaitsForOneRoundOfTheChannels)
{
    int owner = 0;
    // Timed from the call that sets the due time: the wait ends at it.
    const auto set = SteadyClock::now();
    WakeWithin(&owner, 30000);
    const auto waited = SteadyClock::now();
    WaitForInput(kLongWait);
    const double toDue = std::chrono::duration<double, std::milli>(SteadyClock::now() - set).count();
    EXPECT_GE(toDue, 29.0);
    EXPECT_LT(toDue, 2000.0);
    // Due: the next passes do not wait while the channels come round (five
    // passes). A first wait that began after the due time (the test taken
    // off its core) was the first of them already.
    const bool lateStart = waited - set >= std::chrono::microseconds(30000);
    for (int pass = lateStart ? 2 : 1; pass <= 5; ++pass)
        EXPECT_LT(TimedWait(kLongWait), 2000.0) << "pass " << pass;
    // Not taken up: it is dropped and the waits are whole again.
    EXPECT_GE(TimedWait(20000), 19.0);

    WakeWithin(&owner, 0);
    CancelWake(&owner);
    EXPECT_GE(TimedWait(20000), 19.0);
}

// A module's acknowledgement arrives whole; its port takes a line at a time,
// so the line end after "Ready\r" stays read ahead: the device wait for it
// must not sleep.
TEST_F(IdleWait, ADeviceWaitEndsAtOnceWhileItsReplyIsReadAhead)
{
    PeerSends("Ready\r\n");
    char byte = 0;
    ASSERT_TRUE(WaitUntil([&] { return ReadInput(m_port, &byte, 1) == 1; }));
    EXPECT_LT(TimedDeviceWait(kLongWait), 2000.0);
    EXPECT_EQ(TakeAll(), "eady\r\n");
    EXPECT_GE(TimedDeviceWait(20000), 19.0);
}

// An owner that reads its descriptor with read() (the path watch's change
// notices) and says so: input a wait saw and the owner has not taken yet
// ends no further waits until it is taken.
TEST_F(IdleWait, InputItsOwnerTakesItselfEndsTheWaitsUntilSeen)
{
    InputTaken(m_port);
    PeerSends("c");
    EXPECT_LT(TimedWait(kLongWait), 2000.0);
    EXPECT_GE(TimedWait(20000), 19.0);
    char byte = 0;
    ASSERT_EQ(read(m_port, &byte, 1), 1);
    InputTaken(m_port);
    PeerSends("d");
    EXPECT_LT(TimedWait(kLongWait), 2000.0);
}

// A device wait sleeps on its device's line alone: a host's line waiting on
// another descriptor (unread, or read ahead) does not end it, nor does a
// line whose peer has gone; the device's own input does.
TEST_F(IdleWait, ADeviceWaitWakesOnItsOwnLineAlone)
{
    int ends[2][2];
    for (auto& pair : ends) {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
        WatchForInput(pair[0]);
        ASSERT_EQ(write(pair[1], "?\r\n", 3), 3);
    }
    WaitForInput(0);
    char byte = 0;
    ASSERT_EQ(ReadInput(ends[1][0], &byte, 1), 1);
    EXPECT_GE(TimedDeviceWait(20000), 19.0);

    PeerSends("R");
    EXPECT_LT(TimedDeviceWait(kLongWait), 2000.0);
    EXPECT_EQ(TakeAll(), "R");

    close(m_peer);
    m_peer = -1;
    EXPECT_GE(TimedDeviceWait(20000), 19.0);
    for (auto& pair : ends) {
        StopWatching(pair[0]);
        close(pair[0]);
        close(pair[1]);
    }
}

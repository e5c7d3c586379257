// End to end, the road of a remote request: hosts on the TCP port of the
// whole hosted instrument while its three modules are polled; hosts that
// stop reading or send without end; repeat mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/hosted-instrument.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"
#include "support/wait.h"

TEST_F(HostedInstrument, AHostIsAnsweredWhileEveryModuleIsPolled)
{
    Start();
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    for (eModule module : {MODULE_A, MODULE_B, MODULE_BAROMETER})
        EXPECT_TRUE(WaitAnsweredReadings(Module(module), 3)) << module;
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
}

// One client at a time: the next is served once the last has gone, also
// when it went away with replies still to come.
TEST_F(HostedInstrument, HostsOneAfterTheOtherAndOneGoneMidReplyLeaveItAnswering)
{
    Start();
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    m_host.Close();

    auto answeredAfterConnecting = [&](cTcpClient& host) {
        return WaitUntil(
            [&] {
                if (!host.IsOpen() && !host.Connect(m_tcpPort))
                    return false;
                if (host.Send("*IDN?\r\n") && host.Receive(kIdentity.size(), 1000) == kIdentity)
                    return true;
                host.Close();
                return false;
            },
            std::chrono::seconds(20));
    };
    cTcpClient second;
    ASSERT_TRUE(answeredAfterConnecting(second));
    second.Close();

    cTcpClient leaving;
    ASSERT_TRUE(answeredAfterConnecting(leaving));
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "*IDN?\r\nUNITS?\r\n";
    ASSERT_TRUE(leaving.Send(many));
    leaving.Close();

    cTcpClient last;
    ASSERT_TRUE(answeredAfterConnecting(last));
    const std::string units = " PSI\r\n";
    ASSERT_TRUE(last.Send("UNITS?\r\n"));
    EXPECT_EQ(last.Receive(units.size(), 5000), units);
}

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// The program's processor time against the wall time (seconds since the
// epoch, as the module's transcript stamps its records), sampled by a thread
// of the test while the trace lives.
class cWorkTrace {
public:
    explicit cWorkTrace(std::function<double()> work)
        : m_thread([this, work] {
              while (!m_stop) {
                  const sSample sample{Now(), work()};
                  {
                      std::lock_guard<std::mutex> lock(m_mutex);
                      m_samples.push_back(sample);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~cWorkTrace() { Stop(); }
    cWorkTrace(const cWorkTrace&) = delete;
    cWorkTrace& operator=(const cWorkTrace&) = delete;

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The processor time at a wall time, between the samples around it.
    double WorkAt(double wall) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto after = std::lower_bound(m_samples.begin(), m_samples.end(), wall,
                                            [](const sSample& s, double t) { return s.wall < t; });
        if (after == m_samples.begin())
            return m_samples.empty() ? 0.0 : after->work;
        if (after == m_samples.end())
            return m_samples.back().work;
        const sSample& before = *(after - 1);
        const double share = after->wall > before.wall ? (wall - before.wall) / (after->wall - before.wall) : 1.0;
        return before.work + share * (after->work - before.work);
    }

private:
    struct sSample {
        double wall;
        double work;
    };
    mutable std::mutex m_mutex;
    std::vector<sSample> m_samples;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The most processor time the program spent without an answered reading
// request in [from, to] (wall times).
double LongestWorkGap(const cWorkTrace& trace, const std::vector<double>& times, double from, double to)
{
    double longest = 0, last = trace.WorkAt(from);
    for (double time : times) {
        if (time < from || time > to)
            continue;
        const double work = trace.WorkAt(time);
        longest = std::max(longest, work - last);
        last = work;
    }
    return std::max(longest, trace.WorkAt(to) - last);
}

bool IsReading(const std::string& reply) { return reply.size() == 15 && reply[0] == ' ' && reply.find('E', 2) == 9; }

} // namespace

// A host that sends queries and never reads the replies cannot stop the
// instrument: while its replies back up the modules are polled and a host
// on the RS-232 line is answered; then it is dropped and the next host is
// served. The instrument answers one line a pass and drops the host once
// the replies its socket cannot take outgrow its limit: after the kernel's
// buffers have filled (some megabytes of replies on loopback), tens of
// thousands of passes (a few seconds of a sanitized program's processor
// time), however long a loaded machine takes to give it that. The host goes on sending until then, and never reads,
// not even to see the connection end.
TEST_F(HostedInstrument, AHostThatNeverReadsIsDroppedAndNothingElseWaits)
{
    Start();
    m_host.Close();
    cTcpClient stuck;
    stuck.SetReceiveBuffer(4096);
    ASSERT_TRUE(stuck.Connect(m_tcpPort));
    std::string queries;
    for (int i = 0; i < 1000; ++i)
        queries += "*IDN?\r\n";
    const size_t readings = AnsweredReadings(Module(MODULE_A));
    int round = 0;
    EXPECT_TRUE(WaitForWork(
        [&] {
            stuck.SendWithin(queries, 100);
            if (round++ % 10 == 0) {
                EXPECT_TRUE(IsReading(LineReply(*m_rs232, "A?\r\n"))) << round;
            }
            return stuck.PeerGone();
        },
        60.0))
        << round << " rounds";
    EXPECT_GT(AnsweredReadings(Module(MODULE_A)), readings);

    ASSERT_TRUE(m_host.Connect(m_tcpPort));
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    for (eModule module : {MODULE_A, MODULE_B, MODULE_BAROMETER})
        EXPECT_TRUE(WaitAnsweredReadings(Module(module), 3)) << module;
}

// A line of 10 MB that never ends costs each pass a slice of it: every
// module is read at its rate all the while, and the host is answered after
// it (the cut line and the receive overflows are in the error list). The
// rate is judged by the program's own processor time between two readings
// of a module: a period of 33 ms costs at most that, however long a loaded
// machine keeps the program off the processor; a pass that took the whole
// line would cost seconds.
TEST_F(HostedInstrument, ATenMegabyteLineLeavesTheModulesTheirRate)
{
    Start();
    cWorkTrace trace([this] { return ProgramProcessorSeconds(); });
    const double from = Now();
    ASSERT_TRUE(m_host.SendWithin(std::string(10u << 20, 'x') + "\r\n", 30000));
    // The reply comes once the instrument has taken the rest of the line out
    // of its socket, a slice a pass: some seconds of its processor time.
    const std::string identity = "E" + kIdentity.substr(1);
    ASSERT_TRUE(m_host.Send("*IDN?\r\n"));
    std::string reply;
    WaitForWork([&] { return (reply += m_host.ReceiveFor(10)).size() >= identity.size(); }, 30.0);
    EXPECT_EQ(reply, identity);
    const double to = Now();
    trace.Stop();
    for (eModule module : {MODULE_A, MODULE_B, MODULE_BAROMETER})
        EXPECT_LT(LongestWorkGap(trace, AnsweredReadingTimes(Module(module)), from, to), 0.25)
            << module << " over " << to - from << " s, " << trace.WorkAt(to) - trace.WorkAt(from)
            << " s of processor time";
    EXPECT_FALSE(TakeErrors().empty());
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
}

// Repeat mode sends the last query again as the host sent it, with its own
// channel and unit, so every repeated reply is the query's own: on the
// native set every 50 ms until STOP, on the DQuartz set (its pressure
// query) every 144 ms until another of its commands. The port's channel is
// A, every channel shows psi. A TCP host's repeat ends with its
// connection: the next host, which asked for none, reads its own replies
// only, while the RS-232 line, which has no connections, repeats on.
TEST_F(HostedInstrument, RepeatSendsTheQueryAsTheHostSentItUntilTheHostLeaves)
{
    std::string options(66, '0');
    options[55] = '1'; // DQUARTZ
    ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.options", options));
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 20"));
    ASSERT_TRUE(Module(MODULE_B).Control("pressure 5"));
    Start();
    // Waits until the RS-232 line has sent this many more repeated replies.
    std::string serialRepeats;
    auto serialRepeated = [&](size_t more) {
        serialRepeats.clear();
        return WaitUntil([&] {
            serialRepeats += m_rs232->ReceiveAvailable();
            size_t lines = 0;
            for (size_t at = serialRepeats.find("\r\n"); at != std::string::npos; at = serialRepeats.find("\r\n", at + 2))
                ++lines;
            return lines >= more;
        });
    };
    // The next host, once the last has gone: its first reply is its own,
    // and so is its reply after the serial line has repeated eight times
    // (over 350 ms: more than two periods of either repeat).
    auto nextHostStartsWithoutRepeat = [&](const char* set) {
        m_host.Close();
        m_tcpInput.clear();
        ASSERT_TRUE(m_host.Connect(m_tcpPort)) << set;
        EXPECT_EQ(TcpReply("*IDN?\r\n"), kIdentity) << set;
        EXPECT_TRUE(serialRepeated(8)) << set;
        EXPECT_EQ(TcpReply("*IDN?\r\n"), kIdentity) << set;
    };
    constexpr double kPsiPerBar = 14.503773773;
    const std::string serialReply = ReadingReply(20.0 * kPsiPerBar);
    ASSERT_EQ(WaitReply("A?\r\n", serialReply), serialReply);
    EXPECT_EQ(LineReply(*m_rs232, "A?\r\n"), serialReply);
    ASSERT_TRUE(m_rs232->Send("REPEAT\r\n"));
    ASSERT_TRUE(serialRepeated(2));
    EXPECT_EQ(serialRepeats.substr(0, serialReply.size()), serialReply);

    const struct {
        const char* query;
        double bar;
    } native[] = {{"B?\r\n", 5.0}, {"A?\r\n", 20.0}};
    for (const auto& n : native) {
        const std::string reply = ReadingReply(n.bar * kPsiPerBar);
        ASSERT_EQ(WaitReply(n.query, reply), reply) << n.query;
        ASSERT_TRUE(m_host.Send("REPEAT\r\n"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(NextTcpLine(), reply) << n.query << i;
        // Once the stop is read, the replies are the requests' own.
        ASSERT_TRUE(m_host.Send("STOP\r\n*IDN?\r\n"));
        std::string line;
        EXPECT_TRUE(WaitUntil([&] { return (line = NextTcpLine()) != reply; }));
        EXPECT_EQ(line, kIdentity);
    }
    ASSERT_TRUE(m_host.Send("REPEAT\r\n"));
    EXPECT_EQ(NextTcpLine(), serialReply);
    nextHostStartsWithoutRepeat("native");

    ASSERT_TRUE(m_host.Send("CMDSET RWS\r\n"));
    const struct {
        const char* query;
        const char* prefix;
        const char* value;
    } dquartz[] = {{"*0200P3\r\n", "*0002", "72.5"}, {"*0100P3\r\n", "*0001", "290."}};
    for (const auto& d : dquartz) {
        // The first reply from the channel asked (repeats of the one before
        // may come first).
        ASSERT_TRUE(m_host.Send(d.query));
        std::string reply;
        EXPECT_TRUE(WaitUntil([&] { return (reply = NextTcpLine()).rfind(d.prefix, 0) == 0; }));
        EXPECT_NE(reply.find(d.value), std::string::npos) << reply;
        ASSERT_TRUE(m_host.Send("P4\r\n"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(NextTcpLine(), reply) << d.query << i;
    }
    nextHostStartsWithoutRepeat("DQuartz");
}

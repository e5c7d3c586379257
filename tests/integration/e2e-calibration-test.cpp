// End to end, the user calibration of a channel through native commands
// over TCP: refused while calibration is locked (the error query names the
// lock), unlocked with CALDISABLE OFF, then a zero, a tare and a one-point
// calibration on the simulated modules, refusals that leave their error
// and change nothing, and the zero read back from the module after a
// restart.
//
// The modules of channels A and B read bar over 0..100 bar, so the zero
// window is the reading ± 1 bar. A module applies its user zero itself: it
// reads the applied pressure plus the zero the instrument wrote into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hosted-instrument.h"

namespace {

const std::string kZeroLocked = " COMMAND ERROR: ZERO. SEE CALDISABLE\r\n";
const std::string kSpanLocked = " COMMAND ERROR: SPAN. SEE CALDISABLE\r\n";
const std::string kBadZero = " E17-INVALID ZERO OFFSET VALUE SELECTION\r\n";
const std::string kBadSpan = " E18-INVALID SPAN OFFSET VALUE SELECTION\r\n";
// A SCPI zero beyond the window: the handler lifts the lock for its write.
const char* const kScpiZeroBeyond = "CMDSET SCPI\r\nCAL:ZERO 213.146\r\nCMDSET ZENTAR";

// A calibration line that is refused: the pressure applied at channel A's
// module (bar), the line, what the error query answers then.
struct sRefusal {
    double bar;
    const char* line;
    std::string error;
};

} // namespace

class E2eCalibration : public HostedInstrument {
protected:
    // A channel on the port: its name, its module and the frames that write
    // a user zero of -0.25 bar into the module and save it there.
    struct sChannel {
        const char* name;
        eModule module;
        const char* zeroFrame;
        const char* saveFrame;
    };
    static constexpr sChannel kChannelA = {"A", MODULE_A, "#*ZC -2.5000000e-01\\r", "#*SAVE\\r"};
    static constexpr sChannel kChannelB = {"B", MODULE_B, "CAL_ZERO -2.5000000e-01\\r", "SAVE\\r"};

    // Channels A and B at this pressure; the port on channel A.
    void StartAt(double bar)
    {
        for (const sChannel* channel : {&kChannelB, &kChannelA})
            ASSERT_TRUE(Module(channel->module).Control("pressure " + std::to_string(bar)));
        Start();
        for (const sChannel* channel : {&kChannelB, &kChannelA})
            UseChannel(*channel);
    }

    // The port's channel (one of the constants above) in bar, its filter
    // off so a reading is the module's value as soon as it comes.
    void UseChannel(const sChannel& channel)
    {
        m_channel = &channel;
        ASSERT_TRUE(m_host.Send("CHAN " + std::string(channel.name) + "\r\nUNITS BAR\r\nFILTER OFF\r\n"));
        ASSERT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    }

    std::string ReadingQuery() const { return m_channel->name + std::string("?\r\n"); }

    // The channel's module at this pressure; true once the channel reads it
    // corrected by the instrument's zero and tare (bar).
    bool ApplyPressure(double bar, double corrected)
    {
        const std::string expected = ReadingReply(corrected);
        return Module(m_channel->module).Control("pressure " + std::to_string(bar)) &&
               WaitReply(ReadingQuery(), expected) == expected;
    }

    // The channel's calibration values: zero, span, tare, reading.
    std::vector<std::string> Calibration()
    {
        std::vector<std::string> values;
        for (const std::string& query : {std::string("ZERO?\r\n"), std::string("SPAN?\r\n"),
                                         std::string("TARE?\r\n"), ReadingQuery()})
            values.push_back(TcpReply(query));
        return values;
    }

    // The frames that set a value in the channel's module (no queries).
    std::vector<std::string> ModuleSets()
    {
        std::vector<std::string> sets;
        for (const std::string& frame : Module(m_channel->module).Records("RX"))
            if (frame.find('?') == std::string::npos)
                sets.push_back(frame);
        return sets;
    }

    // Each line is refused with its error, and neither the channel's
    // calibration nor its module changes.
    void ExpectRefused(const std::vector<sRefusal>& refusals, double zero)
    {
        for (const sRefusal& refusal : refusals) {
            ASSERT_TRUE(ApplyPressure(refusal.bar, refusal.bar + zero)) << refusal.line;
            const std::vector<std::string> before = Calibration();
            const size_t sets = ModuleSets().size();
            EXPECT_EQ(TcpErrorAfter(std::string(refusal.line) + "\r\n"), refusal.error) << refusal.line;
            EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError) << refusal.line;
            EXPECT_EQ(Calibration(), before) << refusal.line;
            EXPECT_EQ(ModuleSets().size(), sets) << refusal.line;
        }
    }

    const sChannel* m_channel = &kChannelA;
};

TEST_F(E2eCalibration, LockedCalibrationIsRefusedWithTheErrorTheErrorQueryReturns)
{
    StartAt(0.25);
    EXPECT_EQ(TcpReply("CALDISABLE?\r\n"), " YES\r\n");
    const std::vector<std::string> fresh = {ReadingReply(0.0), ReadingReply(1.0), ReadingReply(0.0),
                                            ReadingReply(0.25)};
    EXPECT_EQ(Calibration(), fresh);
    // The lock holds the zero and the span. A line the lock does not hold,
    // refused for its value, names its value: a value set directly outside
    // its limits, a number no module word holds, a SCPI zero beyond its
    // window.
    ExpectRefused({{0.25, "ZERO", kZeroLocked},
                   {0.25, "ZERO 0.3", kZeroLocked},
                   {0.25, "ZERO ?", kZeroLocked},
                   {60.0, "SPAN 60.1", kSpanLocked},
                   {0.25, "SETZERO 5", kBadZero},
                   {0.25, "SETSPAN 1.5", kBadSpan},
                   {0.25, "SETCALSPAN 1e309", kBadSpan},
                   {0.25, kScpiZeroBeyond, kBadZero}},
                  0.0);
}

TEST_F(E2eCalibration, ZeroTareAndOnePointCalibrationCorrectTheReadingsOnceUnlocked)
{
    StartAt(0.25);
    ASSERT_TRUE(m_host.Send("CALDISABLE OFF\r\n"));
    EXPECT_EQ(TcpReply("CALDISABLE?\r\n"), " NO\r\n");

    // Zero at 0.25 bar, in a module of either family: the user zero becomes
    // -0.25 bar, written into the module and saved there, and every later
    // reading is 0.25 bar lower.
    for (const sChannel* each : {&kChannelB, &kChannelA}) {
        const sChannel& channel = *each;
        UseChannel(channel);
        const size_t sets = ModuleSets().size();
        ASSERT_TRUE(m_host.Send("ZERO\r\n"));
        EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError) << channel.name;
        EXPECT_EQ(TcpReply("ZERO?\r\n"), ReadingReply(-0.25)) << channel.name;
        const std::vector<std::string> after = ModuleSets();
        ASSERT_GT(after.size(), sets) << channel.name;
        EXPECT_EQ(after[sets], channel.zeroFrame) << channel.name;
        EXPECT_EQ(after.back(), channel.saveFrame) << channel.name;
        EXPECT_TRUE(ApplyPressure(0.25, 0.0)) << channel.name;
        EXPECT_TRUE(ApplyPressure(20.0, 19.75)) << channel.name;
    }

    // Tare: the reading of now becomes 0; the tare value is its negative
    // and moves every later reading; a zero waits until the tare is off.
    ASSERT_TRUE(m_host.Send("TARE ON\r\n"));
    EXPECT_EQ(WaitReply("A?\r\n", ReadingReply(0.0)), ReadingReply(0.0));
    EXPECT_EQ(TcpReply("TARE?\r\n"), ReadingReply(-19.75));
    EXPECT_TRUE(ApplyPressure(21.0, 1.0));
    EXPECT_EQ(TcpErrorAfter("ZERO\r\n"), " COMMAND ERROR: ZERO. TURN TARE OFF\r\n");
    EXPECT_EQ(TcpReply("ZERO?\r\n"), ReadingReply(-0.25));
    ASSERT_TRUE(m_host.Send("TARE OFF\r\n"));
    EXPECT_EQ(WaitReply("A?\r\n", ReadingReply(20.75)), ReadingReply(20.75));
    EXPECT_EQ(TcpReply("TARE?\r\n"), ReadingReply(0.0));

    // One point: the reference says 21.1 bar where channel A reads 20.75;
    // the zero moves by the difference, to +0.1 bar.
    ASSERT_TRUE(m_host.Send("ZERO 21.1\r\n"));
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    EXPECT_EQ(TcpReply("ZERO?\r\n"), ReadingReply(0.1));
    EXPECT_EQ(ModuleSets().back(), kChannelA.saveFrame);
    EXPECT_TRUE(ApplyPressure(21.0, 21.1));
    EXPECT_TRUE(ApplyPressure(30.0, 30.1));

    // The zero in another unit: 0.1 bar in psi.
    ASSERT_TRUE(m_host.Send("UNITS PSI\r\n"));
    EXPECT_EQ(TcpReply("ZERO?\r\n"), ReadingReply(0.1 * 14.503773773));
    ASSERT_TRUE(m_host.Send("UNITS BAR\r\n"));

    // Values outside their windows: the zero target beyond the reading
    // ± 1 bar, the span below half the range or beyond 0.99 to 1.01, a
    // user zero beyond ± 1 bar, a tare on the barometer.
    ExpectRefused({{30.0, "ZERO 29", kBadZero},
                   {30.0, "ZERO 31.2", kBadZero},
                   {30.0, "SETZERO 1.5", kBadZero},
                   {30.0, "SPAN 30.2", " COMMAND ERROR: SPAN. PRESSURE TOO LOW\r\n"},
                   {60.0, "SPAN 70", " COMMAND ERROR: SPAN OUT OF RANGE\r\n"},
                   {30.0, "SETSPAN 1.5", kBadSpan},
                   {30.0, "SETCALSPAN 1e309", kBadSpan},
                   {30.0, kScpiZeroBeyond, kBadZero},
                   {30.0, "CHAN BARO\r\nTARE ON\r\nCHAN A", " PARAMETER ERROR: TARE ON\r\n"}},
                  0.1);

    // After a restart the instrument reads the zero back from the module,
    // and calibration is locked again.
    Stop();
    Start();
    ASSERT_TRUE(m_host.Send("CHAN A\r\n"));
    EXPECT_EQ(TcpReply("ZERO?\r\n"), ReadingReply(0.1));
    EXPECT_EQ(WaitReply("A?\r\n", ReadingReply(30.1)), ReadingReply(30.1));
    EXPECT_EQ(TcpReply("CALDISABLE?\r\n"), " YES\r\n");
}

// Polling the serial sensor: reading requests by the reading period, the
// replies of both families, the range flags, the channel-C unplug and the
// hot-plug probe, the pending module operations and the reading period.
//
// After the module is connected the tests drive the clock by hand: every
// stopwatch then reads exactly the time the test gave it. A first request
// is answered (or not) before a test begins, a reading period before it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "communications/comm-rs232.h"
#include "support/serial-sensor-line.h"
#include "support/wait.h"
#include "utility/channels.h"
#include "utility/clock.h"
#include "utility/filter.h"

namespace {

using tFrames = std::vector<std::string>;

constexpr int64_t kPeriod = 32768;                 // the reading period, us
constexpr int64_t kPastTimeout = 500001;           // just beyond the response time-out
// After a time-out the line is quiet this long before its next request:
// no late word can come then.
constexpr int64_t kLateWordQuiet = cProtocol::kLateWordTimeouts * 500000;
// A module in bar, range 0..10 bar.
const std::vector<std::string> kBarModule = {"ID=ZENTAR, TESTMOD, 620123, V5.02", "U=14", "R+=1.0e+01"};

cSerialSensorLine::sConfig PollModule(const std::string& family, std::vector<std::string> values = {},
                                  unsigned channel = kChannelA)
{
    cSerialSensorLine::sConfig config;
    config.family = family;
    config.values = std::move(values);
    config.channel = channel;
    return config;
}

// A connected module polled on a hand-driven clock.
class cPolledLine {
public:
    explicit cPolledLine(const cSerialSensorLine::sConfig& config) : m_line(config)
    {
        m_ok = m_line.Ok() && m_line.Sensor().Connect();
        if (m_ok)
            StartClock();
    }

    // A new clock after a connect; a first request and its reply, taken,
    // and a reading period: the next request is due.
    void StartClock()
    {
        m_clock = std::make_unique<cManualClock>(Clock::Now().seconds + 3000, 0);
        Sensor().Poll();
        WaitUntil([&] { Sensor().Poll(); return !Sensor().GetProtocol()->IsExpectingResponse(); },
                  std::chrono::seconds(10));
        Sensor().IsNewReading();
        Advance(kPeriod);
        m_line.TakeDiagnostics();
    }

    bool Ok() const { return m_ok; }
    cSerialSensorLine& Line() { return m_line; }
    cPSensorSerial& Sensor() { return m_line.Sensor(); }
    void StopClock() { m_clock.reset(); }
    void Advance(int64_t microseconds) { m_clock->AdvanceMicroseconds(microseconds); }
    // Frames both protocols wrote so far.
    unsigned long Written()
    {
        return m_line.Addressed().GetFramesWritten() + m_line.Keyword().GetFramesWritten();
    }

    // Polls until the module's reply is parsed; takes the new-reading flag
    // as the sensor manager does.
    bool NextReading()
    {
        return WaitUntil([&] { Sensor().Poll(); return Sensor().IsNewReading(); }, std::chrono::seconds(10));
    }
    // One reading period, a request, and the reply.
    bool Cycle()
    {
        Advance(kPeriod);
        return NextReading();
    }
    // One reading period, a request and its reply, taken; true when no
    // reading came of it.
    bool CycleWithoutReading()
    {
        Advance(kPeriod);
        Sensor().Poll();
        WaitUntil([&] { Sensor().Poll(); return !Sensor().GetProtocol()->IsExpectingResponse(); },
                  std::chrono::seconds(10));
        return !Sensor().GetProtocol()->IsExpectingResponse() && !Sensor().IsNewReading();
    }
    // A request that the silent module leaves unanswered, and its time-out
    // (after the line's quiet that follows one before).
    void TimeOut()
    {
        Advance(kLateWordQuiet + kPeriod);
        Sensor().Poll();
        Advance(kPastTimeout);
        Sensor().Poll();
    }

private:
    cSerialSensorLine m_line;
    std::unique_ptr<cManualClock> m_clock;
    bool m_ok = false;
};

TEST(PSensorSerialPoll, OneRequestPerReadingPeriodAndNoneWhileAReplyIsExpected)
{
    cPolledLine polled(PollModule("addressed", kBarModule));
    ASSERT_TRUE(polled.Ok());
    cPSensorSerial& sensor = polled.Sensor();
    const cSerialSensorLine::sMark mark = polled.Line().Mark();

    // The request falls due when a period has passed (the main loop's
    // hosts give way to it), and is no longer once it has gone out.
    sensor.Poll();
    EXPECT_EQ(polled.Line().WrittenSince(mark), 1u);
    ASSERT_TRUE(polled.NextReading());
    polled.Advance(kPeriod - 1);
    sensor.Poll();
    EXPECT_FALSE(sensor.IsReadingRequestDue());
    EXPECT_EQ(polled.Line().WrittenSince(mark), 1u);
    EXPECT_EQ(cPSensorSerial::GetTimeSinceRequest(kChannelA), static_cast<uint32_t>(kPeriod - 1));
    polled.Advance(1);
    EXPECT_TRUE(sensor.IsReadingRequestDue());
    sensor.Poll();
    EXPECT_FALSE(sensor.IsReadingRequestDue());
    EXPECT_EQ(polled.Line().WrittenSince(mark), 2u);
    ASSERT_TRUE(polled.NextReading());

    // A silent module: no request while its reply is expected, however long;
    // the request is due all the same. After its time-out the next waits
    // until the line has been quiet so long that no late word can come.
    ASSERT_TRUE(polled.Line().Sim().Control("silent on"));
    polled.Advance(kPeriod);
    sensor.Poll();
    EXPECT_EQ(polled.Line().WrittenSince(mark), 3u);
    polled.Advance(10 * kPeriod);
    EXPECT_TRUE(sensor.IsReadingRequestDue());
    sensor.Poll();
    polled.Advance(kPastTimeout - 10 * kPeriod);
    sensor.Poll();  // the time-out
    EXPECT_EQ(polled.Line().WrittenSince(mark), 3u);
    polled.Advance(kLateWordQuiet - 1);
    sensor.Poll();
    EXPECT_EQ(polled.Line().WrittenSince(mark), 3u);
    polled.Advance(1);
    sensor.Poll();
    EXPECT_EQ(polled.Line().WrittenSince(mark), 4u);
    EXPECT_EQ(polled.Line().FramesSince(mark), tFrames(4, AddressedFrame("?")));

    // On channel A time-outs only delay the next request. From the third in
    // a row the error list says the module does not answer, once for the
    // silence; a reply ends it, and the next silence is reported again.
    cSerialSensorLine::TakeErrors();
    const tFrames silence = {"3 0 Channel A module not answering"};
    for (int i = 0; i < 4; ++i)
        polled.TimeOut();
    EXPECT_TRUE(sensor.IsFound());
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), silence);
    ASSERT_TRUE(polled.Line().Sim().Control("silent off"));
    polled.Advance(kLateWordQuiet);
    EXPECT_TRUE(polled.Cycle());
    ASSERT_TRUE(polled.Line().Sim().Control("silent on"));
    for (int i = 0; i < 2; ++i)
        polled.TimeOut();
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), tFrames());
    polled.TimeOut();
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), silence);
    EXPECT_EQ(polled.Line().TakeDiagnostics(),
              tFrames(2, "Push:Channel A module not answering\r\n"));
}

TEST(PSensorSerialPoll, NoRequestsOnATunnelledPort)
{
    cPolledLine polled(PollModule("addressed", kBarModule));
    ASSERT_TRUE(polled.Ok());
    cCommRs232 host;
    ASSERT_TRUE(host.SetPortNumber(4));
    ASSERT_TRUE(host.OpenTunnel(&polled.Line().Port()));
    const unsigned long before = polled.Written();
    for (int i = 0; i < 3; ++i) {
        polled.Advance(kPeriod);
        EXPECT_FALSE(polled.Sensor().IsReadingRequestDue());
        EXPECT_TRUE(polled.Sensor().Poll());
    }
    EXPECT_EQ(polled.Written(), before);
}

TEST(PSensorSerialPoll, AnOnBoardPortWaitsForTheReadingPeriodAfterConnect)
{
    cSerialSensorLine line(PollModule("addressed", kBarModule));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().SetReadingPeriod(1000000000));
    ASSERT_TRUE(line.Sensor().Connect());
    const cSerialSensorLine::sMark mark = line.Mark();
    line.Sensor().Poll();
    EXPECT_EQ(line.WrittenSince(mark), 0u);
}

TEST(PSensorSerialPoll, AUsbSerialPortAsksAtOnceAfterConnect)
{
    cSerialSensorLine::sConfig config = PollModule("addressed", kBarModule);
    config.usb = true;
    cSerialSensorLine line(config);
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().SetReadingPeriod(1000000000));
    ASSERT_TRUE(line.Sensor().Connect());
    const cSerialSensorLine::sMark mark = line.Mark();
    line.Sensor().Poll();
    EXPECT_EQ(line.FramesSince(mark), tFrames{AddressedFrame("?")});
}

TEST(PSensorSerialPoll, AddressedReadingReplies)
{
    std::vector<std::string> values = kBarModule;
    values.push_back("?=10.00007,0.5");
    cPolledLine polled(PollModule("addressed", values));
    ASSERT_TRUE(polled.Ok());
    cPSensorSerial& sensor = polled.Sensor();
    // The first ten rates are not stored (the first reply came before the
    // test): the pipeline, told a module rate came, uses the one held before.
    for (int reply = 2; reply <= 11; ++reply) {
        ASSERT_TRUE(polled.Cycle()) << reply;
        EXPECT_NEAR(sensor.GetRawReading(), 10.0, 1e-12) << reply;  // the character before the comma is dropped
        EXPECT_NEAR(sensor.GetModuleRate(), reply <= 10 ? 0.0 : 0.5, 1e-12) << reply;
        EXPECT_NEAR(sensor.GetRate(), sensor.GetModuleRate(), 1e-12) << reply;
        if (reply > 2) {
            EXPECT_EQ(sensor.GetReplyInterval(), static_cast<uint32_t>(kPeriod)) << reply;
        }
    }
    // Without a comma no module rate: the pipeline takes the change of the
    // reading over the reply interval.
    ASSERT_TRUE(polled.Line().Sim().Control("value ? 10.5"));
    ASSERT_TRUE(polled.Cycle());
    EXPECT_NEAR(sensor.GetRawReading(), 10.5, 1e-12);
    EXPECT_NEAR(sensor.GetModuleRate(), 0.5, 1e-12);
    EXPECT_NEAR(sensor.GetRate(), 0.5 / (kPeriod * 1e-6), 1e-6);

    struct sReply {
        const char* text;
        double pressure;
        double rate;
    };
    const sReply rows[] = {
        {"9,0.25", 9.0, 0.25},  // a comma at once: the number stops there
        {"7.25 ,-0.125", 7.25, -0.125},
    };
    for (const sReply& row : rows) {
        ASSERT_TRUE(polled.Line().Sim().Control(std::string("value ? ") + row.text));
        ASSERT_TRUE(polled.Cycle()) << row.text;
        EXPECT_NEAR(sensor.GetRawReading(), row.pressure, 1e-12) << row.text;
        EXPECT_NEAR(sensor.GetModuleRate(), row.rate, 1e-12) << row.text;
        EXPECT_NEAR(sensor.GetRate(), row.rate, 1e-12) << row.text;
    }
}

TEST(PSensorSerialPoll, KeywordReadingRepliesNeedFiveFields)
{
    cPolledLine polled(PollModule("keyword", {"UNIT_INDEX=14", "PRESS=1.5,0.1,0.002,23.5"}));
    ASSERT_TRUE(polled.Ok());
    cPSensorSerial& sensor = polled.Sensor();
    EXPECT_FALSE(sensor.HasModuleUncertainty());

    // Four fields: taken and ignored.
    polled.Advance(kPeriod);
    sensor.Poll();
    ASSERT_TRUE(WaitUntil([&] { sensor.Poll(); return !polled.Line().Keyword().IsExpectingResponse(); }));
    EXPECT_FALSE(sensor.IsNewReading());
    EXPECT_FALSE(sensor.HasModuleUncertainty());

    const struct {
        const char* reply;
        double pressure, uncertainty, temperature;
    } rows[] = {
        {"2.5,0.1,0.002,23.5,0", 2.5, 0.002, 23.5},
        {"3.5,0.2,0.003,-4.25,0,7", 3.5, 0.003, -4.25},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(polled.Line().Sim().Control(std::string("value PRESS ") + row.reply));
        ASSERT_TRUE(polled.Cycle()) << row.reply;
        EXPECT_NEAR(sensor.GetRawReading(), row.pressure, 1e-12) << row.reply;
        EXPECT_TRUE(sensor.HasModuleUncertainty()) << row.reply;
        EXPECT_NEAR(sensor.GetModuleUncertainty(), row.uncertainty, 1e-12) << row.reply;
        EXPECT_DOUBLE_EQ(sensor.GetTemperature(), row.temperature) << row.reply;
    }
}

// A reply whose pressure is no number is no reading: the sensor keeps the
// one before, where the number read from it would have been 0 bar.
TEST(PSensorSerialPoll, RepliesWithoutANumberGiveNoReading)
{
    std::vector<std::string> addressed = kBarModule;
    addressed.push_back("?=2.5");
    const struct {
        const char* family;
        std::vector<std::string> values;
        const char* set; // the control command that stores the reply
        std::vector<std::string> garbled;
        const char* next; // a proper reply of 4.5 bar
    } families[] = {
        {"addressed", addressed, "value ? ", {"#GARBAGE#", "inf", " ,0.5", "-"}, "4.5"},
        {"keyword",
         {"UNIT_INDEX=14", "PRESS=2.5,0.1,0.002,23.5,0"},
         "value PRESS ",
         {"#GARBAGE#,0.1,0.002,23.5,0", "nan,0.1,0.002,23.5,0", ",0.1,0.002,23.5,0"},
         "4.5,0.1,0.002,23.5,0"},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.family);
        cPolledLine polled(PollModule(family.family, family.values));
        ASSERT_TRUE(polled.Ok());
        ASSERT_TRUE(polled.Cycle());
        EXPECT_NEAR(polled.Sensor().GetRawReading(), 2.5, 1e-12);
        for (const std::string& reply : family.garbled) {
            ASSERT_TRUE(polled.Line().Sim().Control(std::string(family.set) + reply));
            EXPECT_TRUE(polled.CycleWithoutReading()) << reply;
            EXPECT_NEAR(polled.Sensor().GetRawReading(), 2.5, 1e-12) << reply;
        }
        ASSERT_TRUE(polled.Line().Sim().Control(std::string(family.set) + family.next));
        ASSERT_TRUE(polled.Cycle());
        EXPECT_NEAR(polled.Sensor().GetRawReading(), 4.5, 1e-12);
    }
}

TEST(PSensorSerialPoll, RangeFlagsBeyondFivePercentOfTheSpan)
{
    // No unit named: the values are taken as they come.
    cPolledLine polled(PollModule("addressed", {"ID=ZENTAR, TESTMOD, 620123, V5.02", "U=0", "R+=1.0e+01"}));
    ASSERT_TRUE(polled.Ok());
    cPSensorSerial& sensor = polled.Sensor();
    const struct {
        const char* reading;
        bool over, under;
    } rows[] = {
        {"10.5", false, false}, {"10.5001", true, false}, {"-0.5", false, false},
        {"-0.5001", false, true}, {"5", false, false},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(polled.Line().Sim().Control(std::string("value ? ") + row.reading));
        ASSERT_TRUE(polled.Cycle()) << row.reading;
        EXPECT_EQ(sensor.GetOverRangeFlag(), row.over) << row.reading;
        EXPECT_EQ(sensor.GetUnderRangeFlag(), row.under) << row.reading;
        EXPECT_EQ(sensor.GetErrorFlag(), row.over || row.under) << row.reading;
        // Processed all the same.
        EXPECT_DOUBLE_EQ(sensor.GetUnfilteredReading(), sensor.GetRawReading()) << row.reading;
    }

    // Until the flag is taken every poll checks the same reading again.
    ASSERT_TRUE(polled.Line().Sim().Control("value ? 11"));
    polled.Advance(kPeriod);
    ASSERT_TRUE(WaitUntil([&] {
        sensor.Poll();
        return cPSensor::GetNewReadingFlag(kChannelA, 0);
    }));
    sensor.ClearRangeFlags();
    sensor.Poll();
    EXPECT_TRUE(sensor.GetOverRangeFlag());
    EXPECT_TRUE(sensor.IsNewReading());
    sensor.ClearRangeFlags();
    sensor.Poll();
    EXPECT_FALSE(sensor.GetOverRangeFlag());
}

TEST(PSensorSerialPoll, ChannelCUnplugsAtTheThirdTimeOut)
{
    cPolledLine polled(PollModule("addressed", kBarModule, kChannelC));
    ASSERT_TRUE(polled.Ok());
    cPSensorSerial& sensor = polled.Sensor();
    ASSERT_TRUE(polled.Line().Sim().Control("silent on"));
    polled.TimeOut();
    polled.TimeOut();
    EXPECT_EQ(cPSensorSerial::GetTimeoutCount(0), 2u);

    // A reading in between starts the count again.
    ASSERT_TRUE(polled.Line().Sim().Control("silent off"));
    polled.Advance(kLateWordQuiet);
    ASSERT_TRUE(polled.Cycle());
    EXPECT_EQ(cPSensorSerial::GetTimeoutCount(0), 0u);
    ASSERT_TRUE(polled.Line().Sim().Control("silent on"));
    polled.TimeOut();
    polled.TimeOut();
    EXPECT_TRUE(sensor.IsFound());
    polled.TimeOut();
    EXPECT_FALSE(sensor.IsFound());
    polled.Advance(kPeriod);
    EXPECT_FALSE(sensor.IsReadingRequestDue());
    EXPECT_EQ(polled.Line().TakeDiagnostics(),
              (std::vector<std::string>{"Channel C timed out, times:0\n", "Channel C timed out, times:1\n",
                                        "Channel C timed out, times:0\n", "Channel C timed out, times:1\n",
                                        "Channel C unplugged!\n"}));
    // Unplugged: a virtual sensor, polled every 30 000 us once found again;
    // the count stays until a reading.
    EXPECT_STREQ(sensor.GetModel(), "VIRTUAL");
    EXPECT_EQ(sensor.GetReadingPeriod(), 30000u);
    EXPECT_EQ(sensor.GetModuleSpeed(), 7u);
    EXPECT_EQ(sensor.GetProtocol(), &polled.Line().Addressed());
    EXPECT_EQ(cPSensorSerial::GetTimeoutCount(0), 2u);
    const cSerialSensorLine::sMark mark = polled.Line().Mark();
    polled.Advance(kPeriod);
    EXPECT_FALSE(sensor.Poll());
    EXPECT_EQ(polled.Line().WrittenSince(mark), 0u);

    // The hot-plug probe: the identity request with a patient time-out.
    polled.StopClock();
    ASSERT_TRUE(polled.Line().Sim().Control("silent off"));
    EXPECT_TRUE(sensor.BeginHotPlugProbe());
    EXPECT_EQ(sensor.GetResponseTimeout(), 1000000u);
    EXPECT_TRUE(WaitUntil([&] { return polled.Line().Addressed().CharAvailable(); }));
    EXPECT_TRUE(sensor.EndHotPlugProbe());
    EXPECT_EQ(sensor.GetResponseTimeout(), 500000u);
    EXPECT_EQ(polled.Line().FramesSince(mark), tFrames{AddressedFrame("ID?")});
    polled.Line().Port().Purge();
    const sFindResult found = sensor.FindAtSpeeds(3, 3);
    EXPECT_TRUE(found.found);
    EXPECT_TRUE(sensor.Connect());
    EXPECT_EQ(sensor.GetReadingPeriod(), 30000u);

    // Found again, the module is read: the connect's own time-out is no
    // unanswered reading request.
    polled.StartClock();
    EXPECT_TRUE(sensor.IsFound());
    ASSERT_TRUE(polled.Cycle());
    EXPECT_EQ(cPSensorSerial::GetTimeoutCount(0), 0u);
    EXPECT_TRUE(polled.Line().TakeDiagnostics().empty());
}

// A load goes on the line's schedule: the reading requests go on at their
// time, the transfer's requests one in each slot between them (a reading
// falls due at once here), one request out at a time; the values are in
// doubt until read, and the save asked with the load follows its end.
TEST(PSensorSerialPoll, ALoadGoesOnTheLinesScheduleAndTheSaveAfterIt)
{
    cSerialSensorLine line(PollModule("addressed", kBarModule));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    EXPECT_FALSE(sensor.SendPendingOperations());
    ASSERT_TRUE(sensor.SetReadingPeriod(1));
    const cSerialSensorLine::sMark mark = line.Mark();
    sensor.RequestModuleLoad();
    sensor.RequestModuleSave();
    EXPECT_TRUE(sensor.IsLoadUnderWay());
    sensor.Poll();
    EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_ZERO));
    EXPECT_EQ(line.FramesSince(mark), tFrames{AddressedFrame("?")});
    // Until the save's SAVE, after its first value.
    const auto saved = [](const tFrames& frames) {
        const auto save = std::find(frames.begin(), frames.end(), AddressedFrame("DC 071524"));
        return std::find(save, frames.end(), AddressedFrame("SAVE")) != frames.end();
    };
    // The load reads every value, one request a free turn (some 10 s here
    // on an idle machine, four times that on two loaded cores).
    ASSERT_TRUE(WaitUntil(
        [&] {
            sensor.Poll();
            return saved(line.FramesSince(mark));
        },
        std::chrono::minutes(4)));
    EXPECT_FALSE(sensor.IsLoadUnderWay());
    EXPECT_TRUE(sensor.AreModuleValuesKnown());
    const tFrames frames = line.FramesSince(mark);
    const auto save = std::find(frames.begin(), frames.end(), AddressedFrame("DC 071524"));
    ASSERT_NE(save, frames.end());
    tFrames transfer;
    size_t inARow = 0;
    for (auto frame = frames.begin(); frame != save; ++frame) {
        inARow = *frame == AddressedFrame("?") ? 0 : inARow + 1;
        EXPECT_LE(inARow, 1u) << *frame;
        if (*frame != AddressedFrame("?"))
            transfer.push_back(*frame);
    }
    ASSERT_GE(transfer.size(), 3u);
    EXPECT_EQ(tFrames(transfer.begin(), transfer.begin() + 3),
              (tFrames{AddressedFrame("^|"), AddressedFrame("ID?"), AddressedFrame("U?")}));
    EXPECT_EQ(transfer.back(), AddressedFrame("M 3"));
    EXPECT_FALSE(sensor.SendPendingOperations());
}

TEST(PSensorSerialPoll, TheReadingPeriodRetimesTheGridFilters)
{
    cSerialSensorLine line(PollModule("addressed"));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 4; ++column) {
            ASSERT_TRUE(sensor.SetFilterCutoff(row, column, 0.5 + row + column));
            ASSERT_TRUE(sensor.SetFilterType(row, column, cFilter::EXPONENTIAL));
        }
    EXPECT_FALSE(sensor.SetReadingPeriod(0));
    EXPECT_EQ(sensor.GetReadingPeriod(), 32768u);
    EXPECT_EQ(sensor.GetFilterType(2, 3), cFilter::EXPONENTIAL);
    EXPECT_DOUBLE_EQ(sensor.GetFilterSamplePeriod(2, 3), 0.032768);

    EXPECT_TRUE(sensor.SetReadingPeriod(50000));
    EXPECT_EQ(sensor.GetReadingPeriod(), 50000u);
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 4; ++column) {
            EXPECT_EQ(sensor.GetFilterType(row, column), cFilter::BUTTERWORTH);
            EXPECT_DOUBLE_EQ(sensor.GetFilterSamplePeriod(row, column), 0.05);
            EXPECT_DOUBLE_EQ(sensor.GetFilterCutoff(row, column), 0.5 + row + column);
        }
}

} // namespace

// User calibration through the sensor manager on a simulated 0..10 bar
// module: what goes to the module and when it is saved, the refusals and
// their error records, the two-point windows, tare and the queries.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "command/command.h"
#include "communications/protocol.h"
#include "support/recording-bus.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "support/serial-sensor-line.h"
#include "support/silence-clock.h"
#include "utility/channels.h"
#include "utility/units.h"

using namespace SensorCommands;

namespace {

using tTexts = std::vector<std::string>;

tTexts AddressedTexts(std::initializer_list<std::string> commands)
{
    tTexts frames;
    for (const std::string& command : commands)
        frames.push_back(AddressedFrame(command));
    return frames;
}

// The neighbours the calibration commands ask: the command set of the
// requesting port (0 native, 1 SCPI), the calibration lock, the screens.
class cNeighbours {
public:
    cNeighbours()
    {
        SetCommandSet(0);
        SetCalibrationDisabled(false);
        m_bus.Answer(CMD_CALDISP, "");
        m_bus.Answer(CMD_APP_MEASURE_TARE, "");
    }
    void SetCommandSet(int number)
    {
        cResponse answer(true);
        answer.SetNumber(number);
        m_bus.Answer(QRY_CMDSET, answer);
    }
    void SetCalibrationDisabled(bool disabled) { m_bus.Answer(QRY_CALDISABLE, disabled ? "YES" : "NO"); }
    cRecordingBus& Bus() { return m_bus; }

private:
    cRecordingBus m_bus;
};

// A 0..10 bar module on A, started, reading the given value.
struct sTenBar {
    explicit sTenBar(double reading)
    {
        ok = bench.AddModule(kChannelA, cSensorBench::BarModule(10.0)) && bench.Start() &&
             SetReading(bench, kChannelA, reading);
        TakeErrors();
    }
    cPSensor* Sensor() { return bench.Manager(kChannelA).GetCurrentSensor(); }
    cSensorBench bench;
    bool ok = false;
};

// A query's value at full precision.
double Value(int id, int channel = kChannelA)
{
    return Send(id, SensorCommands::Query(channel)).GetDouble();
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10f", value);
    return text;
}

} // namespace

// A zero computed from the reading asks for one made under the zero in
// effect first: the writes are the frames but the reading requests.
TEST(SensorMgrCalibration, AZeroIsSavedInTheModuleWhenRemoteClearedOrAskedFor)
{
    sTenBar ten(0.05);
    ASSERT_TRUE(ten.ok);
    cModuleFrames module(ten.bench, kChannelA);
    struct {
        cModuleFrames& all;
        void Mark() { all.Mark(); }
        tTexts Since()
        {
            tTexts writes;
            for (const std::string& frame : all.Since())
                if (frame != AddressedFrame("?"))
                    writes.push_back(frame);
            return writes;
        }
    } frames{module};

    // From the screen: into the module (the model's mirror, then the zero),
    // unsaved; saved only through CMD_ZERO_AND_SAVE.
    const cResponse local = Send(CMD_ZERO, kChannelA, "0");
    EXPECT_TRUE(local.IsOk());
    EXPECT_EQ(local.GetDCode(), 24);
    EXPECT_NEAR(ten.Sensor()->GetZero(), -0.05, 1e-12);
    EXPECT_EQ(frames.Since(), AddressedTexts({"ZC -5.0000000e-02", "ZC -5.0000000e-02"}));
    frames.Mark();
    ASSERT_TRUE(Send(CMD_ZERO_AND_SAVE, kChannelA, "0.05").IsOk());
    EXPECT_EQ(frames.Since(), AddressedTexts({"ZC -5.0000000e-02", "ZC -5.0000000e-02", "ZC -5.0000000e-02", "SAVE"}));

    frames.Mark();
    ASSERT_TRUE(Send(CMD_ZERO, kChannelA, "0", kRemoteSource).IsOk());
    EXPECT_EQ(frames.Since(), AddressedTexts({"ZC -1.0000000e-01", "ZC -1.0000000e-01", "SAVE"}));
    frames.Mark();
    ASSERT_TRUE(Send(CMD_ZERO, kChannelA, "?").IsOk());
    EXPECT_EQ(ten.Sensor()->GetZero(), 0.0);
    EXPECT_EQ(frames.Since(), AddressedTexts({"ZC 0.0000000e+00", "ZC 0.0000000e+00", "SAVE"}));

    // A target beyond 1 % of the span from the reading changes nothing.
    frames.Mark();
    EXPECT_FALSE(Send(CMD_ZERO, kChannelA, "0.2").IsOk());
    EXPECT_TRUE(frames.Since().empty());

    // Emulated gauge: the zero becomes the instrument's one-point offset.
    ten.bench.Manager(kChannelBarometric).SetBarometerValid(true);
    ASSERT_TRUE(Send(CMD_GAUGE, kChannelA).IsOk());
    const double gauge = ten.Sensor()->GetReading();
    frames.Mark();
    ASSERT_TRUE(Send(CMD_ZERO_AND_SAVE, kChannelA, Number(gauge + 0.05)).IsOk());
    EXPECT_NEAR(ten.Sensor()->GetOnePointOffset(), 0.05, 1e-9);
    EXPECT_EQ(ten.Sensor()->GetZero(), 0.0);
    EXPECT_TRUE(frames.Since().empty());
    EXPECT_NEAR(Value(QRY_ZERO), 0.05, 1e-9);
    EXPECT_EQ(Value(QRY_MSZERO), 0.0);
}

TEST(SensorMgrCalibration, ANativePortIsHeldByTheLockAndTheTareOthersSwitchTheTareOff)
{
    sTenBar ten(0.05);
    ASSERT_TRUE(ten.ok);
    cNeighbours neighbours;
    cModuleFrames frames(ten.bench, kChannelA);

    neighbours.SetCalibrationDisabled(true);
    for (int id : {CMD_ZERO, CMD_SPAN}) {
        const cResponse refused = Send(id, kChannelA, "0", kRemoteSource);
        EXPECT_TRUE(refused.IsOk());
        EXPECT_EQ(refused.GetRawText(), "");
    }
    EXPECT_EQ(TakeErrors(), (tTexts{"15 0 COMMAND ERROR: ZERO. SEE CALDISABLE (lock)",
                                    "15 0 COMMAND ERROR: SPAN. SEE CALDISABLE (lock)"}));
    // The screen is not held by the lock.
    ASSERT_TRUE(Send(CMD_ZERO, kChannelA, "0.05").IsOk());

    neighbours.SetCalibrationDisabled(false);
    ASSERT_TRUE(Send(CMD_TARE, kChannelA, "ON").IsOk());
    ASSERT_EQ(Send(QRY_TARE_EN, kChannelA).GetRawText(), "YES\r\n");
    frames.Mark();
    EXPECT_TRUE(Send(CMD_ZERO, kChannelA, "0", kRemoteSource).IsOk());
    EXPECT_EQ(TakeErrors(), (tTexts{"15 0 COMMAND ERROR: ZERO. TURN TARE OFF"}));
    EXPECT_TRUE(frames.Since().empty());

    // A SCPI port: the tare goes off and the zero is done.
    neighbours.SetCommandSet(1);
    ASSERT_TRUE(Send(CMD_ZERO, kChannelA, "0", kRemoteSource).IsOk());
    EXPECT_EQ(Send(QRY_TARE_EN, kChannelA).GetRawText(), "NO\r\n");
    EXPECT_EQ(frames.Since(), AddressedTexts({"ZC -5.0000000e-02", "ZC -5.0000000e-02", "SAVE"}));
    EXPECT_TRUE(TakeErrors().empty());
}

// A span at a reading: the answer per source and the error record.
struct sSpan {
    const char* label;
    double reading;
    const char* target;
    int source;
    bool ok;
    const char* error;
};

std::ostream& operator<<(std::ostream& out, const sSpan& c) { return out << c.label; }

class SensorMgrSpan : public ::testing::TestWithParam<sSpan> {};

TEST_P(SensorMgrSpan, NeedsHalfTheRangeAndAFactorWithinOnePercent)
{
    const sSpan& c = GetParam();
    sTenBar ten(c.reading);
    ASSERT_TRUE(ten.ok);
    cModuleFrames frames(ten.bench, kChannelA);
    const cResponse response = Send(CMD_SPAN, kChannelA, c.target, c.source);
    EXPECT_EQ(response.IsOk(), c.ok);
    EXPECT_EQ(TakeErrors(), c.error[0] ? tTexts{c.error} : tTexts{});
    if (c.error[0]) {
        EXPECT_EQ(ten.Sensor()->GetSpan(), 1.0);
        EXPECT_TRUE(frames.Since().empty());
    } else {
        EXPECT_EQ(response.GetDCode(), 24);
        EXPECT_EQ(frames.Since(), AddressedTexts({"SC 1.0040000e+00", "SC 1.0040000e+00", "SAVE"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, SensorMgrSpan,
    ::testing::Values(
        sSpan{"at_half_the_range", 5.0, "5.02", SOURCE_LOCAL, true, ""},
        sSpan{"low_local", 4.99, "5.0", SOURCE_LOCAL, false, "8 0 CAL ERROR: PRESSURE TOO LOW"},
        sSpan{"low_remote", 4.99, "5.0", kRemoteSource, true, "15 0 COMMAND ERROR: SPAN. PRESSURE TOO LOW"},
        sSpan{"factor_local", 5.0, "5.1", SOURCE_LOCAL, false, "8 0 CAL ERROR: SPAN OUT OF RANGE"},
        sSpan{"factor_remote", 5.0, "4.9", kRemoteSource, true, "15 0 COMMAND ERROR: SPAN OUT OF RANGE"}),
    [](const ::testing::TestParamInfo<sSpan>& info) { return info.param.label; });

// A write the module does not take, through the commands: the module's own
// record is the one error, a host is answered ok (it reads the record), a
// screen or sequence not ok with the record's code, and what the sensor
// holds is what it held, as the module does. Taken again once the module
// takes writes.
TEST(SensorMgrCalibration, AWriteTheModuleDidNotTakeIsToldByItsRecordAndUndone)
{
    sTenBar ten(6.0);
    ASSERT_TRUE(ten.ok);
    cNeighbours neighbours;
    cPSensor* sensor = ten.Sensor();
    cModuleSim& sim = ten.bench.Sim(kChannelA);
    const auto framesWritten = [sensor] { return sensor->GetProtocol()->GetFramesWritten(); };
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", value);
        return std::string(text);
    };
    const auto zeroAndSpan = [&](cPSensor& s) { return number(s.GetZero()) + " " + number(s.GetSpan()); };
    const auto withLinearity = [&](cPSensor& s) {
        return zeroAndSpan(s) + " " + number(s.GetLinearitySegment(10)) + (s.IsLinearityEnabled() ? " on" : " off");
    };
    // Nothing at a default: a zero, a span, the instrument's linearity on
    // (an identity table: the module's own table is all zeros).
    const auto seed = [&] {
        return Send(CMD_ZEROA, kChannelA, "0.03").IsOk() && Send(CMD_SPANA, kChannelA, "1.002").IsOk() &&
               sensor->SetDefaultLinearity() && sensor->SetLinearityEnabled(true);
    };
    const struct {
        const char* label;
        int id;
        const char* param;
        int source;
        const char* record;
        std::function<std::string(cPSensor&)> held;
    } roads[] = {
        {"screen zero", CMD_ZERO, "6.02", SOURCE_LOCAL, "zero", zeroAndSpan},
        {"host zero", CMD_ZERO, "6.02", kRemoteSource, "zero", zeroAndSpan},
        {"host zero cleared", CMD_ZERO, "?", kRemoteSource, "zero", zeroAndSpan},
        {"host zero set", CMD_ZEROA, "0.05", kRemoteSource, "zero", zeroAndSpan},
        {"host span", CMD_SPAN, "6.03", kRemoteSource, "span", zeroAndSpan},
        {"host span reset", CMD_SPAN, "?", kRemoteSource, "span", zeroAndSpan},
        {"host span set", CMD_SPANA, "1.005", kRemoteSource, "span", zeroAndSpan},
        {"screen two-point fit", CMD_2PT, "0,0.01,10,10.02", SOURCE_LOCAL, "two-point calibration", zeroAndSpan},
        {"screen restore", CMD_CALRESET, "", SOURCE_LOCAL, "user calibration reset", zeroAndSpan},
        {"host save", CMD_SAVE_CAL, "", kRemoteSource, "user calibration", zeroAndSpan},
        {"screen interval", CMD_CAL_INTERVAL, "123", SOURCE_LOCAL, "user calibration",
         [&](cPSensor& s) { return number(s.GetCalibrationInterval()); }},
        {"host date", CMD_DOC, "12/24/2025", kRemoteSource, "calibration date",
         [](cPSensor& s) { return std::string(s.GetDateOfCalibration()); }},
        {"screen certificate", CMD_CERTIFICATE, "NEWCERT", SOURCE_LOCAL, "certificate",
         [](cPSensor& s) { return std::string(s.GetCertificate()); }},
        {"host factory zero", CMD_MZEROA, "0.01", kRemoteSource, "factory zero",
         [&](cPSensor& s) { return number(s.GetFactoryZero()); }},
        {"host linearity save", CMD_SAVE_LINEARITY, "", kRemoteSource, "linearity",
         [](cPSensor& s) { return std::string(s.IsLinearityEnabled() ? "on" : "off"); }},
        {"screen linearity clear", CMD_LINEARITY_SET_DEFAULT, "", SOURCE_LOCAL, "default linearity", withLinearity},
        {"screen linearity restore", CMD_LINEARITY_RESTORE_FACTORY, "", SOURCE_LOCAL, "factory linearity load",
         withLinearity},
        {"host factory linearity transfer", CMD_TRANSFER_FACTORY_TO_LINEARITY, "", kRemoteSource,
         "factory linearity transfer", withLinearity},
        // Values the module keeps in step, from its maintenance commands.
        {"host ZDC", CMD_MSZDC, "0.5", kRemoteSource, "ZDC", [&](cPSensor& s) { return number(s.GetZdc()); }},
        {"host output code", CMD_MSOC, "7", kRemoteSource, "output code",
         [&](cPSensor& s) { return number(s.GetOutputCode()); }},
        {"host analog range minimum", CMD_MSANARNGMIN, "1", kRemoteSource, "analog range minimum",
         [&](cPSensor& s) { return number(s.GetAnalogRangeMin()); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.label);
        ASSERT_TRUE(seed());
        TakeErrors();
        const std::string before = road.held(*sensor);
        cResponse answer;
        {
            // An addressed module refuses without a word; what it holds it
            // answers.
            const cSilenceClock silence(SetsGoUnanswered(*sensor));
            ASSERT_TRUE(sim.Control("refuse Invalid Data"));
            answer = Send(road.id, kChannelA, road.param, road.source);
        }
        ASSERT_TRUE(sim.Control("refuse off"));
        const bool remote = road.source == kRemoteSource;
        EXPECT_EQ(answer.IsOk(), remote);
        EXPECT_EQ(answer.GetErrorCode(), remote ? 0 : ERR_COMMUNICATION);
        EXPECT_EQ(TakeErrors(), tTexts{std::string("4 0 Module write failed: ") + road.record});
        EXPECT_EQ(road.held(*sensor), before);

        EXPECT_TRUE(Send(road.id, kChannelA, road.param, road.source).IsOk());
        EXPECT_EQ(TakeErrors(), tTexts{});
    }

    // A zero the module took and whose SAVE it left unanswered: the zero
    // stays, as the module holds it, and the screen's zero is no zero done
    // but one in effect, not saved.
    ASSERT_TRUE(seed());
    const double zero = sensor->GetZero() + 6.02 - sensor->GetReading();
    cModuleFrames frames(ten.bench, kChannelA);
    cResponse saved;
    {
        // A reading under the seeded calibration, the mirror, the screen's
        // zero and the zero again before its SAVE.
        const cSilenceClock silence(framesWritten, 4);
        ASSERT_TRUE(sim.Control("keyword-reply SAVE silent"));
        saved = Send(CMD_ZERO_AND_SAVE, kChannelA, "6.02");
    }
    ASSERT_TRUE(sim.Control("keyword-reply SAVE off"));
    EXPECT_FALSE(saved.IsOk());
    EXPECT_EQ(saved.GetErrorCode(), ERR_COMMUNICATION);
    EXPECT_EQ(saved.GetNumber(), MODULE_WRITE_NOT_SAVED);
    EXPECT_EQ(TakeErrors(), tTexts{"4 0 Module write not saved: zero"});
    EXPECT_NEAR(sensor->GetZero(), zero, 1e-12);
    EXPECT_EQ(frames.Since().back(), AddressedFrame("SAVE"));
}

// A module that never takes the unlock: the saves and the reset say so. Its
// start read nothing either, so nothing of it is known: not answering.
TEST(SensorMgrCalibration, TheSavesAnswerNotOkWithoutTheUnlock)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(10.0)));
    ASSERT_TRUE(bench.Sim(kChannelA).Control("keyword-reply ^| silent"));
    ASSERT_TRUE(bench.Start());
    cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    sensor->GetProtocol()->SetResponseTimeout(200000);
    TakeErrors();
    cModuleFrames frames(bench, kChannelA);

    for (int id : {CMD_CALRESET, CMD_SAVE_CAL, CMD_SAVE_FACTORY})
        EXPECT_FALSE(Send(id, kChannelA).IsOk()) << cCommand::GetName(id);
    EXPECT_EQ(frames.Since(), AddressedTexts({"^|", "^|", "^|"}));
    EXPECT_EQ(TakeErrors(), (tTexts{"4 0 Module not answering: user calibration reset",
                                    "4 0 Module not answering: user calibration",
                                    "4 0 Module not answering: factory calibration"}));
}

TEST(SensorMgrCalibration, TwoPointEntriesStayInTheirWindowsTheQueriesLessTheZero)
{
    sTenBar ten(0.0);
    ASSERT_TRUE(ten.ok);
    ASSERT_TRUE(Send(CMD_ZEROA, kChannelA, "0.02").IsOk());
    const struct {
        int id;
        const char* value;
        bool ok;
    } entries[] = {
        {CMD_LOW_POINT_REFERENCE, "5.000005", true},  // half the range, plus a millionth of the span
        {CMD_LOW_POINT_REFERENCE, "5.00002", false},
        {CMD_LOW_POINT_REFERENCE, "-0.10002", false},
        {CMD_LOW_POINT_READING, "5.1500102", true},  // 1 % of the reference, 1 % of the span
        {CMD_LOW_POINT_READING, "4.8499498", false},
        {CMD_HIGH_POINT_REFERENCE, "4.999991", true},
        {CMD_HIGH_POINT_REFERENCE, "10.10002", false},
        {CMD_HIGH_POINT_READING, "5.1499", true},
    };
    for (const auto& e : entries) {
        const cResponse response = Send(e.id, kChannelA, e.value);
        EXPECT_EQ(response.IsOk(), e.ok) << cCommand::GetName(e.id) << " " << e.value;
        EXPECT_EQ(response.GetDCode(), e.ok ? 24 : 0) << cCommand::GetName(e.id) << " " << e.value;
    }
    EXPECT_NEAR(Value(QRY_LOW_POINT_REFERENCE), 5.000005, 1e-9);
    EXPECT_NEAR(Value(QRY_LOW_POINT_READING), 5.1500102, 1e-9);
    EXPECT_NEAR(Value(QRY_HIGH_POINT_REFERENCE), 4.999991, 1e-9);

    EXPECT_NEAR(Value(QRY_MIN_LOW_POINT_ADJ), -0.12, 1e-9);
    EXPECT_NEAR(Value(QRY_MAX_LOW_POINT_ADJ), 4.98, 1e-9);
    EXPECT_NEAR(Value(QRY_MIN_HIGH_POINT_ADJ), 4.98, 1e-9);
    EXPECT_NEAR(Value(QRY_MAX_HIGH_POINT_ADJ), 10.08, 1e-9);
    EXPECT_NEAR(Value(QRY_MIN_ZERO_ADJ), -0.1, 1e-9);
    EXPECT_NEAR(Value(QRY_MAX_ZERO_PRESS), 0.1, 1e-9);
    EXPECT_NEAR(Value(QRY_MAX_SPAN_ADJ), 1.01, 1e-9);
}

TEST(SensorMgrCalibration, OnePointAndTwoPointAdjustTheUserCalibration)
{
    sTenBar ten(1.0);
    ASSERT_TRUE(ten.ok);
    cModuleFrames frames(ten.bench, kChannelA);

    // True value and reading in psi; a parameter without its reading is refused.
    cMessage onePoint;
    onePoint.SetChannel(kChannelA);
    onePoint.SetUnitsFrom(static_cast<int>(UNIT_PSI));
    onePoint.SetUnitsTo(static_cast<int>(UNIT_BASE));
    onePoint.SetParam("1.0");
    EXPECT_FALSE(cCommand::Instance()->Execute(CMD_1PT, onePoint)->IsOk());
    onePoint.SetParam("1.5,0.5");
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_1PT, onePoint)->IsOk());
    const double psi = ConvertUnits(kChannelA, UNIT_PSI, UNIT_BAR, 1.0);
    EXPECT_NEAR(ten.Sensor()->GetZero(), psi, 1e-12);
    const tTexts sent = frames.Since();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), AddressedFrame("SAVE"));

    // Two points in the unit of display 0: the fit into the module, zero
    // then span, unsaved (a refused fit sends nothing); saved by CMD_SAVE_CAL.
    ASSERT_TRUE(Send(CMD_UNITS, kChannelA, "MBAR").IsOk());
    frames.Mark();
    ASSERT_TRUE(Send(CMD_2PT, kChannelA, "0,1,10000,10021").IsOk());
    EXPECT_FALSE(Send(CMD_2PT, kChannelA, "0,1,10000,10500").IsOk());
    const double gain = 10.0 / 10.02;
    char fit[2][32];
    std::snprintf(fit[0], sizeof fit[0], "ZC %.7e", psi * gain - gain * 0.001);
    std::snprintf(fit[1], sizeof fit[1], "SC %.7e", gain);
    EXPECT_EQ(frames.Since(), AddressedTexts({fit[0], fit[1]}));
    EXPECT_NEAR(ten.Sensor()->GetSpan(), gain, 1e-12);
    frames.Mark();
    ASSERT_TRUE(Send(CMD_SAVE_CAL, kChannelA).IsOk());
    EXPECT_EQ(frames.Since().back(), AddressedFrame("SAVE"));

    ASSERT_TRUE(Send(CMD_CALRESET, kChannelA).IsOk());
    EXPECT_EQ(ten.Sensor()->GetZero(), 0.0);
    EXPECT_EQ(ten.Sensor()->GetSpan(), 1.0);
}

TEST(SensorMgrCalibration, TareOnTheChannelsButNotOnTheBarometer)
{
    sTenBar ten(2.0);
    ASSERT_TRUE(ten.ok);
    cNeighbours neighbours;

    for (int id : {CMD_TARE, CMD_TARE_VALUE}) {
        const cResponse refused = Send(id, kChannelBarometric, "ON");
        EXPECT_FALSE(refused.IsOk());
        EXPECT_EQ(refused.GetDCode(), 24);
    }
    EXPECT_FALSE(ten.bench.Manager(kChannelBarometric).GetCurrentSensor()->IsTareEnabled());
    EXPECT_TRUE(neighbours.Bus().Calls().empty());

    ASSERT_TRUE(Send(CMD_TARE_VALUE, kChannelA, "ON").IsOk());
    EXPECT_TRUE(ten.Sensor()->IsTareEnabled());
    EXPECT_DOUBLE_EQ(ten.Sensor()->GetTareValue(), -2.0);
    EXPECT_NEAR(Value(QRY_TARE), -2.0, 1e-9);
    ASSERT_EQ(neighbours.Bus().Ids(), (std::vector<int>{CMD_CALDISP, CMD_APP_MEASURE_TARE}));
    EXPECT_EQ(neighbours.Bus().Calls()[0].GetParam(), "TARE");
    EXPECT_EQ(neighbours.Bus().Calls()[1].GetParam(), "TRUE");

    // Off, then the stored tare (cleared by the off) on again.
    ASSERT_TRUE(Send(CMD_TARE_EN, kChannelA, "OFF").IsOk());
    EXPECT_FALSE(ten.Sensor()->IsTareEnabled());
    EXPECT_EQ(neighbours.Bus().Calls().back().GetParam(), "FALSE");
    ASSERT_TRUE(SetReading(ten.bench, kChannelA, 3.0));
    ASSERT_TRUE(Send(CMD_TARE_EN, kChannelA, "ON").IsOk());
    EXPECT_TRUE(ten.Sensor()->IsTareEnabled());
}

TEST(SensorMgrCalibration, SendsAndLocksWithoutAModule)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.Start());
    for (int channel : {kChannelB, kChannelComputed})
        for (int id : {CMD_SENDZERO, CMD_SENDSPAN})
            EXPECT_TRUE(Send(id, channel).IsOk()) << cCommand::GetName(id) << " " << channel;
    // The computed channel's plain sensor: user saves succeed, a factory save needs a module.
    for (int id : {CMD_SAVE_CAL, CMD_CALRESET})
        EXPECT_TRUE(Send(id, kChannelComputed).IsOk()) << cCommand::GetName(id);
    EXPECT_FALSE(Send(CMD_SAVE_FACTORY, kChannelComputed).IsOk());

    ASSERT_TRUE(Send(CMD_BAROCALDISABLE, kChannelBarometric, "YES").IsOk());
    EXPECT_EQ(Send(QRY_BAROCALDISABLE, kChannelBarometric).GetRawText(), "YES\r\n");
    ASSERT_TRUE(Send(CMD_ONEPTEN, kChannelComputed, "ON").IsOk());
    EXPECT_EQ(Send(QRY_ONEPTEN, kChannelComputed).GetRawText(), "YES\r\n");
}

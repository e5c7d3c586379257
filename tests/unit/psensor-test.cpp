/*
 * Checks a pressure sensor class without hardware: readings are written straight into the sensor,
 * and results come back through its getters, the error queue, the log queue and the shared beep
 * and flag state. The base fixture builds a board, clears pending errors and restores the default
 * units before a test, then deletes the option and power-on singletons after it. A test that needs
 * an option installs it first, because a newly built sensor already shows its effect. The derived
 * fixture adds a sensor with a regular eleven-point linearity table, which the tests bend before
 * they run the calculation. Pressures are in bar unless a test switches a display to another unit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "communications/comm.h"
#include "communications/protocol.h"
#include "modules/psensor.h"
#include "support/board-root.h"
#include "utility/error.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/system-call.h"
#include "utility/units.h"

namespace {

// A sensor whose reading a test can place, as the pipeline would.
class cTestSensor : public cPSensor {
public:
    using cPSensor::cPSensor;
    // Writes the protected member directly, so a test gets a reading without a poll or a protocol.
    // Calibration calls that work from the current reading, such as Zero and Span, then have a
    // known input.
    void PlaceReading(double bar) { m_pressure.reading = bar; }
};

// Records the slots that a reset must go through.
class cRecordingSensor : public cTestSensor {
public:
    // Notes the call and passes it on, so the sensor still behaves as the base class does. Virtual
    // calls made while the base constructor runs do not reach this override, so the lists hold
    // only calls made after construction.
    bool SetReadingPeriod(uint32_t microseconds) override
    {
        periods.push_back(microseconds);
        return cPSensor::SetReadingPeriod(microseconds);
    }
    bool SetModuleSpeed(uint32_t index) override
    {
        speeds.push_back(index);
        return cPSensor::SetModuleSpeed(index);
    }
    std::vector<uint32_t> periods;
    std::vector<uint32_t> speeds;
};

// Shared state such as options, errors and units outlives a single sensor, so it is put back
// around the tests here instead of in their bodies.
class PSensorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The option store reports the missing card once; start clean after it.
        cOption::GetInstance();
        cError::ClearAll();
        // Some tests switch a display to mbar through a free function, not through the sensor.
        // Without this reset that unit would carry over into the next test and change its decimal
        // places and limits.
        InitUnitsDefaults();
    }
    void TearDown() override
    {
        // Deleting the store drops the options a test installed, so the next SetUp starts with a
        // new one and a plain sensor is plain again.
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
    }

    // Call it before building the sensor when the constructor's result depends on the option, as
    // the metric and beeper tests do.
    static void Install(int option) { cOption::GetInstance()->Set(option); }

    // The oldest pending error record.
    static cErrorRecord OldestError()
    {
        // EXPECT_TRUE does not stop the caller, so callers first assert that the error count is 1;
        // otherwise the record returned here could be meaningless.
        cError reader;
        EXPECT_TRUE(reader.Peek());
        return reader.Current();
    }

    // A 0..10 bar sensor with the given reading.
    static void MakeTenBar(cTestSensor& sensor, double reading = 0.0)
    {
        // A 10 bar span keeps the limits easy to work out: 1 % is 0.1 bar, 5 % is 0.5 bar and 0.05
        // % is 0.005 bar.
        sensor.SetRangeMin(0.0);
        sensor.SetRangeMax(10.0);
        sensor.PlaceReading(reading);
    }

    // As a fixture member it is built before SetUp creates the option store and destroyed after
    // TearDown has deleted the singletons.
    cBoardRoot board;
};

// ---------------------------------------------------------------------------
// Defaults and the base results of the slots

TEST_F(PSensorTest, DefaultSensorIsTheVirtualSensor)
{
    cTestSensor sensor;
    EXPECT_STREQ(sensor.GetManufacturer(), "ZENTAR");
    EXPECT_STREQ(sensor.GetModel(), "VIRTUAL");
    EXPECT_STREQ(sensor.GetSerialNumber(), "00000000");
    // The two calibration dates are separate texts in separate formats, one with slashes and one
    // with digits only.
    EXPECT_STREQ(sensor.GetCalibrationDate(), "07/14/00");
    EXPECT_STREQ(sensor.GetDateOfCalibration(), "071400");
    EXPECT_EQ(sensor.GetCalibrationInterval(), 365);
    EXPECT_STREQ(sensor.GetIdentityText(), "?");
    EXPECT_EQ(sensor.GetRangeMin(), 0.0);
    EXPECT_EQ(sensor.GetRangeMax(), 1.0);
    EXPECT_EQ(sensor.GetSpan(), 1.0);
    EXPECT_EQ(sensor.GetTurndownPercent(), 100.0);
    EXPECT_EQ(sensor.GetResolution(), 6);
    // 1.01325 bar is one standard atmosphere, so a sensor that has never been polled reads ambient
    // pressure and not 0.
    EXPECT_EQ(sensor.GetReading(), 1.01325);
    EXPECT_EQ(sensor.GetModuleSeries(), 0);
    EXPECT_EQ(sensor.GetReadingPeriod(), 30000u);
    EXPECT_EQ(sensor.GetModuleSpeed(), 7u);
    EXPECT_EQ(sensor.GetChannel(), 0u);
}

TEST_F(PSensorTest, MetricOptionMakesTheStandardAtmosphereOneBar)
{
    // The option goes in before the sensor is built, because the first reading and the barometric
    // reference must be 1.0 without any further call.
    Install(OPTION_METRIC);
    cTestSensor sensor;
    EXPECT_EQ(sensor.GetStandardAtmosphere(), 1.0);
    EXPECT_EQ(sensor.GetReading(), 1.0);
    EXPECT_EQ(sensor.GetBarometricReference(), 1.0);
}

TEST_F(PSensorTest, BaseSlotsAnswerAsAnEmptyChannel)
{
    cTestSensor sensor;
    cPSensor& base = sensor;
    struct sCase {
        const char* slot;
        std::function<bool()> call;
        bool expected;
    };
    // The lambdas run in the loop below, not while the table is built, and they share one sensor
    // in table order. The value 2.5 that the SetAnalogCoefficient(4) case stores is read back
    // after the loop; index 5 is refused.
    const sCase cases[] = {
        {"SetProtocolType", [&] { return base.SetProtocolType(0); }, true},
        {"Identify", [&] { return base.Identify(); }, true},
        {"IsFound", [&] { return base.IsFound(); }, true},
        {"Connect", [&] { return base.Connect(); }, false},
        {"Disconnect", [&] { return base.Disconnect(); }, false},
        {"EndTransaction", [&] { return base.EndTransaction(); }, false},
        {"ClearRangeFlags", [&] { return base.ClearRangeFlags(); }, true},
        {"Poll", [&] { return base.Poll(); }, false},
        {"BeginHotPlugProbe", [&] { return base.BeginHotPlugProbe(); }, false},
        {"EndHotPlugProbe", [&] { return base.EndHotPlugProbe(); }, false},
        {"TransferData", [&] { return base.TransferData(); }, false},
        {"SaveToModule", [&] { return base.SaveToModule(); }, false},
        {"LoadFromModule", [&] { return base.LoadFromModule(); }, false},
        {"SaveAllToModule", [&] { return base.SaveAllToModule(); }, false},
        {"WriteFactoryZero", [&] { return base.WriteFactoryZero(); }, false},
        {"WriteFactorySpan", [&] { return base.WriteFactorySpan(); }, false},
        {"WriteZero", [&] { return base.WriteZero(); }, true},
        {"WriteZeroAndSave", [&] { return base.WriteZeroAndSave(); }, true},
        {"WriteSpan", [&] { return base.WriteSpan(); }, true},
        {"WriteSpanAndSave", [&] { return base.WriteSpanAndSave(); }, true},
        {"WriteCalibrationDate", [&] { return base.WriteCalibrationDate(); }, false},
        {"WriteCertificate", [&] { return base.WriteCertificate(); }, false},
        {"WriteFactoryCalibration", [&] { return base.WriteFactoryCalibration(); }, false},
        {"WriteUserCalibration", [&] { return base.WriteUserCalibration(); }, true},
        {"WriteLinearity", [&] { return base.WriteLinearity(); }, true},
        {"WriteFactoryLinearity", [&] { return base.WriteFactoryLinearity(); }, true},
        {"ResetUserCalibration", [&] { return base.ResetUserCalibration(); }, true},
        {"LoadFactoryLinearity", [&] { return base.LoadFactoryLinearity(); }, true},
        {"WriteDefaultLinearity", [&] { return base.WriteDefaultLinearity(); }, true},
        {"SetSharedModuleWord", [&] { return base.SetSharedModuleWord(3); }, false},
        {"HasModuleLinearity", [&] { return base.HasModuleLinearity(); }, false},
        {"HasModuleUncertainty", [&] { return base.HasModuleUncertainty(); }, true},
        {"SupportsCertificate", [&] { return base.SupportsCertificate(); }, false},
        {"SupportsCalibrationInterval", [&] { return base.SupportsCalibrationInterval(); }, false},
        {"SetAnalogCoefficient(4)", [&] { return base.SetAnalogCoefficient(4, 2.5); }, true},
        {"SetAnalogCoefficient(5)", [&] { return base.SetAnalogCoefficient(5, 2.5); }, false},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.slot;
    EXPECT_EQ(base.GetModuleUncertainty(), 0.0);
    EXPECT_EQ(base.GetSharedModuleWord(), 0);
    EXPECT_EQ(base.GetResponseTimeout(), 0u);
    EXPECT_EQ(sensor.GetAnalogCoefficient(4), 2.5);
    // With 4 passed in, the result holds protocol 0 and speed index 3, one less than 4, although
    // nothing was found. A caller must therefore test the found field, as the other two look like
    // a real hit.
    const sFindResult found = base.FindAtSpeeds(0, 4);
    EXPECT_EQ(found.protocolType, 0u);
    EXPECT_EQ(found.speedIndex, 3u);
    EXPECT_FALSE(found.found);
}

TEST_F(PSensorTest, ProtocolOfAPlainSensorIsOneIdleProtocol)
{
    cTestSensor sensor;
    cTestSensor computed(4, 'E');
    // Sends the log to a queue that the test can read. The clear that follows drops older lines,
    // so the size checked later counts only what GetProtocol writes.
    sensor.GetLog().SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    cLog::QueueClear();
    cProtocol* protocol = sensor.GetProtocol();
    ASSERT_NE(protocol, nullptr);
    // Two sensors on different channels get the same object, so a plain sensor does not own its
    // protocol.
    EXPECT_EQ(computed.GetProtocol(), protocol);
    EXPECT_FALSE(protocol->GetComm()->IsConnected());
    // GetProtocol has been called on both sensors by now, and exactly one line may be queued. The
    // assert also guards the front and pop calls below against an empty queue.
    ASSERT_EQ(cLog::QueueSize(), 1u);
    EXPECT_EQ(cLog::QueueFrontSource(), "psensor");
    EXPECT_NE(cLog::QueuePopLine().find("cPSensor::GetProtocol: shouldn't be here."), std::string::npos);
}

TEST_F(PSensorTest, NewReadingFlagsAreSharedPerChannel)
{
    cTestSensor first(1, 'B');
    cTestSensor second(1, 'B');
    EXPECT_FALSE(second.IsNewReading());
    // The flag is set through the class for channel 1, not through an object, so both sensors on
    // that channel must see it.
    cPSensor::SetNewReadingFlag(1, 0, true);
    EXPECT_TRUE(first.IsNewReading());
    EXPECT_TRUE(second.IsNewReading());  // read, left set
    EXPECT_TRUE(second.IsNewReading());
    cPSensor::MarkNewReadingForAveraging(2, 0);
    // Taking the flag clears it, unlike IsNewReading, so one reading is averaged once: the first
    // take gives true and the second false.
    EXPECT_TRUE(cPSensor::TakeNewReadingFlag(2, 0));
    EXPECT_FALSE(cPSensor::TakeNewReadingFlag(2, 0));
    EXPECT_FALSE(cPSensor::TakeNewReadingFlag(7, 0));  // no such slot
}

// The start-up's wait for a first reading also waits on the computed
// channel, which no line wakes: its time passes asleep, not in a spin of
// polls that holds a core for the whole wait.
TEST_F(PSensorTest, ASensorWithoutALineSleepsTheWaitItIsGiven)
{
    cTestSensor computed(4, 'E');
    const auto start = std::chrono::steady_clock::now();
    // The wait is given in microseconds: 20000 is the 20 ms checked below. Only a lower bound is
    // tested, as a sleep may run longer on a busy machine.
    computed.AwaitWork(20000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST_F(PSensorTest, ResetRestoresTheModelAndKeepsWhatItShould)
{
    // A plain sensor refuses resolution 7, so the option is needed for the setting of 7 that must
    // survive the reset.
    Install(OPTION_HIGHRES);
    cRecordingSensor sensor;

    sensor.SetChannel(2);
    sensor.SetManufacturer("OTHER");
    sensor.SetRangeMax(10.0);
    // This text also switches the turndown on at 30 %, which gives the reset something to undo:
    // the turndown must be off and back at 100 % afterwards.
    sensor.SetAccuracyString("0.01 % QV 30");
    sensor.SetTareValue(0.4);
    sensor.SetAltitudeTareTarget(120.0);
    sensor.SetResolution(7);
    sensor.SetFilterPercent(0, 0, 40.0);
    sensor.SetLinearitySlope(3, 1.2);
    sensor.SetProtocolType(1);
    sensor.PlaceReading(4.0);
    // Marks the flag on all channels, although the sensor sits on channel 2. The matching loop
    // after the reset shows that resetting one sensor clears the averaging flags of the others as
    // well.
    for (unsigned channel = 0; channel < kChannelCount; ++channel)
        cPSensor::MarkNewReadingForAveraging(channel, 0);
    cPSensor::SetNewReadingFlag(2, 0, true);
    SetBeepEnabled(false);

    sensor.ResetToDefaults();

    // A single entry shows that the reset goes through the virtual method exactly once, so a
    // derived sensor can pass the default period on to its module.
    EXPECT_EQ(sensor.periods, std::vector<uint32_t>{30000});
    EXPECT_EQ(sensor.speeds, std::vector<uint32_t>{7});
    EXPECT_STREQ(sensor.GetManufacturer(), "ZENTAR");
    EXPECT_EQ(sensor.GetRangeMax(), 1.0);
    EXPECT_FALSE(sensor.IsTurndownEnabled());
    EXPECT_EQ(sensor.GetTurndownPercent(), 100.0);
    EXPECT_FALSE(sensor.IsTareEnabled());
    EXPECT_EQ(sensor.GetTareValue(), 0.0);
    EXPECT_EQ(sensor.GetLinearitySlope(3), 1.0);
    EXPECT_EQ(sensor.GetProtocolType(), 0);
    EXPECT_EQ(sensor.GetReading(), 1.01325);
    for (unsigned channel = 0; channel < kChannelCount; ++channel)
        EXPECT_FALSE(cPSensor::TakeNewReadingFlag(channel, 0)) << channel;
    EXPECT_FALSE(sensor.IsNewReading());
    EXPECT_FALSE(IsBeepEnabled());  // option 65 not installed

    // Kept: channel, resolution, filters, altitude tare.
    EXPECT_EQ(sensor.GetChannel(), 2u);
    EXPECT_EQ(sensor.GetResolution(), 7);
    EXPECT_EQ(sensor.GetFilterPercent(0, 0), 40.0);
    EXPECT_TRUE(sensor.IsAltitudeTareEnabled());
    // The target of 120 is kept with its sign turned, the same way SetTareTarget stores 0.5 as
    // -0.5 while the tare is off.
    EXPECT_EQ(sensor.GetAltitudeTare(), -120.0);
}

TEST_F(PSensorTest, ResetEnablesTheBeeperWithTheFifteenSecondRate)
{
    Install(OPTION_RATE_MIN15S);
    // The beep state does not belong to a sensor, so it is switched off first. The true below can
    // then come only from building the sensor, as no reset is called here.
    SetBeepEnabled(false);
    cTestSensor sensor;
    EXPECT_TRUE(IsBeepEnabled());
}

TEST_F(PSensorTest, ResetReturnsTheHeadCorrectionRecordToItsDefaults)
{
    cTestSensor sensor;
    // GetHeadCorrection returns a reference to the record in use, so this changes the sensor's own
    // record and not a copy.
    sensor.GetHeadCorrection().SetHeight(2.0);
    sensor.ResetToDefaults();
    EXPECT_EQ(sensor.GetHeadCorrection().GetHeight(), 0.0);
}

// ---------------------------------------------------------------------------
// Field limits

TEST_F(PSensorTest, TextsAreCutToTheirFields)
{
    cTestSensor sensor;
    // With 26 letters the text is longer than the widest field, which takes 16, so it is cut in
    // all the cases.
    const std::string longText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct sCase {
        const char* field;
        std::function<void(const char*)> set;
        std::function<const char*()> get;
        size_t limit;
    };
    const sCase cases[] = {
        {"manufacturer", [&](const char* t) { sensor.SetManufacturer(t); }, [&] { return sensor.GetManufacturer(); }, 8},
        {"model", [&](const char* t) { sensor.SetModel(t); }, [&] { return sensor.GetModel(); }, 8},
        {"serial", [&](const char* t) { sensor.SetSerialNumber(t); }, [&] { return sensor.GetSerialNumber(); }, 11},
        {"certificate", [&](const char* t) { sensor.SetCertificate(t); }, [&] { return sensor.GetCertificate(); }, 16},
        {"DOC", [&](const char* t) { sensor.SetDateOfCalibration(t); }, [&] { return sensor.GetDateOfCalibration(); }, 15},
        {"date", [&](const char* t) { sensor.SetCalibrationDate(t); }, [&] { return sensor.GetCalibrationDate(); }, 15},
        {"accuracy", [&](const char* t) { sensor.SetAccuracyString(t); }, [&] { return sensor.GetAccuracyString(); }, 14},
    };
    for (const sCase& c : cases) {
        c.set(longText.c_str());
        EXPECT_EQ(std::string(c.get()), longText.substr(0, c.limit)) << c.field;
        // A short text after a long one shows that nothing of the old text stays behind the new
        // end.
        c.set("AB");
        EXPECT_STREQ(c.get(), "AB") << c.field;
    }
}

TEST_F(PSensorTest, SensorTypeLetters)
{
    cTestSensor sensor;
    struct sCase {
        char letter;
        bool accepted;
        int type;
        char readBack;
    };
    // The order matters because one sensor runs through the table: the refused X must leave type 1
    // and the letter G from the case before it. D and V are accepted but stored as type 1, so they
    // read back as G.
    const sCase cases[] = {
        {'A', true, 0, 'A'}, {'B', true, 5, 'B'}, {'G', true, 1, 'G'},
        {'D', true, 1, 'G'}, {'V', true, 1, 'G'}, {'X', false, 1, 'G'},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(sensor.SetSensorTypeChar(c.letter), c.accepted) << c.letter;
        EXPECT_EQ(sensor.GetSensorType(), c.type) << c.letter;
        EXPECT_EQ(sensor.GetSensorTypeChar(), c.readBack) << c.letter;
    }
    // Type 2 reads back as D, yet setting the letter D gives type 1. Letters and types are
    // therefore no round trip, and a type with no letter, such as 3, gives a question mark.
    sensor.SetSensorType(2);
    EXPECT_EQ(sensor.GetSensorTypeChar(), 'D');
    sensor.SetSensorType(3);
    EXPECT_EQ(sensor.GetSensorTypeChar(), '?');
}

TEST_F(PSensorTest, ModuleWordsAndTablesKeepTheirLimits)
{
    cTestSensor sensor;
    // 255 is the largest code. A larger one is refused and the old value 0 stays, unlike the
    // refusal further down, where false comes back although the code was stored.
    EXPECT_FALSE(sensor.SetOutputCode(256));
    EXPECT_EQ(sensor.GetOutputCode(), 0u);
    EXPECT_TRUE(sensor.SetOutputCode(255));
    sensor.SetProtocolType(1);
    EXPECT_FALSE(sensor.SetOutputCode(7));  // stored, but the keyword protocol refuses
    EXPECT_EQ(sensor.GetOutputCode(), 7u);

    EXPECT_EQ(sensor.GetModuleCoefficientCount(), 30u);
    sensor.SetProtocolType(0);
    // The count follows the protocol, 30 or 24, but the table itself does not shrink: index 29 can
    // still be written below with protocol 0.
    EXPECT_EQ(sensor.GetModuleCoefficientCount(), 24u);
    EXPECT_TRUE(sensor.SetModuleCoefficient(29, 4.5));
    EXPECT_FALSE(sensor.SetModuleCoefficient(30, 4.5));
    EXPECT_EQ(sensor.GetModuleCoefficient(29), 4.5);
    // Reading past the end gives 1.0, not an error, for module coefficients and Cm values alike.
    // GetAnalogCoefficient differs and gives 0.0.
    EXPECT_EQ(sensor.GetModuleCoefficient(30), 1.0);
    EXPECT_TRUE(sensor.SetCmValue(9, 0.5));
    EXPECT_FALSE(sensor.SetCmValue(10, 0.5));
    EXPECT_EQ(sensor.GetCmValue(9), 0.5);
    EXPECT_EQ(sensor.GetCmValue(10), 1.0);
    EXPECT_EQ(sensor.GetAnalogCoefficient(5), 0.0);
    EXPECT_FALSE(sensor.HasTemperature());
}

TEST_F(PSensorTest, FilterBandIsRefusedOutsideTheRange)
{
    cTestSensor sensor;
    MakeTenBar(sensor);
    // The accepted band includes its upper end: 10.0 passes on a 10 bar sensor while -0.1 and 10.5
    // do not.
    EXPECT_FALSE(sensor.SetFilterBand(0, 0, -0.1));
    EXPECT_FALSE(sensor.SetFilterBand(0, 0, 10.5));
    EXPECT_TRUE(sensor.SetFilterBand(0, 0, 10.0));
    EXPECT_TRUE(sensor.SetFilterBand(0, 1, 500.0));  // altitude column: no span limit
    EXPECT_EQ(sensor.GetFilterBand(0, 0), 10.0);
    // The band of 1.0 would fit the range, so it is the first index, 3, that is refused here.
    EXPECT_FALSE(sensor.SetFilterBand(3, 0, 1.0));
}

// ---------------------------------------------------------------------------
// Derived reads

TEST_F(PSensorTest, MeasureTypeShiftsReadingsAndRange)
{
    cTestSensor sensor;
    MakeTenBar(sensor, 2.0);
    // The reference of 0.95 differs from the atmosphere of 1.01325 on purpose, so the table can
    // tell them apart: readings shift by the reference, range ends by the standard atmosphere.
    sensor.SetBarometricReference(0.95);
    struct sCase {
        int mode;
        double absolute;
        double gauge;
        double rangeMin;
        double rangeMax;
    };
    const double atm = 1.01325;
    // With a reading of 2.0, the absolute value is either 2.0 or 2.0 + 0.95 = 2.95, and the gauge
    // value either 2.0 or 2.0 - 0.95 = 1.05. Modes 0 to 2 leave the range alone. Mode 3 moves it
    // up to 1.01325..11.01325 and mode 4 moves it down to -1.01325..8.98675.
    const sCase cases[] = {
        {0, 2.0, 2.0 - 0.95, 0.0, 10.0},
        {1, 2.0 + 0.95, 2.0, 0.0, 10.0},
        {2, 2.0 + 0.95, 2.0 - 0.95, 0.0, 10.0},
        {3, 2.0, 2.0 - 0.95, atm, 10.0 + atm},
        {4, 2.0 + 0.95, 2.0, -atm, 10.0 - atm},
    };
    for (const sCase& c : cases) {
        sensor.SetMeasureTypeMode(c.mode);
        EXPECT_DOUBLE_EQ(sensor.GetAbsoluteReading(), c.absolute) << c.mode;
        EXPECT_DOUBLE_EQ(sensor.GetGaugeReading(), c.gauge) << c.mode;
        EXPECT_DOUBLE_EQ(sensor.GetRangeMinAdjusted(), c.rangeMin) << c.mode;
        EXPECT_DOUBLE_EQ(sensor.GetRangeMaxAdjusted(), c.rangeMax) << c.mode;
    }
}

TEST_F(PSensorTest, BarometricReferenceIsClampedAroundTheAtmosphere)
{
    cTestSensor sensor;
    // A reference outside the window is not refused but pulled to the nearest limit, 5 bar either
    // side of the atmosphere: 10.0 becomes 6.01325 and -10.0 becomes -3.98675.
    sensor.SetBarometricReference(10.0);
    EXPECT_DOUBLE_EQ(sensor.GetBarometricReference(), 1.01325 + 5.0);
    sensor.SetBarometricReference(-10.0);
    EXPECT_DOUBLE_EQ(sensor.GetBarometricReference(), 1.01325 - 5.0);
}

TEST_F(PSensorTest, DisplayLimitsAndRangeInDisplayUnits)
{
    cTestSensor sensor;
    MakeTenBar(sensor);
    ASSERT_TRUE(SetUnit(0, 0, UNIT_MBAR));
    // 0..10 bar in mbar, with 5 % of the 10 bar span beyond each end.
    EXPECT_NEAR(sensor.GetLowerDisplayLimit(), -500.0, 1e-9);
    EXPECT_NEAR(sensor.GetUpperDisplayLimit(), 10500.0, 1e-9);
    EXPECT_NEAR(sensor.GetRangeMaxInDisplay(0), 10000.0, 1e-9);
    EXPECT_NEAR(sensor.GetRangeMaxInDisplay(1), 10.0, 1e-12);  // display 1 stays in bar
    // Mode 3 raises the range by one atmosphere before the conversion, so the lower limit moves
    // from -500 to 1013.25 - 500 = 513.25 mbar while the 5 % margin stays the same.
    sensor.SetMeasureTypeMode(3);
    EXPECT_NEAR(sensor.GetLowerDisplayLimit(), 1013.25 - 500.0, 1e-9);
}

TEST_F(PSensorTest, FullScaleTruncatesEachEndBeforeTakingTheLarger)
{
    cTestSensor sensor;
    struct sCase {
        double low;
        double high;
        double fullScale;
    };
    // The sign and the fraction of each end are dropped, and the larger result counts: -35.9 and
    // 10.0 become 35 and 10, giving 35. A range that stays below one unit, such as 0..0.5, gives
    // 0, so callers must be ready for a full scale of zero.
    const sCase cases[] = {
        {-1.0, 0.5, 1.0},
        {0.0, 0.5, 0.0},
        {0.0, 20.7, 20.0},
        {-35.9, 10.0, 35.0},
    };
    for (const sCase& c : cases) {
        sensor.SetRangeMin(c.low);
        sensor.SetRangeMax(c.high);
        EXPECT_EQ(sensor.GetFullScaleInDisplay(0), c.fullScale) << c.low << ".." << c.high;
    }
}

TEST_F(PSensorTest, OnlyChannelsAToCOwnAHeadCorrectionRecord)
{
    cTestSensor own;
    cTestSensor computed(4, 'E');
    cTestSensor other(4, 'E');
    cTestSensor moved;
    // The sensor was built on the default channel and then moved, and it now uses the shared
    // record. The choice follows the current channel, not the one given at construction.
    moved.SetChannel(3);
    EXPECT_NE(&own.GetHeadCorrection(), &computed.GetHeadCorrection());
    // Equal addresses mean one record: a height set through one of these sensors would be seen by
    // the others.
    EXPECT_EQ(&computed.GetHeadCorrection(), &other.GetHeadCorrection());
    EXPECT_EQ(&computed.GetHeadCorrection(), &moved.GetHeadCorrection());
    EXPECT_EQ(computed.GetHeadCorrection().GetHeight(), 0.0);
}

// ---------------------------------------------------------------------------
// Calibration on a 0..10 bar sensor (1 % of span = 0.1 bar)

TEST_F(PSensorTest, CalibrationWindowsAreInclusive)
{
    struct sCase {
        const char* name;
        double reading;
        std::function<bool(cTestSensor&)> call;
        bool accepted;
        double zero;
        double span;
    };
    // On this sensor the zero may reach 0.1 bar either way and the span 1 % either side of 1. Zero
    // stores target less reading, so 0 - 0.05 = -0.05; Span stores target over reading, so 10.05 /
    // 10 = 1.005. A good ratio is not enough for Span: at -1 and at 0.000009 the call fails
    // although the ratios are 1.01 and 1. TwoPointCal takes true low, read low, true high, read
    // high.
    const sCase cases[] = {
        {"Zero(0) at 0.05", 0.05, [](cTestSensor& s) { return s.Zero(0.0); }, true, -0.05, 1.0},
        {"Zero(0.2) at 0.05", 0.05, [](cTestSensor& s) { return s.Zero(0.2); }, false, 0.0, 1.0},
        {"Zero(0.15) at 0.05", 0.05, [](cTestSensor& s) { return s.Zero(0.15); }, true, 0.1, 1.0},
        {"SetZero(0.1)", 0.0, [](cTestSensor& s) { return s.SetZero(0.1); }, true, 0.1, 1.0},
        {"SetZero(-0.1)", 0.0, [](cTestSensor& s) { return s.SetZero(-0.1); }, true, -0.1, 1.0},
        {"SetZero(0.1001)", 0.0, [](cTestSensor& s) { return s.SetZero(0.1001); }, false, 0.0, 1.0},
        {"Span(10.05) at 10", 10.0, [](cTestSensor& s) { return s.Span(10.05); }, true, 0.0, 1.005},
        {"Span(10.2) at 10", 10.0, [](cTestSensor& s) { return s.Span(10.2); }, false, 0.0, 1.0},
        {"Span(-1.01) at -1", -1.0, [](cTestSensor& s) { return s.Span(-1.01); }, false, 0.0, 1.0},
        {"Span at 0.000009", 0.000009, [](cTestSensor& s) { return s.Span(0.000009); }, false, 0.0, 1.0},
        {"SetSpan(1.01)", 0.0, [](cTestSensor& s) { return s.SetSpan(1.01); }, true, 0.0, 1.01},
        {"SetSpan(0.989)", 0.0, [](cTestSensor& s) { return s.SetSpan(0.989); }, false, 0.0, 1.0},
        {"ShiftZero(5, 4.95)", 0.0, [](cTestSensor& s) { return s.ShiftZero(5.0, 4.95); }, true, 0.05, 1.0},
        {"ShiftZero(5, 4.8)", 0.0, [](cTestSensor& s) { return s.ShiftZero(5.0, 4.8); }, false, 0.0, 1.0},
        // Gain 1, zero 0 x 1 + (0 - 0.01).
        {"TwoPointCal(0, 0.01, 10, 10.01)", 0.0,
         [](cTestSensor& s) { return s.TwoPointCal(0.0, 0.01, 10.0, 10.01); }, true, -0.01, 1.0},
        // Gain 6 / 6.03; zero 2 - 2.01 x 6 / 6.03 = 0.
        {"TwoPointCal(2, 2.01, 8, 8.04)", 0.0,
         [](cTestSensor& s) { return s.TwoPointCal(2.0, 2.01, 8.0, 8.04); }, true, 0.0, 6.0 / 6.03},
        // Gain 1, zero -0.2: outside the zero limit.
        {"TwoPointCal(0, 0.2, 10, 10.2)", 0.0,
         [](cTestSensor& s) { return s.TwoPointCal(0.0, 0.2, 10.0, 10.2); }, false, 0.0, 1.0},
        // Gain 10 / 10.2: outside the span limit.
        {"TwoPointCal(0, 0, 10, 10.2)", 0.0,
         [](cTestSensor& s) { return s.TwoPointCal(0.0, 0.0, 10.0, 10.2); }, false, 0.0, 1.0},
        {"TwoPointCal readings 0.00005 apart", 0.0,
         [](cTestSensor& s) { return s.TwoPointCal(0.0, 0.0, 10.0, 0.00005); }, false, 0.0, 1.0},
    };
    for (const sCase& c : cases) {
        // A new sensor per case keeps an accepted zero or span out of the next one. The refused
        // cases expect 0 and 1, so they also prove that a refused call changes nothing.
        cTestSensor sensor;
        MakeTenBar(sensor, c.reading);
        EXPECT_EQ(c.call(sensor), c.accepted) << c.name;
        EXPECT_NEAR(sensor.GetZero(), c.zero, 1e-12) << c.name;
        EXPECT_NEAR(sensor.GetSpan(), c.span, 1e-12) << c.name;
    }
}

TEST_F(PSensorTest, OnePointAndPreviewUseTheZeroWindow)
{
    cTestSensor sensor;
    MakeTenBar(sensor, 5.0);
    // The preview works out 5.08 - 5.0 = 0.08 but stores nothing; the zero is still 0 below. An
    // offset outside the window, 0.2 here, gives 0.0, which a caller cannot tell from a target
    // equal to the reading.
    EXPECT_NEAR(sensor.PreviewZero(5.08), 0.08, 1e-12);
    EXPECT_EQ(sensor.PreviewZero(5.2), 0.0);
    EXPECT_EQ(sensor.GetZero(), 0.0);
    // 4.93 - 5.0 = -0.07 lies inside the 0.1 bar window. The next call would need 0.11 and is
    // refused, and the offset of -0.07 stays.
    EXPECT_TRUE(sensor.OnePoint(4.93));
    EXPECT_FALSE(sensor.OnePoint(5.11));
    EXPECT_NEAR(sensor.GetOnePointOffset(), -0.07, 1e-12);
    EXPECT_TRUE(sensor.ClearOnePoint());
    EXPECT_EQ(sensor.GetOnePointOffset(), 0.0);
}

TEST_F(PSensorTest, FactoryValuesHaveNoWindow)
{
    cTestSensor sensor;
    MakeTenBar(sensor, -1.0);
    // -1.5 / -1.0 = 1.5 would be far outside the user span window, and Span refuses a negative
    // reading as well; the factory span accepts both.
    EXPECT_TRUE(sensor.AdjustFactorySpan(-1.5));
    EXPECT_DOUBLE_EQ(sensor.GetFactorySpan(), 1.5);
    EXPECT_TRUE(sensor.AdjustFactoryZero(2.0));
    EXPECT_DOUBLE_EQ(sensor.GetFactoryZero(), 3.0);
    // One guard remains without a window: a reading this close to 0 cannot serve as a divisor, so
    // the call fails and the factory span keeps 1.5.
    sensor.PlaceReading(0.000001);
    EXPECT_FALSE(sensor.AdjustFactorySpan(1.0));
    EXPECT_DOUBLE_EQ(sensor.GetFactorySpan(), 1.5);

    // The two-point calibration on the factory pair leaves the user pair.
    EXPECT_TRUE(sensor.ResetFactorySpan());
    EXPECT_TRUE(sensor.ClearFactoryZero());
    // Same numbers as the user case above: gain 1 and zero 0 - 0.01 = -0.01. Only the factory zero
    // may take the result.
    EXPECT_TRUE(sensor.TwoPointCalFactory(0.0, 0.01, 10.0, 10.01));
    EXPECT_NEAR(sensor.GetFactoryZero(), -0.01, 1e-12);
    EXPECT_EQ(sensor.GetZero(), 0.0);
}

TEST_F(PSensorTest, TareAndComputedOffsets)
{
    cTestSensor sensor;
    MakeTenBar(sensor, 3.2);
    // Stores the reading with its sign turned, so that adding the tare gives 0, and switches the
    // tare on.
    EXPECT_TRUE(sensor.TareToZero());
    EXPECT_TRUE(sensor.IsTareEnabled());
    EXPECT_DOUBLE_EQ(sensor.GetTareValue(), -3.2);
    // While the tare is on, the new target is taken off the tare already held: -3.2 - 0.5 = -3.7.
    // After ClearTare the same call gives -0.5, so its result depends on whether the tare was on.
    EXPECT_TRUE(sensor.SetTareTarget(0.5));
    EXPECT_DOUBLE_EQ(sensor.GetTareValue(), -3.7);
    EXPECT_TRUE(sensor.ClearTare());
    EXPECT_FALSE(sensor.IsTareEnabled());
    EXPECT_TRUE(sensor.SetTareTarget(0.5));  // off: the target itself
    EXPECT_DOUBLE_EQ(sensor.GetTareValue(), -0.5);

    cTestSensor computed(4, 'E');
    computed.PlaceReading(4.2);
    // The offset is target less reading, 5.0 - 4.2 = 0.8.
    EXPECT_TRUE(computed.ComputedOnePoint(5.0));
    EXPECT_NEAR(computed.GetComputedOnePoint(), 0.8, 1e-12);
}

TEST_F(PSensorTest, CalibrationScreenChecks)
{
    cTestSensor sensor;
    MakeTenBar(sensor, 5.0);
    // A low point may lie up to 20 % of the span and a high point from 80 % upward, both limits
    // included: 2.0 and 8.0 pass on this sensor, 2.01 and 7.99 do not.
    EXPECT_TRUE(sensor.IsLowPoint(2.0));
    EXPECT_FALSE(sensor.IsLowPoint(2.01));
    EXPECT_TRUE(sensor.IsHighPoint(8.0));
    EXPECT_FALSE(sensor.IsHighPoint(7.99));
    // These checks use the same 1 % limits as the calibration calls: 0.05 passes and 0.15 does
    // not. Two negative values fail the span check even with a ratio of 1.
    EXPECT_TRUE(sensor.CheckZeroShift(5.0, 4.95));
    EXPECT_FALSE(sensor.CheckZeroShift(5.0, 4.85));
    EXPECT_TRUE(sensor.CheckSpanRatio(10.0, 10.05));
    EXPECT_FALSE(sensor.CheckSpanRatio(-10.0, -10.0));
    EXPECT_NEAR(sensor.GetMaxLowPointAdjust(), 5.0, 1e-12);
    // The outer limits lie 1 % of the span beyond the range ends: 0 - 0.1 for the low point and 10
    // + 0.1 for the high point.
    EXPECT_NEAR(sensor.GetMinLowPointAdjust(), -0.1, 1e-12);
    EXPECT_NEAR(sensor.GetMaxHighPointAdjust(), 10.1, 1e-12);
}

// ---------------------------------------------------------------------------
// Linearity tables

class LinearityTest : public PSensorTest {
protected:
    // True and actual pressures 0, 1, ..., 10 bar on a 0..10 bar sensor.
    void SetUp() override
    {
        // This override replaces the one in the base fixture, so the base setup must be called by
        // hand. The sensor member already exists by then, and the call also clears any errors
        // raised while it was built.
        PSensorTest::SetUp();
        MakeTenBar(sensor);
        // The points must go in rising order, because SetTruePressure refuses a value below the
        // point before it.
        for (unsigned i = 0; i < 11; ++i)
            ASSERT_TRUE(sensor.SetTruePressure(i, i));
        // Puts the breakpoints at 0, 1, ..., 10 bar with slopes of 1 and intercepts of 0, the
        // state that ExpectUnchangedLines compares with.
        sensor.SetDefaultLinearity();
    }

    // Enters the point i with its true and actual value.
    void Enter(unsigned i, double truePressure, double actual)
    {
        // The true value goes first because the actual value is checked against it, and storing an
        // actual value does not mark it as entered. A failed assert leaves only this helper; the
        // test body runs on.
        ASSERT_TRUE(sensor.SetNewTruePressure(i, truePressure)) << i;
        ASSERT_TRUE(sensor.SetNewActualPressure(i, actual)) << i;
        ASSERT_TRUE(sensor.SetNewActualPressureEntered(i, true)) << i;
    }

    void ExpectUnchangedLines(const char* message)
    {
        // Compares with the default table from SetUp, so it fits tests that changed nothing before
        // the calculation except, through slope3, the slope of segment 3.
        for (unsigned s = 0; s < 11; ++s)
            EXPECT_EQ(sensor.GetLinearitySegment(s), s) << message;
        for (unsigned s = 0; s < 10; ++s) {
            EXPECT_EQ(sensor.GetLinearityIntercept(s), 0.0) << message;
            EXPECT_EQ(sensor.GetLinearitySlope(s), s == 3 ? 1.0 * slope3 : 1.0) << message;
        }
    }

    void ExpectFailure(const std::string& message)
    {
        EXPECT_FALSE(sensor.CalculateLinearity());
        // Exactly one record is allowed, so the calls before the calculation must not have raised
        // an error themselves. The assert also keeps OldestError away from an empty queue.
        ASSERT_EQ(cError::Count(), 1u);
        const cErrorRecord record = OldestError();
        EXPECT_EQ(record.message, message);
        EXPECT_EQ(record.code, 15);
        EXPECT_TRUE(record.channelValid);
        EXPECT_EQ(record.channel, 1);
    }

    // Channel 1 differs from the default channel 0, so the channel checked in the error record
    // must come from this sensor.
    cTestSensor sensor{1, 'B'};
    double slope3 = 1.0;
};

TEST_F(LinearityTest, SegmentChoiceFollowsTheTruePressures)
{
    struct sCase {
        double x;
        unsigned segment;
    };
    // The segment is the first point whose true pressure is not below x, held at 9: 0.5 and 1.0
    // both stop at point 1, while 9.5 stops at point 10 and is pulled back to 9. Values at or
    // below the first point use segment 0.
    const sCase cases[] = {{0.5, 1}, {1.0, 1}, {9.5, 9}, {10.0, 9}, {12.0, 9}, {-0.1, 0}, {0.0, 0}};
    // Gives the segments slopes of 1.00, 1.01, ..., 1.09, so the slope returned for a pressure
    // tells which segment was used.
    for (unsigned s = 0; s < 10; ++s)
        sensor.SetLinearitySlope(s, 1.0 + s / 100.0);
    for (const sCase& c : cases) {
        EXPECT_EQ(sensor.GetLinearitySegmentFor(c.x), c.segment) << c.x;
        EXPECT_EQ(sensor.GetLinearitySlopeAt(c.x), 1.0 + c.segment / 100.0) << c.x;
    }
}

TEST_F(LinearityTest, TableLimits)
{
    EXPECT_FALSE(sensor.SetTruePressure(3, 1.9));  // below point 2 (2.0)
    // Raising point 2 to 2.5 moves the floor for point 3: 2.0 is now refused, while 2.5, equal to
    // its neighbour, is accepted.
    ASSERT_TRUE(sensor.SetTruePressure(2, 2.5));
    EXPECT_FALSE(sensor.SetTruePressure(3, 2.0));
    EXPECT_TRUE(sensor.SetTruePressure(3, 2.5));
    EXPECT_FALSE(sensor.SetTruePressure(10, 10.51));  // range + 5 %
    EXPECT_FALSE(sensor.SetTruePressure(11, 10.0));
    // The limit allows 1 % of the true value plus 1 % of the span: 5.0 x 1.01 + 0.1 = 5.15 bar.
    EXPECT_TRUE(sensor.SetActualPressure(5, 5.0 * 1.01 + 0.1));
    EXPECT_FALSE(sensor.SetActualPressure(5, 5.0 * 1.01 + 0.1001));

    // An index past the end gives NaN, which equals nothing, itself included, so callers need
    // isnan. The new-point getter differs and gives 0.0, the same as a cleared entry.
    EXPECT_TRUE(std::isnan(sensor.GetLinearitySlope(10)));
    EXPECT_TRUE(std::isnan(sensor.GetLinearitySegment(11)));
    EXPECT_TRUE(std::isnan(sensor.GetTruePressure(11)));
    EXPECT_FALSE(sensor.SetLinearitySlope(10, 1.0));
    EXPECT_FALSE(sensor.SetLinearitySegment(11, 1.0));
    EXPECT_EQ(sensor.GetNewTruePressure(11), 0.0);
    // A table needs at least 3 points and holds at most 11.
    EXPECT_FALSE(sensor.SetLinearityPoints(2));
    EXPECT_FALSE(sensor.SetLinearityPoints(12));
    EXPECT_TRUE(sensor.SetLinearityPoints(11));
}

TEST_F(LinearityTest, NewPointLimits)
{
    // With five points the last one has index 4, and the window at the top of the range moves to
    // that index.
    sensor.SetLinearityPoints(5);
    // First point: range minimum -+ 5 % of span; last point (4): 95 % .. 105 %.
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureLowerLimit(0), -0.5);
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureUpperLimit(0), 0.5);
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureLowerLimit(4), 9.5);
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureUpperLimit(4), 10.5);
    EXPECT_FALSE(sensor.SetNewTruePressure(0, 0.5011));
    // The tolerance is 1e-6 x 10 bar = 0.00001 bar, so 0.500009 passes although the limit is 0.5,
    // and the value is kept unrounded: it becomes the lower limit of point 1 below.
    EXPECT_TRUE(sensor.SetNewTruePressure(0, 0.500009));  // within 1e-6 of span
    EXPECT_TRUE(sensor.SetNewTruePressure(4, 10.0));
    // Inner points lie between their entered neighbours (point 0 and 10 when none).
    ASSERT_TRUE(sensor.SetNewTruePressureNominal(2, 5.0));
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureLowerLimit(1), 0.500009);
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureUpperLimit(1), 5.0);
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureLowerLimit(3), 5.0);
    EXPECT_DOUBLE_EQ(sensor.GetNewTruePressureUpperLimit(3), 10.0);  // point 4 entered
    EXPECT_FALSE(sensor.SetNewTruePressure(3, 4.9));
    // Actual values lie within 0.05 % of span of their true value.
    EXPECT_TRUE(sensor.SetNewActualPressure(2, 5.005));
    // 0.05 % of 10 bar is 0.005 bar, limit included, so 5.005 passes for a true value of 5.0 and
    // 5.0051 does not.
    EXPECT_FALSE(sensor.SetNewActualPressure(2, 5.0051));
    // Storing the actual value did not set its flag; only SetNewActualPressureEntered does, and a
    // point without the flag is not a complete pair.
    EXPECT_FALSE(sensor.IsNewActualPressureEntered(2));
    EXPECT_TRUE(sensor.ClearLinearityEntries());
    EXPECT_FALSE(sensor.IsNewTruePressureEntered(2));
    EXPECT_EQ(sensor.GetNewTruePressure(2), 0.0);
}

TEST_F(LinearityTest, DefaultLinearitySpreadsTheBreakpointsOverTheRange)
{
    // The range moves but keeps its 10 bar span, so the breakpoints must start at -1 and still
    // rise by 1 bar. The slope and intercept changed next show that the defaults also wipe the
    // lines.
    sensor.SetRangeMin(-1.0);
    sensor.SetRangeMax(9.0);
    sensor.SetLinearitySlope(2, 1.3);
    sensor.SetLinearityIntercept(2, 0.2);
    EXPECT_TRUE(sensor.SetDefaultLinearity());
    for (unsigned i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(sensor.GetLinearitySegment(i), -1.0 + i);
    for (unsigned s = 0; s < 10; ++s) {
        EXPECT_EQ(sensor.GetLinearitySlope(s), 1.0);
        EXPECT_EQ(sensor.GetLinearityIntercept(s), 0.0);
    }
}

TEST_F(LinearityTest, FactoryCopyRoundTrip)
{
    sensor.SetLinearityPoints(4);
    sensor.SetLinearitySlope(1, 1.02);
    sensor.SetZero(0.05);
    sensor.SetSpan(1.005);
    EXPECT_TRUE(sensor.TransferLinearityToFactory());
    EXPECT_EQ(sensor.GetFactoryLinearityPoints(), 4);
    EXPECT_EQ(sensor.GetFactoryLinearitySlope(1), 1.02);
    EXPECT_EQ(sensor.GetFactoryZero(), 0.05);

    // Wipes the user side after the copy, so the values read back later can come only from the
    // factory side.
    sensor.SetDefaultLinearity();
    sensor.ClearZero();
    sensor.ResetSpan();
    sensor.SetLinearityPoints(11);
    EXPECT_TRUE(sensor.TransferFactoryToLinearity());
    EXPECT_EQ(sensor.GetLinearityPoints(), 4);
    EXPECT_EQ(sensor.GetLinearitySlope(1), 1.02);
    EXPECT_EQ(sensor.GetZero(), 0.05);
    EXPECT_EQ(sensor.GetSpan(), 1.005);
    EXPECT_EQ(sensor.GetTruePressure(7), 7.0);
}

TEST_F(LinearityTest, CorrectedActualAndSegmentTwoPoint)
{
    sensor.SetLinearityPoints(11);
    sensor.SetZero(0.05);
    sensor.SetLinearitySlope(2, 1.25);
    sensor.SetLinearityIntercept(2, 0.02);
    ASSERT_TRUE(sensor.SetActualPressure(2, 2.05));
    EXPECT_TRUE(sensor.ComputeCorrectedActual());
    // a = (2.05 - 0.05) / 1 = 2 lies in segment 2: (2 - 0.02) / 1.25.
    EXPECT_NEAR(sensor.GetCorrectedActualPressure(2), 1.98 / 1.25, 1e-12);
    // A refused calculation keeps the last good value: the result stays at 1.98 / 1.25 and does
    // not become 1.98 / 0.85, about 2.33.
    sensor.SetLinearitySlope(2, 0.85);
    EXPECT_FALSE(sensor.ComputeCorrectedActual());
    EXPECT_NEAR(sensor.GetCorrectedActualPressure(2), 1.98 / 1.25, 1e-12);

    // Segment of 3.0 is 3: gain (3 - 2) / (3.02 - 2.01), intercept 0 x g + (2 - g x 2.01).
    const double gain = 1.0 / 1.01;
    EXPECT_TRUE(sensor.AdjustSegmentTwoPoint(2.0, 2.01, 3.0, 3.02));
    EXPECT_DOUBLE_EQ(sensor.GetLinearitySlope(3), gain);
    // In numbers: 2 - 2.01 / 1.01 is about 0.0099 bar.
    EXPECT_NEAR(sensor.GetLinearityIntercept(3), 2.0 - gain * 2.01, 1e-12);
    EXPECT_FALSE(sensor.AdjustSegmentTwoPoint(2.0, 2.5, 3.0, 3.5));  // intercept -0.5
    // Two readings only 0.00005 bar apart are too close to divide by, the same case that
    // TwoPointCal refuses.
    EXPECT_FALSE(sensor.AdjustSegmentTwoPoint(2.0, 2.0, 3.0, 2.00005));
}

// ---------------------------------------------------------------------------
// CalculateLinearity

TEST_F(LinearityTest, TwoCompletePairsAreNotEnough)
{
    sensor.SetLinearityPoints(3);
    // The two ends go in before the inner point, so the inner point finds an entered neighbour on
    // both sides when its limits are checked.
    Enter(0, 0.0, 0.001);
    Enter(2, 10.0, 9.998);
    ASSERT_TRUE(sensor.SetNewTruePressure(1, 5.0));  // true value only
    ExpectFailure("Linearity Correction Failure: Enter all data first");
    ExpectUnchangedLines("two pairs");
}

TEST_F(LinearityTest, ThreePointsAtTheBreakpointsSplitTheRangeInTwoLines)
{
    sensor.SetLinearityPoints(3);
    Enter(0, 0.0, 0.001);
    Enter(2, 10.0, 9.998);
    Enter(1, 5.0, 5.002);
    // Index 3 lies beyond the count of 3 points. It must neither block the calculation as an
    // unfinished pair nor bend the lines.
    ASSERT_TRUE(sensor.SetNewTruePressureNominal(3, 7.0));  // fourth point without its actual
    ASSERT_TRUE(sensor.CalculateLinearity());
    EXPECT_EQ(cError::Count(), 0u);

    // Map 0,0,0,0,0,1,1,1,1,1,2: segments 0..4 take the line through the
    // points 0 and 1, segments 5..9 the line through the points 1 and 2.
    const double slope0 = 5.0 / (5.002 - 0.001);
    const double intercept0 = 0.0 - 0.001 * slope0;
    // This line gives 5 at the reading 5.002 and 10 at 9.998. The first line also gives 5 at
    // 5.002, so the two meet there without a step.
    const double slope1 = 5.0 / (9.998 - 5.002);
    const double intercept1 = 5.0 - 5.002 * slope1;
    for (unsigned s = 0; s < 10; ++s) {
        EXPECT_DOUBLE_EQ(sensor.GetLinearitySlope(s), s < 5 ? slope0 : slope1) << s;
        EXPECT_NEAR(sensor.GetLinearityIntercept(s), s < 5 ? intercept0 : intercept1, 1e-12) << s;
    }
    // The breakpoints nearest to the three points, 0, 5 and 10, move to the entered readings; the
    // others stay where they were.
    const double breakpoints[] = {0.001, 1, 2, 3, 4, 5.002, 6, 7, 8, 9, 9.998};
    for (unsigned s = 0; s < 11; ++s)
        EXPECT_NEAR(sensor.GetLinearitySegment(s), breakpoints[s], 1e-12) << s;
    // Neither the points, their count nor the switch change.
    EXPECT_EQ(sensor.GetLinearityPoints(), 3);
    EXPECT_FALSE(sensor.IsLinearityEnabled());
    EXPECT_EQ(sensor.GetTruePressure(5), 5.0);
    EXPECT_EQ(sensor.GetNewActualPressure(1), 5.002);
}

TEST_F(LinearityTest, LastPointBelowTheTopBreakpointContinuesTheLastLine)
{
    // 9.5 is as far from breakpoint 9 as from 10: the sort keeps segment 9
    // first, so the map ends 1, 2, 2 and segment 9 has no pair above it.
    sensor.SetLinearityPoints(3);
    Enter(0, 0.0, 0.0);
    // 9.5 is the lowest true value the last point may have, 95 % of the span, so this is the
    // farthest it can lie from the top breakpoint.
    Enter(2, 9.5, 9.5);
    Enter(1, 5.0, 5.004);
    ASSERT_TRUE(sensor.CalculateLinearity());
    // The true values rise by 9.5 - 5.0 = 4.5 bar while the readings rise by 4.496. Segment 9,
    // with no point above it, must take the same slope.
    const double slope1 = 4.5 / (9.5 - 5.004);
    EXPECT_DOUBLE_EQ(sensor.GetLinearitySlope(8), slope1);
    EXPECT_DOUBLE_EQ(sensor.GetLinearitySlope(9), slope1);
    // Breakpoint 9 moves up to the reading of the last point, while breakpoint 10 keeps its place.
    EXPECT_DOUBLE_EQ(sensor.GetLinearitySegment(9), 9.5);
    EXPECT_DOUBLE_EQ(sensor.GetLinearitySegment(10), 10.0);
}

TEST_F(LinearityTest, LinesApartAtABreakpointFailTheSegmentCheck)
{
    // A steeper old segment 3 puts the new line 3 0.15 bar above line 2 at
    // breakpoint 3, more than 1 % of the 10 bar span.
    slope3 = 1.05;
    // The slope3 member tells ExpectUnchangedLines to look for 1.05 in segment 3, since a refused
    // calculation must leave the old slope in place.
    sensor.SetLinearitySlope(3, slope3);
    sensor.SetLinearityPoints(3);
    Enter(0, 0.0, 0.001);
    Enter(2, 10.0, 9.998);
    Enter(1, 5.0, 5.002);
    ExpectFailure("Linearity Correction Failure: segment check");
    ExpectUnchangedLines("segment check");
}

TEST_F(LinearityTest, PointsWithTheSameReadingFailTheSegmentCheck)
{
    sensor.SetLinearityPoints(4);
    Enter(0, 0.0, 0.0);
    ASSERT_TRUE(sensor.SetNewTruePressureNominal(1, 5.0));
    ASSERT_TRUE(sensor.SetNewTruePressureNominal(2, 5.002));
    Enter(3, 10.0, 10.0);
    for (unsigned i : {1u, 2u}) {
        // 5.001 lies within 0.005 bar of both 5.0 and 5.002, so both points accept it. The line
        // between them would then divide 0.002 by 0.
        ASSERT_TRUE(sensor.SetNewActualPressure(i, 5.001));
        sensor.SetNewActualPressureEntered(i, true);
    }
    ExpectFailure("Linearity Correction Failure: segment check");
    ExpectUnchangedLines("same reading");
}

TEST_F(LinearityTest, AnInfiniteBreakpointIsNeverStored)
{
    // A flat old segment 1 sends the first point's reading to infinity.
    sensor.SetLinearitySlope(1, 0.0);
    sensor.SetLinearityPoints(3);
    // The reading 0.001 lies just above breakpoint 0, so it belongs to segment 1, whose slope of 0
    // would have to divide it.
    Enter(0, 0.0, 0.001);
    Enter(2, 10.0, 9.998);
    Enter(1, 5.0, 5.002);
    ExpectFailure("Linearity Correction Failure: segment check");
    // Breakpoint 0 keeps its old value, and the slope of 0 stays as well: a failed calculation
    // does not repair the table it started from.
    EXPECT_EQ(sensor.GetLinearitySegment(0), 0.0);
    EXPECT_EQ(sensor.GetLinearitySlope(1), 0.0);
}

TEST_F(LinearityTest, CrossedPointsAskForTheFactoryCorrection)
{
    // The second point lies below the first: its segment 3 falls under the
    // first point's segment 5 and the map drops.
    sensor.SetLinearityPoints(3);
    // The nominal setter skips the window that SetNewTruePressure applies: 5.0 is far above the
    // 0.5 allowed for a first point, and the 3.0 below would be refused for lying under it. Enter
    // cannot be used for these two points for the same reason.
    ASSERT_TRUE(sensor.SetNewTruePressureNominal(0, 5.0));
    ASSERT_TRUE(sensor.SetNewActualPressure(0, 5.0));
    ASSERT_TRUE(sensor.SetNewTruePressureNominal(1, 3.0));
    ASSERT_TRUE(sensor.SetNewActualPressure(1, 3.0));
    Enter(2, 10.0, 10.0);
    sensor.SetNewActualPressureEntered(0, true);
    sensor.SetNewActualPressureEntered(1, true);
    ExpectFailure("Linearity Correction Failure: restore factory");
    ExpectUnchangedLines("crossed");
}

TEST_F(LinearityTest, CalculationWorksInDisplayUnitsAndStoresBar)
{
    ASSERT_TRUE(SetUnit(1, 0, UNIT_MBAR));
    // The entries are still in bar although display 1 is now in mbar. If the results were not
    // converted back, breakpoint 5 would come out as 5002 and not 5.002.
    sensor.SetLinearityPoints(3);
    Enter(0, 0.0, 0.001);
    Enter(2, 10.0, 9.998);
    Enter(1, 5.0, 5.002);
    ASSERT_TRUE(sensor.CalculateLinearity());
    // Slopes have no unit; breakpoints and intercepts come back in bar.
    EXPECT_NEAR(sensor.GetLinearitySlope(0), 5.0 / 5.001, 1e-9);
    EXPECT_NEAR(sensor.GetLinearityIntercept(0), -0.001 * 5.0 / 5.001, 1e-9);
    EXPECT_NEAR(sensor.GetLinearitySegment(5), 5.002, 1e-9);
}

// ---------------------------------------------------------------------------
// Accuracy text

TEST_F(PSensorTest, AccuracyTextForms)
{
    struct sCase {
        const char* text;
        bool turndown;
        double percent;
        bool additive;
        double fullScale;
        double ofReading;
    };
    // In the QV form the full-scale term is the accuracy times the turndown, 0.01 x 30 / 100 =
    // 0.003, and the terms are not added; 33 is reported as 33 but counted as a third. In the FS
    // and R forms the terms are added and a missing one is 0. PPM is divided by 10000, so 100
    // gives 0.01 %. Texts that give no usable number, such as NAN, leave the turndown off and both
    // terms at 0.
    const sCase cases[] = {
        {"0.01 % QV - 30", true, 30.0, false, 0.003, 0.01},
        {"0.01 % QV 33", true, 33.0, false, 0.01 * (100.0 / 3.0) / 100.0, 0.01},
        {"0.01% QV 40", true, 40.0, false, 0.004, 0.01},
        {"0.01 % FS + 0.02 % R", false, 100.0, true, 0.01, 0.02},
        {"  0.01\t%FS+0.02%R", false, 100.0, true, 0.01, 0.02},
        {"0.05 % FS", false, 100.0, true, 0.05, 0.0},
        {"0.02 % R", false, 100.0, true, 0.0, 0.02},
        {"0.010% R", false, 100.0, true, 0.0, 0.01},
        {"5 % FS", false, 100.0, true, 0.0, 0.0},
        {"0.01 % QV 100", false, 100.0, true, 0.0, 0.0},
        {"0 % FS", false, 100.0, true, 0.0, 0.0},
        {"0 % FS + 0.02 % R", false, 100.0, true, 0.0, 0.02},
        {"100 PPM", true, 10.0, false, 0.01, 0.01},
        {"50 ppm", true, 10.0, false, 0.005, 0.005},
        {"NAN PPM", false, 100.0, true, 0.0, 0.0},
        {"-INF PPM", false, 100.0, true, 0.0, 0.0},
        {"1E999 PPM", false, 100.0, true, 0.0, 0.0},
        {"", false, 100.0, true, 0.0, 0.0},
    };
    for (const sCase& c : cases) {
        // A new sensor per text is needed because the PPM form works with the turndown left by the
        // text before it.
        cTestSensor sensor;
        // True comes back even for texts that yield no accuracy, so the result cannot be used to
        // check the text; the record has to be read.
        EXPECT_TRUE(sensor.SetAccuracyString(c.text));
        const sAccuracy record = sensor.GetUncertaintyInfo();
        EXPECT_EQ(sensor.IsTurndownEnabled(), c.turndown) << c.text;
        EXPECT_DOUBLE_EQ(sensor.GetTurndownPercent(), c.percent) << c.text;
        EXPECT_EQ(record.additive, c.additive) << c.text;
        EXPECT_NEAR(record.percentFullScale, c.fullScale, 1e-15) << c.text;
        EXPECT_NEAR(record.percentReading, c.ofReading, 1e-15) << c.text;
    }
    // None of these texts raises an error, not even the empty or unusable ones; the test below
    // covers a percentage that does.
    EXPECT_EQ(cError::Count(), 0u);
}

TEST_F(PSensorTest, UnusualTurndownPercentageIsReportedAndAccepted)
{
    cTestSensor sensor(2, 'C');
    EXPECT_TRUE(sensor.SetAccuracyString("0.01 % QV 25"));
    EXPECT_TRUE(sensor.IsTurndownEnabled());
    EXPECT_EQ(sensor.GetTurndownPercent(), 25.0);
    // The percentage is used as given in spite of the error: 0.01 x 25 / 100 = 0.0025.
    EXPECT_NEAR(sensor.GetUncertaintyInfo().percentFullScale, 0.0025, 1e-15);
    ASSERT_EQ(cError::Count(), 1u);
    const cErrorRecord record = OldestError();
    EXPECT_EQ(record.message, "UNKNOWN QUARVIMETRIC PERCENTAGE");
    EXPECT_EQ(record.code, 14);
    EXPECT_EQ(record.channel, 2);
}

TEST_F(PSensorTest, PpmFormUsesTheTurndownHeldBefore)
{
    cTestSensor sensor;
    sensor.SetAccuracyString("0.01 % QV 30");
    // 100 ppm = 0.01 %; full-scale term 30 x 0.01 / 100.
    sensor.SetAccuracyString("100 PPM");
    // The 30 % is used for the term and then replaced by 10 %, so the turndown read afterwards is
    // not the one the term was worked out with.
    EXPECT_EQ(sensor.GetTurndownPercent(), 10.0);
    EXPECT_NEAR(sensor.GetUncertaintyInfo().percentFullScale, 0.003, 1e-15);
}

// ---------------------------------------------------------------------------
// Uncertainty and tolerance

TEST_F(PSensorTest, UncertaintyAddsOrTakesTheLargerTerm)
{
    // 0.01 % of 10 bar = 0.001; 0.02 % of 8 bar = 0.0016.
    EXPECT_NEAR(ComputeUncertainty(true, 0.01, -1.0, 10.0, 8.0, 0.02), 0.0026, 1e-15);
    EXPECT_NEAR(ComputeUncertainty(false, 0.01, -1.0, 10.0, 8.0, 0.02), 0.0016, 1e-15);
    // Full scale is the larger magnitude of the ends; negative readings count.
    EXPECT_NEAR(ComputeUncertainty(false, 0.01, -20.0, 10.0, -8.0, 0.02), 0.002, 1e-15);
}

TEST_F(PSensorTest, ToleranceBandFromTheAccuracyWord)
{
    cTestSensor sensor;
    MakeTenBar(sensor, 5.0);
    sensor.SetAccuracy(100);  // 0.001 of span = 0.01 bar
    // The target lies 0.009 bar from the reading of 5.0, inside the 0.01 bar band; 5.011 is 0.011
    // away and fails.
    EXPECT_TRUE(sensor.IsInTolerance(5.009));
    EXPECT_TRUE(sensor.IsInTolerance(4.991));
    EXPECT_FALSE(sensor.IsInTolerance(5.011));

    // Turndown at 30 %: the band is 0.001 x max(target, 3 bar).
    sensor.SetAccuracyString("0.01 % QV - 30");
    // The band now shrinks with the target: 0.001 x 5.0045 is about 0.005 bar, so a distance of
    // 0.0045 passes and 0.0055 does not.
    EXPECT_TRUE(sensor.IsInTolerance(5.0045));
    EXPECT_FALSE(sensor.IsInTolerance(5.0055));
    // Below 30 % of the range the band stops shrinking: for targets near 1 bar it stays at 0.001 x
    // 3 = 0.003 bar, so 0.0029 passes and 0.0031 fails.
    sensor.PlaceReading(1.0);
    EXPECT_TRUE(sensor.IsInTolerance(1.0029));
    EXPECT_FALSE(sensor.IsInTolerance(1.0031));
}

// ---------------------------------------------------------------------------
// Resolution

TEST_F(PSensorTest, DecimalPlacesFromTheFullScale)
{
    // Needed for the case with setting 7, which a plain sensor refuses.
    Install(OPTION_HIGHRES);
    struct sCase {
        double fullScale;
        int setting;
        int series;
        int places;
        int ratePlaces;
    };
    // The places are the setting less the digits before the point, not below 0: 20 at setting 6
    // gives 6 - 2 = 4, and 20000 at setting 4 gives 0. The factor 1.000001 lifts 9.999995 to 10,
    // which costs a place, but leaves 9.99999 just short. The rate mostly has one place fewer.
    // Series 19 takes two places off the value and leaves the rate as it is.
    const sCase cases[] = {
        {100.0, 6, 0, 3, 2},
        {1.0, 6, 0, 5, 4},
        {9.999995, 6, 0, 4, 3},  // x 1.000001 reaches 10
        {9.99999, 6, 0, 5, 4},
        {20.0, 6, 0, 4, 3},
        {20.0, 7, 0, 5, 4},
        {20.0, 5, 0, 3, 2},
        {20.0, 4, 0, 2, 1},
        {20000.0, 4, 0, 0, 0},
        {1000.0, 6, 0, 2, 1},
        {10000.0, 6, 0, 1, 1},
        {100000.0, 6, 0, 0, 0},
        {20.0, 6, 19, 2, 3},
        {1000.0, 6, 19, 0, 1},
    };
    for (const sCase& c : cases) {
        cTestSensor sensor;
        ASSERT_TRUE(sensor.SetResolution(c.setting));
        sensor.SetModuleSeries(c.series);
        EXPECT_TRUE(sensor.ComputeResolution(0, UNIT_KIND_PRESSURE, c.fullScale));
        EXPECT_EQ(sensor.GetDecimalPlacesOfKind(0, UNIT_KIND_PRESSURE), c.places) << c.fullScale << " at " << c.setting;
        EXPECT_EQ(sensor.GetRateDecimalPlacesOfKind(0, UNIT_KIND_PRESSURE), c.ratePlaces)
            << c.fullScale << " at " << c.setting;
    }
}

TEST_F(PSensorTest, LowRangeAndAirDataDecimalPlaces)
{
    Install(OPTION_HIGHRES);
    cTestSensor sensor;
    sensor.SetAccuracyString("0.01 % QV - 10");
    // Low range: 10 % of 100 bar = 10 bar gives 4, its rate 3.
    sensor.ComputeResolution(1, UNIT_KIND_PRESSURE, 100.0);
    EXPECT_EQ(sensor.GetDecimalPlacesOfKind(1, UNIT_KIND_PRESSURE), 3);  // low range not active
    sensor.ComputeResolution(1, UNIT_KIND_ALTITUDE, 30000.0);
    sensor.ComputeResolution(1, UNIT_KIND_SPEED, 300.0);
    EXPECT_EQ(sensor.GetDecimalPlacesOfKind(1, UNIT_KIND_ALTITUDE), 1);
    EXPECT_EQ(sensor.GetRateDecimalPlacesOfKind(1, UNIT_KIND_ALTITUDE), 0);
    EXPECT_EQ(sensor.GetDecimalPlacesOfKind(1, UNIT_KIND_SPEED), 1);
    // Setting 7 must add one place to the altitude and one to its rate, from 1 and 0 to 2 and 1.
    ASSERT_TRUE(sensor.SetResolution(7));
    sensor.ComputeResolution(1, UNIT_KIND_ALTITUDE, 30000.0);
    // The same call a second time must still give 2 places: the extra place of setting 7 is worked
    // out afresh and does not add up.
    sensor.ComputeResolution(1, UNIT_KIND_ALTITUDE, 30000.0);
    EXPECT_EQ(sensor.GetDecimalPlacesOfKind(1, UNIT_KIND_ALTITUDE), 2);
    EXPECT_EQ(sensor.GetRateDecimalPlacesOfKind(1, UNIT_KIND_ALTITUDE), 1);

    struct sCase {
        unsigned kind;
        int places;
        int ratePlaces;
    };
    // The calls above worked on display 1. These kinds are read on display 0 at setting 7, without
    // a ComputeResolution call for them.
    const sCase fixed[] = {{5, 2, 2}, {7, 2, 2}, {8, 3, 3}, {10, 3, 3}, {11, 5, 4}};
    for (const sCase& c : fixed) {
        EXPECT_EQ(sensor.GetDecimalPlacesOfKind(0, c.kind), c.places) << c.kind;
        EXPECT_EQ(sensor.GetRateDecimalPlacesOfKind(0, c.kind), c.ratePlaces) << c.kind;
    }
}

TEST_F(PSensorTest, DecimalPlacesForAValueLeaveOutTheFactor)
{
    cTestSensor sensor;
    // The series must have no effect here: 100.0 still gives 3 places, where ComputeResolution
    // would take off two for this series.
    sensor.SetModuleSeries(19);
    struct sCase {
        unsigned kind;
        double value;
        int places;
    };
    // Kind 0 counts digits as before, but without the factor: 9.999995 has one digit before the
    // point and gives 5 places, where ComputeResolution gives 4. The other kinds shown do not
    // count digits: 500.0 gives 1 place for kinds 1 and 2.
    const sCase cases[] = {
        {0, 9.999995, 5}, {0, 100.0, 3}, {1, 500.0, 1}, {2, 500.0, 1},
        {3, 1.0, 0}, {4, 1.0, 0}, {6, 1.0, 2}, {9, 1.0, 3}, {11, 1.0, 5}, {12, 1.0, 0},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(sensor.GetDecimalPlacesForValue(c.kind, c.value), c.places) << c.kind << " " << c.value;
    // At setting 4 the value 100.0 gives 4 - 3 = 1 place, and kind 1 drops from 1 to 0.
    sensor.SetResolution(4);
    EXPECT_EQ(sensor.GetDecimalPlacesForValue(0, 100.0), 1);
    EXPECT_EQ(sensor.GetDecimalPlacesForValue(1, 100.0), 0);
}

TEST_F(PSensorTest, ResolutionSettingLimits)
{
    cTestSensor sensor;
    // Settings run from 4 to 7, and 7 also needs permission. A refused setting leaves the default
    // of 6.
    EXPECT_FALSE(sensor.SetResolution(3));
    EXPECT_FALSE(sensor.SetResolution(8));
    EXPECT_FALSE(sensor.IsHighResolutionAllowed());
    EXPECT_FALSE(sensor.SetResolution(7));
    EXPECT_EQ(sensor.GetResolution(), 6);
    // A fine accuracy text allows setting 7 without the option.
    sensor.SetAccuracyString("0.008 % FS");
    EXPECT_TRUE(sensor.SetResolution(7));

    // The setting recomputes display 0: 100 bar at setting 5 gives 2.
    sensor.SetRangeMax(100.0);
    EXPECT_TRUE(sensor.SetResolution(5));
    EXPECT_EQ(sensor.GetDecimalPlaces(0), 2);

    // The display keeps its unit: user unit 3 is not turned into user unit 1.
    ASSERT_TRUE(sensor.SetUnitCode(0, 41));
    // Changing the setting works out the places again, and that must not touch the unit chosen for
    // the display.
    EXPECT_TRUE(sensor.SetResolution(6));
    EXPECT_EQ(sensor.GetActiveUnitOf(0), 41u);
    EXPECT_EQ(sensor.GetDecimalPlaces(0), 3);
}

TEST_F(PSensorTest, HighResolutionOption)
{
    Install(OPTION_HIGHRES);
    cTestSensor sensor;
    // ResolutionSettingLimits shows the same plain sensor being refused, so here the option alone
    // gives the permission.
    EXPECT_TRUE(sensor.IsHighResolutionAllowed());
    EXPECT_TRUE(sensor.SetResolution(7));
    // Range 0..1 bar in display 0: 5 places at setting 6, one more at 7.
    EXPECT_EQ(sensor.GetDecimalPlaces(0), 6);
}

TEST_F(PSensorTest, UnitChangeRecomputesTheDisplaysPlaces)
{
    cTestSensor sensor;
    MakeTenBar(sensor);
    // Setting the unit also works out the places again, with no separate call: 10000 has five
    // digits before the point, so 6 - 5 = 1 remains.
    EXPECT_TRUE(sensor.SetUnitsFromText(0, "MBAR"));
    EXPECT_EQ(sensor.GetActiveUnitOf(0), UNIT_MBAR);
    // 10000 mbar: one place.
    EXPECT_EQ(sensor.GetDecimalPlaces(0), 1);
    EXPECT_TRUE(sensor.SetUnitCode(0, UNIT_BAR));
    // Back in bar the full scale is 10, with two digits before the point, which gives 6 - 2 = 4
    // places.
    EXPECT_EQ(sensor.GetDecimalPlaces(0), 4);
    EXPECT_FALSE(sensor.SetUnitsFromText(0, "NOSUCHUNIT"));
}

} // namespace

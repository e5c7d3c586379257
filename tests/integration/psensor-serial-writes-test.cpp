// The write operations of the serial sensor against the simulated module:
// what goes on the wire, what the model keeps and what each answers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/serial-sensor-line.h"

namespace {

using tFrames = std::vector<std::string>;

// A series-4 module of version 5.02 (module linearity, certificate) in bar,
// range 0..10 bar.
const std::vector<std::string> kWritesBarModule = {"ID=ZENTAR, TESTMOD, 620123, V5.02", "U=14", "R+=1.0e+01"};
// A keyword module in bar whose linearity goes out in psi (version 1.14).
const std::vector<std::string> kPsiLinearityModule = {"*IDN=ZENTAR, PTX100, 950123, V1.14", "UNIT_INDEX=14",
                                                      "RANGE_MAX=1.0e+01", "LIN_COEFF[1]=1.0"};

cSerialSensorLine::sConfig WritesModule(const std::string& family, std::vector<std::string> values = {})
{
    cSerialSensorLine::sConfig config;
    config.family = family;
    config.values = std::move(values);
    return config;
}

tFrames AddressedWrites(std::initializer_list<std::string> commands)
{
    tFrames frames;
    for (const std::string& command : commands)
        frames.push_back(AddressedFrame(command));
    return frames;
}

// One operation on a connected module: its result, its frames, its error records.
struct sWrite {
    const char* label;
    std::function<bool(cPSensorSerial&)> run;
    bool result;
    tFrames frames;
    tFrames errors;
};

void Check(cSerialSensorLine& line, const std::vector<sWrite>& rows)
{
    for (const sWrite& row : rows) {
        const cSerialSensorLine::sMark mark = line.Mark();
        EXPECT_EQ(row.run(line.Sensor()), row.result) << row.label;
        EXPECT_EQ(line.FramesSince(mark), row.frames) << row.label;
        EXPECT_EQ(cSerialSensorLine::TakeErrors(), row.errors) << row.label;
    }
}

TEST(PSensorSerialWrites, SingleValuesAndMirroredCalibration)
{
    cSerialSensorLine line(WritesModule("addressed", kWritesBarModule));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    Check(line, {
        {"zero", [](cPSensorSerial& s) { return s.WriteZero(); }, true, AddressedWrites({"ZC 0.0000000e+00"}), {}},
        {"zero and save", [](cPSensorSerial& s) { return s.WriteZeroAndSave(); }, true,
         AddressedWrites({"ZC 0.0000000e+00", "SAVE"}), {}},
        {"span and save", [](cPSensorSerial& s) { return s.WriteSpanAndSave(); }, true,
         AddressedWrites({"SC 1.0000000e+00", "SAVE"}), {}},
        {"calibration date", [](cPSensorSerial& s) { return s.WriteCalibrationDate(); }, true,
         AddressedWrites({"DC 071524", "SAVE"}), {}},
        // Mirrored: no SAVE; refused by the model (beyond 1 % of the span): nothing sent.
        {"zero within 1 %", [](cPSensorSerial& s) { return s.SetZero(0.05); }, true, AddressedWrites({"ZC 5.0000000e-02"}),
         {}},
        {"zero beyond 1 %", [](cPSensorSerial& s) { return s.SetZero(0.11); }, false, {}, {}},
        {"span factor", [](cPSensorSerial& s) { return s.SetSpan(1.005); }, true, AddressedWrites({"SC 1.0050000e+00"}), {}},
        {"span factor refused", [](cPSensorSerial& s) { return s.SetSpan(1.02); }, false, {}, {}},
        {"clear zero", [](cPSensorSerial& s) { return s.ClearZero(); }, true, AddressedWrites({"ZC 0.0000000e+00"}), {}},
        {"reset span", [](cPSensorSerial& s) { return s.ResetSpan(); }, true, AddressedWrites({"SC 1.0000000e+00"}), {}},
        // The one-point offset is the instrument's own.
        {"clear one point", [](cPSensorSerial& s) { return s.ClearOnePoint() && !s.IsOnePointEnabled(); }, true, {},
         {}},
        {"user calibration reset", [](cPSensorSerial& s) { return s.ResetUserCalibration(); }, true,
         AddressedWrites({"ZC 0.0000000e+00", "SC 1.0000000e+00"}), {}},
    });
    EXPECT_DOUBLE_EQ(line.Sensor().GetSpan(), 1.0);
}

TEST(PSensorSerialWrites, AValueTheModuleRefusesIsNotSaved)
{
    cSerialSensorLine line(WritesModule("addressed", kWritesBarModule));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    // The refusal costs the ready time-out; a short one keeps the test quick.
    line.Addressed().SetReadyTimeout(200000);
    ASSERT_TRUE(line.Sim().Control("keyword-reply ZC silent"));
    // Unanswered, the zero is read back: the module holds the zero sent
    // (it had it), so it is not acknowledged; once read back it is saved.
    Check(line, {
        {"zero", [](cPSensorSerial& s) { return s.WriteZero(); }, false,
         AddressedWrites({"ZC 0.0000000e+00", "ZC?"}), {"4 0 Module write not acknowledged: zero"}},
        {"zero and save", [](cPSensorSerial& s) { return s.WriteZeroAndSave(); }, false,
         AddressedWrites({"ZC 0.0000000e+00", "ZC?", "SAVE"}), {"4 0 Module write not acknowledged: zero"}},
        // Mirrored: false, and the model keeps the zero the module holds.
        {"mirrored zero", [](cPSensorSerial& s) { return s.SetZero(0.05); }, false,
         AddressedWrites({"ZC 5.0000000e-02", "ZC?"}), {"4 0 Module write failed: zero"}},
    });
    EXPECT_DOUBLE_EQ(line.Sensor().GetZero(), 0.0);
}

// A save, restore, clear or calibration the module did not take, refused
// (the keyword family's prompt; an addressed module has none and does not
// acknowledge) or never acknowledged: false, and one record of its own.
// After a refusal the other values of a set and its SAVE still go out, the
// values of a linearity table do not; after a write that went
// unacknowledged nothing more is sent but its read-back, by which a module
// that holds the value sent (here: it had it already) took it, and the
// SAVE of a single value read back taken (itself unanswered: not saved).
// Each fault a test of its own: every operation a write went unacknowledged
// in waits out the line's late-word quiet (twice the response time-out), so
// the four together would hold one process for most of a minute.
struct sNotTakenFault {
    const char* name;
    const char* family;
    const char* fault;
    const char* end;
    bool refusedInPlace;  // each write answered with a refusal prompt
};

const sNotTakenFault kNotTakenFaults[] = {
    {"KeywordRefused", "keyword", "refuse Invalid Data", "refuse off", true},
    {"KeywordUnacknowledged", "keyword", "withhold-ack on", "withhold-ack off", false},
    {"AddressedRefused", "addressed", "refuse Invalid Data", "refuse off", false},
    {"AddressedUnacknowledged", "addressed", "withhold-ack on", "withhold-ack off", false},
};

class PSensorSerialWritesNotTaken : public ::testing::TestWithParam<sNotTakenFault> {};

TEST_P(PSensorSerialWritesNotTaken, AnOperationTheModuleDidNotTakeFailsWithOneRecord)
{
    const sNotTakenFault& fault = GetParam();
    const struct {
        const char* record;
        std::function<bool(cPSensorSerial&)> run;
        bool saves;       // SAVE after the refused values
        bool oneWrite;    // all it sends is one value, which the module already holds
        bool savesTaken;  // and its SAVE once that is read back taken
    } operations[] = {
        {"user calibration", [](cPSensorSerial& s) { return s.WriteUserCalibration(); }, true, false, false},
        {"factory calibration", [](cPSensorSerial& s) { return s.WriteFactoryCalibration(); }, true, false, false},
        {"linearity", [](cPSensorSerial& s) { return s.WriteLinearity(); }, false, false, false},
        {"factory linearity", [](cPSensorSerial& s) { return s.WriteFactoryLinearity(); }, false, false, false},
        {"user calibration reset", [](cPSensorSerial& s) { return s.ResetUserCalibration(); }, false, false, false},
        {"factory linearity load", [](cPSensorSerial& s) { return s.LoadFactoryLinearity(); }, false, false, false},
        {"default linearity", [](cPSensorSerial& s) { return s.WriteDefaultLinearity(); }, false, false, false},
        {"zero", [](cPSensorSerial& s) { return s.SetZero(0.0); }, false, true, false},
        {"zero", [](cPSensorSerial& s) { return s.WriteZeroAndSave(); }, false, true, true},
        {"span", [](cPSensorSerial& s) { return s.WriteSpanAndSave(); }, false, true, true},
    };
    const bool addressed = fault.family == std::string("addressed");
    cSerialSensorLine line(WritesModule(fault.family, addressed ? kWritesBarModule : std::vector<std::string>{}));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    ASSERT_TRUE(sensor.GetCapabilities().moduleLinearity);
    // A prompt is waited for patiently on a busy machine; a time-out that
    // is sure to come, briefly.
    constexpr int kPatientReady = 5000000;
    constexpr int kBriefReady = 200000;
    sensor.GetProtocol()->SetReadyTimeout(fault.refusedInPlace ? kPatientReady : kBriefReady);
    cSerialSensorLine::TakeErrors();
    ASSERT_TRUE(line.Sim().Control(fault.fault));
    for (const auto& operation : operations) {
        const cSerialSensorLine::sMark mark = line.Mark();
        EXPECT_FALSE(operation.run(sensor)) << operation.record;
        const bool taken = !fault.refusedInPlace && operation.oneWrite;
        const char* told = !taken                  ? "4 0 Module write failed: "
                           : operation.savesTaken ? "4 0 Module write not saved: "
                                                  : "4 0 Module write not acknowledged: ";
        EXPECT_EQ(cSerialSensorLine::TakeErrors(), tFrames{std::string(told) + operation.record})
            << operation.record;
        const tFrames frames = line.FramesSince(mark);
        if (!fault.refusedInPlace) {
            ASSERT_FALSE(frames.empty()) << operation.record;
            EXPECT_LE(frames.size(), taken && operation.savesTaken ? 3u : 2u) << operation.record;
            if (frames.size() >= 2u) {
                EXPECT_NE(frames[1].find('?'), std::string::npos) << operation.record;
            }
            if (taken && operation.savesTaken) {
                EXPECT_EQ(frames.back(), addressed ? AddressedFrame("SAVE") : KeywordFrame("SAVE"));
            }
        } else if (operation.saves) {
            ASSERT_FALSE(frames.empty()) << operation.record;
            EXPECT_EQ(frames.back(), KeywordFrame("SAVE")) << operation.record;
        }
    }
    // The linearity save of a keyword module stops at its first refusal,
    // the segment count: no coefficient, no SAVE.
    if (fault.refusedInPlace) {
        const cSerialSensorLine::sMark mark = line.Mark();
        EXPECT_FALSE(sensor.WriteLinearity());
        EXPECT_EQ(line.FramesSince(mark), tFrames{KeywordFrame("CAL_LIN_SEGS 9")});
        cSerialSensorLine::TakeErrors();
    }
    // Taken again once the module does.
    ASSERT_TRUE(line.Sim().Control(fault.end));
    sensor.GetProtocol()->SetReadyTimeout(kPatientReady);
    EXPECT_TRUE(sensor.WriteUserCalibration());
    EXPECT_TRUE(sensor.WriteLinearity());
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), tFrames{});
}

INSTANTIATE_TEST_SUITE_P(Faults, PSensorSerialWritesNotTaken, ::testing::ValuesIn(kNotTakenFaults),
                         [](const ::testing::TestParamInfo<sNotTakenFault>& info) { return info.param.name; });

TEST(PSensorSerialWrites, ATextThatCouldEndTheFrameIsNeverSent)
{
    cSerialSensorLine line(WritesModule("addressed", kWritesBarModule));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    line.Sensor().SetCertificate("A\r#*SAVE");
    // Not sent, not kept: the write and the set that holds it answer false.
    Check(line, {
        {"certificate", [](cPSensorSerial& s) { return s.WriteCertificate(); }, false, {},
         {"4 0 Module write failed: certificate"}},
        {"factory calibration", [](cPSensorSerial& s) { return s.WriteFactoryCalibration(); }, false,
         AddressedWrites({"ZI 0.0000000e+00", "SI 1.0000000e+00", "DC 071524", "CI 365", "SAVE"}),
         {"4 0 Module write failed: factory calibration"}},
    });
}

TEST(PSensorSerialWrites, DefaultLinearityOnAnAddressedModule)
{
    cSerialSensorLine line(WritesModule("addressed", kWritesBarModule));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    sensor.SetLinearityEnabled(true);
    const cSerialSensorLine::sMark mark = line.Mark();
    EXPECT_TRUE(sensor.WriteDefaultLinearity());

    tFrames expected = AddressedWrites({"ZC 0.0000000e+00", "SC 1.0000000e+00"});
    char text[64];
    for (int i = 0; i <= 10; ++i) {
        snprintf(text, sizeof text, "LCC %d %.7e", i, static_cast<double>(i));
        expected.push_back(AddressedFrame(text));
    }
    for (int i = 11; i <= 20; ++i)
        expected.push_back(AddressedFrame("LCC " + std::to_string(i) + " 1.0000000e+00"));
    for (int i = 21; i <= 30; ++i)
        expected.push_back(AddressedFrame("LCC " + std::to_string(i) + " 0.0000000e+00"));
    for (const std::string& frame : AddressedWrites({"ZC 0.0000000e+00", "SC 1.0000000e+00", "SAVE"}))
        expected.push_back(frame);
    EXPECT_EQ(line.FramesSince(mark), expected);
    EXPECT_FALSE(sensor.IsLinearityEnabled());
    EXPECT_NEAR(sensor.GetTruePressure(10), 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(sensor.GetLinearitySlope(9), 1.0);
}

TEST(PSensorSerialWrites, LinearityGoesOutInPsiAndComesBackInTheModuleUnit)
{
    cSerialSensorLine line(WritesModule("keyword", kPsiLinearityModule));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    EXPECT_TRUE(sensor.GetCapabilities().linearityInPsi);
    EXPECT_NEAR(sensor.GetLinearitySegment(1), 1.0, 1e-12);  // bar, as read

    const cSerialSensorLine::sMark mark = line.Mark();
    EXPECT_TRUE(sensor.WriteDefaultLinearity());
    const tFrames frames = line.FramesSince(mark);
    // 1 bar is 14.503774 psi; the zero stays in the module's unit.
    EXPECT_NE(std::find(frames.begin(), frames.end(), KeywordFrame("CAL_LIN_COEFF 1 1.4503774e+01")), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), KeywordFrame("CAL_LIN_COEFF 10 1.4503774e+02")), frames.end());
    EXPECT_EQ(frames.back(), KeywordFrame("SAVE"));
}

TEST(PSensorSerialWrites, LinearityNeedsTheCapabilityAndStopsAtAMissingBreakpoint)
{
    {
        // Series 2, no module linearity: nothing is sent, and the record
        // says why.
        cSerialSensorLine line(WritesModule("addressed"));
        ASSERT_TRUE(line.Ok());
        ASSERT_TRUE(line.Sensor().Connect());
        const tFrames why = {"15 0 Linearity correction not supported"};
        Check(line, {
            {"linearity", [](cPSensorSerial& s) { return s.WriteLinearity(); }, false, {}, why},
            {"factory linearity", [](cPSensorSerial& s) { return s.WriteFactoryLinearity(); }, false, {}, why},
            {"default linearity", [](cPSensorSerial& s) { return s.WriteDefaultLinearity(); }, false, {}, why},
            {"factory load", [](cPSensorSerial& s) { return s.LoadFactoryLinearity(); }, false, {}, why},
        });
    }
    cSerialSensorLine line(WritesModule("addressed", kWritesBarModule));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    ASSERT_TRUE(line.Sim().Control("keyword-reply LCM%? silent"));
    Check(line, {
        {"factory load", [](cPSensorSerial& s) { return s.LoadFactoryLinearity(); }, false,
         AddressedWrites({"ZC 0.0000000e+00", "SC 1.0000000e+00", "LCM% 0?"}), {}},
    });
}

TEST(PSensorSerialWrites, ModuleValuesComeBackWhenTheModuleDoesNotTakeThem)
{
    cSerialSensorLine line(WritesModule("addressed", kWritesBarModule));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    line.Addressed().SetReadyTimeout(200000);
    Check(line, {
        {"analog coefficient 5", [](cPSensorSerial& s) { return s.SetAnalogCoefficient(5, 1.0); }, false, {}, {}},
        {"analog coefficient 2", [](cPSensorSerial& s) { return s.SetAnalogCoefficient(2, 1.5); }, true,
         AddressedWrites({"VC 2 1.5000000e+00", "SAVE"}), {}},
        {"analog range minimum", [](cPSensorSerial& s) { return s.SetAnalogRangeMin(4.0); }, true,
         AddressedWrites({"V- 4.0000000e+00", "SAVE"}), {}},
        {"output code 256", [](cPSensorSerial& s) { return s.SetOutputCode(256); }, false, {}, {}},
        {"output code", [](cPSensorSerial& s) { return s.SetOutputCode(7); }, true, AddressedWrites({"OC 7", "SAVE"}), {}},
        {"ZDC", [](cPSensorSerial& s) { return s.SetZdc(2.5e-4); }, true, AddressedWrites({"ZDC 2.5000000e-04", "SAVE"}),
         {}},
    });
    EXPECT_DOUBLE_EQ(line.Sensor().GetAnalogCoefficient(2), 1.5);
    EXPECT_DOUBLE_EQ(line.Sensor().GetAnalogRangeMin(), 4.0);
    EXPECT_EQ(line.Sensor().GetOutputCode(), 7u);

    ASSERT_TRUE(line.Sim().Control("keyword-reply V- silent"));
    Check(line, {
        {"refused analog range minimum", [](cPSensorSerial& s) { return s.SetAnalogRangeMin(6.0); }, false,
         AddressedWrites({"V- 6.0000000e+00", "V-?"}), {"4 0 Module write failed: analog range minimum"}},
    });
    EXPECT_DOUBLE_EQ(line.Sensor().GetAnalogRangeMin(), 4.0);
}

TEST(PSensorSerialWrites, AKeywordModuleLacksTheAnalogOutputAndTheOutputCode)
{
    cSerialSensorLine line(WritesModule("keyword"));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    EXPECT_STREQ(sensor.GetCertificate(), "CERT 0001");  // without the reply's line end
    Check(line, {
        {"analog coefficient 2", [](cPSensorSerial& s) { return s.SetAnalogCoefficient(2, 1.5); }, false, {}, {}},
        {"analog span", [](cPSensorSerial& s) { return s.SetAnalogSpan(2.0); }, false, {}, {}},
        {"output code", [](cPSensorSerial& s) { return s.SetOutputCode(7); }, false, {}, {}},
        // What the family lacks is no failed write.
        {"save", [](cPSensorSerial& s) { return s.SaveToModule(); }, true,
         [] {
             tFrames frames;
             for (const char* command :
                  {"CAL_DATE 24,07,15", "CAL_INTERVAL 365", "STRING2 CERT 0001", "STRING1 0.02%FS", "ZEN_ADP1 32768",
                   "ZEN_ADT1 32768", "ZEN_ADP2 0", "UNIT_INDEX 14", "ZEN_RANGE_MIN 0.0000000e+00", "ZEN_RANGE_MAX 1.0000000e+02",
                   "CAL_ZERO 0.0000000e+00", "CAL_SPAN 1.0000000e+00", "ZEN_ZERO 0.0000000e+00",
                   "ZEN_SPAN 1.0000000e+00", "ZEN_SN 950123", "ZEN_TYPE A", "WINDOW 0", "SAVE"})
                 frames.push_back(KeywordFrame(command));
             return frames;
         }(),
         {}},
    });
    EXPECT_DOUBLE_EQ(sensor.GetAnalogCoefficient(2), 0.0);
    EXPECT_DOUBLE_EQ(sensor.GetAnalogSpan(), 1.0);
    EXPECT_EQ(sensor.GetOutputCode(), 7u);  // kept by the model, which answers false
}

} // namespace

TEST(PSensorSerialWrites, AModuleThatIsNotThereFailsEveryWriteAtOnce)
{
    // Not found, and pulled out of its USB-serial port after it was found:
    // no answer can come, so nothing waits for one. The time-outs are an
    // hour: a write that waited would outlast the test's deadline.
    constexpr int kHour = 2000000000;
    for (const bool pulledOut : {false, true}) {
        SCOPED_TRACE(pulledOut ? "pulled out" : "not found");
        cSerialSensorLine::sConfig config = WritesModule("addressed", kWritesBarModule);
        config.usb = true;
        cSerialSensorLine line(config);
        ASSERT_TRUE(line.Ok());
        if (pulledOut) {
            ASSERT_TRUE(line.Sensor().Connect());
            ASSERT_TRUE(line.Sim().Control("unplug"));
        }
        for (cProtocol* protocol : {static_cast<cProtocol*>(&line.Addressed()), static_cast<cProtocol*>(&line.Keyword())}) {
            protocol->SetReadyTimeout(kHour);
            protocol->SetResponseTimeout(kHour);
        }
        cSerialSensorLine::TakeErrors();
        const uint32_t outputCode = line.Sensor().GetOutputCode();
        const struct {
            const char* label;
            std::function<bool(cPSensorSerial&)> run;
            bool result;
        } writes[] = {
            // The results of a refused unlock: true for a single value, false
            // for a set, a mirror or a restore (the model keeps its value).
            // Pulled out once unlocked, the single value goes out and is not
            // acknowledged: false.
            {"zero", [](cPSensorSerial& s) { return s.WriteZeroAndSave(); }, !pulledOut},
            {"user calibration", [](cPSensorSerial& s) { return s.WriteUserCalibration(); }, false},
            {"span", [](cPSensorSerial& s) { return s.SetSpan(1.005); }, false},
            {"output code", [](cPSensorSerial& s) { return s.SetOutputCode(7); }, false},
            {"save to module", [](cPSensorSerial& s) { return s.SaveToModule(); }, false},
        };
        for (const auto& write : writes) {
            EXPECT_EQ(write.run(line.Sensor()), write.result) << write.label;
            const std::vector<std::string> errors = cSerialSensorLine::TakeErrors();
            ASSERT_FALSE(errors.empty()) << write.label;
            // Pulled out, no write is answered, nor read back: what the
            // module holds is unknown.
            const char* record = pulledOut ? "4 0 Module not answering: " : "4 0 Module write failed: ";
            EXPECT_EQ(errors.back().rfind(record, 0), 0u) << write.label << ": " << errors.back();
        }
        EXPECT_DOUBLE_EQ(line.Sensor().GetSpan(), 1.0);
        EXPECT_EQ(line.Sensor().GetOutputCode(), outputCode);
    }
}

// One calibration in the instrument and its module: the serial sensor's
// calibration operations against a simulated module that keeps a memory,
// both families, the module refusing (a keyword module's prompt) or leaving
// the write unacknowledged (a keyword module holding its acknowledgement
// back; an addressed module, which refuses without a word, or takes the
// value without one), one command refused or unanswered, or the module
// pulled out in the middle of a write. After the fault the model holds
// what the module holds; once the module takes writes again, a retry gives
// what one accepted operation gives, in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/serial-sensor-line.h"
#include "support/silence-clock.h"
#include "support/wait.h"

namespace {

// The calibration the model holds, as text for readable differences: user
// zero and span, one-point offset and switch, the linearity switch and the
// user table (breakpoints, slopes, intercepts).
struct sHeld {
    double zero = 0.0;
    double span = 1.0;
    double onePoint = 0.0;
    bool onePointOn = false;
    bool linearityOn = false;
    std::vector<double> table;
};

sHeld HeldBy(cPSensorSerial& sensor)
{
    sHeld held{sensor.GetZero(), sensor.GetSpan(), sensor.GetOnePointOffset(), sensor.IsOnePointEnabled(),
               sensor.IsLinearityEnabled(), {}};
    for (unsigned i = 0; i < static_cast<unsigned>(cPSensor::kLinearityPoints); ++i)
        held.table.push_back(sensor.GetLinearitySegment(i));
    for (unsigned i = 0; i < static_cast<unsigned>(cPSensor::kLinearitySegments); ++i)
        held.table.push_back(sensor.GetLinearitySlope(i));
    for (unsigned i = 0; i < static_cast<unsigned>(cPSensor::kLinearitySegments); ++i)
        held.table.push_back(sensor.GetLinearityIntercept(i));
    return held;
}

std::string Described(const sHeld& held)
{
    char text[160];
    std::snprintf(text, sizeof text, "zero %.9g span %.9g one-point %.9g %s linearity %s table", held.zero,
                  held.span, held.onePoint, held.onePointOn ? "on" : "off", held.linearityOn ? "on" : "off");
    std::string described = text;
    for (double value : held.table) {
        std::snprintf(text, sizeof text, " %.9g", value);
        described += text;
    }
    return described;
}

// The user table of the default linearity over the range, and the one the
// simulated module keeps as its factory table (every coefficient 0).
std::vector<double> IdentityTable(cPSensorSerial& sensor)
{
    std::vector<double> table;
    const double step = (sensor.GetRangeMax() - sensor.GetRangeMin()) / cPSensor::kLinearitySegments;
    for (int i = 0; i < cPSensor::kLinearityPoints; ++i)
        table.push_back(sensor.GetRangeMin() + i * step);
    table.insert(table.end(), cPSensor::kLinearitySegments, 1.0);
    table.insert(table.end(), cPSensor::kLinearitySegments, 0.0);
    return table;
}

std::vector<double> SimulatedFactoryTable()
{
    return std::vector<double>(cPSensor::kLinearityPoints + 2 * cPSensor::kLinearitySegments, 0.0);
}

// A family's module (0..10 bar addressed, 0..100 bar keyword, both in bar,
// both keeping a linearity table and a certificate) and the memory keys of
// its user zero and span and its certificate.
struct sTruthModule {
    const char* family;
    std::vector<std::string> values;
    const char* zeroKey;
    const char* spanKey;
    const char* certificateKey;
};
const sTruthModule kTruthAddressed = {
    "addressed", {"ID=ZENTAR, TESTMOD, 620123, V5.02", "U=14", "R+=1.0e+01"}, "ZC", "SC", "DKD"};
const sTruthModule kTruthKeyword = {"keyword", {}, "ZERO", "SPAN", "STRING2"};

// A connected sensor on a module with a memory, on a USB-serial port (which
// finds a module plugged in again). A write that gets no answer waits out
// its time-out on the silence clock.
class cTruthLine {
public:
    explicit cTruthLine(const sTruthModule& module) : m_module(module)
    {
        cSerialSensorLine::sConfig config;
        config.family = module.family;
        config.values = module.values;
        config.memory = true;
        config.usb = true;
        m_line = std::make_unique<cSerialSensorLine>(config);
        m_ok = m_line->Ok() && Sensor().Connect() && Sensor().GetCapabilities().moduleLinearity;
        // A refusal prompt is waited for patiently on a busy machine.
        if (m_ok)
            Sensor().GetProtocol()->SetReadyTimeout(5000000);
        cSerialSensorLine::TakeErrors();
    }

    bool Ok() const { return m_ok; }
    cPSensorSerial& Sensor() { return m_line->Sensor(); }
    cSerialSensorLine& Line() { return *m_line; }
    double RangeSpan() { return Sensor().GetRangeMax() - Sensor().GetRangeMin(); }

    // The fault on: the module answers every frame (a write with its
    // refusal), or not those the predicate names, whose time-outs pass on
    // the test clock.
    bool Fault(const std::string& on, std::function<bool()> unanswered = nullptr)
    {
        if (unanswered)
            m_clock = std::make_unique<cSilenceClock>(std::move(unanswered));
        return m_line->Sim().Control(on);
    }
    // Which frames go unanswered: every set; the sets of one command; every
    // frame from now on.
    std::function<bool()> Sets() { return SetsGoUnanswered(Sensor()); }
    std::function<bool()> Command(const std::string& command) { return CommandGoesUnanswered(Sensor(), command); }
    std::function<bool()> EveryFrame() { return [this, from = FramesWritten()] { return FramesWritten() > from; }; }
    bool Lift(const std::string& off)
    {
        m_clock.reset();
        return m_line->Sim().Control(off);
    }
    // An operation under the fault, which it fails; the records it left.
    std::vector<std::string> FailedUnder(const std::string& on, const std::string& off,
                                         std::function<bool()> unanswered, const std::function<bool(cTruthLine&)>& run)
    {
        EXPECT_TRUE(Fault(on, std::move(unanswered))) << on;
        EXPECT_FALSE(run(*this));
        EXPECT_TRUE(Lift(off)) << off;
        return cSerialSensorLine::TakeErrors();
    }

    // What the module took of the zero and span, in bar (its unit).
    double ModuleZero() const { return m_line->Sim().MemoryValue(m_module.zeroKey, 0.0); }
    double ModuleSpan() const { return m_line->Sim().MemoryValue(m_module.spanKey, 1.0); }
    std::string ModuleCertificate() const
    {
        const std::map<std::string, std::string> memory = m_line->Sim().Memory();
        const auto found = memory.find(m_module.certificateKey);
        return found == memory.end() ? "(none)" : found->second;
    }

private:
    unsigned long FramesWritten()
    {
        return m_line->Addressed().GetFramesWritten() + m_line->Keyword().GetFramesWritten();
    }

    sTruthModule m_module;
    std::unique_ptr<cSerialSensorLine> m_line;
    std::unique_ptr<cSilenceClock> m_clock;
    bool m_ok = false;
};

// One connected line a family, made when first asked for: the cases of a
// table share it, each seeding its calibration first.
class cTruthLines {
public:
    cTruthLine& Of(const sTruthModule& module)
    {
        std::unique_ptr<cTruthLine>& line = m_lines[&module];
        if (!line)
            line = std::make_unique<cTruthLine>(module);
        return *line;
    }

private:
    std::map<const sTruthModule*, std::unique_ptr<cTruthLine>> m_lines;
};

// The same calibration before every operation, none of it a default: zero
// 0.2 % and one-point offset 0.1 % of the span, span 1.002, the instrument's
// linearity correction on with one slope changed.
bool Seed(cTruthLine& line)
{
    cPSensorSerial& sensor = line.Sensor();
    const double span = line.RangeSpan();
    // The targets are set from a reading made under the calibration in effect.
    const bool seeded = sensor.SetZero(0.002 * span) && sensor.SetSpan(1.002) && sensor.ClearOnePoint() &&
                        sensor.AwaitCurrentReading() && sensor.OnePoint(sensor.GetReading() + 0.001 * span) &&
                        sensor.SetLinearitySlope(3, 1.001) && sensor.SetLinearityEnabled(true) &&
                        sensor.AwaitCurrentReading();
    cSerialSensorLine::TakeErrors();
    return seeded;
}

// An operation: its record's name, the call, and what one accepted call
// makes of the calibration before it.
struct sTruthOperation {
    const char* record;
    std::function<bool(cTruthLine&)> run;
    std::function<void(cTruthLine&, sHeld&)> accepted;
    // Under a module that takes every write and acknowledges none: nothing
    // more goes out after the first write, so what the operation leaves
    // (empty: the calibration before it), and whether that is all it does.
    std::function<void(cTruthLine&, sHeld&)> withheld;
    bool wholeWhenWithheld = false;
};

// The two points of a fit over the range: readings 0.1 % and 0.2 % of the
// span high at its ends.
bool FitTwoPoints(cTruthLine& line)
{
    const double span = line.RangeSpan();
    return line.Sensor().TwoPointCal(0.0, 0.001 * span, span, 1.002 * span);
}

void ExpectFit(cTruthLine& line, sHeld& held)
{
    const double span = line.RangeSpan();
    const double gain = span / (1.001 * span);
    held.zero = held.zero * gain - gain * 0.001 * span;
    held.span *= gain;
}

// The zero 0 of a reset, the first of its writes.
void ZeroCleared(cTruthLine&, sHeld& held) { held.zero = 0.0; }

const std::vector<sTruthOperation>& TruthOperations()
{
    const auto plusZero = [](cTruthLine& l, sHeld& h) { h.zero += 0.003 * l.RangeSpan(); };
    const auto setZero = [](cTruthLine& l, sHeld& h) { h.zero = 0.005 * l.RangeSpan(); };
    const auto clearZero = [](cTruthLine&, sHeld& h) {
        h.zero = 0.0;
        h.onePoint = 0.0;
        h.onePointOn = false;
    };
    const auto timesSpan = [](cTruthLine&, sHeld& h) { h.span *= 1.004; };
    const auto setSpan = [](cTruthLine&, sHeld& h) { h.span = 1.006; };
    const auto resetSpan = [](cTruthLine&, sHeld& h) { h.span = 1.0; };
    static const std::vector<sTruthOperation> operations = {
        {"zero", [](cTruthLine& l) { return l.Sensor().Zero(l.Sensor().GetReading() + 0.003 * l.RangeSpan()); },
         plusZero, plusZero, true},
        {"zero", [](cTruthLine& l) { return l.Sensor().SetZero(0.005 * l.RangeSpan()); }, setZero, setZero, true},
        {"zero", [](cTruthLine& l) { return l.Sensor().ClearZero(); }, clearZero, clearZero, true},
        {"span", [](cTruthLine& l) { return l.Sensor().Span(l.Sensor().GetReading() * 1.004); }, timesSpan, timesSpan,
         true},
        {"span", [](cTruthLine& l) { return l.Sensor().SetSpan(1.006); }, setSpan, setSpan, true},
        {"span", [](cTruthLine& l) { return l.Sensor().ResetSpan(); }, resetSpan, resetSpan, true},
        // The fit's zero taken alone goes back.
        {"two-point calibration", FitTwoPoints, ExpectFit, nullptr},
        {"user calibration reset", [](cTruthLine& l) { return l.Sensor().ResetUserCalibration(); },
         [](cTruthLine&, sHeld& h) {
             h.zero = 0.0;
             h.span = 1.0;
         },
         ZeroCleared},
        // The module corrects once it holds the table, not before.
        {"linearity", [](cTruthLine& l) { return l.Sensor().WriteLinearity(); },
         [](cTruthLine&, sHeld& h) { h.linearityOn = false; }, nullptr},
        {"default linearity", [](cTruthLine& l) { return l.Sensor().WriteDefaultLinearity(); },
         [](cTruthLine& l, sHeld& h) {
             h.zero = 0.0;
             h.span = 1.0;
             h.linearityOn = false;
             h.table = IdentityTable(l.Sensor());
         },
         ZeroCleared},
        {"factory linearity load", [](cTruthLine& l) { return l.Sensor().LoadFactoryLinearity(); },
         [](cTruthLine&, sHeld& h) {
             h.zero = 0.0;
             h.span = 1.0;
             h.linearityOn = false;
             h.table = SimulatedFactoryTable();
         },
         ZeroCleared},
        {"save to module", [](cTruthLine& l) { return l.Sensor().SaveToModule(); }, [](cTruthLine&, sHeld&) {},
         nullptr},
    };
    return operations;
}

// The records of the module's writes, without those of a port that lost
// its device.
std::vector<std::string> ModuleRecords()
{
    std::vector<std::string> records = cSerialSensorLine::TakeErrors();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const std::string& record) { return record.find("PutChar") != std::string::npos; }),
                  records.end());
    return records;
}

// The model and the module hold one zero and span.
void ExpectOneCalibration(cTruthLine& line)
{
    EXPECT_NEAR(line.ModuleZero(), line.Sensor().GetZero(), 1e-9);
    EXPECT_NEAR(line.ModuleSpan(), line.Sensor().GetSpan(), 1e-9);
}

// Tried again once the module takes writes: one accepted operation from
// what the fault left, in both.
void ExpectTheRetryLandsOnce(cTruthLine& line, const std::function<bool(cTruthLine&)>& run,
                             const std::function<void(cTruthLine&, sHeld&)>& accepted, const sHeld& left)
{
    sHeld once = left;
    accepted(line, once);
    EXPECT_TRUE(run(line));
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(Described(HeldBy(line.Sensor())), Described(once));
    ExpectOneCalibration(line);
}

} // namespace

TEST(PSensorSerialTruth, AnOperationTheModuleDidNotTakeLeavesBothAsTheyWereAndItsRetryLandsOnce)
{
    const struct {
        const sTruthModule& module;
        const char* on;
        const char* off;
        bool answered;  // the module answers the write (with its refusal)
    } faults[] = {
        {kTruthKeyword, "refuse Invalid Data", "refuse off", true},
        {kTruthKeyword, "withhold-ack on", "withhold-ack off", false},
        {kTruthAddressed, "refuse Invalid Data", "refuse off", false},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(std::string(fault.module.family) + ", " + fault.on);
        cTruthLine line(fault.module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        for (const sTruthOperation& operation : TruthOperations()) {
            SCOPED_TRACE(operation.record);
            ASSERT_TRUE(Seed(line));
            const sHeld before = HeldBy(sensor);
            const std::map<std::string, std::string> memory = line.Line().Sim().Memory();
            const cSerialSensorLine::sMark mark = line.Line().Mark();

            EXPECT_EQ(line.FailedUnder(fault.on, fault.off, fault.answered ? nullptr : line.Sets(), operation.run),
                      std::vector<std::string>{std::string("4 0 Module write failed: ") + operation.record});
            EXPECT_EQ(Described(HeldBy(sensor)), Described(before));
            EXPECT_EQ(line.Line().Sim().Memory(), memory);
            // Nothing goes out after a write that got no answer but its
            // read-back; a refused save of everything still ends with its SAVE.
            const std::vector<std::string> frames = line.Line().FramesSince(mark);
            if (!fault.answered) {
                ASSERT_FALSE(frames.empty());
                EXPECT_LE(frames.size(), 2u);
                if (frames.size() == 2u) {
                    EXPECT_NE(frames[1].find('?'), std::string::npos) << frames[1];
                }
            } else if (operation.record == std::string("save to module")) {
                ASSERT_FALSE(frames.empty());
                EXPECT_EQ(frames.back(), KeywordFrame("SAVE"));
            }

            ExpectTheRetryLandsOnce(line, operation.run, operation.accepted, before);
        }
    }
}

// An addressed module that takes every write and acknowledges none: the
// unanswered write is read back, and the model keeps what the module
// holds. A zero or span it took is in effect, not acknowledged; an
// operation of several writes stops after the first (each would wait out
// its time-out) and failed, the fit's zero put back. A retry then gives one
// accepted operation.
TEST(PSensorSerialTruth, AWriteTheModuleTookWithoutAWordIsReadBackAndKept)
{
    cTruthLine line(kTruthAddressed);
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    for (const sTruthOperation& operation : TruthOperations()) {
        SCOPED_TRACE(operation.record);
        ASSERT_TRUE(Seed(line));
        const sHeld before = HeldBy(sensor);
        sHeld left = before;
        if (operation.withheld)
            operation.withheld(line, left);

        EXPECT_EQ(line.FailedUnder("withhold-ack on", "withhold-ack off", line.Sets(), operation.run),
                  std::vector<std::string>{std::string(operation.wholeWhenWithheld ? "4 0 Module write not acknowledged: "
                                                                                   : "4 0 Module write failed: ") +
                                           operation.record});
        EXPECT_EQ(Described(HeldBy(sensor)), Described(left));
        ExpectOneCalibration(line);
        EXPECT_TRUE(sensor.AreModuleValuesKnown());
        if (operation.wholeWhenWithheld)
            continue;

        ExpectTheRetryLandsOnce(line, operation.run, operation.accepted, left);
    }
}

// One command of a module refused or unanswered, the others taken. A value
// the module did not take is not kept; one it took and did not save is (it
// is in effect), and the record says it is not saved. A linearity table
// stops at the first write the module did not acknowledge: no SAVE after
// it. Once the module holds the table it corrects with it and the
// instrument's own correction is off: no reading corrected twice.
TEST(PSensorSerialTruth, OneCommandTheModuleDidNotTakeLeavesWhatItHolds)
{
    const auto zeroAndSave = [](cTruthLine& l) {
        return l.Sensor().SetZero(0.005 * l.RangeSpan()) && l.Sensor().WriteZeroAndSave();
    };
    const auto withZero = [](cTruthLine& l, sHeld& h) { h.zero = 0.005 * l.RangeSpan(); };
    const auto linearity = [](cTruthLine& l) { return l.Sensor().WriteLinearity(); };
    const auto correctedByTheModule = [](cTruthLine&, sHeld& h) { h.linearityOn = false; };
    const struct {
        const sTruthModule& module;
        const char* on;
        const char* off;
        const char* unanswered;  // the command whose sets get no answer, if any
        std::function<bool(cTruthLine&)> run;
        const char* record;
        std::function<void(cTruthLine&, sHeld&)> left;  // empty: as before
        std::function<void(cTruthLine&, sHeld&)> accepted;
        bool savedAskedFor;  // a (keyword) SAVE went out
    } cases[] = {
        // First on its line: the module holds no slope of the seed's yet.
        {kTruthKeyword, "keyword-reply CAL_LIN_COEFF Invalid Data\\r\\n", "keyword-reply CAL_LIN_COEFF off", nullptr,
         linearity, "4 0 Module write failed: linearity", nullptr, correctedByTheModule, false},
        {kTruthAddressed, "keyword-reply SC silent", "keyword-reply SC off", "SC",
         [](cTruthLine& l) { return l.Sensor().SetSpan(1.006); }, "4 0 Module write failed: span", nullptr,
         [](cTruthLine&, sHeld& h) { h.span = 1.006; }, false},
        {kTruthKeyword, "keyword-reply SAVE Invalid Data\\r\\n", "keyword-reply SAVE off", nullptr, zeroAndSave,
         "4 0 Module write not saved: zero", withZero, withZero, true},
        {kTruthKeyword, "keyword-reply SAVE silent", "keyword-reply SAVE off", "SAVE", zeroAndSave,
         "4 0 Module write not saved: zero", withZero, withZero, true},
        {kTruthKeyword, "keyword-reply SAVE Invalid Data\\r\\n", "keyword-reply SAVE off", nullptr, linearity,
         "4 0 Module write not saved: linearity", correctedByTheModule, correctedByTheModule, true},
        {kTruthKeyword, "keyword-reply SAVE silent", "keyword-reply SAVE off", "SAVE", linearity,
         "4 0 Module write not saved: linearity", correctedByTheModule, correctedByTheModule, true},
        {kTruthKeyword, "keyword-reply CAL_SPAN Invalid Data\\r\\n", "keyword-reply CAL_SPAN off", nullptr, linearity,
         "4 0 Module write not saved: linearity", correctedByTheModule, correctedByTheModule, false},
    };
    cTruthLines lines;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module.family) + ", " + c.on);
        cTruthLine& line = lines.Of(c.module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        ASSERT_TRUE(Seed(line));
        const sHeld before = HeldBy(sensor);
        sHeld left = before;
        if (c.left)
            c.left(line, left);
        const char* slopeKey = c.module.family == std::string("keyword") ? "LIN_COEFF[14]" : "LCC%[14]";
        const double slopeBefore = line.Line().Sim().MemoryValue(slopeKey, 1.0);
        const cSerialSensorLine::sMark mark = line.Line().Mark();

        EXPECT_EQ(line.FailedUnder(c.on, c.off, c.unanswered ? line.Command(c.unanswered) : nullptr, c.run),
                  std::vector<std::string>{c.record});
        EXPECT_EQ(Described(HeldBy(sensor)), Described(left));
        ExpectOneCalibration(line);
        // The slope changed in the seed is the one the module corrects with
        // when it took the table; else its own stays.
        const bool tableTaken = !left.linearityOn && before.linearityOn;
        EXPECT_EQ(line.Line().Sim().MemoryValue(slopeKey, 1.0), tableTaken ? 1.001 : slopeBefore);
        const std::vector<std::string> frames = line.Line().FramesSince(mark);
        EXPECT_EQ(std::count(frames.begin(), frames.end(), KeywordFrame("SAVE")), c.savedAskedFor ? 1 : 0);

        ExpectTheRetryLandsOnce(line, c.run, c.accepted, left);
    }
}

// A fit whose zero the module took and whose span it did not (refused, or
// left unanswered and read back as before): the model is as before the
// fit, and so is the module, which gets the zero before the fit back. A
// retry gives the fit of one accepted Adjust.
TEST(PSensorSerialTruth, AFitLandsWholeOrNotAtAll)
{
    const struct {
        const sTruthModule& module;
        const char* on;
        const char* off;
        const char* unanswered;
    } cases[] = {
        {kTruthKeyword, "keyword-reply CAL_SPAN Invalid Data\\r\\n", "keyword-reply CAL_SPAN off", nullptr},
        {kTruthAddressed, "keyword-reply SC silent", "keyword-reply SC off", "SC"},
        {kTruthKeyword, "keyword-reply CAL_SPAN silent", "keyword-reply CAL_SPAN off", "CAL_SPAN"},
    };
    cTruthLines lines;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module.family) + ", " + c.on);
        cTruthLine& line = lines.Of(c.module);
        ASSERT_TRUE(line.Ok());
        ASSERT_TRUE(Seed(line));
        cPSensorSerial& sensor = line.Sensor();
        const sHeld before = HeldBy(sensor);
        sHeld fitted = before;
        ExpectFit(line, fitted);

        EXPECT_EQ(line.FailedUnder(c.on, c.off, c.unanswered ? line.Command(c.unanswered) : nullptr, FitTwoPoints),
                  std::vector<std::string>{"4 0 Module write failed: two-point calibration"});
        EXPECT_NEAR(sensor.GetZero(), before.zero, 1e-12);
        EXPECT_DOUBLE_EQ(sensor.GetSpan(), before.span);
        ExpectOneCalibration(line);

        EXPECT_TRUE(FitTwoPoints(line));
        EXPECT_NEAR(sensor.GetZero(), fitted.zero, 1e-12);
        EXPECT_NEAR(sensor.GetSpan(), fitted.span, 1e-12);
        ExpectOneCalibration(line);
    }
}

// A module pulled out in the middle of a write, after it took the value:
// neither the write nor its read-back is answered, so its values are in
// doubt. Nothing more is computed from them or sent while it stays away
// (its port finds it gone at the first frame at most); plugged in again, it
// is read once it answers, and the model holds the zero it took.
TEST(PSensorSerialTruth, AModulePulledOutMidWriteIsReadOnceItAnswersAgain)
{
    for (const sTruthModule* module : {&kTruthAddressed, &kTruthKeyword}) {
        SCOPED_TRACE(module->family);
        cTruthLine line(*module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        ASSERT_TRUE(Seed(line));
        sHeld taken = HeldBy(sensor);
        taken.zero = 0.005 * line.RangeSpan();

        ASSERT_TRUE(line.Fault("cut 1 ", line.EveryFrame()));
        EXPECT_FALSE(sensor.SetZero(0.005 * line.RangeSpan()));
        EXPECT_FALSE(sensor.AreModuleValuesKnown());
        // At most its first frame, until its port finds it gone.
        const unsigned long away = sensor.GetProtocol()->GetFramesWritten();
        EXPECT_FALSE(sensor.SetSpan(1.006));
        EXPECT_LE(sensor.GetProtocol()->GetFramesWritten(), away + 1);
        EXPECT_EQ(ModuleRecords(),
                  (std::vector<std::string>{"4 0 Module not answering: zero", "4 0 Module not answering: span"}));
        // The module took the zero, in its own time.
        EXPECT_TRUE(WaitUntil([&] { return std::fabs(line.ModuleZero() - taken.zero) < 1e-9; }));

        ASSERT_TRUE(line.Lift("plug"));
        EXPECT_TRUE(WaitUntil([&] {
            sensor.Poll();
            return sensor.AreModuleValuesKnown();
        }));
        EXPECT_EQ(Described(HeldBy(sensor)), Described(taken));
        ExpectOneCalibration(line);
        EXPECT_TRUE(sensor.SetSpan(1.006));
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{});
        ExpectOneCalibration(line);
    }
}

// The user calibration writes a keyword module's certificate as it keeps
// it, an addressed module's with its blanks as '*'; the factory calibration
// writes it as kept to both, the save of everything as the user
// calibration.
TEST(PSensorSerialTruth, TheCertificateGoesToEachFamilyAsItKeepsIt)
{
    const struct {
        const sTruthModule& module;
        const char* user;
        const char* factory;
    } families[] = {
        {kTruthAddressed, "CERT*0002", "CERT 0002"},
        {kTruthKeyword, "CERT 0002", "CERT 0002"},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.module.family);
        cTruthLine line(family.module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        ASSERT_TRUE(sensor.SetCertificate("CERT 0002"));
        EXPECT_TRUE(sensor.WriteUserCalibration());
        EXPECT_EQ(line.ModuleCertificate(), family.user);
        EXPECT_TRUE(sensor.WriteFactoryCalibration());
        EXPECT_EQ(line.ModuleCertificate(), family.factory);
        EXPECT_TRUE(sensor.SaveToModule());
        EXPECT_EQ(line.ModuleCertificate(), family.user);
        EXPECT_EQ(cSerialSensorLine::TakeErrors(), std::vector<std::string>{});
    }
}

namespace {

// The module's query of its user zero, by family.
const char* ZeroQueryOf(const sTruthModule& module) { return &module == &kTruthAddressed ? "ZC?" : "ZERO?"; }

// A module's frames that write a value of the command ("ZC 1.0e-02").
size_t WritesOf(const std::vector<std::string>& frames, const std::string& command)
{
    return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [&](const std::string& frame) {
        return frame.find(command + " ") != std::string::npos;
    }));
}

// Polls as the sensor manager does until the predicate holds.
template <typename tPredicate>
bool PollUntil(cTruthLine& line, tPredicate predicate, std::chrono::milliseconds deadline = kDefaultDeadline)
{
    return WaitUntil(
        [&] {
            line.Sensor().Poll();
            line.Sensor().IsNewReading();
            return predicate();
        },
        deadline);
}

} // namespace

// The second fault: the module takes a zero without a word, and the
// read-back's answer is not the zero whole (garbage, another keyword or a
// prompt, nothing but the keyword, or silence). The zero is in doubt: the
// record says the module does not answer, nothing is computed from it and
// no write sends it (the save of everything leaves it out) until the module
// answers it whole; then the model holds what the module holds, and a
// retry is one clean write.
TEST(PSensorSerialTruth, AReadBackThatIsNotTheValueLeavesItInDoubtUntilAnsweredWhole)
{
    const struct {
        const sTruthModule& module;
        const char* reply;  // escaped as module-sim's send takes it; null: silence
    } cases[] = {
        {kTruthAddressed, "1 ZC ***\\r\\n"},
        {kTruthAddressed, "1 SC 1.0000000e+00\\r\\n"},
        {kTruthAddressed, "1 ZC \\r\\n"},
        {kTruthAddressed, nullptr},
        {kTruthKeyword, "***\\r\\n"},
        {kTruthKeyword, "Unknown command\\r\\n"},
        {kTruthKeyword, "\\r\\n"},
        {kTruthKeyword, nullptr},
    };
    // An addressed module holding its acknowledgement takes the value; a
    // keyword module does not.
    cTruthLines lines;
    for (const auto& c : cases) {
        const std::string query = ZeroQueryOf(c.module);
        SCOPED_TRACE(std::string(c.module.family) + ", " + query + " " + (c.reply ? c.reply : "silent"));
        cTruthLine& line = lines.Of(c.module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        ASSERT_TRUE(Seed(line));
        const double zero = 0.005 * line.RangeSpan();
        const double held = &c.module == &kTruthAddressed ? zero : sensor.GetZero();
        const std::function<bool()> queryUnanswered = c.reply ? std::function<bool()>([] { return false; })
                                                              : line.Command(query);
        const std::function<bool()> sets = line.Sets();

        ASSERT_TRUE(line.Line().Sim().Control("keyword-reply " + query + " " + (c.reply ? c.reply : "silent")));
        ASSERT_TRUE(line.Fault("withhold-ack on", [&] { return sets() || queryUnanswered(); }));
        EXPECT_FALSE(sensor.SetZero(zero));
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{"4 0 Module not answering: zero"});
        EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_ZERO));
        EXPECT_TRUE(WaitUntil([&] { return std::fabs(line.ModuleZero() - held) < 1e-9; }));

        // Acknowledged again, the zero still not answered whole: a zero
        // computed from it is refused, and the save of everything leaves
        // it out.
        ASSERT_TRUE(line.Fault("withhold-ack off", queryUnanswered));
        const cSerialSensorLine::sMark mark = line.Line().Mark();
        EXPECT_FALSE(sensor.Zero(sensor.GetReading()));
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{"4 0 Module not answering: zero"});
        EXPECT_FALSE(sensor.SaveToModule());
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{"4 0 Module not answering: save to module"});
        const std::vector<std::string> frames = line.Line().FramesSince(mark);
        EXPECT_EQ(WritesOf(frames, &c.module == &kTruthAddressed ? "ZC" : "CAL_ZERO"), 0u);
        EXPECT_NEAR(line.ModuleZero(), held, 1e-9);
        EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_ZERO));

        // Answered whole, it is known: the model holds the module's zero.
        ASSERT_TRUE(line.Lift("keyword-reply " + query + " off"));
        EXPECT_TRUE(PollUntil(line, [&] { return sensor.AreModuleValuesKnown(); }));
        EXPECT_NEAR(sensor.GetZero(), held, 1e-9);
        ExpectOneCalibration(line);
        EXPECT_TRUE(sensor.SetZero(zero));
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{});
        ExpectOneCalibration(line);
    }
}

// A save of everything whose first write went unanswered and whose
// read-back got no answer either: nothing more goes out (no unlock for each
// value that follows), and the date is in doubt. Read again while its query
// is still unanswered, it stays in doubt: no default takes its place, and a
// save sends no date; once answered, the module's date is the instrument's.
TEST(PSensorSerialTruth, ADateInDoubtIsNeitherReadAsADefaultNorSaved)
{
    for (const sTruthModule* module : {&kTruthAddressed, &kTruthKeyword}) {
        SCOPED_TRACE(module->family);
        const bool addressed = module == &kTruthAddressed;
        const std::string query = addressed ? "DC?" : "CAL_DATE?";
        const std::string dateKey = addressed ? "DC" : "CAL_DATE";
        cTruthLine line(*module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        // Saved once, the module's memory holds its date.
        ASSERT_TRUE(sensor.SaveToModule());
        const std::string date = sensor.GetDateOfCalibration();
        const std::string held = line.Line().Sim().Memory()[dateKey];
        ASSERT_EQ(date.size(), 6u);
        ASSERT_FALSE(held.empty());
        const std::function<bool()> sets = line.Sets();
        const std::function<bool()> dateUnanswered = line.Command(query);

        ASSERT_TRUE(line.Line().Sim().Control("keyword-reply " + query + " silent"));
        ASSERT_TRUE(line.Fault("withhold-ack on", [&] { return sets() || dateUnanswered(); }));
        cSerialSensorLine::sMark mark = line.Line().Mark();
        EXPECT_FALSE(sensor.SaveToModule());
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{"4 0 Module not answering: save to module"});
        const std::vector<std::string> frames = line.Line().FramesSince(mark);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1], addressed ? AddressedFrame(query) : KeywordFrame(query));
        EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_DATE));

        // The module answers again but not its date: a probe asks for it,
        // gets nothing, and the readings go on; the date stays in doubt.
        ASSERT_TRUE(line.Fault("withhold-ack off", dateUnanswered));
        mark = line.Line().Mark();
        EXPECT_TRUE(PollUntil(line, [&] {
            const std::vector<std::string> since = line.Line().FramesSince(mark);
            const auto probe = std::find(since.begin(), since.end(), addressed ? AddressedFrame(query) : KeywordFrame(query));
            return probe != since.end() && probe + 1 != since.end();
        }));
        EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_DATE));
        EXPECT_EQ(std::string(sensor.GetDateOfCalibration()), date);
        mark = line.Line().Mark();
        EXPECT_FALSE(sensor.SaveToModule());
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{"4 0 Module not answering: save to module"});
        EXPECT_EQ(WritesOf(line.Line().FramesSince(mark), addressed ? "DC" : "CAL_DATE"), 0u);
        EXPECT_EQ(line.Line().Sim().Memory()[dateKey], held);

        ASSERT_TRUE(line.Lift("keyword-reply " + query + " off"));
        EXPECT_TRUE(PollUntil(line, [&] { return sensor.AreModuleValuesKnown(); }));
        EXPECT_EQ(std::string(sensor.GetDateOfCalibration()), date);
        EXPECT_TRUE(sensor.SaveToModule());
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{});
        EXPECT_EQ(line.Line().Sim().Memory()[dateKey], held);
    }
}

// A module that answers its zero with fewer digits than it was sent: the
// same value at the digits it answered is the value sent, taken; another is
// not.
TEST(PSensorSerialTruth, AReadBackIsJudgedAtTheDigitsTheModuleAnswered)
{
    const struct {
        const sTruthModule& module;
        const char* answer;
        const char* record;
        bool taken;
    } cases[] = {
        {kTruthAddressed, "1 ZC 1.2346E-02\\r\\n", "4 0 Module write not acknowledged: zero", true},
        {kTruthAddressed, "1 ZC 1.2347E-02\\r\\n", "4 0 Module write failed: zero", false},
        {kTruthKeyword, "0.012346\\r\\n", "4 0 Module write not acknowledged: zero", true},
        {kTruthKeyword, "0.012356\\r\\n", "4 0 Module write failed: zero", false},
    };
    cTruthLines lines;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module.family) + " " + c.answer);
        cTruthLine& line = lines.Of(c.module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        ASSERT_TRUE(Seed(line));
        const double before = sensor.GetZero();
        const double sent = 0.01234567;
        ASSERT_TRUE(line.Line().Sim().Control(std::string("keyword-reply ") + ZeroQueryOf(c.module) + " " + c.answer));
        EXPECT_EQ(line.FailedUnder("withhold-ack on", "withhold-ack off", line.Sets(),
                                   [&](cTruthLine&) { return sensor.SetZero(sent); }),
                  std::vector<std::string>{c.record});
        ASSERT_TRUE(line.Line().Sim().Control(std::string("keyword-reply ") + ZeroQueryOf(c.module) + " off"));
        EXPECT_TRUE(sensor.AreModuleValuesKnown());
        EXPECT_DOUBLE_EQ(sensor.GetZero(), c.taken ? sent : before);
    }
}

// What is computed from the reading is computed from one made under the
// calibration in effect: a zero asked at once after the zero was cleared,
// a zero tried again at once after one the module took without a word, a
// zero asked at once after the module was plugged in again while the
// pressure moved. Each gives the reading the zero was asked for.
TEST(PSensorSerialTruth, ARelativeCalibrationComputesFromAReadingUnderTheCalibrationInEffect)
{
    for (const sTruthModule* module : {&kTruthAddressed, &kTruthKeyword}) {
        SCOPED_TRACE(module->family);
        cTruthLine line(*module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        const double span = line.RangeSpan();
        const double pressure = 0.5 * span;
        // The module answers to five decimals; a reading from before the
        // change is off by the change, 0.002 of the span or more.
        const double near = 1e-5 * span;
        ASSERT_TRUE(line.Line().Sim().Control("pressure " + std::to_string(pressure)));
        // The reading settled (the filter too) on the module's zero.
        const auto readsAt = [&](double target) {
            return PollUntil(line, [&] {
                return sensor.IsReadingCurrent() && std::fabs(sensor.GetReading() - target) < 1e-9 * span;
            });
        };

        ASSERT_TRUE(sensor.SetZero(0.005 * span) && sensor.ClearOnePoint());
        ASSERT_TRUE(readsAt(pressure + 0.005 * span));
        ASSERT_TRUE(sensor.ClearZero());
        EXPECT_TRUE(sensor.Zero(pressure - 0.002 * span));
        EXPECT_NEAR(sensor.GetZero(), -0.002 * span, near);
        EXPECT_TRUE(readsAt(pressure - 0.002 * span));

        // Taken without a word (an addressed module holding its
        // acknowledgement takes the value), then tried again at once: the
        // same zero.
        const double target = pressure + 0.003 * span;
        if (module == &kTruthAddressed) {
            EXPECT_EQ(line.FailedUnder("withhold-ack on", "withhold-ack off", line.Sets(),
                                       [&](cTruthLine&) { return sensor.Zero(target); }),
                      std::vector<std::string>{"4 0 Module write not acknowledged: zero"});
        }
        EXPECT_TRUE(sensor.Zero(target));
        EXPECT_NEAR(sensor.GetZero(), 0.003 * span, near);
        EXPECT_NEAR(line.ModuleZero(), sensor.GetZero(), near);
        EXPECT_TRUE(readsAt(target));

        // Pulled out (the poll finds the line gone), the pressure moves,
        // plugged in: the zero at once.
        ASSERT_TRUE(line.Line().Sim().Control("unplug"));
        EXPECT_TRUE(PollUntil(line, [&] { return !line.Line().Port().IsConnected(); }));
        ASSERT_TRUE(line.Line().Sim().Control("pressure " + std::to_string(pressure + 0.004 * span)));
        ASSERT_TRUE(line.Line().Sim().Control("plug"));
        EXPECT_TRUE(sensor.Zero(pressure + 0.004 * span));
        EXPECT_NEAR(sensor.GetZero(), 0.0, near);
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{});
        EXPECT_TRUE(readsAt(pressure + 0.004 * span));
    }
}

// A fit whose span and the span's read-back both went unanswered: the
// module holds the fit's zero (the model too), its span is in doubt. Once
// the module answers it, the calibration is the pre-fit one (the module
// did not take the span: its zero goes back) or the whole fit; a fit tried
// again from the same readings is then one clean fit.
TEST(PSensorSerialTruth, AFitWhoseSpanAnswerWasLostSettlesWholeOrNotAtAll)
{
    const struct {
        const sTruthModule& module;
        const char* set;
        const char* query;
    } cases[] = {
        {kTruthAddressed, "SC", "SC?"},
        {kTruthKeyword, "CAL_SPAN", "SPAN?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module.family);
        cTruthLine line(c.module);
        ASSERT_TRUE(line.Ok());
        cPSensorSerial& sensor = line.Sensor();
        ASSERT_TRUE(Seed(line));
        const sHeld before = HeldBy(sensor);
        sHeld fitted = before;
        ExpectFit(line, fitted);
        const std::function<bool()> set = line.Command(c.set);
        const std::function<bool()> query = line.Command(c.query);

        ASSERT_TRUE(line.Line().Sim().Control(std::string("keyword-reply ") + c.query + " silent"));
        ASSERT_TRUE(line.Fault(std::string("keyword-reply ") + c.set + " silent", [&] { return set() || query(); }));
        EXPECT_FALSE(FitTwoPoints(line));
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{"4 0 Module not answering: two-point calibration"});
        EXPECT_NEAR(sensor.GetZero(), fitted.zero, 1e-12);
        EXPECT_NEAR(line.ModuleZero(), fitted.zero, 1e-9);
        EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_SPAN));

        ASSERT_TRUE(line.Line().Sim().Control(std::string("keyword-reply ") + c.set + " off"));
        ASSERT_TRUE(line.Lift(std::string("keyword-reply ") + c.query + " off"));
        // Settled by the poll once both are known, in the line's turn.
        EXPECT_TRUE(PollUntil(line, [&] {
            return sensor.AreModuleValuesKnown() && std::fabs(line.ModuleZero() - before.zero) < 1e-9;
        }));
        EXPECT_NEAR(sensor.GetZero(), before.zero, 1e-12);
        EXPECT_DOUBLE_EQ(sensor.GetSpan(), before.span);
        ExpectOneCalibration(line);
        EXPECT_EQ(ModuleRecords(), std::vector<std::string>{});

        EXPECT_TRUE(FitTwoPoints(line));
        EXPECT_NEAR(sensor.GetZero(), fitted.zero, 1e-12);
        EXPECT_NEAR(sensor.GetSpan(), fitted.span, 1e-12);
        ExpectOneCalibration(line);
    }
}

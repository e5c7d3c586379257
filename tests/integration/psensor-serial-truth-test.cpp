// One calibration in the instrument and its module: the serial sensor's
// calibration operations against a simulated module that keeps a memory,
// both families, the module refusing (a keyword module's prompt) or leaving
// the write unacknowledged (a keyword module holding its acknowledgement
// back; an addressed module, which refuses without a word). A failed
// operation leaves the model and the module as they were; once the module
// takes writes again, its retry gives what one accepted operation gives,
// in both.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/serial-sensor-line.h"
#include "support/silence-clock.h"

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
// both keeping a linearity table) and the memory keys of its user zero and span.
struct sTruthModule {
    const char* family;
    std::vector<std::string> values;
    const char* zeroKey;
    const char* spanKey;
};
const sTruthModule kTruthAddressed = {"addressed", {"ID=ZENTAR, TESTMOD, 620123, V5.02", "U=14", "R+=1.0e+01"}, "ZC",
                                      "SC"};
const sTruthModule kTruthKeyword = {"keyword", {}, "ZERO", "SPAN"};

// A connected sensor on a module with a memory. A write that gets no answer
// waits out its time-out on the silence clock.
class cTruthLine {
public:
    explicit cTruthLine(const sTruthModule& module) : m_module(module)
    {
        cSerialSensorLine::sConfig config;
        config.family = module.family;
        config.values = module.values;
        config.memory = true;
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

    // The fault on. The module answers every write (with its refusal), or
    // answers the given number of writes and then none: on the test clock.
    static constexpr int kAnswersAll = -1;
    bool Fault(const std::string& on, int answeredWrites)
    {
        if (answeredWrites != kAnswersAll)
            m_clock = std::make_unique<cSilenceClock>([this] { return FramesWritten(); },
                                                      static_cast<unsigned long>(answeredWrites));
        return m_line->Sim().Control(on);
    }
    bool Lift(const std::string& off)
    {
        m_clock.reset();
        return m_line->Sim().Control(off);
    }

    // What the module took of the zero and span, in bar (its unit).
    double ModuleZero() const { return m_line->Sim().MemoryValue(m_module.zeroKey, 0.0); }
    double ModuleSpan() const { return m_line->Sim().MemoryValue(m_module.spanKey, 1.0); }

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

// The same calibration before every operation, none of it a default: zero
// 0.2 % and one-point offset 0.1 % of the span, span 1.002, the instrument's
// linearity correction on with one slope changed.
bool Seed(cTruthLine& line)
{
    cPSensorSerial& sensor = line.Sensor();
    const double span = line.RangeSpan();
    const bool seeded = sensor.SetZero(0.002 * span) && sensor.SetSpan(1.002) && sensor.ClearOnePoint() &&
                        sensor.OnePoint(sensor.GetReading() + 0.001 * span) && sensor.SetLinearitySlope(3, 1.001) &&
                        sensor.SetLinearityEnabled(true);
    cSerialSensorLine::TakeErrors();
    return seeded;
}

// An operation: its record's name, the call, and what one accepted call
// makes of the calibration before it.
struct sTruthOperation {
    const char* record;
    std::function<bool(cTruthLine&)> run;
    std::function<void(cTruthLine&, sHeld&)> accepted;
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

const std::vector<sTruthOperation>& TruthOperations()
{
    static const std::vector<sTruthOperation> operations = {
        {"zero", [](cTruthLine& l) { return l.Sensor().Zero(l.Sensor().GetReading() + 0.003 * l.RangeSpan()); },
         [](cTruthLine& l, sHeld& h) { h.zero += 0.003 * l.RangeSpan(); }},
        {"zero", [](cTruthLine& l) { return l.Sensor().SetZero(0.005 * l.RangeSpan()); },
         [](cTruthLine& l, sHeld& h) { h.zero = 0.005 * l.RangeSpan(); }},
        {"zero", [](cTruthLine& l) { return l.Sensor().ClearZero(); },
         [](cTruthLine&, sHeld& h) {
             h.zero = 0.0;
             h.onePoint = 0.0;
             h.onePointOn = false;
         }},
        {"span", [](cTruthLine& l) { return l.Sensor().Span(l.Sensor().GetReading() * 1.004); },
         [](cTruthLine&, sHeld& h) { h.span *= 1.004; }},
        {"span", [](cTruthLine& l) { return l.Sensor().SetSpan(1.006); },
         [](cTruthLine&, sHeld& h) { h.span = 1.006; }},
        {"span", [](cTruthLine& l) { return l.Sensor().ResetSpan(); }, [](cTruthLine&, sHeld& h) { h.span = 1.0; }},
        {"two-point calibration", FitTwoPoints, ExpectFit},
        {"user calibration reset", [](cTruthLine& l) { return l.Sensor().ResetUserCalibration(); },
         [](cTruthLine&, sHeld& h) {
             h.zero = 0.0;
             h.span = 1.0;
         }},
        // The module corrects once it holds the table, not before.
        {"linearity", [](cTruthLine& l) { return l.Sensor().WriteLinearity(); },
         [](cTruthLine&, sHeld& h) { h.linearityOn = false; }},
        {"default linearity", [](cTruthLine& l) { return l.Sensor().WriteDefaultLinearity(); },
         [](cTruthLine& l, sHeld& h) {
             h.zero = 0.0;
             h.span = 1.0;
             h.linearityOn = false;
             h.table = IdentityTable(l.Sensor());
         }},
        {"factory linearity load", [](cTruthLine& l) { return l.Sensor().LoadFactoryLinearity(); },
         [](cTruthLine&, sHeld& h) {
             h.zero = 0.0;
             h.span = 1.0;
             h.linearityOn = false;
             h.table = SimulatedFactoryTable();
         }},
        {"save to module", [](cTruthLine& l) { return l.Sensor().SaveToModule(); }, [](cTruthLine&, sHeld&) {}},
    };
    return operations;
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

            ASSERT_TRUE(line.Fault(fault.on, fault.answered ? cTruthLine::kAnswersAll : 0));
            EXPECT_FALSE(operation.run(line));
            ASSERT_TRUE(line.Lift(fault.off));
            EXPECT_EQ(cSerialSensorLine::TakeErrors(),
                      std::vector<std::string>{std::string("4 0 Module write failed: ") + operation.record});
            EXPECT_EQ(Described(HeldBy(sensor)), Described(before));
            EXPECT_EQ(line.Line().Sim().Memory(), memory);
            // Nothing goes out after a write that got no answer; a refused
            // save of everything still ends with its SAVE.
            const std::vector<std::string> frames = line.Line().FramesSince(mark);
            if (!fault.answered) {
                EXPECT_EQ(frames.size(), 1u);
            } else if (operation.record == std::string("save to module")) {
                ASSERT_FALSE(frames.empty());
                EXPECT_EQ(frames.back(), KeywordFrame("SAVE"));
            }

            sHeld once = before;
            operation.accepted(line, once);
            EXPECT_TRUE(operation.run(line));
            EXPECT_EQ(cSerialSensorLine::TakeErrors(), std::vector<std::string>{});
            EXPECT_EQ(Described(HeldBy(sensor)), Described(once));
            EXPECT_NEAR(line.ModuleZero(), sensor.GetZero(), 1e-9);
            EXPECT_NEAR(line.ModuleSpan(), sensor.GetSpan(), 1e-9);
        }
    }
}

// A fit whose zero the module took and whose span it did not: the model is
// as before the fit, and the module gets the zero before the fit back (a
// module that left the span unanswered is sent nothing more, and keeps the
// fit's zero unsaved). A retry gives the fit of one accepted Adjust.
TEST(PSensorSerialTruth, AFitLandsWholeOrNotAtAll)
{
    const struct {
        const sTruthModule& module;
        const char* on;
        const char* off;
        bool answered;
        bool zeroBack;  // the module holds the zero before the fit again
    } cases[] = {
        {kTruthKeyword, "keyword-reply CAL_SPAN Invalid Data\\r\\n", "keyword-reply CAL_SPAN off", true, true},
        {kTruthAddressed, "keyword-reply SC silent", "keyword-reply SC off", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module.family);
        cTruthLine line(c.module);
        ASSERT_TRUE(line.Ok());
        ASSERT_TRUE(Seed(line));
        cPSensorSerial& sensor = line.Sensor();
        const sHeld before = HeldBy(sensor);
        sHeld fitted = before;
        ExpectFit(line, fitted);

        ASSERT_TRUE(line.Fault(c.on, c.answered ? cTruthLine::kAnswersAll : 1));
        EXPECT_FALSE(FitTwoPoints(line));
        ASSERT_TRUE(line.Lift(c.off));
        EXPECT_EQ(cSerialSensorLine::TakeErrors(),
                  std::vector<std::string>{"4 0 Module write failed: two-point calibration"});
        EXPECT_NEAR(sensor.GetZero(), before.zero, 1e-12);
        EXPECT_DOUBLE_EQ(sensor.GetSpan(), before.span);
        EXPECT_NEAR(line.ModuleZero(), c.zeroBack ? before.zero : fitted.zero, 1e-9);
        EXPECT_NEAR(line.ModuleSpan(), before.span, 1e-9);

        EXPECT_TRUE(FitTwoPoints(line));
        EXPECT_NEAR(sensor.GetZero(), fitted.zero, 1e-12);
        EXPECT_NEAR(sensor.GetSpan(), fitted.span, 1e-12);
        EXPECT_NEAR(line.ModuleZero(), fitted.zero, 1e-9);
        EXPECT_NEAR(line.ModuleSpan(), fitted.span, 1e-9);
    }
}

// One calibration in the instrument and its modules, in the hosted program
// with simulated modules on A (addressed family: it refuses a write without
// a word, so the write goes unacknowledged) and B (keyword family: it
// answers with its refusal prompt), both reading a steady 60 bar through
// their own zero and span and keeping what they take in their memories.
// Every road a calibration reaches a module by, from the screens and from
// hosts: while the module refuses, the screen or host is told of the
// failure by the module's one record, and the instrument's values and the
// module's memory stay as they were; once it takes writes again, the retry
// gives what one accepted calibration gives, in both, and says so. Where
// the module did something the instrument did not hear of (took a write
// without a word, took a table and not its SAVE, was pulled out in the
// middle of a write), the instrument ends holding what the module holds,
// and says what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "modules/psensor-serial.h"
#include "support/probed-instrument.h"
#include "support/scripted-port.h"
#include "support/wait.h"

namespace {

constexpr double kTruthPressure = 60.0;  // bar, what both modules measure
// Before each road: zero (bar) and span, and the reading through them.
constexpr double kSeededZero = 0.05;
constexpr double kSeededSpan = 1.002;
constexpr double kSeededReading = kSeededSpan * kTruthPressure + kSeededZero;

// A channel's calibration as the instrument holds it: user zero (bar) and
// span, the instrument's linearity correction, the calibration interval.
struct sTruthCalibration {
    double zero = 0.0;
    double span = 1.0;
    bool linearityOn = false;
    int interval = 0;
};

std::string Described(const sTruthCalibration& c)
{
    char text[120];
    std::snprintf(text, sizeof text, "zero %.9f span %.9f linearity %s interval %d", c.zero, c.span,
                  c.linearityOn ? "on" : "off", c.interval);
    return text;
}

// The same calibration, the numbers to a millionth of a bar (the module
// keeps eight digits).
::testing::AssertionResult Same(const sTruthCalibration& held, const sTruthCalibration& expected)
{
    if (std::fabs(held.zero - expected.zero) < 1e-6 && std::fabs(held.span - expected.span) < 1e-6 &&
        held.linearityOn == expected.linearityOn && held.interval == expected.interval)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Described(held) << "\n  expected " << Described(expected);
}

class E2eCalibrationTruth : public ProbedInstrument {
protected:
    // The two modules and their places.
    struct sTruthChannel {
        eModule module;
        int channel;
        char letter;
        const char* zeroKey;  // the memory's keys of the user zero, span and interval
        const char* spanKey;
        const char* intervalKey;
        const char* readingRequest;  // the frame of a reading request, as the transcript has it
        const char* saveRefused;     // the control command by which the module refuses its SAVE alone
        const char* certificateKey;  // the memory's key of the certificate, and the certificate as
        const char* certificate;     // the user calibration writes it: with its blanks as '*' or as kept
    };
    static constexpr sTruthChannel kTruthChannels[] = {
        {MODULE_A, 0, 'A', "ZC", "SC", "CI", "#*?\\r", "keyword-reply SAVE silent", "DKD", "DKD*12345"},
        {MODULE_B, 1, 'B', "ZERO", "SPAN", "INTERVAL", "PRESS?\\r", "keyword-reply SAVE Invalid Data\\r\\n", "STRING2",
         "CERT 0001"}};
    static const sTruthChannel& ChannelA() { return kTruthChannels[0]; }
    static const sTruthChannel& ChannelB() { return kTruthChannels[1]; }

    // What a road is told, and what one accepted calibration makes of the
    // channel's calibration.
    struct sTruthRoad {
        const char* label;
        std::function<std::string(const sTruthChannel&)> run;
        const char* refused;  // what it is told when the module did not take it ('@' the channel)
        const char* taken;
        std::function<void(sTruthCalibration&)> once;
        bool linearityOn = false;  // the instrument's own linearity correction on before it
        bool certificate = false;  // it writes the certificate with the user calibration
    };

    void StartTruth()
    {
        // A's module keeps a linearity table, as B's does.
        ASSERT_TRUE(Module(MODULE_A).Control("value ID ZENTAR, TESTMOD, 620123, V5.02"));
        for (const sTruthChannel& c : kTruthChannels)
            ASSERT_TRUE(Module(c.module).Control("pressure " + std::to_string(kTruthPressure)));
        // A's refusals are unacknowledged writes: the outcome is the test's,
        // not the 4 s wait for each (E2eModuleWrites waits it out).
        m_programEnvironment.push_back("KTR_MODULE_READY_MS=1000");
        StartProgram();
        ASSERT_EQ(TcpReply("CALDISABLE OFF\r\nCALDISABLE?\r\n"), " NO\r\n");
        // In bar, unfiltered.
        for (const sTruthChannel& c : kTruthChannels) {
            ASSERT_NE(Exec(On(c, "--param BAR CMD_UNITS")).find("ok=1"), std::string::npos);
            ASSERT_NE(Exec(On(c, "--param 0 CMD_FILTER")).find("ok=1"), std::string::npos);
        }
        TakeErrors();
    }

    // Each road on each module: refused, then taken.
    void Walk(const std::vector<sTruthRoad>& roads)
    {
        for (const sTruthRoad& road : roads) {
            for (const sTruthChannel& c : kTruthChannels) {
                SCOPED_TRACE(std::string(road.label) + " on " + c.letter);
                ASSERT_TRUE(Seed(c, road.linearityOn));
                const sTruthCalibration before = Held(c);
                const std::map<std::string, std::string> memory = Module(c.module).Memory();

                ASSERT_TRUE(Module(c.module).Control("refuse Invalid Data"));
                const std::string refused = road.run(c);
                ASSERT_TRUE(Module(c.module).Control("refuse off"));
                EXPECT_EQ(refused, Filled(road.refused, c.letter));
                EXPECT_TRUE(Same(Held(c), before));
                EXPECT_EQ(Module(c.module).Memory(), memory);

                sTruthCalibration once = before;
                road.once(once);
                EXPECT_EQ(road.run(c), Filled(road.taken, c.letter));
                const sTruthCalibration held = Held(c);
                EXPECT_TRUE(Same(held, once));
                EXPECT_TRUE(Same(InModule(c, held.linearityOn), held));
                ExpectReadingFollowsTheModule(c);
                if (road.certificate) {
                    EXPECT_EQ(ModuleText(c, c.certificateKey), c.certificate);
                }
            }
        }
    }

    // What the module measures follows what it holds.
    void ExpectReadingFollowsTheModule(const sTruthChannel& c)
    {
        EXPECT_TRUE(WaitUntil([&] { return std::fabs(Reading(c) - ModuleReading(c)) < 1e-4; }))
            << Reading(c) << " " << ModuleReading(c);
    }
    std::string ModuleText(const sTruthChannel& c, const std::string& key)
    {
        const std::map<std::string, std::string> memory = Module(c.module).Memory();
        const auto found = memory.find(key);
        return found == memory.end() ? "(none)" : found->second;
    }

    // An internal command on the channel.
    static std::string On(const sTruthChannel& c, const std::string& arguments)
    {
        return "--channel " + std::to_string(c.channel) + " " + arguments;
    }
    // A screen shown on the channel (by its command, then its channel's).
    void ShowOn(const sTruthChannel& c, const std::string& screen)
    {
        Exec(screen);
        Exec(On(c, screen + "_CHAN"));
    }
    // The number in an answer's text.
    static double Number(const std::string& answer)
    {
        const size_t at = answer.find("text=\"");
        return at == std::string::npos ? NAN : std::atof(answer.c_str() + at + 6);
    }
    static std::string Ok(const std::string& answer) { return answer.substr(0, answer.find(' ')); }
    static std::string Filled(std::string text, char letter)
    {
        for (char& character : text)
            if (character == '@')
                character = letter;
        return text;
    }
    static std::string Value(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", value);
        return text;
    }

    double Reading(const sTruthChannel& c) { return Number(Exec(On(c, "--format 11 QRY_PRESSURE"))); }
    // What the module sends for its pressure, with its own zero and span.
    double ModuleReading(const sTruthChannel& c)
    {
        return InModule(c, false).span * kTruthPressure + InModule(c, false).zero;
    }

    sTruthCalibration Held(const sTruthChannel& c)
    {
        sTruthCalibration held;
        held.zero = Number(Exec(On(c, "--format 11 QRY_MSZERO")));
        held.span = Number(Exec(On(c, "--format 11 QRY_SPAN")));
        held.linearityOn = Exec(On(c, "QRY_LINEARITYEN")).find("text=\"YES") != std::string::npos;
        held.interval = static_cast<int>(Number(Exec(On(c, "QRY_CAL_INTERVAL"))));
        return held;
    }
    sTruthCalibration InModule(const sTruthChannel& c, bool linearityOn)
    {
        const cModuleSim& module = Module(c.module);
        sTruthCalibration held;
        held.zero = module.MemoryValue(c.zeroKey, 0.0);
        held.span = module.MemoryValue(c.spanKey, 1.0);
        held.linearityOn = linearityOn;
        held.interval = static_cast<int>(module.MemoryValue(c.intervalKey, 365.0));
        return held;
    }

    // Nothing at a default before a road: the seeded zero and span,
    // interval 200 days, the instrument's linearity as the road wants it;
    // the reading settled on them.
    bool Seed(const sTruthChannel& c, bool linearityOn)
    {
        const bool seeded = Exec(On(c, "--param " + std::to_string(kSeededZero) + " CMD_ZEROA")).find("ok=1") == 0 &&
                            Exec(On(c, "--param " + std::to_string(kSeededSpan) + " CMD_SPANA")).find("ok=1") == 0 &&
                            Exec(On(c, "--param 200 CMD_CAL_INTERVAL")).find("ok=1") == 0 &&
                            Exec(On(c, std::string("--param ") + (linearityOn ? "ON" : "OFF") + " CMD_LINEARITYEN"))
                                    .find("ok=1") == 0;
        TakeErrors();
        return seeded && (linearityOn || WaitUntil([&] { return std::fabs(Reading(c) - kSeededReading) < 1e-4; }));
    }

    // The pending errors, joined by "; ".
    // A reading a module answered late while the instrument waited on a
    // write (a loaded machine slowed its simulator past its time-out) is
    // that reading's true record, not the road's: left out when the
    // module's transcript shows it. The readings are checked apart.
    std::string Errors()
    {
        std::string joined;
        for (const std::string& error : TakeErrorsButEarnedSilences())
            joined += (joined.empty() ? "" : "; ") + error;
        return joined;
    }
    // The texts at the dialog level now.
    bool ShownAt3(const std::string& text)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == 3)
                for (const std::string& shown : w.texts)
                    if (shown == text)
                        return true;
        return false;
    }
    // The first of the texts to show at the dialog level; "" when none did.
    std::string AwaitAt3(const std::vector<std::string>& texts)
    {
        std::string found;
        WaitForWindow([&](const sProbedWindow& w) {
            for (const std::string& shown : w.texts)
                for (const std::string& text : texts)
                    if (w.level == 3 && shown == text)
                        found = text;
            return !found.empty();
        });
        return found;
    }
    // The value of the row of the screen whose label is the text.
    std::string Row(const std::string& label)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.texts.size() == 2 && w.texts[0] == label)
                return w.texts[1].substr(std::min(w.texts[1].find_first_not_of(' '), w.texts[1].size()));
        return "(none)";
    }

    // The module's frames so far passed over; then, after a write, the
    // instrument back at the module's readings: the write's outcome is
    // settled. Asked before, a question would wait at the instrument
    // through the write's time-out and keep it from sleeping while it waits.
    void MarkFrames(const sTruthChannel& c) { Module(c.module).NewRecords("RX"); }
    // A load of modules whose every value is silent waits out each value's
    // time-out (tens of seconds): the wait lasts while the program works,
    // not a window of wall time.
    bool AwaitBackAtReadings(const sTruthChannel& c)
    {
        bool written = false;
        return WaitForWork(
            [&] {
                for (const std::string& frame : Module(c.module).NewRecords("RX")) {
                    const bool reading = frame == c.readingRequest;
                    if (written && reading)
                        return true;
                    written = written || !reading;
                }
                return false;
            },
            kLoadWork);
    }
    static constexpr double kLoadWork = 30.0;

    // The native host's error queue after a line to the channel: the
    // replies, joined.
    // A module's late reading is left out as in Errors: the queue is read
    // whole each time, so its records came since the last reading of it.
    std::string HostErrors()
    {
        const double since = m_hostErrorsRead - 2.0;
        m_hostErrorsRead = TranscriptNow();
        std::string errors;
        for (std::string error; errors.size() < 400 && (error = TcpReply("ERRORNO?\r\n")) != " NO ERROR OCCURRED\r\n";)
            if (!IsEarnedSilence(error, since))
                errors += error;
        return errors;
    }
    double m_hostErrorsRead = TranscriptNow();
    std::string HostLine(const sTruthChannel& c, const std::string& line)
    {
        const std::string chosen = TcpReply(std::string("CHAN ") + c.letter + "\r\nCHAN?\r\n");
        if (chosen.find(c.letter) == std::string::npos)
            return "channel not chosen: " + chosen;
        MarkFrames(c);
        if (!m_host.Send(line + "\r\n") || !AwaitBackAtReadings(c))
            return "not done";
        return HostErrors();
    }

    // ---- Roads ----
    // The zero of the measurement screen: armed, run on the seventh reading
    // the screen is told of, its result shown in the box.
    std::string MeasurementZero(const sTruthChannel& c, const std::string& target)
    {
        Exec("CMD_APP_MEASURE");
        MarkFrames(c);
        const std::string armed = Exec(On(c, "--param " + target + " CMD_APP_MEASURE_ZERO"));
        AwaitBackAtReadings(c);
        const std::string result =
            AwaitAt3({Filled("Zero complete\nChannel @", c.letter), Filled("Unable to zero\nChannel @", c.letter),
                      Filled("Zero not saved\nin module\nChannel @", c.letter)});
        Exec("CMD_APP_MEASURE_ZERO_OK");
        return Ok(armed) + " " + result + " / " + Errors();
    }
    // The screen's two-point: 0 and 100 bar read as 0.1 and the high reading.
    std::string TwoPointAdjust(const sTruthChannel& c, const char* highReading = "100.2")
    {
        ShowOn(c, "CMD_APP_TWOPT");
        Exec(On(c, "--param 0.1 CMD_LOW_POINT_READING"));
        Exec(On(c, std::string("--param ") + highReading + " CMD_HIGH_POINT_READING"));
        return Ok(Exec(On(c, "--index 4 CMD_APP_TWOPT_ADJ"))) + " / " + Errors();
    }
    static void TwoPointFit(sTruthCalibration& c) { TwoPointFitTo(c, 100.2); }
    static void TwoPointFitTo(sTruthCalibration& c, double highReading)
    {
        const double gain = 100.0 / (highReading - 0.1);
        c.zero = c.zero * gain - 0.1 * gain;
        c.span *= gain;
    }
    std::string CalibrationDataRestore(const sTruthChannel& c)
    {
        ShowOn(c, "CMD_APP_CALDATA");
        Exec("CMD_APP_CALDATA_RESTORE");
        const std::string restoredAnswer = Ok(Exec("CMD_APP_CALDATA_RESTORE_OK"));
        const std::string outcome = ShownAt3("Unable to restore\nfactory cal")       ? "unable"
                                    : ShownAt3("Restore factory cal\ncomplete") ? "complete"
                                                                                  : "no outcome";
        const std::string zeroRow = Row("Zero");
        Exec("CMD_APP_CALDATA_RESTORE_CANCEL");
        return restoredAnswer + " " + outcome + " zero " + zeroRow + " / " + Errors();
    }
    static void Restored(sTruthCalibration& c)
    {
        c.zero = 0.0;
        c.span = 1.0;
    }
    std::string LinearizationSave(const sTruthChannel& c)
    {
        ShowOn(c, "CMD_APP_LINEARIZE");
        Exec("--param YES CMD_APP_LINEARIZE_DATA");
        MarkFrames(c);
        Exec("CMD_APP_LINEARIZE_SAVE");
        AwaitBackAtReadings(c);
        const std::string result = AwaitAt3({"Unable to save\n linearity.\nCheck error", "Linearity saved\nsuccessfully",
                                             "Linearity not saved\nin module"});
        Exec("CMD_APP_LINEARIZE_BUTTON_OK");
        return result + " / " + Errors();
    }
    // SCPI: the zero runs as a sequence step half a second later.
    std::string ScpiZero(const sTruthChannel& c, const std::string& target)
    {
        TcpReply(std::string("CHAN ") + c.letter + "\r\nCHAN?\r\n");
        MarkFrames(c);
        if (!m_host.Send("CMDSET SCPI TOVO\r\nCAL:ZERO " + target + "\r\n") || !AwaitBackAtReadings(c))
            return std::string("not done");
        const std::string error = TcpReply("SYST:ERR?\r\n");
        return m_host.Send("CMDSET ZENTAR\r\n") ? error : "send failed";
    }
    std::function<std::string(const sTruthChannel&)> Host(const std::string& line)
    {
        return [this, line](const sTruthChannel& c) { return HostLine(c, line); };
    }
    // A native query of the channel, then the error query: the reply (or
    // "none" when only the error query's came) and the error.
    std::string Asked(const sTruthChannel& c, const std::string& query)
    {
        TcpReply(std::string("CHAN ") + c.letter + "\r\nCHAN?\r\n");
        const std::string first = TcpReply(query + "\r\nERRORNO?\r\n");
        const bool error = first.find("ERROR") != std::string::npos || first.find("MODULE") != std::string::npos;
        const std::string reply = error ? "none" : LineOf(first);
        return reply + " / " + LineOf(error ? first : NextTcpLine());
    }
    static std::string LineOf(const std::string& line)
    {
        const std::string text = line.substr(0, line.find_first_of("\r\n"));
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }
    // A SCPI query of the channel, then its error query, as Asked does.
    std::string AskedScpi(const sTruthChannel& c, const std::string& query)
    {
        TcpReply(std::string("CHAN ") + c.letter + "\r\nCHAN?\r\n");
        if (!m_host.Send("CMDSET SCPI TOVO\r\n"))
            return "send failed";
        const std::string first = TcpReply(query + "\n" + "SYST:ERR?\n");
        const bool error = first.find(",\"") != std::string::npos;
        const std::string reply = error ? "none" : LineOf(first);
        const std::string told = LineOf(error ? first : NextTcpLine());
        return m_host.Send("CMDSET ZENTAR\r\n") ? reply + " / " + told : "send failed";
    }
    // The module's frames of a command since they were last marked.
    size_t NewFrames(const sTruthChannel& c, const std::string& frame)
    {
        const std::vector<std::string> frames = Module(c.module).NewRecords("RX");
        return static_cast<size_t>(std::count(frames.begin(), frames.end(), frame));
    }
    // A control of the module that must take.
    void Control(const sTruthChannel& c, const std::string& command)
    {
        ASSERT_TRUE(Module(c.module).Control(command)) << command;
    }
    // The one-point screen's zero to a target, typed on its keypad.
    std::string OnePointZero(const sTruthChannel& c, const std::string& target)
    {
        ShowOn(c, "CMD_APP_ONEPT");
        Exec(On(c, "--index 5 CMD_APP_ONEPT_NUMERIC"));
        if (!m_program->Write("x" + target) || AwaitAt3({target}).empty())
            return "not typed";
        return Ok(Exec(On(c, "--index 5 CMD_APP_ONEPT_NUMERIC_EX"))) + " / " + Errors();
    }
    // Host lines sent at once to the channel, then its error queue once the
    // module has seen a frame of each write (its SAVE or the last value).
    std::string HostLinesAtOnce(const sTruthChannel& c, const std::string& lines, const std::string& last, int count)
    {
        if (TcpReply(std::string("CHAN ") + c.letter + "\r\nCHAN?\r\n").find(c.letter) == std::string::npos)
            return "channel not chosen";
        MarkFrames(c);
        if (!m_host.Send(lines))
            return "not sent";
        int seen = 0;
        bool reading = false;
        if (!WaitUntil([&] {
                for (const std::string& frame : Module(c.module).NewRecords("RX")) {
                    seen += frame == last;
                    reading = frame == last ? false : reading || frame == c.readingRequest;
                }
                return seen >= count && reading;
            }))
            return "not done";
        return HostErrors();
    }
    // The Calibration Data screen's row of the channel.
    std::string CalibrationDataRow(const sTruthChannel& c, const std::string& label)
    {
        ShowOn(c, "CMD_APP_CALDATA");
        return Row(label);
    }
    // The zero target 0.2 bar above the seeded reading, the span target 0.4 %
    // above it, and what they make of the seeded calibration.
    static std::string ZeroTarget() { return Value(kSeededReading + 0.2); }
    static std::string SpanTarget() { return Value(kSeededReading * 1.004); }
    static void PlusZero(sTruthCalibration& c) { c.zero += 0.2; }
    static void TimesSpan(sTruthCalibration& c) { c.span *= std::stod(SpanTarget()) / kSeededReading; }
};

constexpr E2eCalibrationTruth::sTruthChannel E2eCalibrationTruth::kTruthChannels[];

class E2eCalibrationTruthScreens : public E2eCalibrationTruth {};
class E2eCalibrationTruthHosts : public E2eCalibrationTruth {};
class E2eCalibrationTruthLostAnswers : public E2eCalibrationTruth {};
class E2eCalibrationTruthSecondFaults : public E2eCalibrationTruth {};
class E2eCalibrationTruthReadAgain : public E2eCalibrationTruth {};
class E2eCalibrationTruthProbePace : public E2eCalibrationTruth {};
class E2eCalibrationTruthSmaller : public E2eCalibrationTruth {};
class E2eCalibrationTruthCurrentReading : public E2eCalibrationTruth {};
class E2eCalibrationTruthLateModules : public E2eCalibrationTruth {};
class E2eCalibrationTruthRestarts : public E2eCalibrationTruth {};
class E2eCalibrationTruthTransfer : public E2eCalibrationTruth {};
class E2eCalibrationTruthLinearityInDoubt : public E2eCalibrationTruth {};

} // namespace

TEST_F(E2eCalibrationTruthScreens, ACalibrationTheModuleDidNotTakeLeavesBothAsTheyWere)
{
    StartTruth();
    // The reading through the seeded zero and span; the references and
    // values as typed, in bar.
    const std::string zeroTarget = ZeroTarget();
    const auto restoredWithoutLinearity = [&](sTruthCalibration& c) {
        Restored(c);
        c.linearityOn = false;
    };
    // A row of the linearization setup confirmed: the answer, the outcome
    // shown, the errors.
    const auto linearization = [this](const char* ask, const char* confirm, const char* done, const char* unable) {
        return [this, ask, confirm, done, unable](const sTruthChannel& c) {
            ShowOn(c, "CMD_APP_LINEARIZE");
            Exec(ask);
            const std::string answer = Ok(Exec(confirm));
            const std::string outcome = ShownAt3(done) ? "done" : ShownAt3(unable) ? "unable" : "no outcome";
            Exec("CMD_APP_LINEARIZE_SETUP_CANCEL");
            return answer + " " + outcome + " / " + Errors();
        };
    };
    const std::vector<sTruthRoad> roads = {
        {"measurement screen zero", [&](const sTruthChannel& c) { return MeasurementZero(c, zeroTarget); },
         "ok=1 Unable to zero\nChannel @ / 4 Module write failed: zero", "ok=1 Zero complete\nChannel @ / ",
         PlusZero},
        {"one-point zero",
         [&](const sTruthChannel& c) {
             ShowOn(c, "CMD_APP_ONEPT");
             Exec(On(c, "--index 5 CMD_APP_ONEPT_NUMERIC"));
             if (!m_program->Write("x" + zeroTarget) || !AwaitAt3({zeroTarget}).size())
                 return std::string("not typed");
             return Ok(Exec(On(c, "--index 5 CMD_APP_ONEPT_NUMERIC_EX"))) + " / " + Errors();
         },
         "ok=0 / 4 Module write failed: zero", "ok=1 / ", PlusZero},
        {"two-point adjust", [&](const sTruthChannel& c) { return TwoPointAdjust(c); },
         "ok=0 / 4 Module write failed: two-point calibration", "ok=1 / ", TwoPointFit},
        {"calibration data save",
         [&](const sTruthChannel& c) {
             ShowOn(c, "CMD_APP_CALDATA");
             Exec("CMD_APP_CALDATA_SAVE");
             const std::string saved = Ok(Exec("CMD_APP_CALDATA_SAVE_OK"));
             return saved + (ShownAt3("Save Cal Data?") ? " asked again" : "") + " / " + Errors();
         },
         "ok=0 asked again / 4 Module write failed: user calibration", "ok=1 / ", [](sTruthCalibration&) {}, false,
         true},
        {"calibration data restore", [&](const sTruthChannel& c) { return CalibrationDataRestore(c); },
         "ok=0 unable zero 0.0500 / 4 Module write failed: user calibration reset",
         "ok=1 complete zero 0.0000 / ", Restored},
        // Typed on the row's keypad: one the module did not take stays there,
        // refused, and the row shows what the module holds.
        {"calibration data interval",
         [&](const sTruthChannel& c) {
             ShowOn(c, "CMD_APP_CALDATA");
             Exec(On(c, "--index 6 CMD_APP_CALDATA_NUMERIC"));
             MarkFrames(c);
             if (!m_program->Write("x123\n") || !AwaitBackAtReadings(c))
                 return std::string("not typed");
             const std::string keypad = ShownAt3("123") ? "keypad keeps 123" : "keypad closed";
             const std::string row = Row("Cal Interval");
             Exec("--index 13 CMD_INPUT_MENU");
             return keypad + ", row " + row + " / " + Errors();
         },
         "keypad keeps 123, row 200 / 4 Module write failed: user calibration", "keypad closed, row 123 / ",
         [](sTruthCalibration& c) { c.interval = 123; }, false, true},
        {"linearization save", [&](const sTruthChannel& c) { return LinearizationSave(c); },
         "Unable to save\n linearity.\nCheck error / 4 Module write failed: linearity",
         "Linearity saved\nsuccessfully / ", [](sTruthCalibration& c) { c.linearityOn = false; }, true},
        {"linearization clear",
         linearization("CMD_APP_LINEARIZE_CLEAR", "CMD_APP_LINEARIZE_CLEAR_OK", "Clear existing\nlinearity complete",
                       "Unable to clear\nexisting linearity"),
         "ok=0 unable / 4 Module write failed: default linearity", "ok=1 done / ", restoredWithoutLinearity, true},
        {"linearization restore",
         linearization("CMD_APP_LINEARIZE_RESTORE", "CMD_APP_LINEARIZE_RESTORE_OK", "Restore factory cal\ncomplete",
                       "Unable to restore\nfactory cal"),
         "ok=0 unable / 4 Module write failed: factory linearity load", "ok=1 done / ", restoredWithoutLinearity,
         true},
    };
    Walk(roads);

    // A zero the module took and whose SAVE it refused: the zero is in
    // effect, not saved in the module, and the box says so; the instrument
    // keeps the zero the module now uses.
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(std::string("zero unsaved on ") + c.letter);
        ASSERT_TRUE(Seed(c, false));
        sTruthCalibration once = Held(c);
        PlusZero(once);
        ASSERT_TRUE(Module(c.module).Control(c.saveRefused));
        const std::string told = MeasurementZero(c, zeroTarget);
        ASSERT_TRUE(Module(c.module).Control("keyword-reply SAVE off"));
        EXPECT_EQ(told, Filled("ok=1 Zero not saved\nin module\nChannel @ / 4 Module write not saved: zero", c.letter));
        EXPECT_TRUE(Same(Held(c), once));
        EXPECT_TRUE(Same(InModule(c, false), once));
    }
}

TEST_F(E2eCalibrationTruthHosts, ACalibrationTheModuleDidNotTakeLeavesBothAsTheyWere)
{
    StartTruth();
    const std::vector<sTruthRoad> roads = {
        {"ZERO", Host("ZERO " + ZeroTarget()), " MODULE WRITE FAILED: ZERO\r\n", "", PlusZero},
        {"SETZERO", Host("SETZERO 0.3"), " MODULE WRITE FAILED: ZERO\r\n", "",
         [](sTruthCalibration& c) { c.zero = 0.3; }},
        {"ZERO ?", Host("ZERO ?"), " MODULE WRITE FAILED: ZERO\r\n", "", [](sTruthCalibration& c) { c.zero = 0.0; }},
        {"SPAN", Host("SPAN " + SpanTarget()), " MODULE WRITE FAILED: SPAN\r\n", "", TimesSpan},
        {"SPAN ?", Host("SPAN ?"), " MODULE WRITE FAILED: SPAN\r\n", "", [](sTruthCalibration& c) { c.span = 1.0; }},
        {"SETSPAN", Host("SETSPAN 1.005"), " MODULE WRITE FAILED: SPAN\r\n", "",
         [](sTruthCalibration& c) { c.span = 1.005; }},
        {"SAVE_CAL", Host("SAVE_CAL"), " MODULE WRITE FAILED: USER CALIBRATION\r\n", "", [](sTruthCalibration&) {},
         false, true},
        {"SAVE_LINEARITY", Host("SAVE_LINEARITY"), " MODULE WRITE FAILED: LINEARITY\r\n", "",
         [](sTruthCalibration& c) { c.linearityOn = false; }, true},
        // Queued: the save runs before the channel's next reading request.
        {"SENSOR.DATA.SAVE", Host("SENSOR.DATA.SAVE"), " MODULE WRITE FAILED: SAVE TO MODULE\r\n", "",
         [](sTruthCalibration&) {}, false, true},
        {"SCPI CAL:ZERO", [&](const sTruthChannel& c) { return ScpiZero(c, ZeroTarget()); },
         "999,\"Module write failed: zero\"\r\n", "0,\"No Error\"\r\n", PlusZero},
    };
    Walk(roads);
}

// Where the module did something the instrument did not hear of: A takes
// each write without acknowledging it (so nothing more than the first and
// its read-back goes out), B takes a linearity table and refuses or leaves
// unanswered what follows it, A is pulled out in the middle of a write.
// Each road is told what happened (not taken, taken but not acknowledged or
// not saved, not answering); the instrument's values are the module's and
// the readings follow them. A road that left less than the calibration
// asked for gives one accepted calibration when tried again.
TEST_F(E2eCalibrationTruthLostAnswers, TheInstrumentKeepsWhatTheModuleHolds)
{
    StartTruth();
    const auto correctedByTheModule = [](sTruthCalibration& c) { c.linearityOn = false; };
    const struct {
        const char* label;
        const sTruthChannel& c;
        const char* on;
        const char* off;
        std::function<std::string(const sTruthChannel&)> run;
        const char* told;  // '@' the channel
        std::function<void(sTruthCalibration&)> left;
        std::function<void(sTruthCalibration&)> retried;  // what a retry gives of the calibration before; empty: none
        bool linearityOn;
    } roads[] = {
        {"host zero", ChannelA(), "withhold-ack on", "withhold-ack off", Host("ZERO " + ZeroTarget()),
         " MODULE WRITE NOT ACKNOWLEDGED: ZERO\r\n", PlusZero, nullptr, false},
        {"host span", ChannelA(), "withhold-ack on", "withhold-ack off", Host("SPAN " + SpanTarget()),
         " MODULE WRITE NOT ACKNOWLEDGED: SPAN\r\n", TimesSpan, nullptr, false},
        {"host span factor", ChannelA(), "withhold-ack on", "withhold-ack off", Host("SETSPAN 1.004"),
         " MODULE WRITE NOT ACKNOWLEDGED: SPAN\r\n", [](sTruthCalibration& c) { c.span = 1.004; }, nullptr, false},
        {"SCPI zero", ChannelA(), "withhold-ack on", "withhold-ack off",
         [&](const sTruthChannel& c) { return ScpiZero(c, ZeroTarget()); },
         "999,\"Module write not acknowledged: zero\"\r\n", PlusZero, nullptr, false},
        {"measurement screen zero", ChannelA(), "withhold-ack on", "withhold-ack off",
         [&](const sTruthChannel& c) { return MeasurementZero(c, ZeroTarget()); },
         "ok=1 Zero not saved\nin module\nChannel @ / 4 Module write not acknowledged: zero", PlusZero, nullptr, false},
        // The fit's zero taken alone goes back.
        {"two-point adjust", ChannelA(), "withhold-ack on", "withhold-ack off",
         [&](const sTruthChannel& c) { return TwoPointAdjust(c); },
         "ok=0 / 4 Module write failed: two-point calibration", [](sTruthCalibration&) {}, TwoPointFit, false},
        {"calibration data restore", ChannelA(), "withhold-ack on", "withhold-ack off",
         [&](const sTruthChannel& c) { return CalibrationDataRestore(c); },
         "ok=0 unable zero 0.0000 / 4 Module write failed: user calibration reset",
         [](sTruthCalibration& c) { c.zero = 0.0; }, Restored, false},
        // The table taken, the module corrects with it: the instrument's own
        // correction goes off, the table is not saved.
        {"host linearity save, SAVE refused", ChannelB(), "keyword-reply SAVE Invalid Data\\r\\n",
         "keyword-reply SAVE off", Host("SAVE_LINEARITY"), " MODULE WRITE NOT SAVED: LINEARITY\r\n",
         correctedByTheModule, nullptr, true},
        {"host linearity save, span refused", ChannelB(), "keyword-reply CAL_SPAN Invalid Data\\r\\n",
         "keyword-reply CAL_SPAN off", Host("SAVE_LINEARITY"), " MODULE WRITE NOT SAVED: LINEARITY\r\n",
         correctedByTheModule, nullptr, true},
        {"linearization save, SAVE unanswered", ChannelB(), "keyword-reply SAVE silent", "keyword-reply SAVE off",
         [&](const sTruthChannel& c) { return LinearizationSave(c); },
         "Linearity not saved\nin module / 4 Module write not saved: linearity", correctedByTheModule,
         nullptr, true},
    };
    for (const auto& road : roads) {
        const sTruthChannel& c = road.c;
        SCOPED_TRACE(std::string(road.label) + " on " + c.letter);
        ASSERT_TRUE(Seed(c, road.linearityOn));
        const sTruthCalibration before = Held(c);
        sTruthCalibration left = before;
        road.left(left);

        ASSERT_TRUE(Module(c.module).Control(road.on));
        const std::string told = road.run(c);
        ASSERT_TRUE(Module(c.module).Control(road.off));
        EXPECT_EQ(told, Filled(road.told, c.letter));
        EXPECT_TRUE(Same(Held(c), left));
        EXPECT_TRUE(Same(InModule(c, left.linearityOn), left));
        ExpectReadingFollowsTheModule(c);
        if (!road.retried)
            continue;
        sTruthCalibration once = before;
        road.retried(once);
        road.run(c);
        EXPECT_TRUE(Same(Held(c), once));
        EXPECT_TRUE(Same(InModule(c, once.linearityOn), once));
    }

    // Pulled out once it took the zero, before it acknowledged it: no answer
    // to the write nor to its read-back, so the host is told the module is
    // not answering. Plugged in again, it is read once it answers: the
    // instrument holds its zero.
    const sTruthChannel& c = ChannelA();
    ASSERT_TRUE(Seed(c, false));
    sTruthCalibration taken = Held(c);
    taken.zero = 0.3;
    ASSERT_TRUE(TcpReply("CHAN A\r\nCHAN?\r\n").find('A') != std::string::npos);
    MarkFrames(c);
    ASSERT_TRUE(Module(c.module).Control("withhold-ack on"));
    ASSERT_TRUE(m_host.Send("SETZERO 0.3\r\n"));
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& frame : Module(c.module).NewRecords("RX"))
            if (frame.find("ZC 3.0000000e-01") != std::string::npos)
                return true;
        return false;
    }));
    ASSERT_TRUE(Module(c.module).Control("unplug"));
    ASSERT_TRUE(Module(c.module).Control("withhold-ack off"));
    std::string told;
    EXPECT_TRUE(WaitUntil([&] {
        told += HostErrors();
        return told.find(" MODULE NOT ANSWERING: ZERO\r\n") != std::string::npos;
    })) << told;
    EXPECT_NEAR(Module(c.module).MemoryValue(c.zeroKey, 0.0), 0.3, 1e-9);
    ASSERT_TRUE(Module(c.module).Control("plug"));
    EXPECT_TRUE(WaitUntil([&] { return Same(Held(c), taken); })) << Described(Held(c));
    EXPECT_TRUE(Same(InModule(c, false), taken));
    ExpectReadingFollowsTheModule(c);
}

// The second fault: the module's answer to the read-back of a write it was
// sent is not the value whole (garbage, another keyword, no value) or none
// at all. A takes each write without a word, B (keyword family) holds its
// acknowledgement and does not take it. The road is told the module does
// not answer; while the value is in doubt a host's query of it gets the
// set's error for a module that does not answer and the Calibration Data
// row is blank; once the module answers it whole the instrument holds what
// the module holds, and the road tried again is one clean write.
TEST_F(E2eCalibrationTruthSecondFaults, AnAnswerThatIsNotTheValueIsNoAnswer)
{
    StartTruth();
    const struct {
        const char* label;
        const sTruthChannel& c;
        const char* query;  // the value's query, and what answers it (escaped; null: silence)
        const char* reply;
        std::function<std::string(const sTruthChannel&)> run;
        const char* told;
        const char* asked;  // the native query of the value, its error, its row
        const char* error;
        const char* row;
        std::function<void(sTruthCalibration&)> once;  // one clean write of the road
        bool taken;                                     // the module took the first
        // What the road tried again makes of what the first left (empty: once).
        std::function<void(sTruthCalibration&)> retried = nullptr;
    } roads[] = {
        {"host set zero, garbage", ChannelA(), "ZC?", "1 ZC ***\\r\\n", Host("SETZERO 0.3"),
         " MODULE NOT ANSWERING: ZERO\r\n", "ZERO?", "MODULE NOT ANSWERING: ZERO", "Zero",
         [](sTruthCalibration& c) { c.zero = 0.3; }, true},
        // A span from the reading moves a reading with a zero a little again.
        {"host span, another keyword", ChannelA(), "SC?", "1 ZC 0.0000000e+00\\r\\n", Host("SPAN " + SpanTarget()),
         " MODULE NOT ANSWERING: SPAN\r\n", "SPAN?", "MODULE NOT ANSWERING: SPAN", "Span", TimesSpan, true,
         [](sTruthCalibration& c) { c.span *= std::stod(SpanTarget()) / (c.span * kTruthPressure + c.zero); }},
        {"dialect zero, no value", ChannelA(), "ZC?", "1 ZC \\r\\n", Host("_TMQ7 CAL ZERO " + ZeroTarget()),
         " MODULE NOT ANSWERING: ZERO\r\n", "ZERO?", "MODULE NOT ANSWERING: ZERO", "Zero", PlusZero, true},
        {"SCPI zero, silence", ChannelA(), "ZC?", nullptr,
         [&](const sTruthChannel& c) { return ScpiZero(c, ZeroTarget()); },
         "999,\"Module not answering: zero\"\r\n", "ZERO?", "MODULE NOT ANSWERING: ZERO", "Zero", PlusZero, true},
        {"host span factor on B, garbage", ChannelB(), "SPAN?", "***\\r\\n", Host("SETSPAN 1.005"),
         " MODULE NOT ANSWERING: SPAN\r\n", "SPAN?", "MODULE NOT ANSWERING: SPAN", "Span",
         [](sTruthCalibration& c) { c.span = 1.005; }, false},
    };
    for (const auto& road : roads) {
        const sTruthChannel& c = road.c;
        SCOPED_TRACE(std::string(road.label) + " on " + c.letter);
        ASSERT_TRUE(Seed(c, false));
        const sTruthCalibration before = Held(c);
        sTruthCalibration once = before;
        road.once(once);
        const sTruthCalibration left = road.taken ? once : before;

        Control(c, std::string("keyword-reply ") + road.query + " " + (road.reply ? road.reply : "silent"));
        Control(c, "withhold-ack on");
        const std::string told = road.run(c);
        Control(c, "withhold-ack off");
        EXPECT_EQ(told, road.told);
        EXPECT_TRUE(Same(InModule(c, false), left));
        EXPECT_EQ(Asked(c, road.asked), std::string("E / ") + road.error);
        if (road.label == std::string("SCPI zero, silence")) {
            EXPECT_EQ(AskedScpi(c, "CAL:ZERO?"), "none / 999,\"Module not answering: zero\"");
        }
        EXPECT_EQ(CalibrationDataRow(c, road.row), "");

        Control(c, std::string("keyword-reply ") + road.query + " off");
        EXPECT_TRUE(WaitUntil([&] { return Same(Held(c), left); })) << Described(Held(c));
        sTruthCalibration retried = road.taken ? left : once;
        if (road.taken && road.retried)
            road.retried(retried);
        EXPECT_EQ(road.run(c), road.label == std::string("SCPI zero, silence") ? "0,\"No Error\"\r\n" : "");
        EXPECT_TRUE(Same(Held(c), retried));
        EXPECT_TRUE(Same(InModule(c, false), retried));
        ExpectReadingFollowsTheModule(c);
    }

    // Pulled out after it took the zero, before it acknowledged it, and
    // plugged in again answering its zero with garbage: the zero is in
    // doubt (no default of an empty reply, no value of the garbage) until
    // the module answers it whole.
    const sTruthChannel& c = ChannelA();
    ASSERT_TRUE(Seed(c, false));
    sTruthCalibration taken = Held(c);
    taken.zero = 0.3;
    ASSERT_TRUE(TcpReply("CHAN A\r\nCHAN?\r\n").find('A') != std::string::npos);
    MarkFrames(c);
    Control(c, "withhold-ack on");
    ASSERT_TRUE(m_host.Send("SETZERO 0.3\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return NewFrames(c, "#*ZC 3.0000000e-01\\r") > 0; }));
    Control(c, "unplug");
    Control(c, "withhold-ack off");
    Control(c, "keyword-reply ZC? xx\\r\\n");
    std::string told;
    EXPECT_TRUE(WaitUntil([&] {
        told += HostErrors();
        return told.find(" MODULE NOT ANSWERING: ZERO\r\n") != std::string::npos;
    })) << told;
    EXPECT_EQ(Asked(c, "ZERO?"), "E / MODULE NOT ANSWERING: ZERO");
    EXPECT_EQ(AskedScpi(c, "CAL:ZERO?"), "none / 999,\"Module not answering: zero\"");
    EXPECT_EQ(CalibrationDataRow(c, "Zero"), "");
    Control(c, "plug");
    // Read again after the plug-in, answered with garbage: still in doubt.
    MarkFrames(c);
    EXPECT_TRUE(WaitUntil([&] { return NewFrames(c, "#*ZC?\\r") > 0; }));
    Control(c, "keyword-reply ZC? 1 ZC ***\\r\\n");
    EXPECT_EQ(Asked(c, "ZERO?"), "E / MODULE NOT ANSWERING: ZERO");
    EXPECT_EQ(CalibrationDataRow(c, "Zero"), "");
    Control(c, "keyword-reply ZC? off");
    EXPECT_TRUE(WaitUntil([&] { return Same(Held(c), taken); })) << Described(Held(c));
    EXPECT_TRUE(Same(InModule(c, false), taken));
    HostErrors();
}

// A read-again whose query goes unanswered while the module answers its
// readings: the value stays in doubt (no default takes its place), and a
// save of everything never sends it; once answered, the instrument holds
// the module's value and a save keeps it.
TEST_F(E2eCalibrationTruthReadAgain, AValueStaysInDoubtUntilTheModuleAnswersItWhole)
{
    StartTruth();
    // A span the module took without a word, its query silent.
    {
        const sTruthChannel& c = ChannelA();
        SCOPED_TRACE("span on A");
        ASSERT_TRUE(Seed(c, false));
        sTruthCalibration taken = Held(c);
        taken.span = 1.005;
        Control(c, "keyword-reply SC? silent");
        Control(c, "withhold-ack on");
        EXPECT_EQ(HostLine(c, "SETSPAN 1.005"), " MODULE NOT ANSWERING: SPAN\r\n");
        Control(c, "withhold-ack off");
        // Asked again between readings, unanswered.
        MarkFrames(c);
        std::vector<std::string> frames;
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<std::string> more = Module(c.module).NewRecords("RX");
            frames.insert(frames.end(), more.begin(), more.end());
            const auto probe = std::find(frames.begin(), frames.end(), "#*SC?\\r");
            return probe != frames.end() && std::find(probe, frames.end(), "#*?\\r") != frames.end();
        }));
        EXPECT_EQ(Asked(c, "SPAN?"), "E / MODULE NOT ANSWERING: SPAN");
        EXPECT_EQ(CalibrationDataRow(c, "Span"), "");
        Control(c, "keyword-reply SC? off");
        EXPECT_TRUE(WaitUntil([&] { return Same(Held(c), taken); })) << Described(Held(c));
        EXPECT_TRUE(Same(InModule(c, false), taken));
    }
    // A save of everything whose date went unanswered, and its read-back.
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(std::string("date on ") + c.letter);
        const bool addressed = c.module == MODULE_A;
        const std::string query = addressed ? "DC?" : "CAL_DATE?";
        const std::string key = addressed ? "DC" : "CAL_DATE";
        ASSERT_TRUE(Seed(c, false));
        const std::string date = Asked(c, "DOC?");
        const std::string held = ModuleText(c, key);
        ASSERT_NE(held, "(none)");
        Control(c, "keyword-reply " + query + " silent");
        Control(c, "withhold-ack on");
        EXPECT_EQ(HostLine(c, "SENSOR.DATA.SAVE"), " MODULE NOT ANSWERING: SAVE TO MODULE\r\n");
        Control(c, "withhold-ack off");
        EXPECT_EQ(Asked(c, "DOC?"), "E / MODULE NOT ANSWERING: CALIBRATION DATE");
        EXPECT_EQ(CalibrationDataRow(c, "Date of Cal"), "");
        // Saved again while the date is in doubt: everything but the date.
        EXPECT_EQ(HostLine(c, "SENSOR.DATA.SAVE"), " MODULE NOT ANSWERING: SAVE TO MODULE\r\n");
        EXPECT_EQ(ModuleText(c, key), held);
        Control(c, "keyword-reply " + query + " off");
        EXPECT_TRUE(WaitUntil([&] { return Asked(c, "DOC?") == date; })) << Asked(c, "DOC?");
        EXPECT_EQ(HostLine(c, "SENSOR.DATA.SAVE"), "");
        EXPECT_EQ(ModuleText(c, key), held);
    }
}

// A zero, one-point zero or span computed from the reading is computed
// from one made under the calibration in effect, by host and screen, on
// both families: a zero asked at once after the zero was cleared; a zero
// tried again at once after one the module took without a word; a zero
// asked at once after the module was plugged in again while the pressure
// moved. Each gives the reading asked for.
TEST_F(E2eCalibrationTruthCurrentReading, ACalibrationFromTheReadingUsesOneUnderTheCalibrationInEffect)
{
    StartTruth();
    // Under the seeded span without a zero.
    const double cleared = kSeededSpan * kTruthPressure;
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(std::string("cleared, then zeroed by host, on ") + c.letter);
        const std::string save = c.module == MODULE_A ? "#*SAVE\\r" : "SAVE\\r";
        ASSERT_TRUE(Seed(c, false));
        EXPECT_EQ(HostLinesAtOnce(c, "SETZERO ?\r\nZERO " + Value(cleared - 0.02) + "\r\n", save, 2), "");
        sTruthCalibration asked = Held(c);
        EXPECT_NEAR(asked.zero, -0.02, 1e-4);
        EXPECT_TRUE(Same(InModule(c, false), asked));
        ExpectReadingFollowsTheModule(c);

        SCOPED_TRACE("cleared, then zeroed by SCPI");
        ASSERT_TRUE(Seed(c, false));
        EXPECT_EQ(HostLinesAtOnce(c, "SETZERO ?\r\nCMDSET SCPI TOVO\r\nCAL:ZERO " + Value(cleared - 0.03) + "\nCMDSET ZENTAR\n",
                                  save, 2),
                  "");
        EXPECT_NEAR(Held(c).zero, -0.03, 1e-4);
        ExpectReadingFollowsTheModule(c);

        SCOPED_TRACE("restored, then zeroed on the one-point screen");
        ASSERT_TRUE(Seed(c, false));
        EXPECT_EQ(CalibrationDataRestore(c), "ok=1 complete zero 0.0000 / ");
        EXPECT_EQ(OnePointZero(c, Value(kTruthPressure - 0.01)), "ok=1 / ");
        EXPECT_NEAR(Held(c).zero, -0.01, 1e-4);
        ExpectReadingFollowsTheModule(c);
    }

    // Taken without a word, tried again at once: one zero.
    {
        const sTruthChannel& c = ChannelA();
        SCOPED_TRACE("tried again at once on A");
        ASSERT_TRUE(Seed(c, false));
        sTruthCalibration once = Held(c);
        PlusZero(once);
        Control(c, "withhold-ack on");
        EXPECT_EQ(HostLine(c, "ZERO " + ZeroTarget()), " MODULE WRITE NOT ACKNOWLEDGED: ZERO\r\n");
        Control(c, "withhold-ack off");
        EXPECT_EQ(HostLinesAtOnce(c, "ZERO " + ZeroTarget() + "\r\n", "#*SAVE\\r", 1), "");
        EXPECT_TRUE(Same(Held(c), once));
        EXPECT_TRUE(Same(InModule(c, false), once));

        ASSERT_TRUE(Seed(c, false));
        Control(c, "withhold-ack on");
        EXPECT_EQ(OnePointZero(c, ZeroTarget()), "ok=0 / 4 Module write not acknowledged: zero");
        Control(c, "withhold-ack off");
        EXPECT_EQ(OnePointZero(c, ZeroTarget()), "ok=1 / ");
        EXPECT_TRUE(Same(Held(c), once));
        EXPECT_TRUE(Same(InModule(c, false), once));
    }

    // Pulled out (the instrument finds its line gone), the pressure moves,
    // plugged in again: the zero at once.
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(std::string("zeroed at once after a plug-in on ") + c.letter);
        const std::string save = c.module == MODULE_A ? "#*SAVE\\r" : "SAVE\\r";
        ASSERT_TRUE(Seed(c, false));
        Control(c, "unplug");
        EXPECT_TRUE(WaitUntil([&] {
            for (const std::string& error : TakeErrors())
                if (error.find("PutChar error") != std::string::npos)
                    return true;
            return false;
        }));
        Control(c, "pressure " + std::to_string(kTruthPressure + 0.5));
        Control(c, "plug");
        const double moved = kSeededSpan * (kTruthPressure + 0.5) + kSeededZero;
        EXPECT_EQ(HostLinesAtOnce(c, "ZERO " + Value(moved + 0.05) + "\r\n", save, 1), "");
        EXPECT_NEAR(Held(c).zero, kSeededZero + 0.05, 1e-4);
        EXPECT_TRUE(WaitUntil([&] { return std::fabs(Reading(c) - (moved + 0.05)) < 1e-4; })) << Reading(c);
        Control(c, "pressure " + std::to_string(kTruthPressure));
        HostErrors();
    }
}

// A two-point fit whose span and the span's read-back both went
// unanswered: told the module does not answer; the module and the
// instrument hold the fit's zero, the span is in doubt. Once the module
// answers it, the calibration is the pre-fit one (the module did not take
// the span, so its zero goes back), and Adjust pressed again with the same
// readings gives one clean fit.
TEST_F(E2eCalibrationTruthCurrentReading, ATwoPointWhoseSpanAnswerWasLostDoesNotCompound)
{
    StartTruth();
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(c.letter);
        const bool addressed = c.module == MODULE_A;
        const std::string set = addressed ? "SC" : "CAL_SPAN";
        const std::string query = addressed ? "SC?" : "SPAN?";
        ASSERT_TRUE(Seed(c, false));
        const sTruthCalibration before = Held(c);
        sTruthCalibration fitted = before;
        TwoPointFit(fitted);

        Control(c, "keyword-reply " + set + " silent");
        Control(c, "keyword-reply " + query + " silent");
        EXPECT_EQ(TwoPointAdjust(c), "ok=0 / 4 Module not answering: two-point calibration");
        EXPECT_NEAR(InModule(c, false).zero, fitted.zero, 1e-6);
        EXPECT_NEAR(Number(Exec(On(c, "--format 11 QRY_MSZERO"))), fitted.zero, 1e-6);
        EXPECT_EQ(Asked(c, "SPAN?"), "E / MODULE NOT ANSWERING: SPAN");

        Control(c, "keyword-reply " + set + " off");
        Control(c, "keyword-reply " + query + " off");
        EXPECT_TRUE(WaitUntil([&] { return Same(Held(c), before); })) << Described(Held(c));
        EXPECT_TRUE(Same(InModule(c, false), before));
        HostErrors();
        // The readings entered under the calibration now in effect again.
        EXPECT_EQ(Ok(Exec(On(c, "--index 4 CMD_APP_TWOPT_ADJ"))) + " / " + Errors(), "ok=1 / ");
        EXPECT_TRUE(Same(Held(c), fitted));
        EXPECT_TRUE(Same(InModule(c, false), fitted));

        // A fit that keeps the span: the module holds the whole fit.
        SCOPED_TRACE("a fit of the same span");
        ASSERT_TRUE(Seed(c, false));
        sTruthCalibration sameSpan = Held(c);
        TwoPointFitTo(sameSpan, 100.1);
        Control(c, "keyword-reply " + set + " silent");
        Control(c, "keyword-reply " + query + " silent");
        EXPECT_EQ(TwoPointAdjust(c, "100.1"), "ok=0 / 4 Module not answering: two-point calibration");
        Control(c, "keyword-reply " + set + " off");
        Control(c, "keyword-reply " + query + " off");
        EXPECT_TRUE(WaitUntil([&] { return Asked(c, "SPAN?").find("E /") == std::string::npos; }));
        // Settled before the next reading request once both are known.
        MarkFrames(c);
        size_t requests = 0;
        EXPECT_TRUE(WaitUntil([&] { return (requests += NewFrames(c, c.readingRequest)) >= 2; }));
        EXPECT_TRUE(Same(Held(c), sameSpan)) << Described(Held(c));
        EXPECT_TRUE(Same(InModule(c, false), sameSpan));
        HostErrors();
    }
}

// The zero's query of each module, its frame and a reply that is no zero.
struct sZeroQuery {
    const char* query;
    const char* frame;
    const char* garbled;
};
sZeroQuery ZeroQueryOf(bool addressed)
{
    return addressed ? sZeroQuery{"ZC?", "#*ZC?\\r", "1 ZC ***\\r\\n"} : sZeroQuery{"ZERO?", "ZERO?\\r", "***\\r\\n"};
}

// While a module answers its readings and not the probe of a value in
// doubt, its readings go on between the probes, the other module's and a
// host's replies at their pace, dozens for each probe. Once it
// answers the probe, the value is known again within two seconds of its
// readings (counts, no wall clock).
TEST_F(E2eCalibrationTruthProbePace, AProbeUnansweredNeverSlowsTheInstrument)
{
    StartTruth();
    // The readings of two seconds, a reading period apart.
    constexpr size_t kTwoSecondsOfReadings = 62;
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(c.letter);
        const sTruthChannel& other = c.module == MODULE_A ? ChannelB() : ChannelA();
        const sZeroQuery zero = ZeroQueryOf(c.module == MODULE_A);
        ASSERT_TRUE(Seed(c, false));
        Control(c, std::string("keyword-reply ") + zero.query + " silent");
        Control(c, "withhold-ack on");
        EXPECT_EQ(HostLine(c, "SETZERO 0.3"), " MODULE NOT ANSWERING: ZERO\r\n");
        Control(c, "withhold-ack off");
        // What the module holds: A took the zero, B did not.
        const double held = InModule(c, false).zero;
        MarkFrames(c);
        MarkFrames(other);
        size_t probes = 0;
        size_t readings = 0;
        size_t otherReadings = 0;
        size_t replies = 0;
        EXPECT_TRUE(WaitUntil(
            [&] {
                for (const std::string& frame : Module(c.module).NewRecords("RX")) {
                    probes += frame == zero.frame;
                    readings += frame == c.readingRequest;
                }
                for (const std::string& frame : Module(other.module).NewRecords("RX"))
                    otherReadings += frame == other.readingRequest;
                replies += TcpReply("UNITS?\r\n").find("\r\n") != std::string::npos;
                return probes >= 5;
            },
            std::chrono::seconds(60)));
        // A probe out, and the quiet its line keeps after the probe's
        // time-out, hold its own module's line only (one request on the
        // wire): its readings go on between the probes, the other module's
        // at their pace.
        EXPECT_GE(otherReadings, readings);
        EXPECT_GE(otherReadings, 20 * probes);
        EXPECT_GE(readings, 10 * probes);
        EXPECT_GE(replies, 10 * probes);

        Control(c, std::string("keyword-reply ") + zero.query + " off");
        MarkFrames(c);
        readings = 0;
        EXPECT_TRUE(WaitUntil([&] {
            readings += NewFrames(c, c.readingRequest);
            return std::fabs(Number(Exec(On(c, "--format 11 QRY_MSZERO"))) - held) < 1e-9;
        }));
        EXPECT_LE(readings, kTwoSecondsOfReadings);
        HostErrors();
    }
}

// The smaller faults: a set sent while a reload of the module's values is
// pending is applied after it, not lost to it; a value the module took
// without a word on a road that saves is saved once read back; a value in
// effect and not saved says so on the screens; a refused second autozero
// tells its reason.
TEST_F(E2eCalibrationTruthSmaller, NothingConfirmedIsLostAndEveryOutcomeIsTold)
{
    // The PACE emulation installed.
    std::string options(66, '0');
    options[63] = '1';
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    StartTruth();
    {
        SCOPED_TRACE("a set during a pending reload");
        const sTruthChannel& b = ChannelB();
        ASSERT_NE(TcpReply("CHAN B\r\nCHAN?\r\n").find('B'), std::string::npos);
        MarkFrames(b);
        ASSERT_TRUE(m_host.Send("SENSOR.INIT\r\nSENSOR.MANUF ACME\r\n"));
        EXPECT_EQ(TcpReply("SENSOR.MANUF?\r\n"), " ACME\r\n");
        // The reload has run, and the readings go on.
        std::vector<std::string> frames;
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<std::string> more = Module(b.module).NewRecords("RX");
            frames.insert(frames.end(), more.begin(), more.end());
            const auto identity = std::find(frames.begin(), frames.end(), "*IDN?\\r");
            return identity != frames.end() && std::find(identity, frames.end(), b.readingRequest) != frames.end();
        }));
        EXPECT_EQ(TcpReply("SENSOR.MANUF?\r\n"), " ACME\r\n");
        EXPECT_EQ(HostErrors(), "");
    }
    {
        SCOPED_TRACE("a date taken without a word is saved");
        const sTruthChannel& a = ChannelA();
        ASSERT_TRUE(Seed(a, false));
        ASSERT_NE(TcpReply("CHAN A\r\nCHAN?\r\n").find('A'), std::string::npos);
        MarkFrames(a);
        Control(a, "withhold-ack on");
        ASSERT_TRUE(m_host.Send("DOC 01/15/2026\r\n"));
        // From the write's first frame to the reading request after it (the
        // readings before it may be any number on a loaded machine).
        std::vector<std::string> frames;
        const auto writeStart = [&] { return std::find(frames.begin(), frames.end(), "#*DC 011526\\r"); };
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<std::string> more = Module(a.module).NewRecords("RX");
            frames.insert(frames.end(), more.begin(), more.end());
            return std::find(writeStart(), frames.end(), a.readingRequest) != frames.end();
        }));
        Control(a, "withhold-ack off");
        const std::vector<std::string> write(writeStart(), std::find(writeStart(), frames.end(), a.readingRequest));
        EXPECT_EQ(write, (std::vector<std::string>{"#*DC 011526\\r", "#*DC?\\r", "#*SAVE\\r"}));
        EXPECT_EQ(HostErrors(), " MODULE WRITE NOT SAVED: CALIBRATION DATE\r\n");
        EXPECT_EQ(ModuleText(a, "DC"), "011526");
    }
    {
        SCOPED_TRACE("in effect, not saved, on the screens");
        const sTruthChannel& b = ChannelB();
        ASSERT_TRUE(Seed(b, false));
        Control(b, b.saveRefused);
        ShowOn(b, "CMD_APP_CALDATA");
        Exec(On(b, "--index 6 CMD_APP_CALDATA_NUMERIC"));
        EXPECT_EQ(Ok(Exec(On(b, "--index 6 --param 123 CMD_APP_CALDATA_NUMERIC_EX"))), "ok=1");
        EXPECT_TRUE(ShownAt3("Interval not saved\nin module"));
        EXPECT_EQ(Row("Cal Interval"), "123");
        Exec("CMD_APP_CALDATA_RESTORE_CANCEL");
        Exec(On(b, "--index 5 CMD_APP_CALDATA_NUMERIC"));
        EXPECT_EQ(Ok(Exec(On(b, "--index 5 --param 01/15/26 CMD_APP_CALDATA_NUMERIC_EX"))), "ok=1");
        EXPECT_TRUE(ShownAt3("Date not saved\nin module"));
        EXPECT_EQ(Row("Date of Cal"), "01/15/2026");
        Exec("CMD_APP_CALDATA_RESTORE_CANCEL");
        Exec("CMD_APP_CALDATA_RESTORE");
        EXPECT_EQ(Ok(Exec("CMD_APP_CALDATA_RESTORE_OK")), "ok=0");
        EXPECT_TRUE(ShownAt3("Restore factory cal\nnot saved in module"));
        Exec("CMD_APP_CALDATA_RESTORE_CANCEL");
        Control(b, "keyword-reply SAVE off");
        EXPECT_EQ(Errors(), "4 Module write not saved: user calibration; 4 Module write not saved: calibration date; "
                            "4 Module write not saved: user calibration");
    }
    {
        SCOPED_TRACE("a second autozero");
        ASSERT_NE(TcpReply("CHAN B\r\nCHAN?\r\n").find('B'), std::string::npos);
        ASSERT_TRUE(m_host.Send("CMDSET PACE\r\n"));
        EXPECT_EQ(TcpReply(":SYST:ERR?\r\n"), ":SYST:ERR 0, NO ERROR\r\n");
        ASSERT_TRUE(m_host.Send(":CAL2:ZERO:AUTO 1\r\n"));
        ASSERT_TRUE(m_host.Send(":CAL2:ZERO:AUTO 1\r\n"));
        EXPECT_EQ(TcpReply(":SYST:ERR?\r\n"),
                  ":SYST:ERR 999,\"COMMAND ERROR: :CAL2:ZERO:AUTO 1 : AUTOZERO ALREADY RUNNING\"\r\n");
        ASSERT_TRUE(m_host.Send(":CAL2:ZERO:AUTO 0\r\nCMDSET ZENTAR\r\n"));
        HostErrors();
    }
}

// A module that answers every query late, within its time-out, with its
// zero in doubt (a write it took without a word, read back as no zero):
// the read-again waits for the late answer and takes it, once the module
// answers the zero whole, at the next probe or the one after, within two
// seconds of its readings; no reading request goes out while a reading's
// reply is owed, so no reading is a request old.
TEST_F(E2eCalibrationTruthLateModules, AValueInDoubtComesBackOnceItsLateModuleAnswersIt)
{
    StartTruth();
    static constexpr int kDelays[] = {0, 70, 100, 300};
    for (const sTruthChannel& c : kTruthChannels) {
        const sZeroQuery zero = ZeroQueryOf(c.module == MODULE_A);
        for (int delay : kDelays) {
            SCOPED_TRACE(std::string(1, c.letter) + " answering " + std::to_string(delay) + " ms late");
            ASSERT_TRUE(Seed(c, false));
            const double since = TranscriptNow();
            Control(c, "delay " + std::to_string(delay));
            Control(c, std::string("keyword-reply ") + zero.query + " " + zero.garbled);
            Control(c, "withhold-ack on");
            EXPECT_EQ(HostLine(c, "SETZERO 0.3"), " MODULE NOT ANSWERING: ZERO\r\n");
            Control(c, "withhold-ack off");
            EXPECT_TRUE(WaitUntil([&] { return NewFrames(c, zero.frame) > 0; }));
            EXPECT_EQ(Asked(c, "ZERO?"), "E / MODULE NOT ANSWERING: ZERO");

            // What the module holds: A took the zero, B did not.
            const double held = InModule(c, false).zero;
            Control(c, std::string("keyword-reply ") + zero.query + " off");
            MarkFrames(c);
            size_t probes = 0;
            size_t readings = 0;
            EXPECT_TRUE(WaitUntil([&] {
                for (const std::string& frame : Module(c.module).NewRecords("RX")) {
                    probes += frame == zero.frame;
                    readings += frame == c.readingRequest;
                }
                return std::fabs(Number(Exec(On(c, "--format 11 QRY_MSZERO"))) - held) < 1e-9;
            }));
            EXPECT_LE(probes, 2u);
            // Two seconds of readings, each a reading period or the module's
            // lateness apart (and the edges of the count).
            EXPECT_LE(readings, 2000u / static_cast<unsigned>(std::max(delay, 33)) + 3u);
            Control(c, "delay 0");
            EXPECT_FALSE(Module(c.module).AnsweredLateSince(since)) << Module(c.module).LateAnswerSince(since);
            HostErrors();
        }
    }
}

// The program started again (its console's q, and killed) while a module
// answers its zero with no zero, the simulators running on: the zero is in
// doubt after the start, and known at the next probe or the one after once
// the module answers it.
TEST_F(E2eCalibrationTruthRestarts, AValueInDoubtAtTheStartComesBackOnceTheModuleAnswersIt)
{
    StartTruth();
    for (const sTruthChannel& c : kTruthChannels) {
        const sZeroQuery zero = ZeroQueryOf(c.module == MODULE_A);
        ASSERT_TRUE(Seed(c, false));
        const double held = InModule(c, false).zero;
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(1, c.letter) + (killed ? ", killed" : ", ended by q"));
            Control(c, std::string("keyword-reply ") + zero.query + " " + zero.garbled);
            if (killed) {
                m_host.Close();
                m_program->Kill();
                m_program.reset();
            } else {
                Stop();
            }
            StartProgram();
            EXPECT_EQ(Asked(c, "ZERO?"), "E / MODULE NOT ANSWERING: ZERO");
            Control(c, std::string("keyword-reply ") + zero.query + " off");
            MarkFrames(c);
            size_t probes = 0;
            EXPECT_TRUE(WaitUntil([&] {
                probes += NewFrames(c, zero.frame);
                return std::fabs(Number(Exec(On(c, "--format 11 QRY_MSZERO"))) - held) < 1e-9;
            }));
            EXPECT_LE(probes, 2u);
            HostErrors();
        }
    }
}

// A word of the parameter transfer unanswered or garbled, at the start and
// at a reload: no default takes the module's value, a save of everything
// leaves it in the module as it was, and once the module answers it a
// clean save writes what the module holds.
TEST_F(E2eCalibrationTruthTransfer, AValueTheTransferDidNotHearWholeIsNeverSavedIntoTheModule)
{
    const struct {
        eModule module;
        const char* query;  // the keyword-reply key
        const char* reply;  // "silent" or the garbled reply
        const char* key;    // the module's memory key
        double held;        // what the module holds
    } words[] = {
        {MODULE_B, "UNIT_INDEX?", "silent", "UNIT_INDEX", 14.0},
        {MODULE_B, "RANGE_MAX?", "***\\r\\n", "RANGE_MAX", 100.0},
        {MODULE_B, "ZEN_ADP1?", "silent", "ZEN_ADP1", 32768.0},
        {MODULE_A, "U?", "1 U ***\\r\\n", "U", 14.0},
        {MODULE_A, "R+?", "silent", "R+", 100.0},
    };
    const auto channelOf = [](eModule module) -> const sTruthChannel& {
        return module == MODULE_A ? ChannelA() : ChannelB();
    };
    const auto expectHeld = [&](const char* when) {
        for (const auto& word : words) {
            SCOPED_TRACE(std::string(word.key) + ", " + when);
            EXPECT_NEAR(Module(word.module).MemoryValue(word.key, word.held), word.held, 1e-9);
        }
    };
    const auto saveBoth = [&] {
        std::string told;
        for (const sTruthChannel& c : kTruthChannels)
            told += HostLine(c, "SENSOR.DATA.SAVE");
        return told;
    };
    for (const auto& word : words)
        ASSERT_TRUE(Module(word.module).Control(std::string("keyword-reply ") + word.query + " " + word.reply));
    // At the start.
    StartTruth();
    EXPECT_EQ(saveBoth(), " MODULE NOT ANSWERING: SAVE TO MODULE\r\n MODULE NOT ANSWERING: SAVE TO MODULE\r\n");
    expectHeld("saved with the start's transfer");
    for (const auto& word : words)
        ASSERT_TRUE(Module(word.module).Control(std::string("keyword-reply ") + word.query + " off"));
    EXPECT_EQ(saveBoth(), "");
    expectHeld("saved once answered");
    // At a reload, one word at a time.
    for (const auto& word : words) {
        SCOPED_TRACE(std::string(word.query) + " " + word.reply + " at a reload");
        const sTruthChannel& c = channelOf(word.module);
        Control(c, std::string("keyword-reply ") + word.query + " " + word.reply);
        HostLine(c, "SENSOR.DATA.LOAD");
        EXPECT_EQ(HostLine(c, "SENSOR.DATA.SAVE"), " MODULE NOT ANSWERING: SAVE TO MODULE\r\n");
        expectHeld("saved in doubt");
        Control(c, std::string("keyword-reply ") + word.query + " off");
        EXPECT_EQ(HostLine(c, "SENSOR.DATA.SAVE"), "");
        expectHeld("saved once answered");
        // The readings go on in the module's unit and range.
        ExpectReadingFollowsTheModule(c);
    }
}

// Every value the transfer reads, a row of the module-value table each,
// garbled or silent on both modules at a reload: while it is in doubt its
// host query is refused with its name and a save of everything leaves the
// module as a clean save left it; once the module answers it, its query
// answers and a clean save writes what the module holds. Then each value
// alone at a reload (A's garbled, B's silent): the save is refused exactly
// when it writes the value. The values come from the table, so a new row is
// walked here. The walk is long (every value waits out its module's
// time-outs): its parts run as tests of their own, each on its own start,
// side by side: all values at once, and the values each alone, in slices
// where one would take minutes (a silent value waits out every time-out).
constexpr int kAllAtOnce = 0;  // the part that walks all values at once; 1 .. slices each alone

class E2eCalibrationTruthTransferValues : public E2eCalibrationTruth {
protected:
    struct sTransferValue {
        const sTruthChannel* c;
        std::string name;   // the record's name of the value
        std::string query;  // the module's query of it (the keyword-reply key)
        std::string asked;  // a native host query of it ("" for none)
        tModuleValues value;  // its bit, the values it is read in, its queries and their native keywords
        tModuleValues needs;
        std::vector<int> ids;
        std::vector<std::pair<int, std::string>> natives;
    };

    // The native keyword of each internal query of a simple row, with the
    // index it takes.
    static std::map<int, std::string> NativeQueries()
    {
        std::map<int, std::string> keywords;
        static const struct {
            int code;
            const char* keyword;
        } kKeywords[] = {
#define KTR_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-keywords.def"
#undef KTR_KEYWORD
        };
        static const struct {
            int code;
            int id;
            bool split;
        } kSimple[] = {
#define KTR_SIMPLE(code, id, from, to, split, fixed) {code, id, split},
#include "command/cmd-zentar-map.def"
#undef KTR_SIMPLE
        };
        // A query whose parameter is a number (an index) is asked with one.
        static const int kIndexed[] = {
#define KTR_NUMBERS(id, form) id,
#include "command/number-forms.def"
#undef KTR_NUMBERS
        };
        std::map<int, std::string> queries;
        for (const auto& row : kSimple) {
            const bool indexed = row.split || std::find(std::begin(kIndexed), std::end(kIndexed), row.id) !=
                                                  std::end(kIndexed);
            for (const auto& keyword : kKeywords)
                if (keyword.code == row.code && queries.count(row.id) == 0 &&
                    std::string(keyword.keyword).find('?') != std::string::npos)
                    queries[row.id] = std::string(keyword.keyword) + (indexed ? " 1" : "");
        }
        return queries;
    }

    // The rows a module of the channel's family and identity has, each with
    // the query its read sends, caught on a scripted line.
    static std::vector<sTransferValue> ValuesOf(const sTruthChannel& c, const char* identity)
    {
        cScriptedPort port;
        port.Disconnect();
        cProtocolZentar addressed(&port);
        cProtocolPell keyword(&port);
        cPSensorSerial sensor(static_cast<unsigned>(c.channel), 0, &addressed, &keyword);
        port.Connect(port.GetSettings());
        const bool keywordFamily = c.module == MODULE_B;
        sensor.SetProtocolType(keywordFamily ? 1 : 0);
        cProtocol& protocol = keywordFamily ? static_cast<cProtocol&>(keyword) : addressed;
        sensor.ParseIdentity(identity);
        const std::map<int, std::string> native = NativeQueries();
        std::vector<sTransferValue> values;
        for (size_t i = 0; i < cPSensorSerial::kValueRowCount; ++i) {
            const cPSensorSerial::sValueRow& row = cPSensorSerial::kValueRows[i];
            if (!row.has(sensor))
                continue;
            port.ClearWritten();
            protocol.SetQueryMode(cProtocol::eQueryMode::kSend);
            row.read(sensor);
            protocol.SetQueryMode(cProtocol::eQueryMode::kWait);
            // "#1LCC% 0?\r" or "LIN_COEFF? 0\r": the keyword before its index and '?'.
            std::string frame = port.Written();
            frame = frame.substr(keywordFamily ? 0 : 2);
            frame = frame.substr(0, std::min(frame.find('?'), frame.find(' ')));
            sTransferValue value{&c, row.name, frame + "?", "", row.value, row.needs, {}, {}};
            for (char& letter : value.name)
                letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
            for (int id : row.queries) {
                if (id == 0)
                    continue;
                value.ids.push_back(id);
                if (native.count(id) != 0)
                    value.natives.emplace_back(id, native.at(id));
            }
            if (!value.natives.empty())
                value.asked = value.natives.front().second;
            values.push_back(value);
        }
        return values;
    }

    void Fault(const sTransferValue& value, const std::string& reply)
    {
        Control(*value.c, "keyword-reply " + value.query + " " + reply);
    }
    // A reply that is no answer to any query of the family.
    static std::string Garbled(const sTransferValue& value)
    {
        return value.c->module == MODULE_A ? "1 XX ***\\r\\n" : "Unknown command\\r\\n";
    }
    void ExpectRefused(const sTransferValue& value)
    {
        if (!value.asked.empty()) {
            EXPECT_EQ(Asked(*value.c, value.asked), "E / MODULE NOT ANSWERING: " + value.name);
        }
    }
    void ExpectAnswered(const sTransferValue& value)
    {
        if (!value.asked.empty()) {
            EXPECT_TRUE(WaitUntil([&] { return Asked(*value.c, value.asked).find("MODULE NOT ANSWERING") ==
                                               std::string::npos; }))
                << Asked(*value.c, value.asked);
        }
    }
    // Native queries of the channel sent at once, then its error query: the
    // queries answered with an error waiting ("E"), and the error.
    std::string Refusals(const sTruthChannel& c, const std::vector<std::string>& queries)
    {
        TcpReply(std::string("CHAN ") + c.letter + "\r\nCHAN?\r\n");
        std::string lines;
        for (const std::string& query : queries)
            lines += query + "\r\n";
        if (!m_host.Send(lines + "ERRORNO?\r\n"))
            return "send failed";
        std::string refused;
        for (const std::string& query : queries)
            if (NextTcpLine().rfind('E', 0) == 0)
                refused += query + ", ";
        return refused + LineOf(NextTcpLine());
    }
    std::string SaveBoth()
    {
        std::string told;
        for (const sTruthChannel& c : kTruthChannels)
            told += HostLine(c, "SENSOR.DATA.SAVE");
        return told;
    }
    void LoadBoth()
    {
        for (const sTruthChannel& c : kTruthChannels)
            HostLine(c, "SENSOR.DATA.LOAD");
    }
    std::map<std::string, std::string> Memories()
    {
        std::map<std::string, std::string> both;
        for (const sTruthChannel& c : kTruthChannels)
            for (const auto& [key, value] : Module(c.module).Memory())
                both[std::string(1, c.letter) + " " + key] = value;
        return both;
    }
    // A clean save writes the value: its key (without an index) in the module's memory.
    static bool Written(const std::map<std::string, std::string>& memories, const sTransferValue& value)
    {
        const std::string key = std::string(1, value.c->letter) + " " + value.query.substr(0, value.query.size() - 1);
        for (const auto& kept : memories)
            if (kept.first.substr(0, kept.first.find('[')) == key)
                return true;
        return false;
    }

    // One part: kAllAtOnce, or slice n of the values each alone (every
    // slices-th of the module's rows from the n-th on).
    void Walk(const std::string& fault, eModule alone, int part, int slices)
    {
        std::vector<sTransferValue> values = ValuesOf(ChannelA(), "ZENTAR, TESTMOD, 620123, V5.02");
        for (const sTransferValue& value : ValuesOf(ChannelB(), "ZENTAR, PTX100, 950123, V1.20"))
            values.push_back(value);
        // A module silent to the interval's query keeps none (365 days, never written).
        if (!fault.empty())
            values.erase(std::remove_if(values.begin(), values.end(),
                                        [](const sTransferValue& v) { return v.value == MODULE_VALUE_INTERVAL; }),
                         values.end());
        ASSERT_GE(values.size(), cPSensorSerial::kValueRowCount);
        const auto replyOf = [&](const sTransferValue& value) { return fault.empty() ? Garbled(value) : fault; };
        StartTruth();
        ASSERT_EQ(SaveBoth(), "");
        const std::map<std::string, std::string> reference = Memories();
        if (part == kAllAtOnce)
            WalkAllAtOnce(values, replyOf, reference);
        else
            WalkEachAlone(values, replyOf, reference, alone, part, slices);
        EXPECT_EQ(SaveBoth(), "");
        EXPECT_EQ(Memories(), reference);
    }

    template <typename tReplyOf>
    void WalkAllAtOnce(const std::vector<sTransferValue>& values, const tReplyOf& replyOf,
                       const std::map<std::string, std::string>& reference)
    {
        for (const sTransferValue& value : values)
            Fault(value, replyOf(value));
        LoadBoth();
        for (const sTransferValue& value : values) {
            SCOPED_TRACE(value.query + " on " + value.c->letter + ", all at a reload");
            ExpectRefused(value);
        }
        EXPECT_EQ(SaveBoth(), " MODULE NOT ANSWERING: SAVE TO MODULE\r\n MODULE NOT ANSWERING: SAVE TO MODULE\r\n");
        EXPECT_EQ(Memories(), reference);
        for (const sTransferValue& value : values)
            Fault(value, "off");
        // The save reads again what no probe asks for (the addressed raw blocks).
        EXPECT_EQ(SaveBoth(), "");
        EXPECT_EQ(Memories(), reference);
        for (const sTransferValue& value : values) {
            SCOPED_TRACE(value.query + " on " + value.c->letter + " answered");
            ExpectAnswered(value);
        }
    }

    template <typename tReplyOf>
    void WalkEachAlone(const std::vector<sTransferValue>& values, const tReplyOf& replyOf,
                       const std::map<std::string, std::string>& reference, eModule alone, int slice,
                       int slices)
    {
        int place = 0;
        for (const sTransferValue& value : values) {
            if (value.c->module != alone)
                continue;
            if (place++ % slices != slice - 1)
                continue;
            SCOPED_TRACE(value.query + " on " + value.c->letter + " alone at a reload");
            Fault(value, replyOf(value));
            HostLine(*value.c, "SENSOR.DATA.LOAD");
            ExpectRefused(value);
            // No query of another value is refused for it: a row names
            // only its own value's queries (those it shares aside).
            std::vector<std::string> others;
            for (const sTransferValue& other : values)
                if (other.c == value.c && other.value != value.value && (other.needs & value.value) == 0)
                    for (const auto& [id, keyword] : other.natives)
                        if (std::find(value.ids.begin(), value.ids.end(), id) == value.ids.end())
                            others.push_back(keyword);
            EXPECT_EQ(Refusals(*value.c, others), "NO ERROR OCCURRED");
            EXPECT_EQ(HostLine(*value.c, "SENSOR.DATA.SAVE"),
                      Written(reference, value) ? " MODULE NOT ANSWERING: SAVE TO MODULE\r\n" : "");
            EXPECT_EQ(Memories(), reference);
            Fault(value, "off");
            EXPECT_EQ(HostLine(*value.c, "SENSOR.DATA.SAVE"), "");
            ExpectAnswered(value);
        }
    }
};

namespace {

// The parts of a walk: all at once, then each alone in slices.
constexpr int kGarbledSlices = 1;
constexpr int kSilentSlices = 3;
std::string TransferValuesPart(const ::testing::TestParamInfo<int>& info)
{
    return info.param == kAllAtOnce ? std::string("AllAtOnce") : "EachAlone" + std::to_string(info.param);
}

class E2eCalibrationTruthTransferValuesGarbled : public E2eCalibrationTruthTransferValues,
                                                 public ::testing::WithParamInterface<int> {};
class E2eCalibrationTruthTransferValuesSilent : public E2eCalibrationTruthTransferValues,
                                                public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(E2eCalibrationTruthTransferValuesGarbled, AGarbledValueIsRefusedAndNeverSaved)
{
    Walk("", MODULE_A, GetParam(), kGarbledSlices);
}
INSTANTIATE_TEST_SUITE_P(Parts, E2eCalibrationTruthTransferValuesGarbled,
                         ::testing::Range(kAllAtOnce, kGarbledSlices + 1), TransferValuesPart);

TEST_P(E2eCalibrationTruthTransferValuesSilent, ASilentValueIsRefusedAndNeverSaved)
{
    Walk("silent", MODULE_B, GetParam(), kSilentSlices);
}
INSTANTIATE_TEST_SUITE_P(Parts, E2eCalibrationTruthTransferValuesSilent,
                         ::testing::Range(kAllAtOnce, kSilentSlices + 1), TransferValuesPart);

// A write whose value is in doubt asks the module for it first, once, and
// is refused only while the module does not answer it whole; a write of
// another value of the module is not refused for it.
TEST_F(E2eCalibrationTruthLateModules, AWriteAsksForItsValueInDoubtBeforeItRefuses)
{
    StartTruth();
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(c.letter);
        const sZeroQuery zero = ZeroQueryOf(c.module == MODULE_A);
        ASSERT_TRUE(Seed(c, false));
        Control(c, std::string("keyword-reply ") + zero.query + " " + zero.garbled);
        Control(c, "withhold-ack on");
        EXPECT_EQ(HostLine(c, "SETZERO 0.3"), " MODULE NOT ANSWERING: ZERO\r\n");
        Control(c, "withhold-ack off");
        EXPECT_EQ(HostLine(c, "DOC 03/04/2026"), "");
        EXPECT_EQ(Asked(c, "DOC?"), "03/04/2026 / NO ERROR OCCURRED");
        // What the module holds: A took the zero, B did not.
        const double held = InModule(c, false).zero;
        const double reading = kSeededSpan * kTruthPressure + held;
        const auto asked = [&] {
            const std::vector<std::string> frames = Module(c.module).Records("RX");
            return std::count(frames.begin(), frames.end(), zero.frame);
        };
        const auto before = asked();
        EXPECT_EQ(HostLine(c, "ZERO " + Value(reading + 0.2)), " MODULE NOT ANSWERING: ZERO\r\n");
        // Asked, not answered whole.
        EXPECT_GT(asked(), before);
        // Answered late, as the write asks: the zero is read, and the new one computed from it.
        Control(c, "delay 100");
        Control(c, std::string("keyword-reply ") + zero.query + " off");
        EXPECT_EQ(HostLine(c, "ZERO " + Value(reading + 0.2)), "");
        Control(c, "delay 0");
        EXPECT_NEAR(Number(Exec(On(c, "--format 11 QRY_MSZERO"))), held + 0.2, 1e-6);
        EXPECT_NEAR(InModule(c, false).zero, held + 0.2, 1e-6);
        ExpectReadingFollowsTheModule(c);
        HostErrors();
    }
}

// B's linearity tables in doubt (neither answered whole at a reload), then the
// user table answered and the factory table silent, refused or answered:
// the tables are read again one coefficient between two readings, never
// two queries in a row, and a factory table that is not answered is asked
// for now and then, as seldom refused as silent. The host and the readings
// go on (counts, no clock).
TEST_F(E2eCalibrationTruthLinearityInDoubt, TheTablesAreReadAgainOneCoefficientBetweenTwoReadings)
{
    StartTruth();
    const sTruthChannel& b = ChannelB();
    const struct {
        const char* label;
        const char* factory;  // how the factory table's query is answered
        // Read whole: at most this many of its queries in 300 readings (each
        // once). Not answered: asked a second apart at least, by the
        // module's own time stamps (a loaded machine slows the readings,
        // never the pace, so no count of them bounds the queries).
        size_t mostFactoryQueries;
    } cases[] = {
        {"the factory table silent", "silent", 0},
        {"the factory table refused", "Zentar Password Needed\\r\\n", 0},
        {"the factory table answered", "off", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // No coefficient whole at the reload (a probe before the user table
        // answers again gets no number either).
        Control(b, "keyword-reply LIN_COEFF? ***\\r\\n");
        Control(b, "keyword-reply ZEN_LIN_COEFF? silent");
        HostLine(b, "SENSOR.DATA.LOAD");
        // Counted from here: a probe may ask for the first coefficient as
        // soon as the user table answers again.
        MarkFrames(b);
        const double since =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        Control(b, "keyword-reply LIN_COEFF? off");
        Control(b, std::string("keyword-reply ZEN_LIN_COEFF? ") + c.factory);
        size_t readings = 0;
        size_t replies = 0;
        size_t userQueries = 0;
        std::set<std::string> userAsked;
        size_t factoryQueries = 0;
        size_t inARow = 0;
        size_t mostInARow = 0;
        const auto count = [&] {
            for (const std::string& frame : Module(b.module).NewRecords("RX")) {
                if (frame == b.readingRequest) {
                    ++readings;
                    inARow = 0;
                    continue;
                }
                const bool user = frame.rfind("LIN_COEFF?", 0) == 0;
                const bool factory = frame.rfind("ZEN_LIN_COEFF?", 0) == 0;
                userQueries += user;
                factoryQueries += factory;
                if (user)
                    userAsked.insert(frame);
                if (user || factory)
                    mostInARow = std::max(mostInARow, ++inARow);
            }
        };
        EXPECT_TRUE(WaitUntil(
            [&] {
                count();
                replies += TcpReply("UNITS?\r\n").find("\r\n") != std::string::npos;
                return readings >= 300;
            },
            std::chrono::seconds(90)));
        EXPECT_EQ(mostInARow, 1u);
        // Every coefficient of the user table asked for.
        EXPECT_EQ(userAsked.size(), 31u);
        EXPECT_GE(factoryQueries, 1u);
        if (c.mostFactoryQueries != 0) {
            EXPECT_LE(factoryQueries, c.mostFactoryQueries);
        } else {
            double last = 0;
            double leastApart = 1e9;
            for (const auto& frame : Module(b.module).TimedRecords("RX")) {
                if (frame.seconds < since || frame.text.rfind("ZEN_LIN_COEFF?", 0) != 0)
                    continue;
                if (last != 0)
                    leastApart = std::min(leastApart, frame.seconds - last);
                last = frame.seconds;
            }
            EXPECT_GE(leastApart, 0.9);
        }
        // The host is answered all along (a loaded machine may slow the
        // test's own turns more than the readings).
        EXPECT_GE(10 * replies, readings);
        // Read whole: asked for no more.
        if (std::string(c.factory) == "off") {
            // Each once; the first perhaps once more, asked while it was
            // still garbled.
            EXPECT_LE(userQueries, 32u);
            readings = 0;
            const size_t asked = userQueries + factoryQueries;
            EXPECT_TRUE(WaitUntil([&] {
                count();
                return readings >= 60;
            }));
            EXPECT_EQ(userQueries + factoryQueries, asked);
        }
        HostErrors();
    }

    // B's linearity mode unanswered (silent, then garbled) from a load: its
    // check waits for it and writes nothing into the module while the probes
    // ask for it again and again; answered, the check goes on with what the
    // module answered: nothing for its own correction (mode 2); for mode 0
    // with tables it cannot correct with, the default table and mode 2.
    const auto linearityKeys = [&](const sTruthChannel& c, const char* prefix) {
        std::map<std::string, std::string> table;
        for (const auto& [key, value] : Module(c.module).Memory())
            if (key.rfind(prefix, 0) == 0)
                table[key] = value;
        return table;
    };
    std::vector<std::string> frames;
    const auto framesUntil = [&](const std::string& frame, size_t times) {
        return WaitUntil([&] {
            for (const std::string& received : Module(b.module).NewRecords("RX"))
                frames.push_back(received);
            return static_cast<size_t>(std::count(frames.begin(), frames.end(), frame)) >= times;
        });
    };
    for (const char* mode : {"2", "0"}) {
        for (const char* reply : {"silent", "***\\r\\n"}) {
            SCOPED_TRACE(std::string("mode ") + mode + ", its query " + reply);
            // Tables the module cannot correct with: a slope of 0.
            Control(b, std::string("value ZEN_LINF ") + mode);
            Control(b, "value LIN_COEFF[11] 0.0000000e+00");
            const std::map<std::string, std::string> memory = Module(b.module).Memory();
            Control(b, std::string("keyword-reply ZEN_LINF? ") + reply);
            MarkFrames(b);
            frames.clear();
            HostLine(b, "SENSOR.DATA.LOAD");
            // The load's query and three probes: seconds of it in doubt.
            EXPECT_TRUE(framesUntil("ZEN_LINF?\\r", 4));
            EXPECT_EQ(Module(b.module).Memory(), memory);
            Control(b, "keyword-reply ZEN_LINF? off");
            frames.clear();
            if (std::string(mode) == "2") {
                // Answered, and readings after it: the check had its turn.
                EXPECT_TRUE(framesUntil("ZEN_LINF?\\r", 1));
                frames.clear();
                EXPECT_TRUE(framesUntil(b.readingRequest, 3));
                EXPECT_EQ(Module(b.module).Memory(), memory);
                EXPECT_EQ(HostErrors().find("LINEARITY"), std::string::npos);
            } else {
                EXPECT_TRUE(framesUntil("ZEN_LINF 2\\r", 1));
                EXPECT_EQ(std::count(frames.begin(), frames.end(), "CAL_LIN_COEFF 11 1.0000000e+00\\r"), 1);
                EXPECT_NE(HostErrors().find("LINEARITY CORRECTION SET TO DEFAULT"), std::string::npos);
            }
        }
    }

    // A factory table that the module does not give whole (one slope no
    // number) goes back into its user table in no part, on both families.
    const struct {
        const sTruthChannel& c;
        const char* garbledSlope;  // the control that garbles the factory table's slope 12
        const char* userTable;     // the memory's keys of the user table
        const char* slopeKept;     // and the control that puts the slope back
    } loads[] = {
        {ChannelA(), "value LCM%[12] ***", "LCC%[", "value LCM%[12] 1.0000000e+00"},
        {b, "value ZEN_LIN_COEFF[12] ***", "LIN_COEFF[", "value ZEN_LIN_COEFF[12] 1.0000000e+00"},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(std::string("the factory table loaded on ") + load.c.letter);
        Control(load.c, load.garbledSlope);
        const std::map<std::string, std::string> table = linearityKeys(load.c, load.userTable);
        EXPECT_EQ(Ok(Exec(On(load.c, "CMD_LINEARITY_RESTORE_FACTORY"))), "ok=0");
        EXPECT_EQ(linearityKeys(load.c, load.userTable), table);
        Control(load.c, load.slopeKept);
        HostErrors();
    }
}

namespace {

class E2eCalibrationTruthFieldRanges : public E2eCalibrationTruth {
protected:
    // A host line to the channel in the units given, then the error queue
    // and the module's frames other than readings while it ran.
    std::string Refused(const sTruthChannel& c, const std::string& units, const std::string& line)
    {
        if (TcpReply(std::string("CHAN ") + c.letter + "\r\nUNITS " + units + "\r\nUNITS?\r\n").empty())
            return "units not set";
        MarkFrames(c);
        const std::string reply = TcpReply(line + "\r\nCHAN?\r\n");
        std::string frames;
        for (const std::string& frame : Module(c.module).NewRecords("RX"))
            if (frame != c.readingRequest)
                frames += " " + frame;
        const std::string told = HostErrors();
        TcpReply("UNITS BAR\r\nUNITS?\r\n");
        return (reply.find(c.letter) == std::string::npos ? "no reply" : told) + " /" + frames;
    }
};
class E2eCalibrationTruthQueriesInDoubt : public E2eCalibrationTruth {};
class E2eCalibrationTruthTakenNotTold : public E2eCalibrationTruth {};

} // namespace

// Every writer of a module field and every reader of it keep to one range,
// checked on the value in the module's own unit: a span of 0 or below, a
// number beyond what the module's single-precision word holds once
// converted into its unit (a pressure given in MPa), an interval beyond
// its field, are refused by the host in each set that writes them and by
// the keypad, before anything goes to the module; a module that answers
// such a number is not believed.
TEST_F(E2eCalibrationTruthFieldRanges, WritersAndReadersKeepToTheFieldsRange)
{
    StartTruth();
    const char* const kSpanError = " E18-INVALID SPAN OFFSET VALUE SELECTION\r\n";
    const char* const kZeroError = " E17-INVALID ZERO OFFSET VALUE SELECTION\r\n";
    const struct {
        const char* label;
        const sTruthChannel& c;
        const char* units;
        const char* line;
        const char* told;  // the native set's error for the line
    } rows[] = {
        {"factory span 0", ChannelA(), "BAR", "SETCALSPAN 0", kSpanError},
        {"factory span -1", ChannelA(), "BAR", "SETCALSPAN -1", kSpanError},
        {"factory span 0 on B", ChannelB(), "BAR", "SETCALSPAN 0", kSpanError},
        // What the module's single-precision word holds of it is 0, or too
        // small for a normal single.
        {"factory span 0 in its word", ChannelA(), "BAR", "SETCALSPAN 1E-46", kSpanError},
        {"factory span 0 in its word on B", ChannelB(), "BAR", "SETCALSPAN 1E-46", kSpanError},
        {"factory span a denormal in its word on B", ChannelB(), "BAR", "SETCALSPAN 1E-40", kSpanError},
        {"factory span from a target 0 on B", ChannelB(), "BAR", "CALSPAN 0", kSpanError},
        {"factory zero beyond the word once in bar", ChannelA(), "MPA", "SETCALZERO 3.4E+38", kZeroError},
        {"factory zero beyond the word once in bar on B", ChannelB(), "MPA", "SETCALZERO -3.4E+38", kZeroError},
        {"factory zero from a target beyond the word", ChannelA(), "MPA", "CALZERO 3.4E+38", kZeroError},
        {"user intercept beyond the word on B", ChannelB(), "MPA", "LINEARITY_INT 3,3.4E+38",
         " PARAMETER ERROR: LINEARITY_INT 3,3.4E+38\r\n"},
        {"factory intercept beyond the word on B", ChannelB(), "MPA", "FACTORY_LINEARITY_INT 3,3.4E+38",
         " PARAMETER ERROR: FACTORY_LINEARITY_INT 3,3.4E+38\r\n"},
        {"user breakpoint beyond the word on A", ChannelA(), "MPA", "LINEARITY_SEG 3,3.4E+38",
         " PARAMETER ERROR: LINEARITY_SEG 3,3.4E+38\r\n"},
        // The set's error for a failed line that names "CAL".
        {"interval beyond its field", ChannelA(), "BAR", "CAL_INTERVAL 100000", " E63-CAL FUNCTIONS DISABLED\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const std::map<std::string, std::string> memory = Module(row.c.module).Memory();
        const std::string asked = Asked(row.c, "CALSPAN?") + " " + Asked(row.c, "CALZERO?");
        EXPECT_EQ(Refused(row.c, row.units, row.line), std::string(row.told) + " /");
        EXPECT_EQ(Module(row.c.module).Memory(), memory);
        EXPECT_EQ(Asked(row.c, "CALSPAN?") + " " + Asked(row.c, "CALZERO?"), asked);
    }

    // The keypad of the Calibration Data screen.
    {
        SCOPED_TRACE("interval beyond its field on the keypad");
        const sTruthChannel& b = ChannelB();
        const std::map<std::string, std::string> memory = Module(b.module).Memory();
        const std::string interval = CalibrationDataRow(b, "Cal Interval");
        Exec(On(b, "--index 6 CMD_APP_CALDATA_NUMERIC"));
        EXPECT_EQ(Ok(Exec(On(b, "--index 6 --param 100000 CMD_APP_CALDATA_NUMERIC_EX"))), "ok=0");
        Exec("CMD_APP_CALDATA_RESTORE_CANCEL");
        EXPECT_EQ(CalibrationDataRow(b, "Cal Interval"), interval);
        EXPECT_EQ(Module(b.module).Memory(), memory);
        EXPECT_EQ(Errors(), "");
    }

    // A module that answers a factory zero its word cannot hold is not
    // believed: the value is in doubt until it answers one it holds.
    {
        SCOPED_TRACE("a factory zero beyond the word read");
        const sTruthChannel& a = ChannelA();
        const std::string zero = Asked(a, "CALZERO?");
        Control(a, "value ZI 1.0000000e+39");
        HostLine(a, "SENSOR.DATA.LOAD");
        EXPECT_EQ(Asked(a, "CALZERO?"), "E / MODULE NOT ANSWERING: FACTORY ZERO");
        Control(a, "value ZI 0.0000000e+00");
        EXPECT_TRUE(WaitUntil([&] { return Asked(a, "CALZERO?") == zero; })) << Asked(a, "CALZERO?");
        HostErrors();
    }
}

// A query of a value in doubt is answered in every set as a failed query
// is, and the one table of module values guards every query of one: the
// dialect's line says an error waits as the native line does; PACE queues
// the one error; a host that polls a value in doubt leaves one record
// while it is the newest; B's linearity tables, not read at a load, are
// refused by their queries until the module answers them.
TEST_F(E2eCalibrationTruthQueriesInDoubt, EverySetRefusesAValueInDoubtOnce)
{
    // The PACE emulation installed.
    std::string options(66, '0');
    options[63] = '1';
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    StartTruth();
    const sTruthChannel& a = ChannelA();
    const sTruthChannel& b = ChannelB();
    ASSERT_TRUE(Seed(a, false));
    // Each in doubt alone: a write to a module with a value in doubt is
    // refused without going out.
    {
        SCOPED_TRACE("the span in doubt on A");
        Control(a, "keyword-reply SC? silent");
        Control(a, "withhold-ack on");
        EXPECT_EQ(HostLine(a, "SETSPAN 1.005"), " MODULE NOT ANSWERING: SPAN\r\n");
        Control(a, "withhold-ack off");
        EXPECT_EQ(Asked(a, "_TMQ7 SPAN?"), "E / MODULE NOT ANSWERING: SPAN");
        Control(a, "keyword-reply SC? off");
        EXPECT_TRUE(WaitUntil([&] { return std::fabs(Held(a).span - 1.005) < 1e-9; })) << Described(Held(a));
        HostErrors();
    }
    {
        SCOPED_TRACE("the zero in doubt on A");
        ASSERT_TRUE(Seed(a, false));
        Control(a, "keyword-reply ZC? silent");
        Control(a, "withhold-ack on");
        EXPECT_EQ(HostLine(a, "SETZERO 0.3"), " MODULE NOT ANSWERING: ZERO\r\n");
        Control(a, "withhold-ack off");
        EXPECT_EQ(Asked(a, "_TMQ7 ZERO?"), "E / MODULE NOT ANSWERING: ZERO");
        // Polled: one record while it is the newest.
        std::string replies;
        for (int poll = 0; poll < 20; ++poll)
            replies += LineOf(TcpReply("ZERO?\r\n"));
        EXPECT_EQ(replies, std::string(20, 'E'));
        EXPECT_EQ(HostErrors(), " MODULE NOT ANSWERING: ZERO\r\n");
        Control(a, "keyword-reply ZC? off");
        EXPECT_TRUE(WaitUntil([&] { return std::fabs(Held(a).zero - 0.3) < 1e-9; })) << Described(Held(a));
        EXPECT_EQ(LineOf(TcpReply("ZERO?\r\n")).substr(0, 1), "+");
        HostErrors();
    }
    {
        SCOPED_TRACE("the calibration date in doubt on B, asked in PACE");
        ASSERT_TRUE(Seed(b, false));
        Control(b, "keyword-reply CAL_DATE? silent");
        Control(b, "withhold-ack on");
        EXPECT_EQ(HostLine(b, "DOC 01/15/2026"), " MODULE NOT ANSWERING: CALIBRATION DATE\r\n");
        Control(b, "withhold-ack off");
        ASSERT_TRUE(m_host.Send("CMDSET PACE\r\n"));
        EXPECT_EQ(TcpReply(":INST:SENS2:CALD?\r\n:SYST:ERR?\r\n"),
                  ":SYST:ERR 999,\"MODULE NOT ANSWERING: CALIBRATION DATE\"\r\n");
        EXPECT_EQ(TcpReply(":SYST:ERR?\r\n"), ":SYST:ERR 0, NO ERROR\r\n");
        ASSERT_TRUE(m_host.Send("CMDSET ZENTAR\r\n"));
        Control(b, "keyword-reply CAL_DATE? off");
        EXPECT_TRUE(WaitUntil([&] { return Asked(b, "DOC?").find("/") != std::string::npos; })) << Asked(b, "DOC?");
        HostErrors();
    }
    {
        SCOPED_TRACE("B's linearity not read at a load");
        const std::string segment = Asked(b, "LINEARITY_SEG? 1");
        const std::string factorySegment = Asked(b, "FACTORY_LINEARITY_SEG? 1");
        ASSERT_EQ(segment.find("E /"), std::string::npos) << segment;
        Control(b, "keyword-reply LIN_COEFF? silent");
        Control(b, "keyword-reply ZEN_LIN_COEFF? silent");
        HostLine(b, "SENSOR.DATA.LOAD");
        EXPECT_EQ(Asked(b, "LINEARITY_SEG? 1"), "E / MODULE NOT ANSWERING: LINEARITY");
        EXPECT_EQ(Asked(b, "FACTORY_LINEARITY_SEG? 1"), "E / MODULE NOT ANSWERING: LINEARITY");
        EXPECT_EQ(Asked(b, "LINEARITY_INT? 1"), "E / MODULE NOT ANSWERING: LINEARITY");
        Control(b, "keyword-reply LIN_COEFF? off");
        Control(b, "keyword-reply ZEN_LIN_COEFF? off");
        EXPECT_TRUE(WaitUntil([&] { return Asked(b, "LINEARITY_SEG? 1") == segment; })) << Asked(b, "LINEARITY_SEG? 1");
        EXPECT_EQ(Asked(b, "FACTORY_LINEARITY_SEG? 1"), factorySegment);
        HostErrors();
    }
    // The dialect's range ends in doubt answer their line, which says an
    // error waits, on both families.
    const struct {
        const sTruthChannel& c;
        const char* query;    // the module's query of the range end, and its garbled reply
        const char* garbled;
        const char* asked;    // the dialect's query and the record's name
        const char* told;
    } ends[] = {
        {a, "R+?", "1 R+ ***\\r\\n", "_TMQ7 RANGEMAX?", "RANGE MAXIMUM"},
        {a, "R-?", "1 R- ***\\r\\n", "_TMQ7 RANGEMIN?", "RANGE MINIMUM"},
        {b, "RANGE_MAX?", "***\\r\\n", "_TMQ7 RANGEMAX?", "RANGE MAXIMUM"},
        {b, "RANGE_MIN?", "***\\r\\n", "_TMQ7 RANGEMIN?", "RANGE MINIMUM"},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(std::string(end.asked) + " on " + end.c.letter);
        const std::string known = Asked(end.c, end.asked);
        ASSERT_EQ(known.find("E /"), std::string::npos) << known;
        Control(end.c, std::string("keyword-reply ") + end.query + " " + end.garbled);
        HostLine(end.c, "SENSOR.DATA.LOAD");
        EXPECT_EQ(Asked(end.c, end.asked), std::string("E / MODULE NOT ANSWERING: ") + end.told);
        Control(end.c, std::string("keyword-reply ") + end.query + " off");
        EXPECT_TRUE(WaitUntil([&] { return Asked(end.c, end.asked) == known; })) << Asked(end.c, end.asked);
        HostErrors();
    }
    // Channel C, whose module was not found at the start, knows none of a
    // module's values: they are answered as not known, not as defaults.
    for (const char* query : {"QRY_ZERO", "QRY_SPAN", "QRY_MZERO", "QRY_MSPAN", "QRY_RANGEMAX", "QRY_RANGEMIN",
                              "QRY_MSRNGMAX", "QRY_CERTIFICATE", "QRY_DOC", "QRY_CAL_INTERVAL", "QRY_MSACCSTR"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(Ok(Exec(std::string("--channel 2 ") + query)), "ok=0");
    }
}

// What the module took without a word is settled as a whole: a two-point
// fit whose zero the module took and whose zero's read-back went
// unanswered is told as not answering, and once the module answers, the
// fit is undone in both (its span never went out), by the screen's Adjust
// and by a host's two-point. A reset of the linearity on the Linearize
// screen that the module took and did not save says so.
TEST_F(E2eCalibrationTruthTakenNotTold, ATwoPointLandsWholeOrNotAtAll)
{
    StartTruth();
    const sTruthChannel& a = ChannelA();
    const struct {
        const char* label;
        std::function<std::string()> run;
        const char* told;  // a host is answered ok, the module's record on the list
    } roads[] = {
        {"the screen's Adjust", [&] { return TwoPointAdjust(a); },
         "ok=0 / 4 Module not answering: two-point calibration"},
        {"a host's two-point",
         [&] { return Ok(Exec(On(a, "--source 6 --param 0,0.1,100,100.2 CMD_2PT"))) + " / " + Errors(); },
         "ok=1 / 4 Module not answering: two-point calibration"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.label);
        ASSERT_TRUE(Seed(a, false));
        const sTruthCalibration before = Held(a);
        sTruthCalibration fitted = before;
        TwoPointFit(fitted);
        Control(a, "keyword-reply ZC? silent");
        Control(a, "withhold-ack on");
        EXPECT_EQ(road.run(), road.told);
        Control(a, "withhold-ack off");
        EXPECT_NEAR(InModule(a, false).zero, fitted.zero, 1e-6);
        EXPECT_NEAR(InModule(a, false).span, before.span, 1e-9);
        EXPECT_EQ(Asked(a, "ZERO?"), "E / MODULE NOT ANSWERING: ZERO");
        Control(a, "keyword-reply ZC? off");
        EXPECT_TRUE(WaitUntil([&] { return Same(InModule(a, false), before) && Same(Held(a), before); }))
            << Described(Held(a)) << "\n  module " << Described(InModule(a, false));
        ExpectReadingFollowsTheModule(a);
        HostErrors();
    }

    const sTruthChannel& b = ChannelB();
    const std::pair<const char*, const char*> resets[] = {
        {"CMD_APP_LINEARIZE_CLEAR", "Linearity not saved\nin module"},
        {"CMD_APP_LINEARIZE_RESTORE", "Restore factory cal\nnot saved in module"},
    };
    for (const auto& reset : resets) {
        SCOPED_TRACE(reset.first);
        Control(b, b.saveRefused);
        ShowOn(b, "CMD_APP_LINEARIZE");
        Exec(reset.first);
        Exec(std::string(reset.first) + "_OK");
        EXPECT_EQ(AwaitAt3({reset.second, "Unable to clear\nexisting linearity", "Unable to restore\nfactory cal"}),
                  reset.second);
        Exec("CMD_APP_LINEARIZE_SETUP_CANCEL");
        Control(b, "keyword-reply SAVE off");
        Errors();
    }
}

// Every word on a module line answers the one request it was sent for. A
// module whose words come late (600 ms for a time-out of 500 ms) at a load,
// a stray line inside a reply at a load, both at once, or the answers to
// its zero and span in doubt coming 1.2 s late: the module's memory after
// the fault lifts and a clean save of everything runs is the one a clean
// save wrote before it. A load runs on the module line's schedule, and
// holds no other host.
class E2eCalibrationTruthLateWords : public E2eCalibrationTruth {
protected:
    // The module's frames since last marked, its reading requests included.
    size_t NewFramesOf(const sTruthChannel& c) { return Module(c.module).NewRecords("RX").size(); }
    void Controls(const sTruthChannel& c, const std::vector<std::string>& controls)
    {
        for (const std::string& control : controls)
            Control(c, control);
    }
    // The frames of the module under the controls, then the controls lifted.
    void Under(const sTruthChannel& c, size_t frames, const std::vector<std::string>& lift)
    {
        size_t seen = 0;
        EXPECT_TRUE(WaitUntil([&] { return (seen += NewFramesOf(c)) >= frames; }, std::chrono::seconds(60)));
        Controls(c, lift);
    }
    // Saves of everything until one is clean (every value known again).
    bool SavedClean(const sTruthChannel& c)
    {
        return WaitUntil([&] { return HostLine(c, "SENSOR.DATA.SAVE").empty(); }, std::chrono::seconds(120));
    }
    // The keys whose values differ from the reference, with both.
    static std::string Changed(const std::map<std::string, std::string>& held,
                               const std::map<std::string, std::string>& reference)
    {
        std::string changed;
        for (const auto& [key, value] : reference) {
            const auto found = held.find(key);
            if (found == held.end() || found->second != value)
                changed += key + ": " + (found == held.end() ? "(none)" : found->second) + " was " + value + "; ";
        }
        return changed;
    }
    // A load of the channel's values asked by the host, and the error
    // query after it, which is answered after the load's end.
    bool SendLoad(const sTruthChannel& c)
    {
        if (TcpReply(std::string("CHAN ") + c.letter + "\r\nCHAN?\r\n").find(c.letter) == std::string::npos)
            return false;
        MarkFrames(c);
        return m_host.Send("SENSOR.DATA.LOAD\r\nERRORNO?\r\n");
    }
};

TEST_F(E2eCalibrationTruthLateWords, AWordIsNeverTakenAsTheAnswerToAnotherRequest)
{
    const std::string strayZero = "keyword-reply ZERO? 0.0000000e+00\\r\\n1.0050000e+00\\r\\n";
    const std::string strayA = "keyword-reply ZC? 1 ZC 0.0000000e+00\\r\\n1 ZC 1.0050000e+00\\r\\n";
    const struct {
        const char* label;
        eModule module;
        std::vector<std::string> atLoad;     // set before the load
        size_t liftAfter;                    // lifted after this many frames (0: at the load's end)
        std::vector<std::string> lift;
        std::vector<std::string> afterLoad;  // set once the load is over and lifted after 3 frames
    } faults[] = {
        {"B 600 ms late at a load", MODULE_B, {"delay 600"}, 6, {"delay 0"}, {}},
        {"A 600 ms late at a load", MODULE_A, {"delay 600"}, 6, {"delay 0"}, {}},
        {"a stray line in B's zero at a load", MODULE_B, {strayZero}, 0, {"keyword-reply ZERO? off"}, {}},
        {"a stray line in A's zero at a load", MODULE_A, {strayA}, 0, {"keyword-reply ZC? off"}, {}},
        {"B late and a stray line at once", MODULE_B, {"delay 600", strayZero}, 6,
         {"delay 0", "keyword-reply ZERO? off"}, {}},
        {"B's zero and span in doubt answered 1.2 s late", MODULE_B,
         {"keyword-reply ZERO? silent", "keyword-reply SPAN? silent"}, 0,
         {"keyword-reply ZERO? off", "keyword-reply SPAN? off"}, {"delay 1200"}},
        {"A's zero and span in doubt answered 1.2 s late", MODULE_A,
         {"keyword-reply ZC? silent", "keyword-reply SC? silent"}, 0,
         {"keyword-reply ZC? off", "keyword-reply SC? off"}, {"delay 1200"}},
    };
    StartTruth();
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.label);
        const sTruthChannel& c = fault.module == MODULE_A ? ChannelA() : ChannelB();
        ASSERT_TRUE(SavedClean(c));
        const std::map<std::string, std::string> reference = Module(c.module).Memory();

        Controls(c, fault.atLoad);
        ASSERT_TRUE(SendLoad(c));
        if (fault.liftAfter != 0)
            Under(c, fault.liftAfter, fault.lift);
        // The load's end.
        EXPECT_NE(NextTcpLine(std::chrono::seconds(120)), "");
        if (fault.liftAfter == 0)
            Controls(c, fault.lift);
        if (!fault.afterLoad.empty()) {
            Controls(c, fault.afterLoad);
            MarkFrames(c);
            Under(c, 3, {"delay 0"});
        }
        EXPECT_TRUE(SavedClean(c));
        EXPECT_EQ(Changed(Module(c.module).Memory(), reference), "");
        HostErrors();
    }
}

// A start whose unlock neither module acknowledges reads nothing: a save
// refuses and writes nothing, and once the modules acknowledge again every
// value has been read again, so the next clean save leaves their memories
// as they were. Then the second fault: the instrument killed in the middle
// of a load of a late module, started again once it answers.
TEST_F(E2eCalibrationTruthLateWords, AStartThatReadNothingShowsNothingAsKnown)
{
    StartTruth();
    std::map<eModule, std::map<std::string, std::string>> reference;
    for (const sTruthChannel& c : kTruthChannels) {
        ASSERT_TRUE(SavedClean(c));
        reference[c.module] = Module(c.module).Memory();
        Control(c, "withhold-ack on");
    }
    Stop();
    StartProgram();
    for (const sTruthChannel& c : kTruthChannels) {
        SCOPED_TRACE(std::string("unlock unacknowledged at the start, ") + c.letter);
        EXPECT_NE(HostLine(c, "SENSOR.DATA.SAVE"), "");
        EXPECT_EQ(Changed(Module(c.module).Memory(), reference[c.module]), "");
        Control(c, "withhold-ack off");
        EXPECT_TRUE(SavedClean(c));
        EXPECT_EQ(Changed(Module(c.module).Memory(), reference[c.module]), "");
    }

    const sTruthChannel& b = ChannelB();
    SCOPED_TRACE("killed during a load of B 600 ms late");
    Control(b, "delay 600");
    ASSERT_TRUE(SendLoad(b));
    size_t frames = 0;
    EXPECT_TRUE(WaitUntil([&] { return (frames += NewFramesOf(b)) >= 4; }, std::chrono::seconds(60)));
    m_host.Close();
    m_program->Kill();
    m_program.reset();
    Control(b, "delay 0");
    StartProgram();
    EXPECT_TRUE(SavedClean(b));
    EXPECT_EQ(Changed(Module(b.module).Memory(), reference[b.module]), "");
    HostErrors();
}

// A load of B answering 300 ms late (within its time-out) runs on B's
// line's schedule: while it runs, another host's queries of A are answered
// and A's readings go on; the host that asked for it gets its next reply
// after its end. So does the connect of a module hot plugged into C.
TEST_F(E2eCalibrationTruthLateWords, ALoadHoldsNoOtherHost)
{
    StartTruth();
    const sTruthChannel& b = ChannelB();
    const auto answered = [this] { return LineReply(*m_rs232, "A?\r\n").find("\r\n") != std::string::npos; };
    Control(b, "delay 300");
    ASSERT_TRUE(SendLoad(b));
    MarkFrames(ChannelA());
    size_t answers = 0;
    size_t readings = 0;
    std::string loaded;
    EXPECT_TRUE(WaitUntil(
        [&] {
            answers += answered();
            readings += NewFrames(ChannelA(), ChannelA().readingRequest);
            loaded += m_host.ReceiveFor(5);
            return (answers >= 10 && readings >= 10) || !loaded.empty();
        },
        std::chrono::seconds(120)));
    // While the load still ran: its host still waits for its reply.
    EXPECT_EQ(loaded, "");
    Control(b, "delay 0");
    EXPECT_TRUE(WaitUntil([&] { return (loaded += m_host.ReceiveFor(5)).find("\r\n") != std::string::npos; },
                          std::chrono::seconds(120)));

    // A module plugged into C answering 300 ms late: identified and read on
    // its line's schedule, the other host answered from the transfer's
    // unlock on, while the transfer still runs.
    ASSERT_TRUE(PlugChannelC());
    ASSERT_TRUE(Module(MODULE_C).Control("delay 300"));
    answers = 0;
    bool found = false;
    bool read = false;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (found)
                answers += answered();
            for (const std::string& frame : Module(MODULE_C).NewRecords("RX")) {
                found = found || frame.find("^|") != std::string::npos;
                read = read || frame == "#*M 3\\r";
            }
            return answers >= 10 || read;
        },
        std::chrono::seconds(120)));
    EXPECT_FALSE(read);
    ASSERT_TRUE(Module(MODULE_C).Control("delay 0"));
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& frame : Module(MODULE_C).NewRecords("RX"))
            read = read || frame == "#*M 3\\r";
        return read;
    }));
    HostErrors();
}

// The measurement screen in the running program, met by a host over TCP
// with simulated modules on A, B and the barometer, the dual format showing
// A over B: a host's commands leave a steady screen byte for byte as it was
// (the readings stay in the front panel's form); readings and peaks too
// wide for the display show the overflow mark, a whole redraw the readings
// at once; changes of view keep the peaks and a tare, while a real change
// of the calibration display ends the tare.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"
#include "support/probed-instrument.h"
#include "support/sandbox.h"
#include "support/wait.h"
#include "utility/poweron.h"

namespace {

constexpr double kMeasureScreenPsiPerBar = 14.503773773;
const std::string kMeasureScreenNoError = " NO ERROR OCCURRED\r\n";

// What differs between two pictures of the display file: "" when nothing,
// else the count of differing pixels and the rectangle around them.
std::string MeasureScreenDifference(const std::string& before, const std::string& after)
{
    if (before.size() != after.size())
        return "sizes " + std::to_string(before.size()) + " and " + std::to_string(after.size());
    constexpr int kWidth = 800;
    int count = 0;
    int left = kWidth, top = 480, right = -1, bottom = -1;
    for (size_t pixel = 0; pixel * 4 < before.size(); ++pixel)
        if (before.compare(pixel * 4, 4, after, pixel * 4, 4) != 0) {
            const int x = static_cast<int>(pixel) % kWidth;
            const int y = static_cast<int>(pixel) / kWidth;
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels differ in x " + std::to_string(left) + ".." + std::to_string(right) +
           ", y " + std::to_string(top) + ".." + std::to_string(bottom);
}

// A reading as the native set answers it.
std::string MeasureScreenFile(const cSandbox& sandbox) { return cSandbox::ReadFile(sandbox.Path("/dev/fb0")); }

// The display file once it holds still over the readings that readingsPass
// waits for.
bool WaitMeasureScreenSteady(const cSandbox& sandbox, std::string& display, const std::function<bool()>& readingsPass)
{
    display = MeasureScreenFile(sandbox);
    return WaitUntil(
        [&] {
            const std::string before = display;
            if (!readingsPass())
                return false;
            display = MeasureScreenFile(sandbox);
            return display == before;
        },
        std::chrono::seconds(90));
}

std::string MeasureScreenReading(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, " %+.5E\r\n", value);
    return text;
}

// The keyword of CMD_AUXDISP that chooses a stored line type again.
const char* MeasureScreenLineKeyword(int type)
{
    static const char* const kKeywords[] = {"NONE", "PEAK", "RATE", "UNITS", "UNC", "TEMP", "LEAK"};
    return type >= 0 && type < 7 ? kKeywords[type] : "NONE";
}

// ---- a host's commands on a steady screen ----

class E2eMeasureHost : public HostedInstrument {
protected:
    std::string DisplayFile() const { return MeasureScreenFile(m_sandbox); }
    // Enough new readings of A and B for a reading to be drawn anew (five
    // of its channel), with display copies after them.
    bool ReadingsPass()
    {
        return WaitAnsweredReadings(Module(MODULE_A), 8) && WaitAnsweredReadings(Module(MODULE_B), 8);
    }
    // The display once it holds still over such readings.
    bool SteadyDisplay(std::string& display)
    {
        return WaitMeasureScreenSteady(m_sandbox, display, [&] { return ReadingsPass(); });
    }
};

} // namespace

// CHAN A, then lines that reach the measurement screen: tare off, the
// auxiliary line A shows chosen again, and tare off once more in German,
// whose decimal comma the readings keep. Each leaves the display file as
// it was, byte for byte, over the readings that follow.
TEST_F(E2eMeasureHost, AHostsCommandLeavesTheSteadyScreenAsItWas)
{
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 3"));
    ASSERT_TRUE(Module(MODULE_B).Control("pressure 4.7574"));
    Start();
    ASSERT_EQ(Ask("DISPLAY_FORMAT?\r\n", " DUAL\r\n"), " DUAL\r\n");
    ASSERT_EQ(Ask("DISPLAY_CHAN? 1\r\n", " A\r\n"), " A\r\n");
    ASSERT_EQ(Ask("DISPLAY_CHAN? 2\r\n", " B\r\n"), " B\r\n");
    const std::string sameLine = std::string("AUXDISP 1,") +
                                 MeasureScreenLineKeyword(StoredByte(SETTING_AUX_DISPLAY_1, 0, 0)) + "\r\n";

    // The display filter settled, the peaks are the steady pressures.
    std::string display;
    ASSERT_TRUE(SteadyDisplay(display));
    ASSERT_EQ(TcpErrorAfter("CHAN B\r\nPEAKRESET\r\nCHAN A\r\nPEAKRESET\r\n"), kNoError);

    const struct {
        const char* before;  // a line that changes the screen first, or none
        std::string line;
    } cases[] = {
        {nullptr, "TARE OFF\r\n"},
        {nullptr, sameLine},
        {"LANGUAGE GERMAN\r\n", "TARE OFF\r\n"},
    };
    for (const auto& c : cases) {
        if (c.before) {
            ASSERT_EQ(TcpErrorAfter(c.before), kNoError) << c.before;
        }
        ASSERT_TRUE(SteadyDisplay(display)) << c.line;
        ASSERT_EQ(TcpErrorAfter(c.line), kNoError) << c.line;
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(ReadingsPass());
            EXPECT_EQ(MeasureScreenDifference(display, DisplayFile()), "") << c.line << " pass " << pass;
        }
    }
}

namespace {

// ---- readings and peaks too wide, changes of view ----

class E2eMeasureProbed : public ProbedInstrument {
protected:
    std::string DisplayFile() const { return MeasureScreenFile(m_sandbox); }
    // Reading requests the module has answered: the addressed reading has
    // the empty keyword, the keyword family's is PRESS.
    static size_t Answered(const cModuleSim& module)
    {
        size_t count = 0;
        for (const std::string& note : module.Records("NOTE"))
            count += note == "query " || note == "query PRESS";
        return count;
    }
    // Enough new readings of A and B for a reading to be drawn anew.
    bool ReadingsPass()
    {
        const size_t a = Answered(Module(MODULE_A)) + 8;
        const size_t b = Answered(Module(MODULE_B)) + 8;
        return WaitUntil([&] { return Answered(Module(MODULE_A)) >= a && Answered(Module(MODULE_B)) >= b; },
                         std::chrono::seconds(20));
    }
    // The display once it holds still over such readings.
    bool SteadyDisplay(std::string& display)
    {
        return WaitMeasureScreenSteady(m_sandbox, display, [&] { return ReadingsPass(); });
    }
    // A host's query asked again until it answers this.
    bool WaitReply(const std::string& query, const std::string& expected)
    {
        return WaitUntil([&] { return TcpReply(query) == expected; }, std::chrono::seconds(60));
    }
    // The reply text of an internal command, line end cut.
    std::string Text(const std::string& arguments)
    {
        const std::string answer = Exec(arguments);
        const size_t start = answer.find("text=\"");
        if (start == std::string::npos)
            return "?";
        const size_t end = answer.find_first_of("\\\"", start + 6);
        return answer.substr(start + 6, end - start - 6);
    }
    // The texts of the top frame's first auxiliary line (dual format).
    std::vector<std::string> TopFirstLine()
    {
        for (const sProbedWindow& window : Probe())
            if (window.level == 2 && window.at.x == 4 && window.at.y == 191 && window.at.width == 263)
                return window.texts;
        return {};
    }
};

} // namespace

// Channel A in Pa with a peak line: pressures of -20000 and 20000 bar read
// -2·10⁹ and 2·10⁹ Pa, too wide for nine characters. The reading shows the
// overflow mark drawn over the longer reading before it and the peak line
// the marks; redrawn whole (the format already shown chosen again) the
// screen stays as it was.
TEST_F(E2eMeasureProbed, ReadingsAndPeaksTooWideShowTheOverflowMark)
{
    StartProgram();
    ASSERT_EQ(TcpReply("DISPLAY_FORMAT?\r\n"), " DUAL\r\n");
    ASSERT_EQ(TcpReply("DISPLAY_CHAN? 1\r\n"), " A\r\n");
    ASSERT_EQ(TcpErrorAfter("CHAN A\r\nUNITS PA\r\nAUXDISP 1,PEAK\r\n"), kMeasureScreenNoError);

    const struct {
        double bar;
        bool peakReset;  // once the reading is there
        std::vector<std::string> peakLine;
    } pressures[] = {
        {-20000.0, true, {"--------↓", "--------↑"}},
        {20000.0, false, {"--------↓", "++++++++↑"}},
    };
    for (const auto& p : pressures) {
        ASSERT_TRUE(Module(MODULE_A).Control("pressure " + std::to_string(p.bar)));
        ASSERT_TRUE(WaitReply("A?\r\n", MeasureScreenReading(p.bar * 1e5))) << p.bar;
        if (p.peakReset) {
            ASSERT_EQ(TcpErrorAfter("PEAKRESET\r\n"), kMeasureScreenNoError);
        }
        EXPECT_TRUE(WaitUntil([&] { return TopFirstLine() == p.peakLine; })) << p.bar;
        // The reading drawn step-wise, then the same screen drawn whole.
        std::string stepWise;
        ASSERT_TRUE(SteadyDisplay(stepWise)) << p.bar;
        ASSERT_EQ(TcpErrorAfter("DISPLAY_FORMAT DUAL\r\n"), kMeasureScreenNoError);
        ASSERT_EQ(TcpReply("DISPLAY_FORMAT?\r\n"), " DUAL\r\n");
        EXPECT_EQ(MeasureScreenDifference(stepWise, DisplayFile()), "") << p.bar;
        ASSERT_TRUE(ReadingsPass());
        EXPECT_EQ(MeasureScreenDifference(stepWise, DisplayFile()), "") << p.bar;
    }
}

// A's peaks (10 and 20 bar, now at 15) and B's tare survive every change of
// view: the format, a frame's channel by a host, the single frame's channel
// as the channel dialog sets it. B's calibration display changed in its
// dialog from Tare to Zero ends B's tare.
TEST_F(E2eMeasureProbed, ChangesOfViewKeepThePeaksAndTheTare)
{
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 10"));
    StartProgram();
    ASSERT_TRUE(WaitReply("A?\r\n", MeasureScreenReading(10 * kMeasureScreenPsiPerBar)));
    ASSERT_EQ(TcpErrorAfter("CHAN A\r\nPEAKRESET\r\n"), kMeasureScreenNoError);
    for (double bar : {20.0, 15.0}) {
        ASSERT_TRUE(Module(MODULE_A).Control("pressure " + std::to_string(bar)));
        ASSERT_TRUE(WaitReply("A?\r\n", MeasureScreenReading(bar * kMeasureScreenPsiPerBar))) << bar;
    }
    ASSERT_EQ(TcpErrorAfter("CHAN B\r\nTARE ON\r\n"), kMeasureScreenNoError);
    ASSERT_EQ(Text("--channel 1 QRY_TARE_EN"), "YES");
    ASSERT_EQ(Text("--channel 1 QRY_CALDISP"), "Tare");

    // The peaks of both channels as a host reads them; A's are its lowest
    // and highest pressures, not its present one.
    const auto peaks = [&] {
        std::string text;
        for (const char* channel : {"A", "B"})
            for (const char* query : {"PEAKMIN?", "PEAKMAX?"})
                text += TcpReply(std::string("CHAN ") + channel + "\r\n" + query + "\r\n");
        return text;
    };
    const std::string kept = peaks();
    EXPECT_LT(std::atof(TcpReply("CHAN A\r\nPEAKMIN?\r\n").c_str()), 12 * kMeasureScreenPsiPerBar) << kept;
    EXPECT_GT(std::atof(TcpReply("CHAN A\r\nPEAKMAX?\r\n").c_str()), 18 * kMeasureScreenPsiPerBar) << kept;

    const struct {
        const char* line;     // from the host
        const char* command;  // or run inside, as the screens run it
    } views[] = {
        {"DISPLAY_FORMAT TRIPLE\r\n", nullptr},
        {"DISPLAY_FORMAT SINGLE\r\n", nullptr},
        {nullptr, "--channel 1 CMD_APP_MEASURE_CHAN"},
        {nullptr, "--channel 0 CMD_APP_MEASURE_CHAN"},
        {"DISPLAY_FORMAT DUAL\r\n", nullptr},
        {"DISPLAY_CHAN 2,D\r\n", nullptr},
        {"DISPLAY_CHAN 2,B\r\n", nullptr},
        {"DISPLAY_CHAN 1,B\r\n", nullptr},
        {"DISPLAY_CHAN 1,A\r\n", nullptr},
    };
    for (const auto& v : views) {
        const std::string name = v.line ? v.line : v.command;
        if (v.line) {
            ASSERT_EQ(TcpErrorAfter(v.line), kMeasureScreenNoError) << name;
        } else {
            ASSERT_EQ(Exec(v.command).rfind("ok=1", 0), 0u) << name;
        }
        EXPECT_EQ(peaks(), kept) << name;
        EXPECT_EQ(Text("--channel 1 QRY_TARE_EN"), "YES") << name;
        EXPECT_EQ(Text("--channel 1 QRY_CALDISP"), "Tare") << name;
    }

    // The transducer screen's cal function dialog for B: Zero (key 3).
    ASSERT_EQ(Exec("CMD_APP_SENSORS").rfind("ok=1", 0), 0u);
    ASSERT_EQ(Exec("--channel 1 CMD_INPUT_CALDISP").rfind("ok=1", 0), 0u);
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.depth == 0 && w.className == "cInputCalFunctionDisplay";
    }));
    ASSERT_TRUE(m_program->Write("3"));
    EXPECT_TRUE(WaitUntil([&] { return Text("--channel 1 QRY_CALDISP") == "Zero"; }));
    EXPECT_EQ(Text("--channel 1 QRY_TARE_EN"), "NO");
}

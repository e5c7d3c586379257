#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"

namespace {

sFinishedRun RunDriver(const cSandbox& sandbox, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {ToolPath("cmdbus-driver")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToEnd(sandbox.Launch(argv), sandbox.Root() + "/driver.out");
}

// The driver's report: its output from the "command:" line on (the
// instrument's start-up may write diagnostics of its own before).
std::string Report(const std::string& output)
{
    size_t start = output.find("command: ");
    return start == std::string::npos ? output : output.substr(start);
}

} // namespace

// The driver builds the instrument, runs a flagged command through the real
// unit conversion (10 m is 1000 cm) and reaches the screen manager's query;
// on the bare bus it shows a refusal.
TEST(CmdbusDriver, ExecutesByNumberAndName)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());

    auto echo = RunDriver(sandbox, {"--channel", "1", "--source", "6", "--param", "10,2", "--from", "68", "--to", "67",
                                    "--index", "3", "--echo", "--dcode", "5", "1153"});
    EXPECT_EQ(echo.exitCode, 0) << echo.output;
    EXPECT_EQ(Report(echo.output),
              "command: 1153 CMD_HEADHEIGHT\n"
              "received: channel:1 source:6 units:68>67 format:12 index:3 index2:0 "
              "param:\"1.0000000000000000e+03\"\n"
              "ok: 1\n"
              "dcode: 5\n"
              "error: 0\n"
              "number: 0\n"
              "textid: 1\n"
              "text: \"\\r\\n\"\n"  // a command's reply to a remote port
              "dispatch: \"\"\n");

    auto screen = RunDriver(sandbox, {"QRY_CURRENT_APP"});
    EXPECT_EQ(screen.exitCode, 0) << screen.output;
    EXPECT_NE(Report(screen.output).find("command: 3316 QRY_CURRENT_APP\nok: 1\n"), std::string::npos)
        << screen.output;
    EXPECT_NE(screen.output.find("text: \"0\\r\\n\"\n"), std::string::npos) << screen.output;

    auto refused = RunDriver(sandbox, {"--bare", "--channel", "5", "--param", "x", "QRY_PRESSURE"});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_EQ(Report(refused.output),
              "command: 3109 QRY_PRESSURE\nok: 0\ndcode: 0\nerror: 0\nnumber: 0\ntextid: 1\ntext: \"\"\n"
              "dispatch: \"Invalid channel:5 x\"\n");
}

// Parameter and text are shown quoted, with quotes, backslashes, line ends
// and other bytes outside printable ASCII escaped (on a command that takes
// a text: 1105, CMD_CERTIFICATE).
TEST(CmdbusDriver, ShowsTextEscaped)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());

    auto echo = RunDriver(sandbox, {"--bare", "--echo", "--param", "say \"hi\"\\\t\xB5\r\n", "1105"});
    EXPECT_EQ(echo.exitCode, 0) << echo.output;
    EXPECT_NE(echo.output.find("param:\"say \\\"hi\\\"\\\\\\x09\\xB5\\r\\n\"\n"), std::string::npos) << echo.output;
    EXPECT_NE(echo.output.find("text: \"say \\\"hi\\\"\\\\\\x09\\xB5\\r\\n\"\n"), std::string::npos) << echo.output;
}

// A locale chosen on the bus is stored: the next start of the instrument
// names that language. Replies are 8-bit copies of the 16-bit names: one
// byte per character, its low byte ("Espa\xF1ol"; the Korean name's
// U+D55C U+AD6D U+C5B4 give 0x5C 0x6D 0xB4).
TEST(CmdbusDriver, LocaleSelectedByCommandNamesTheLanguageAfterARestart)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    const struct {
        const char* locale;
        const char* shown;
    } cases[] = {
        {"de_CH", "Deutsch (CH)"},
        {"es_MX", "Espa\\xF1ol (AL)"},
        {"es_ES", "Espa\\xF1ol"},
        // A name beyond the replies' 8-bit text goes out in English.
        {"ko_KR", "Korean"},
    };
    for (const auto& c : cases) {
        auto select = RunDriver(sandbox, {"--param", c.locale, "CMD_LOCALE"});
        EXPECT_EQ(select.exitCode, 0) << select.output;
        EXPECT_NE(Report(select.output).find("ok: 1\ndcode: 4\n"), std::string::npos) << select.output;

        auto name = RunDriver(sandbox, {"--param", "FALSE", "QRY_LANGUAGE"});
        EXPECT_EQ(name.exitCode, 0) << name.output;
        EXPECT_NE(name.output.find("number: 18\n"), std::string::npos) << name.output;
        EXPECT_NE(name.output.find(std::string("text: \"") + c.shown + "\\r\\n\"\n"), std::string::npos)
            << c.locale << "\n" << name.output;
    }

    auto unknown = RunDriver(sandbox, {"--param", "xx_YY", "CMD_LOCALE"});
    EXPECT_EQ(unknown.exitCode, 1) << unknown.output;
    auto english = RunDriver(sandbox, {"--param", "TRUE", "QRY_LANGUAGE"});
    EXPECT_NE(english.output.find("text: \"KOREAN\\r\\n\"\n"), std::string::npos) << english.output;
}

// The instrument the driver builds carries the five sensor managers' table:
// QRY_PRESENT answers for the channel named, a filter value is taken, and a
// refused one answers not ok without a dispatch error.
TEST(CmdbusDriver, ReachesTheSensorManagersOfEachChannel)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    for (const char* channel : {"1", "4"}) {
        auto present = RunDriver(sandbox, {"--channel", channel, "QRY_PRESENT"});
        EXPECT_EQ(present.exitCode, 0) << present.output;
        EXPECT_NE(Report(present.output).find("ok: 1\n"), std::string::npos) << present.output;
        EXPECT_NE(present.output.find("text: \"NO\\r\\n\"\n"), std::string::npos) << channel << present.output;
    }
    auto filter = RunDriver(sandbox, {"--channel", "3", "--param", "90", "CMD_FILTER"});
    EXPECT_EQ(filter.exitCode, 0) << filter.output;
    EXPECT_NE(Report(filter.output).find("ok: 1\n"), std::string::npos) << filter.output;
    auto length = RunDriver(sandbox, {"--channel", "3", "--param", "0", "CMD_FILTERLEN"});
    EXPECT_EQ(length.exitCode, 1) << length.output;
    EXPECT_NE(Report(length.output).find("ok: 0\n"), std::string::npos) << length.output;
    EXPECT_NE(length.output.find("dispatch: \"\"\n"), std::string::npos) << length.output;
}

// The channel managers' leak test: a dwell set in one run is read back
// from its setting by the next start; each start leaves the test idle.
TEST(CmdbusDriver, TheLeakDwellOfAChannelOutlivesARestart)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    auto set = RunDriver(sandbox, {"--channel", "2", "--param", "3600", "CMD_LEAK_DWELL"});
    EXPECT_EQ(set.exitCode, 0) << set.output;
    EXPECT_NE(Report(set.output).find("ok: 1\ndcode: 49\n"), std::string::npos) << set.output;
    auto refused = RunDriver(sandbox, {"--channel", "2", "--param", "-1", "CMD_LEAK_DWELL"});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;

    auto dwell = RunDriver(sandbox, {"--channel", "2", "--format", "14", "QRY_LEAK_DWELL"});
    EXPECT_EQ(dwell.exitCode, 0) << dwell.output;
    EXPECT_NE(dwell.output.find("text: \"3600\\r\\n\"\n"), std::string::npos) << dwell.output;
    auto other = RunDriver(sandbox, {"--channel", "1", "--format", "14", "QRY_LEAK_DWELL"});
    EXPECT_NE(other.output.find("text: \"0\\r\\n\"\n"), std::string::npos) << other.output;
    auto state = RunDriver(sandbox, {"--channel", "2", "QRY_LEAK_STATE"});
    EXPECT_NE(state.output.find("text: \"IDLE\\r\\n\"\n"), std::string::npos) << state.output;
}

// After its command the driver lists the windows on show: here the
// troubleshoot screen the command showed, with its title and indicators,
// and the menu the start-up opened.
TEST(CmdbusDriver, TheProbeListsTheWindowsOnShow)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    auto run = RunDriver(sandbox, {"--probe", "--param", "ERROR", "CMD_APP_TROUBLESHOOT"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> windows;
    size_t at = 0;
    while ((at = run.output.find("window: ", at)) != std::string::npos) {
        const size_t end = run.output.find('\n', at);
        windows.push_back(run.output.substr(at + 8, end - at - 8));
        at = end;
    }
    ASSERT_GE(windows.size(), 9u) << run.output;
    EXPECT_EQ(windows[0], "level=2 depth=0 class=cAppTroubleshoot x=0 y=0 w=539 h=480 id=0 state=- enabled=- icon=-");
    EXPECT_EQ(windows[1], "level=2 depth=1 class=cGIconWindow x=0 y=0 w=538 h=44 id=0 state=- enabled=- "
                          "icon=17/17 text0=\"Troubleshoot\"");
    EXPECT_EQ(windows[5], "level=2 depth=1 class=cGIconButton x=276 y=4 w=52 h=36 id=63 state=up enabled=0 "
                          "icon=119/119 text0=\"\"");
    EXPECT_EQ(windows[8], "level=2 depth=1 class=cGRadioButtons x=8 y=434 w=522 h=43 id=0 state=- enabled=- icon=-");
    EXPECT_NE(std::find(windows.begin(), windows.end(),
                        "level=3 depth=0 class=cInputMenu x=539 y=0 w=260 h=480 id=0 state=- enabled=- icon=-"),
              windows.end());
}

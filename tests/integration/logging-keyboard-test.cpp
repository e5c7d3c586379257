// The data log started on the panel, on the instrument's own main loop in
// the test's process (a stick in its socket, time on the clock seam, the
// Start row touched on the panel, the name typed with console keys): a
// start the keyboard refuses says why in its title bar, the stick named
// when the stick refused it; editing the name takes the words away, and a
// start on a stick that takes the file opens the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "screens/input/input-alpha.h"
#include "support/golden.h"
#include "support/instmgr-loop.h"
#include "support/touch-panel.h"
#include "support/window-tree.h"

namespace {

// The logging screen's Graph Data "Start": its seventh row, rows 9 % of the
// screen's height apart from 9.7 % down, across the panel's middle.
constexpr int kStartRowX = 270;
constexpr int kStartRowY = static_cast<int>(0.097 * 480 + 6.5 * 0.09 * 480);
// The keyboard's keys as console keys: OK, Back and Clear.
constexpr char kKeyboardOk = '\n';
constexpr char kKeyboardBack = '\x7f';
constexpr char kKeyboardClear = 'x';
// The longest the loop is run waiting for the stick: 5 s of passes.
constexpr int kStickPasses = 50;

class LoggingKeyboard : public InstMgrPanel {
protected:
    using tStep = std::function<void()>;

    LoggingKeyboard() : InstMgrPanel({"--stick"}) {}

    // One step a pass, at its remote poll (a key or a touch is taken in the
    // next pass); a step that answers false is taken again at the next
    // pass, at most kStickPasses times.
    void RunSteps(const std::vector<std::function<bool()>>& steps)
    {
        size_t next = 0;
        int again = 0;
        m_onPass = [&](int) {
            if (next < steps.size()) {
                if (steps[next]() || ++again >= kStickPasses) {
                    EXPECT_LT(again, kStickPasses);
                    ++next;
                    again = 0;
                }
            } else if (next++ == steps.size()) {
                EXPECT_EQ(write(m_keys, "q", 1), 1);
            }
        };
        EXPECT_FALSE(m_instMgr->Run());
        m_onPass = nullptr;
    }
    // The console's keys, one a pass as the loop reads them.
    void Keys(std::vector<std::function<bool()>>& steps, const std::string& keys)
    {
        for (const char key : keys)
            steps.push_back([this, key] { return write(m_keys, &key, 1) == 1; });
        steps.push_back(Idle());
    }
    std::function<bool()> Do(tStep step)
    {
        return [step] {
            step();
            return true;
        };
    }
    static std::function<bool()> Idle() { return [] { return true; }; }

    static cInputAlpha* Keyboard()
    {
        return dynamic_cast<cInputAlpha*>(cGWinCollection::GetFocus(cScreenMgr::kLevelScreen));
    }
    // The keyboard's title bar as it draws it now, or what is on show.
    static std::string Title()
    {
        cInputAlpha* keyboard = Keyboard();
        cGTextWindow* title = keyboard ? TextWindowAt(*keyboard, 0, 0) : nullptr;
        return title ? ShownUtf8(*title) : "(no keyboard)";
    }
};

} // namespace

// The Start row under Graph Data touched, a name typed and OK: on a full
// stick, a read-only one, with a name the stick holds and with the
// extension alone, the log stays closed and the keyboard's title bar says
// why, the stick named when the stick refused; Back takes the words away
// (the name stays to edit). On a stick that takes the file, OK starts the
// log and the logging screen comes back.
TEST_F(LoggingKeyboard, ARefusedStartSaysWhyOnTheKeyboard)
{
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.StickDir() + "/TAKEN.csv", "old\r\n"));
    const struct {
        const char* stick;
        const char* name;
        const char* title;
    } refusals[] = {
        {"full", "RUN1", "Log not started: USB stick full"},
        {"read-only", "RUN1", "Log not started: USB stick read-only"},
        {"writable", "TAKEN", "File Exists"},
        {"writable", "", "Too Short"},
    };
    std::vector<std::string> seen;
    std::vector<std::string> expected;
    std::vector<std::function<bool()>> steps = {
        [] {
            cMessage message;
            return cCommand::Instance()->Execute(QRY_USB_DETECTED, message)->IsOk();
        },
        Do([] {
            cMessage message;
            cCommand::Instance()->Execute(CMD_APP_LOGGING, message);
        }),
        Do([this] {
            const sRawPoint raw = RawOfScreenPoint(kStartRowX, kStartRowY);
            EXPECT_TRUE(m_panel->Write(TouchPackets::Press(raw.absX, raw.absY)));
        }),
        Do([this] { EXPECT_TRUE(m_panel->Write(TouchPackets::Release())); }),
        Idle(),
        Do([&seen] { seen.push_back("opened: " + Title()); }),
    };
    expected.push_back("opened: File Name");
    for (const auto& refusal : refusals) {
        const std::string name = refusal.name;
        const std::string title = refusal.title;
        const std::string stick = refusal.stick;
        expected.push_back(name + ".csv on a " + stick + " stick: " + title + ", then File Name");
        steps.push_back(Do([this, stick] { EXPECT_TRUE(m_sandbox.SetMedium("stick", stick)); }));
        Keys(steps, name + kKeyboardOk);
        steps.push_back(Do([&seen, name, stick] {
            cMessage message;
            seen.push_back(name + ".csv on a " + stick + " stick: " + Title() +
                           (cCommand::Instance()->Execute(QRY_LOG_GRAPH, message)->GetText() == "NO" ? "" : " (open)"));
        }));
        if (stick == "full")
            steps.push_back(Do([] { EXPECT_TRUE(MatchesGolden("alpha-keyboard-stick-full", {0, 0}, {538, 44})); }));
        Keys(steps, std::string(1, kKeyboardBack));
        steps.push_back(Do([&seen] { seen.back() += ", then " + Title(); }));
        Keys(steps, std::string(1, kKeyboardClear));
    }
    // The stick takes the file: the log opens and the screen comes back.
    steps.push_back(Do([this] { EXPECT_TRUE(m_sandbox.SetMedium("stick", "writable")); }));
    Keys(steps, std::string("RUN2") + kKeyboardOk);
    steps.push_back(Do([&seen] {
        cMessage message;
        seen.push_back(std::string("RUN2.csv: ") + (Keyboard() ? "keyboard" : "screen") + ", log " +
                       cCommand::Instance()->Execute(QRY_LOG_GRAPH, message)->GetText());
    }));
    expected.push_back("RUN2.csv: screen, log YES");
    RunSteps(steps);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(cSandbox::Exists(m_sandbox.StickDir() + "/RUN2.csv"));
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.StickDir() + "/RUN1.csv"));
    EXPECT_EQ(cSandbox::ReadFile(m_sandbox.StickDir() + "/TAKEN.csv"), "old\r\n");
}

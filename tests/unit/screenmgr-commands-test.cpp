// The screen manager's commands in the test's process, on the clock seam,
// with the screens and dialogs it owns (the display codes it raises kept
// in the stand-in journal) and a recording bus for the queries of the rest
// of the instrument: the return to the menu through the screen's reset, the
// dialogs prepared for the screen that opens them, the setters' limits,
// the prompts, the install screen, the default layout, the display
// settings and their configuration copies, and the remote show command
// behind the passwords of its port.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/command.h"
#include "communications/comm.h"
#include "gui/icon-table.h"
#include "gui/screen-buffer.h"
#include "language/language.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "screens/screen-style.h"
#include "support/screen-bench.h"
#include "support/window-tree.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"
#include "utility/system-call.h"

namespace {

using tLog = std::vector<std::string>;

constexpr const char* kLabels[] = {"A", "B", "C", "BAROMETER", "DELTA"};
constexpr const char* kServicePassword = "SRV-271828";
constexpr const char* kCalibrationPassword = "CAL-314159";

// The password checks of the instrument manager: ok for its own password.
struct sPasswordChecks {
    const cResponse* Calibration(cMessage& message) { return Check(message, kCalibrationPassword); }
    const cResponse* Service(cMessage& message) { return Check(message, kServicePassword); }
    const cResponse* Check(const cMessage& message, const char* password)
    {
        response = cResponse(message.GetParam() == password);
        return &response;
    }
    cResponse response;
};

class ScreenMgrCommands : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_board.MakeDirectory(m_board.Path("/sys/class/pwm/ecap.0"));
        m_bus.AnswerWith(QRY_PRESENT, [this](const cMessage& m) { return m_present[m.GetChannel()] ? "YES" : "NO"; });
        m_bus.AnswerWith(QRY_CHAN_TO_TEXT, [](const cMessage& m) { return kLabels[m.GetChannel()]; });
        // The Ethernet host has chosen channel B, every other port A.
        m_bus.AnswerWith(QRY_CHAN, [](const cMessage& m) { return m.GetSource() == SOURCE_ETHERNET ? "B" : "A"; });
        cResponse reset(true);
        reset.SetDCode(1);
        m_bus.Answer(CMD_RESET_OPERATING_TIME, reset);
        m_bus.Answer(CMD_TOUCHCAL, reset);
        for (int channel = 0; channel < kChannelCount; ++channel) {
            cCommand::Instance()->RegisterCmd(channel, QRY_CKCPASS, &m_passwords, &sPasswordChecks::Calibration);
            cCommand::Instance()->RegisterCmd(channel, QRY_CKSPASS, &m_passwords, &sPasswordChecks::Service);
        }
        m_manager = std::make_unique<cScreenMgr>();
        m_measure = m_manager->GetAppMeasure();
        StandInJournal::Enable(true);
        StandInJournal::Clear();
        cError::ClearAll();
    }
    void TearDown() override
    {
        StandInJournal::Enable(false);
        cGWinCollection::SetFocus(nullptr, 2);
        cGWinCollection::SetFocus(nullptr, 3);
        cOption::GetInstance()->ClearAll();
        cCommand::Forget(&m_passwords);
        m_manager.reset();
        cScreenBench::TearDown();
    }

    static cResponse Run(int id, int index = 0, const std::string& param = "", int source = SOURCE_LOCAL,
                         int index2 = 0)
    {
        cMessage message;
        message.SetIndex(index);
        message.SetIndex2(index2);
        message.SetParam(param);
        message.SetSource(source);
        return *cCommand::Instance()->Execute(id, message);
    }
    static std::string Text(int id, int index = 0, int source = SOURCE_LOCAL)
    {
        return Run(id, index, "", source).GetText();
    }
    // The journal's entries starting with the prefix since the last call.
    static tLog Journal(const std::string& prefix)
    {
        tLog entries = StandInJournal::EntriesStartingWith(prefix);
        StandInJournal::Clear();
        return entries;
    }
    // The pending errors' messages, oldest first; the list emptied.
    static tLog TakeErrors()
    {
        tLog messages;
        for (cError reader; reader.Peek(); reader.Pop())
            messages.push_back(reader.Current().message);
        return messages;
    }
    template <class tCollection>
    static tCollection* Focused(int level)
    {
        return dynamic_cast<tCollection*>(cGWinCollection::GetFocus(level));
    }
    static int Stored(int setting, int configuration = 0)
    {
        cPowerOn* store = cPowerOn::GetInstance();
        uint8_t value = 0xEE;
        store->SetConfiguration(configuration);
        store->GetByte(setting, value);
        store->SetConfiguration(0);
        return value;
    }
    void Layout(int format, std::vector<int> channels)
    {
        ASSERT_TRUE(m_measure->SetDisplayFormat(format));
        for (int slot = 0; slot < cAppMeasure::kFrameSlots; ++slot)
            ASSERT_TRUE(m_measure->SetFrameChannel(slot, channels[static_cast<size_t>(slot)]));
    }
    std::vector<int> Slots() const
    {
        std::vector<int> channels;
        for (int slot = 0; slot < cAppMeasure::kFrameSlots; ++slot)
            channels.push_back(m_measure->GetFrameChannel(slot));
        return channels;
    }
    std::string DisplayFile() const { return m_board.ReadFile(m_board.Path("/dev/fb0")); }
    // A pixel of a display file's bytes (blue, green, red, alpha).
    static Colour FilePixel(const std::string& file, int x, int y)
    {
        Colour pixel;
        const size_t at = static_cast<size_t>((y * cScreenBuffer::kWidth + x) * 4);
        if (file.size() >= at + 4)
            file.copy(reinterpret_cast<char*>(&pixel), 4, at);
        return pixel;
    }
    static std::string BackBufferBytes()
    {
        const std::vector<uint8_t> back = BackBuffer();
        return std::string(back.begin(), back.end());
    }

    bool m_present[kChannelCount] = {true, true, true, false, false};
    sPasswordChecks m_passwords;
    std::unique_ptr<cScreenMgr> m_manager;
    cAppMeasure* m_measure = nullptr;
};

} // namespace

// The screen on show stays, is reset by its table row (options 49, logging
// 24, the others 47, none for the information screen) and gets the reset's
// code twice; the menu opens on its item.
// Every cell of the menu shows the screen of its item, its ScreenId (the
// touch calibration's prompt sets its own); a blank cell shows none.
TEST_F(ScreenMgrCommands, EveryMenuCellShowsTheScreenOfItsItem)
{
    int cells = 0;
    for (int page = 0; page < cInputMenu::kPages; ++page)
        for (unsigned row = 0; row < cInputMenu::kRows; ++row)
            for (unsigned column = 0; column < cInputMenu::kColumns; ++column) {
                const int item = cInputMenu::CellItem(page, row, column);
                ASSERT_TRUE(Run(CMD_APP_MEASURE).IsOk());
                Run(CMD_INPUT_MENU_SELECT, item);
                const bool shows = cInputMenu::ShowsAScreen(item);
                EXPECT_EQ(m_manager->GetCurrentScreen(), shows ? item : cAppMeasure::kScreenId)
                    << "page " << page << " row " << row << " column " << column << ": item " << item;
                cells += shows ? 1 : 0;
            }
    EXPECT_GT(cells, 0);
}

TEST_F(ScreenMgrCommands, TheMenuReturnResetsTheScreenOnShowAndOpensTheMenuOnItsItem)
{
    const struct {
        const char* what;
        int show;
        int item;
        int screen;
        int code;
    } cases[] = {
        {"options, its own item", CMD_APP_OPTIONS, 20, 20, 49},
        {"logging", CMD_APP_LOGGING, 8, 8, 24},
        {"25 keeps the screen", CMD_APP_FRAMES, 25, 2, 47},
        {"26 too", CMD_APP_FRAMES, 26, 2, 47},
        {"above 26 as 25", CMD_APP_FRAMES, 30, 2, 47},
        {"below 0 as 25", CMD_APP_USAGE, -1, 19, 47},
        {"the calibration page", CMD_APP_CALIBRATION, 25, 12, 47},
        {"the service page", CMD_APP_SERVICE, 25, 18, 47},
        {"no reset", CMD_APP_INFO, 5, 5, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(c.show).IsOk()) << c.what;
        ASSERT_TRUE(Run(CMD_INPUT_LANGUAGE).IsOk()) << c.what;
        cGWinCollection* const shown = cGWinCollection::GetFocus(2);
        StandInJournal::Clear();
        const cResponse answer = Run(CMD_INPUT_MENU, c.item);
        EXPECT_TRUE(answer.IsOk()) << c.what;
        EXPECT_EQ(answer.GetDCode(), c.code) << c.what;
        EXPECT_EQ(m_manager->GetCurrentScreen(), c.screen) << c.what;
        EXPECT_EQ(m_manager->GetCurrentInput(), 0) << c.what;
        EXPECT_NE(Focused<cInputMenu>(3), nullptr) << c.what;
        // The screen is not shown again, and the reset's code reaches it
        // twice: from the reset, then from the menu's own answer.
        EXPECT_EQ(cGWinCollection::GetFocus(2), shown) << c.what;
        const std::string event = "cScreenMgr::OnDcode " + std::to_string(c.code) + " 0";
        const tLog twice = c.code ? tLog{event, event} : tLog{};
        EXPECT_EQ(StandInJournal::EntriesStartingWith("cScreenMgr::OnDcode "), twice) << c.what;
        EXPECT_EQ(Focused<cInputMenu>(3)->GetCurrentItem(), c.screen) << c.what;
    }

    // With the go-to-info flag set: ok, and nothing changes but the flag.
    ASSERT_TRUE(Run(CMD_INPUT_LANGUAGE).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_MENU_GO_TO_INFO, 0, "YES").IsOk());
    StandInJournal::Clear();
    const cResponse kept = Run(CMD_INPUT_MENU, 2);
    EXPECT_TRUE(kept.IsOk());
    EXPECT_EQ(kept.GetDCode(), 0);
    EXPECT_EQ(m_manager->GetCurrentScreen(), 5);
    EXPECT_EQ(m_manager->GetCurrentInput(), 1);
    EXPECT_NE(Focused<cAppInformation>(2), nullptr);
    EXPECT_NE(Focused<cInputLanguage>(3), nullptr);
    EXPECT_TRUE(StandInJournal::EntriesStartingWith("cScreenMgr::OnDcode ").empty());
    EXPECT_EQ(Run(CMD_INPUT_MENU, 2).GetDCode(), 47);
}

// A menu return that makes another screen current shows it before its
// reset, as the menu's cell would: what is on show is what the instrument
// reports. The keyboard, over both levels, gives way to the current screen.
TEST_F(ScreenMgrCommands, TheMenuReturnShowsTheScreenItMakesCurrent)
{
    const struct {
        const char* what;
        int show;
        int open;
        int item;
        int screen;
        bool (*shown)();
        int code;
    } cases[] = {
        {"an information box's OK over the logging screen", CMD_APP_LOGGING, CMD_INPUT_INFORMATION, 0, 0,
         [] { return Focused<cAppMeasure>(2) != nullptr; }, 47},
        {"another screen's item", CMD_APP_MEASURE, CMD_INPUT_LANGUAGE, 5, 5,
         [] { return Focused<cAppInformation>(2) != nullptr; }, 0},
        {"the Software screen's", CMD_APP_MEASURE, CMD_INPUT_LANGUAGE, 24, 24,
         [] { return Focused<cAppUpgrade>(2) != nullptr; }, 47},
        {"the keyboard, the current screen kept", CMD_APP_LOGGING, CMD_INPUT_ALPHA, 25, 8,
         [] { return Focused<cAppLogging>(2) != nullptr; }, 24},
        // One screen object for the calibration and service pages.
        {"the service page over the calibration page", CMD_APP_CALIBRATION, CMD_INPUT_LANGUAGE, 18, 18,
         [] { return Focused<cAppService>(2) != nullptr; }, 47},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(c.show).IsOk()) << c.what;
        ASSERT_TRUE(Run(c.open).IsOk()) << c.what;
        const cResponse answer = Run(CMD_INPUT_MENU, c.item);
        EXPECT_TRUE(answer.IsOk()) << c.what;
        EXPECT_EQ(answer.GetDCode(), c.code) << c.what;
        EXPECT_EQ(m_manager->GetCurrentScreen(), c.screen) << c.what;
        EXPECT_TRUE(c.shown()) << c.what;
        EXPECT_NE(Focused<cInputMenu>(3), nullptr) << c.what;
    }
}

// A dialog opened from a screen learns its caller: the channel dialog the
// channel to mark and the screen's channel command (the frames screen's
// slot from the message's index), the head-pressure channel dialog its
// command only on the head-pressure screen, the units dialog the screen.
TEST_F(ScreenMgrCommands, DialogsArePreparedForTheScreenThatOpensThem)
{
    Layout(2, {0, 0, 1, 2, 1, 2});
    // What the focused dialog learnt, as "field=value" words.
    const auto learnt = []() -> std::string {
        if (auto* dialog = Focused<cInputChannel>(3)) {
            std::string marked = "none";
            for (unsigned row = 0; row < cInputChannel::kRows; ++row)
                if (dialog->Rows().GetButtonState(row, 0) == cGButton::kDown)
                    marked = std::to_string(row);
            return "marked=" + marked + " return=" + std::to_string(dialog->GetReturnCommand()) +
                   " caller=" + std::to_string(dialog->GetCallerApp()) +
                   " slot=" + std::to_string(dialog->GetFrameIndex());
        }
        if (auto* dialog = Focused<cInputHeadPressChannel>(3))
            return "return=" + std::to_string(dialog->GetReturnCommand()) +
                   " caller=" + std::to_string(dialog->GetCallerApp());
        if (auto* dialog = Focused<cInputUnits>(3))
            return "caller=" + std::to_string(dialog->GetCallerApp());
        return "";
    };
    const struct {
        int show;
        int open;
        int index;
        int inputId;
        const char* learnt;
        tLog calls;
    } cases[] = {
        {CMD_APP_MEASURE, CMD_INPUT_CHANNEL, 0, 6, "marked=0 return=203 caller=0 slot=0", {}},
        {CMD_APP_FRAMES, CMD_INPUT_CHANNEL, 4, 6, "marked=1 return=227 caller=2 slot=4", {}},
        {CMD_APP_FRAMES, CMD_INPUT_CHANNEL, 5, 6, "marked=2 return=227 caller=2 slot=5", {}},
        // No marking from a screen outside the table: the last one stays.
        {CMD_APP_INFO, CMD_INPUT_CHANNEL, 0, 6, "marked=2 return=0 caller=5 slot=0", {}},
        {CMD_APP_HEADPRESS, CMD_INPUT_HEADPRESS_CHANNEL, 0, 6, "return=316 caller=17", {}},
        {CMD_APP_SETTINGS, CMD_INPUT_HEADPRESS_CHANNEL, 0, 6, "return=0 caller=1", {}},
        {CMD_APP_SENSORS, CMD_INPUT_UNITS, 0, 13, "caller=3", {}},
        {CMD_APP_LOGGING, CMD_INPUT_GRAPHER_FORMAT, 0, 18, "", {}},
        {CMD_APP_MEASURE, CMD_INPUT_ALPHA, 0, 14, "", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(c.show).IsOk());
        StandInJournal::Clear();
        const cResponse opened = Run(c.open, c.index);
        EXPECT_TRUE(opened.IsOk()) << cCommand::GetName(c.open);
        EXPECT_EQ(opened.GetDCode(), 0) << cCommand::GetName(c.open);
        EXPECT_EQ(m_manager->GetCurrentInput(), c.inputId) << cCommand::GetName(c.open);
        EXPECT_EQ(learnt(), c.learnt) << cCommand::GetName(c.open);
        if (!c.calls.empty()) {
            const std::string prefix = c.calls.front().substr(0, c.calls.front().find("::") + 2);
            EXPECT_EQ(StandInJournal::EntriesStartingWith(prefix), c.calls) << cCommand::GetName(c.open);
        }
        EXPECT_EQ(cGWinCollection::GetFocus(3)->GetGeometry(), c.open == CMD_INPUT_ALPHA
                                                                  ? StyleFullScreen().geometry
                                                                  : StyleSideArea().geometry);
    }
    // The keyboard covers the whole screen: it holds level 2 as well, and
    // opens empty, whatever was typed before.
    ASSERT_NE(Focused<cInputAlpha>(2), nullptr);
    EXPECT_EQ(Focused<cInputAlpha>(2)->GetEditText(), "");
    EXPECT_NE(Focused<cInputAlpha>(3), nullptr);
    Focused<cInputAlpha>(2)->SetText("LOG1");
    ASSERT_TRUE(Run(CMD_INPUT_ALPHA).IsOk());
    EXPECT_EQ(Focused<cInputAlpha>(2)->GetEditText(), "");

    // The numeric dialog opens as built: no setter is applied, so it keeps
    // type 5 and the title 420, which shows the catalogue's fallback.
    ASSERT_TRUE(Run(CMD_INPUT_NUMERIC).IsOk());
    cInputNumeric* numeric = Focused<cInputNumeric>(3);
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(numeric->GetType(), 5);
    EXPECT_EQ(numeric->GetMaxLength(), 17u);
    auto* title = dynamic_cast<cGIconWindow*>(TextWindowAt(*numeric, 539, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetIcon(), 42);
    EXPECT_EQ(title->GetTextId(), 420);
    EXPECT_EQ(ShownUtf8(*title), "Not Translated");
}

// The setters of the keyboard and the information box refuse what lies
// outside their limits, negative values included, and change nothing
// then; the text-field setter sets text 1 for an id out of range and
// answers not ok. The limits follow their lists: the last picture, the
// last internal id, the last English text. None of them opens a dialog.
TEST_F(ScreenMgrCommands, DialogSettersTakeValuesWithinTheirLimitsOnly)
{
    const int lastIcon = kIconCount - 1;
    const int lastText = cLanguage::LastTextId();
    const std::string icon = std::to_string(lastIcon);
    const std::string end = std::to_string(CMD_END);
    const std::string text = std::to_string(lastText);
    const struct {
        int id;
        int index;
        int index2;
        const char* param;
        bool ok;
        std::string change;  // the dialogs' state that changed; "" nothing
    } cases[] = {
        {CMD_INPUT_ALPHA_TYPE, 1, 0, "", true, "type=1 "},
        {CMD_INPUT_ALPHA_TYPE, 2, 0, "", false, ""},
        {CMD_INPUT_ALPHA_TYPE, -1, 0, "", false, ""},
        {CMD_INPUT_ALPHA_EXT, 0, 0, ".csv\r\nLOST", true, "ext=.csv "},
        {CMD_INPUT_ALPHA_ICON, lastIcon, 0, "", true, "icon=" + icon + " "},
        {CMD_INPUT_ALPHA_ICON, lastIcon + 1, 0, "", false, ""},
        {CMD_INPUT_ALPHA_ICON, -1, 0, "", false, ""},
        {CMD_INPUT_ALPHA_FCN, CMD_END, 348, "", true, "ok=" + end + " cancel=348 "},
        {CMD_INPUT_ALPHA_FCN, CMD_END + 1, 348, "", false, ""},
        {CMD_INPUT_ALPHA_FCN, 347, -1, "", false, ""},
        {CMD_INPUT_ALPHA_FCN, -1, 348, "", false, ""},
        {CMD_INPUT_ALPHA_EDIT, 0, 0, "63", true, "max=63 "},
        {CMD_INPUT_ALPHA_EDIT, 0, 0, "64", false, ""},
        {CMD_INPUT_ALPHA_EDIT, 0, 0, "-1", false, ""},
        {CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, lastText, 3, "", true, "title=" + text + " body=3 "},
        {CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, lastText + 1, 3, "", false, "title=1 body=3 "},
        {CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, 2, -4, "", false, "title=2 body=1 "},
        {CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, 2999, 0, "", true, "box-ok=2999 "},
        {CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, 3000, 0, "", false, ""},
        {CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, -1, 0, "", false, ""},
        {CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, 0, 0, "", true, "box-cancel=0 "},
        {CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, -1, 0, "", false, ""},
        {CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, 1, 0, "", true, "box-return=1 "},
        {CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, -2, 0, "", false, ""},
    };
    // The manager's keyboard, reached once through its open command.
    ASSERT_TRUE(Run(CMD_APP_MEASURE).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_ALPHA).IsOk());
    const cInputAlpha* alpha = Focused<cInputAlpha>(2);
    ASSERT_NE(alpha, nullptr);
    ASSERT_TRUE(Run(CMD_APP_MEASURE).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_LANGUAGE).IsOk());
    // Each field as "name=value ", so a row's change is one substring.
    const auto state = [alpha] {
        std::string fields[] = {
            "type=" + std::to_string(alpha->GetType()),
            "max=" + std::to_string(alpha->GetMaxLength()),
            "icon=" + std::to_string(cInputAlpha::GetIcon()),
            "ext=" + cInputAlpha::GetExtension(),
            "ok=" + std::to_string(alpha->GetOkCommand()),
            "cancel=" + std::to_string(alpha->GetCancelCommand()),
            "title=" + std::to_string(cInputInformation::GetTitle()),
            "body=" + std::to_string(cInputInformation::GetBody()),
            "box-ok=" + std::to_string(cInputInformation::GetOkCommand()),
            "box-cancel=" + std::to_string(cInputInformation::GetCancelCommand()),
            "box-return=" + std::to_string(cInputInformation::GetReturnCommand()),
        };
        std::string all;
        for (const std::string& field : fields)
            all += field + " ";
        return all;
    };
    // Values no row sets, so every accepted row changes what it names.
    ASSERT_TRUE(Run(CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, 7).IsOk());
    for (const auto& c : cases) {
        const std::string what = cCommand::GetName(c.id) + " " + std::to_string(c.index) + " " +
                                 std::to_string(c.index2) + " " + c.param;
        const std::string before = state();
        EXPECT_EQ(Run(c.id, c.index, c.param, SOURCE_LOCAL, c.index2).IsOk(), c.ok) << what;
        const std::string after = state();
        if (!c.change.empty())
            EXPECT_NE(after.find(c.change), std::string::npos) << what << ": " << after;
        else
            EXPECT_EQ(after, before) << what;
        EXPECT_EQ(m_manager->GetCurrentInput(), 1) << what;
    }
    cMessage titled;
    titled.SetTextId(513);
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_INPUT_ALPHA_TITLE, titled)->IsOk());
    EXPECT_EQ(cInputAlpha::GetTitle(), 513);
}

// The prompts open over the screen without changing the InputId; OK and
// cancel return to the menu on the screen they belong to. The touch
// calibration returns to the screen it came from when that is 18 to 21,
// else to the service screen.
TEST_F(ScreenMgrCommands, PromptsKeepTheInputIdAndReturnToTheirScreens)
{
    ASSERT_TRUE(Run(CMD_APP_USAGE).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_LANGUAGE).IsOk());
    StandInJournal::Clear();
    EXPECT_FALSE(Run(CMD_APP_USAGE_RESET_NAG).IsOk());
    EXPECT_EQ(m_manager->GetCurrentInput(), 1);
    ASSERT_NE(Focused<cInputNag>(3), nullptr);
    EXPECT_EQ(Focused<cInputNag>(3)->MessageWindow().GetTextId(), 867);
    EXPECT_EQ(Focused<cInputNag>(3)->GetOkCommand(), 327);
    EXPECT_EQ(Focused<cInputNag>(3)->GetCancelCommand(), 328);

    // OK: the operating time's answer, after the menu is back on the usage
    // screen (reset).
    const cResponse reset = Run(CMD_APP_USAGE_RESET_OK);
    EXPECT_TRUE(reset.IsOk());
    EXPECT_EQ(reset.GetDCode(), 1);
    EXPECT_EQ(m_bus.CallsOf(CMD_RESET_OPERATING_TIME).size(), 1u);
    EXPECT_EQ(m_manager->GetCurrentScreen(), 19);
    EXPECT_NE(Focused<cInputMenu>(3), nullptr);
    EXPECT_NE(Focused<cAppUsage>(2), nullptr);
    ASSERT_FALSE(Run(CMD_APP_USAGE_RESET_NAG).IsOk());
    const cResponse cancel = Run(CMD_APP_USAGE_RESET_CANCEL);
    EXPECT_TRUE(cancel.IsOk());
    EXPECT_EQ(cancel.GetDCode(), 47);
    EXPECT_EQ(m_bus.CallsOf(CMD_RESET_OPERATING_TIME).size(), 1u);

    const struct {
        int show;
        bool ok;
        int back;
    } calibrations[] = {
        {CMD_APP_INFO, true, 18},    {CMD_APP_INFO, false, 18},    {CMD_APP_OPTIONS, true, 20},
        {CMD_APP_SERVICE, false, 18}, {CMD_APP_MEASURE, false, 18}, {CMD_APP_USAGE, true, 19},
    };
    for (const auto& c : calibrations) {
        ASSERT_TRUE(Run(c.show).IsOk());
        StandInJournal::Clear();
        m_bus.Clear();
        EXPECT_TRUE(Run(CMD_APP_TOUCHCAL).IsOk());
        EXPECT_EQ(m_manager->GetCurrentScreen(), 21);
        ASSERT_NE(Focused<cInputNag>(3), nullptr);
        EXPECT_EQ(Focused<cInputNag>(3)->MessageWindow().GetTextId(), 358);
        EXPECT_EQ(Focused<cInputNag>(3)->GetOkCommand(), 332);
        EXPECT_EQ(Focused<cInputNag>(3)->GetCancelCommand(), 333);
        EXPECT_EQ(Run(c.ok ? CMD_APP_TOUCHCAL_OK : CMD_APP_TOUCHCAL_CANCEL).IsOk(), c.ok) << c.show;
        EXPECT_EQ(m_bus.CallsOf(CMD_TOUCHCAL).size(), c.ok ? 1u : 0u) << c.show;
        EXPECT_EQ(m_manager->GetCurrentScreen(), c.back) << c.show;
        EXPECT_NE(Focused<cInputMenu>(3), nullptr) << c.show;
    }
}

// Each install command draws into the back buffer and puts it on the
// display at once; the focus stays. The error holds the program 4 s on the
// monotonic clock, then the measurement screen and the menu come back.
TEST_F(ScreenMgrCommands, TheInstallScreenReachesTheDisplayAtOnce)
{
    ASSERT_TRUE(Run(CMD_APP_SETTINGS).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_LANGUAGE).IsOk());
    cGWinCollection* screen = cGWinCollection::GetFocus(2);
    cGWinCollection* dialog = cGWinCollection::GetFocus(3);
    const Colour popup = ColoursPopup().background;

    ASSERT_TRUE(Run(CMD_INSTALL_SCREEN).IsOk());
    EXPECT_EQ(Pixel(400, 20), popup);
    EXPECT_EQ(Pixel(799, 479), popup);
    EXPECT_EQ(DisplayFile(), BackBufferBytes());
    EXPECT_EQ(cGWinCollection::GetFocus(2), screen);
    EXPECT_EQ(cGWinCollection::GetFocus(3), dialog);

    // The status text (text 53, "A").
    ASSERT_TRUE(Run(CMD_INSTALL_STATUS, 53).IsOk());
    EXPECT_EQ(DisplayFile(), BackBufferBytes());
    bool drawn = false;
    for (int y = 91; y < 91 + 67; ++y)
        for (int x = 80; x < 80 + 640; ++x)
            drawn = drawn || Pixel(x, y) != popup;
    EXPECT_TRUE(drawn);

    // The bar: navy from its inner edge (4 pixels in) to 42.5 % of the way
    // to the other, ivory after.
    ASSERT_TRUE(Run(CMD_INSTALL_PROGRESS, 0, "42.5").IsOk());
    EXPECT_EQ(DisplayFile(), BackBufferBytes());
    const Geometry bar = m_manager->GetInstallProgress().GetGeometry();
    const int middle = bar.y + bar.height / 2;
    const int near = bar.x + 4;
    int end = near;
    while (end < bar.x + bar.width && Pixel(end, middle) == NamedColourNavy())
        ++end;
    EXPECT_NEAR(end, near + 0.425 * (bar.width - 8), 1.0);
    EXPECT_EQ(Pixel(end, middle), NamedColourIvory());
    EXPECT_EQ(Pixel(bar.x + bar.width - 5, middle), NamedColourIvory());

    // The error: on the display while the program waits, 4 s on the
    // monotonic clock.
    std::string shown;
    const int64_t start = Clock::MonotonicMicroseconds();
    m_clock->SetAutoStep(1000);
    m_clock->SetReadingObserver([&](int64_t now) {
        if (shown.empty() && now - start >= 2000000)
            shown = DisplayFile();
    });
    EXPECT_TRUE(Run(CMD_INSTALL_ERROR, 0, "DISK FULL").IsOk());
    const int64_t waited = Clock::MonotonicMicroseconds() - start;
    m_clock->SetReadingObserver({});
    m_clock->SetAutoStep(0);
    EXPECT_GE(waited, 4000000);
    EXPECT_LT(waited, 4100000);
    bool errorShown = false;
    for (int y = 322; y < 322 + 67; ++y)
        for (int x = 80; x < 80 + 640; ++x)
            errorShown = errorShown || FilePixel(shown, x, y) != popup;
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(m_manager->GetCurrentScreen(), 0);
    EXPECT_EQ(m_manager->GetCurrentInput(), 0);
    EXPECT_NE(Focused<cAppMeasure>(2), nullptr);
    EXPECT_NE(Focused<cInputMenu>(3), nullptr);

    ASSERT_TRUE(Run(CMD_INSTALL_COMPLETE).IsOk());
    EXPECT_TRUE(PixelsNot(0xff000000).empty());
    EXPECT_EQ(DisplayFile(), BackBufferBytes());
}

// The manager's information box, set up through its commands: OK runs its
// command and returns to the menu on the measurement screen's item, cancel
// to the menu on the screen on show, both commands with index 49. An OK
// command that put up something to stay sets the menu's go-to-info flag,
// and the box stays open.
TEST_F(ScreenMgrCommands, TheInformationBoxReturnsToTheMenuUnlessToldToStay)
{
    ASSERT_TRUE(Run(CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, CMD_RESET_OPERATING_TIME).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, CMD_TOUCHCAL).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, 0).IsOk());
    const auto press = [this](char key) {
        EXPECT_TRUE(Run(CMD_APP_SETTINGS).IsOk());
        EXPECT_TRUE(Run(CMD_INPUT_INFORMATION).IsOk());
        cInputInformation* box = Focused<cInputInformation>(3);
        if (!box)
            return false;
        m_bus.Clear();
        box->PressId(key);
        box->ReleaseId(key);
        return true;
    };
    const struct {
        char key;
        int command;
        int screen;
    } buttons[] = {{'x', CMD_TOUCHCAL, 1}, {'\n', CMD_RESET_OPERATING_TIME, 0}};
    for (const auto& b : buttons) {
        ASSERT_TRUE(press(b.key)) << b.key;
        const std::vector<cMessage> run = m_bus.CallsOf(b.command);
        ASSERT_EQ(run.size(), 1u) << b.key;
        EXPECT_EQ(run[0].GetIndex(), 49) << b.key;
        EXPECT_EQ(m_manager->GetCurrentScreen(), b.screen) << b.key;
        EXPECT_EQ(m_manager->GetCurrentInput(), 0) << b.key;
        ASSERT_NE(Focused<cInputMenu>(3), nullptr) << b.key;
        EXPECT_EQ(Focused<cInputMenu>(3)->GetCurrentItem(), b.screen) << b.key;
    }

    m_bus.Answer(CMD_RESET_OPERATING_TIME, "", true, [](cMessage&) {
        cMessage stay;
        stay.SetParam("YES");
        cCommand::Instance()->Execute(CMD_INPUT_MENU_GO_TO_INFO, stay);
    });
    ASSERT_TRUE(press('\n'));
    EXPECT_EQ(m_bus.CallsOf(CMD_RESET_OPERATING_TIME).size(), 1u);
    EXPECT_NE(Focused<cInputInformation>(3), nullptr);
    EXPECT_EQ(m_manager->GetCurrentInput(), cInputInformation::kInputId);
    EXPECT_EQ(m_manager->GetCurrentScreen(), 1);
}

// The default layout: brightness 50 %, loudness 0, and the first row of
// its table that applies, options before presence; each slot is one local
// display-channel command, so a channel without a module leaves the slot's
// channel as it was.
TEST_F(ScreenMgrCommands, TheDefaultLayoutFollowsTheModulesPresentAndTheOptions)
{
    enum { A = 1, B = 2, C = 4, R = 8 };
    const struct {
        const char* what;
        std::vector<int> options;
        int present;
        int format;
        std::vector<int> slots;
    } cases[] = {
        {"A, B and C", {}, A | B | C | R, 2, {4, 4, 4, 0, 1, 2}},
        {"A only", {}, A | R, 0, {0, 0, 0, 0, 0, 0}},
        {"B and C", {}, B | C, 1, {4, 1, 2, 4, 4, 4}},
        {"the barometer only", {}, R, 0, {3, 3, 3, 3, 3, 3}},
        {"nothing", {}, 0, 1, {4, 4, 4, 4, 4, 4}},
        {"ADTS and PSONLY before presence", {OPTION_ADTS, OPTION_PSONLY}, A | B | C, 0, {0, 4, 4, 4, 4, 4}},
        {"PSONLY: B counts as absent", {OPTION_PSONLY}, A | B, 0, {0, 0, 0, 0, 0, 0}},
        {"BARATRON_ZERO after A, B and C", {OPTION_BARATRON_ZERO}, A | B | C, 2, {4, 4, 4, 0, 1, 2}},
        {"BARATRON_ZERO: C absent keeps its slot", {OPTION_BARATRON_ZERO}, A, 1, {4, 0, 4, 4, 4, 4}},
    };
    for (const auto& c : cases) {
        cOption::GetInstance()->ClearAll();
        for (int option : c.options)
            cOption::GetInstance()->Set(option);
        for (int channel = 0; channel < 4; ++channel)
            m_present[channel] = (c.present >> channel) & 1;
        Layout(1, {4, 4, 4, 4, 4, 4});
        ASSERT_TRUE(Run(CMD_DISPLAY_BRIGHT, 0, "80").IsOk());
        ASSERT_TRUE(Run(CMD_SPEAKER_VOLUME, 0, "80").IsOk());
        EXPECT_TRUE(m_manager->DefaultLayout()) << c.what;
        EXPECT_EQ(m_measure->GetDisplayFormat(), c.format) << c.what;
        EXPECT_EQ(Slots(), c.slots) << c.what;
        EXPECT_EQ(Text(QRY_DISPLAY_BRIGHT), "50") << c.what;
        EXPECT_EQ(Text(QRY_SPEAKER_VOLUME), "0") << c.what;
        EXPECT_FALSE(IsBeepEnabled()) << c.what;
    }
}

// Brightness, loudness, the format and the frame channels of local
// requests; the two "next" commands change what is shown and store
// nothing.
TEST_F(ScreenMgrCommands, DisplaySettingsTakeTheirRangesAndStoreWhatTheyShow)
{
    const std::string duty = m_board.Path("/sys/class/pwm/ecap.0/duty_percent");
    const struct {
        const char* param;
        bool ok;
        const char* brightness;
    } bright[] = {{"3", true, "5"}, {"100", true, "100"}, {"101", false, "100"}, {"300", false, "100"},
                  {"-1", false, "100"}, {"64", true, "64"}};
    for (const auto& b : bright) {
        EXPECT_EQ(Run(CMD_DISPLAY_BRIGHT, 0, b.param).IsOk(), b.ok) << b.param;
        EXPECT_EQ(Text(QRY_DISPLAY_BRIGHT), b.brightness) << b.param;
        EXPECT_EQ(Stored(SETTING_DISPLAY_BRIGHTNESS), std::stoi(b.brightness)) << b.param;
        EXPECT_EQ(m_board.ReadFile(duty), std::string(b.brightness) + "\n") << b.param;
    }
    const struct {
        const char* param;
        bool ok;
        const char* loudness;
        bool beeper;
    } loud[] = {{"51", true, "51", true}, {"50", true, "50", false}, {"101", false, "50", false},
                {"100", true, "100", true}, {"0", true, "0", false}};
    for (const auto& l : loud) {
        EXPECT_EQ(Run(CMD_SPEAKER_VOLUME, 0, l.param).IsOk(), l.ok) << l.param;
        EXPECT_EQ(Text(QRY_SPEAKER_VOLUME), l.loudness) << l.param;
        EXPECT_EQ(Stored(SETTING_SPEAKER_VOLUME), std::stoi(l.loudness)) << l.param;
        EXPECT_EQ(IsBeepEnabled(), l.beeper) << l.param;
    }

    // The format in a local request's index; outside 0..2 refused.
    const struct {
        int format;
        bool ok;
        int shown;
        const char* name;
    } formats[] = {{2, true, 2, "TRIPLE"}, {3, false, 2, "TRIPLE"}, {-1, false, 2, "TRIPLE"}, {1, true, 1, "DUAL"},
                   {0, true, 0, "SINGLE"}};
    for (const auto& f : formats) {
        const cResponse answer = Run(CMD_DISPLAY_FORMAT, f.format);
        EXPECT_EQ(answer.IsOk(), f.ok) << f.format;
        EXPECT_EQ(answer.GetDCode(), f.ok ? 47 : 0) << f.format;
        EXPECT_EQ(m_measure->GetDisplayFormat(), f.shown) << f.format;
        EXPECT_EQ(Stored(SETTING_DISPLAY_FORMAT), f.shown) << f.format;
        const cResponse query = Run(QRY_DISPLAY_FORMAT);
        EXPECT_EQ(query.GetText(), f.name) << f.format;
        EXPECT_EQ(query.GetNumber(), f.shown) << f.format;
    }

    // A slot's channel in a local request: its index is the slot (outside
    // 0..5 refused), the channel needs a module; a channel taken brings the
    // menu back on the frames screen, a refused one leaves the menu alone.
    ASSERT_TRUE(Run(CMD_APP_SETTINGS).IsOk());
    ASSERT_TRUE(Run(CMD_INPUT_LANGUAGE).IsOk());
    const struct {
        int slot;
        int channel;
        bool ok;
    } channels[] = {{4, kChannelB, true}, {6, kChannelA, false}, {-1, kChannelA, false}, {5, kChannelComputed, false},
                    {5, kChannelC, true}};
    for (const auto& c : channels) {
        Layout(2, {0, 0, 0, 0, 0, 0});
        const int screen = m_manager->GetCurrentScreen();
        const int input = m_manager->GetCurrentInput();
        const std::vector<uint8_t> stored = {static_cast<uint8_t>(Stored(SETTING_DISPLAY_CHANNEL_5)),
                                             static_cast<uint8_t>(Stored(SETTING_DISPLAY_CHANNEL_6))};
        cMessage message;
        message.SetIndex(c.slot);
        message.SetChannel(c.channel);
        const cResponse answer = *cCommand::Instance()->Execute(CMD_DISPLAY_CHANNEL, message);
        EXPECT_EQ(answer.IsOk(), c.ok) << c.slot << " " << c.channel;
        EXPECT_EQ(answer.GetText(), "") << c.slot;
        if (c.ok) {
            EXPECT_EQ(answer.GetDCode(), 1) << c.slot;
            EXPECT_EQ(m_measure->GetFrameChannel(c.slot), c.channel) << c.slot;
            EXPECT_EQ(Stored(SETTING_DISPLAY_CHANNEL_1 + c.slot), c.channel) << c.slot;
            EXPECT_EQ(m_manager->GetCurrentScreen(), 2) << c.slot;
            EXPECT_EQ(m_manager->GetCurrentInput(), 0) << c.slot;
            ASSERT_TRUE(Run(CMD_INPUT_LANGUAGE).IsOk());
        } else {
            EXPECT_EQ(Slots(), (std::vector<int>{0, 0, 0, 0, 0, 0})) << c.slot;
            EXPECT_EQ(Stored(SETTING_DISPLAY_CHANNEL_5), stored[0]) << c.slot;
            EXPECT_EQ(Stored(SETTING_DISPLAY_CHANNEL_6), stored[1]) << c.slot;
            EXPECT_EQ(m_manager->GetCurrentScreen(), screen) << c.slot;
            EXPECT_EQ(m_manager->GetCurrentInput(), input) << c.slot;
        }
    }
    // The instrument's own replay of a stored channel: taken and stored,
    // the current screen and the dialog left as they were.
    {
        Layout(2, {0, 0, 0, 0, 0, 0});
        const int screen = m_manager->GetCurrentScreen();
        const int input = m_manager->GetCurrentInput();
        cMessage message;
        message.SetSource(SOURCE_INTERNAL);
        message.SetIndex(4);
        message.SetChannel(kChannelB);
        EXPECT_TRUE(cCommand::Instance()->Execute(CMD_DISPLAY_CHANNEL, message)->IsOk());
        EXPECT_EQ(m_measure->GetFrameChannel(4), kChannelB);
        EXPECT_EQ(Stored(SETTING_DISPLAY_CHANNEL_5), kChannelB);
        EXPECT_EQ(m_manager->GetCurrentScreen(), screen);
        EXPECT_EQ(m_manager->GetCurrentInput(), input);
    }
    // A remote request names a frame of the format shown (in the triple
    // format frame 1 is slot 3, frame 0 counts as 1) and a channel by its
    // name; a name of no channel, a frame outside the format or a channel
    // without its module is refused with reply "" and nothing stored.
    const auto storedSlots = [] {
        std::vector<int> stored;
        for (int slot = 0; slot < cAppMeasure::kFrameSlots; ++slot)
            stored.push_back(Stored(SETTING_DISPLAY_CHANNEL_1 + slot));
        return stored;
    };
    const struct {
        int frame;
        const char* name;
        bool ok;
        int slot;
        int channel;
    } remote[] = {{3, " c ", true, 5, kChannelC}, {0, "B", true, 3, kChannelB}, {3, "X", false, 0, 0},
                  {4, "A", false, 0, 0},         {3, "D", false, 0, 0}};
    for (const auto& r : remote) {
        const std::string what = std::to_string(r.frame) + "," + r.name;
        Layout(2, {0, 0, 0, 0, 0, 0});
        std::vector<int> expected = storedSlots();
        const cResponse answer = Run(CMD_DISPLAY_CHANNEL, r.frame, r.name, SOURCE_ETHERNET);
        EXPECT_EQ(answer.IsOk(), r.ok) << what;
        EXPECT_EQ(answer.GetText(), "") << what;
        std::vector<int> shown(cAppMeasure::kFrameSlots, 0);
        if (r.ok) {
            shown[static_cast<size_t>(r.slot)] = r.channel;
            expected[static_cast<size_t>(r.slot)] = r.channel;
        }
        EXPECT_EQ(Slots(), shown) << what;
        EXPECT_EQ(storedSlots(), expected) << what;
    }

    // The queries of a slot refuse one outside 0..5 too.
    Layout(2, {0, 0, 0, 0, 2, 1});
    const cResponse slot4 = Run(QRY_DISPLAY_CHANNEL, 4);
    EXPECT_EQ(slot4.GetText(), "C");
    EXPECT_EQ(slot4.GetNumber(), 2);
    EXPECT_EQ(Text(QRY_DISPLAY_CHANNEL_TEXT, 5), "B");
    for (int slot : {6, -1}) {
        EXPECT_FALSE(Run(QRY_DISPLAY_CHANNEL, slot).IsOk()) << slot;
        EXPECT_FALSE(Run(QRY_DISPLAY_CHANNEL_TEXT, slot).IsOk()) << slot;
    }

    // The "next" commands: A, B, C in turn in the frames of the format
    // shown (the barometer stays), the next format; nothing stored.
    Layout(1, {0, 2, 3, 0, 0, 0});
    cPowerOn* store = cPowerOn::GetInstance();
    for (int setting = SETTING_DISPLAY_FORMAT; setting <= SETTING_DISPLAY_CHANNEL_6; ++setting)
        store->SetByte(setting, 9);
    const cResponse channelNext = Run(CMD_DISPLAY_CHANNEL_NEXT);
    EXPECT_TRUE(channelNext.IsOk());
    EXPECT_EQ(channelNext.GetDCode(), 47);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 0, 3, 0, 0, 0}));
    const cResponse formatNext = Run(CMD_DISPLAY_FORMAT_NEXT);
    EXPECT_TRUE(formatNext.IsOk());
    EXPECT_EQ(formatNext.GetDCode(), 47);
    EXPECT_EQ(m_measure->GetDisplayFormat(), 2);
    ASSERT_TRUE(Run(CMD_DISPLAY_CHANNEL_NEXT).IsOk());
    EXPECT_EQ(Slots(), (std::vector<int>{0, 0, 3, 1, 1, 1}));
    ASSERT_TRUE(Run(CMD_DISPLAY_FORMAT_NEXT).IsOk());
    EXPECT_EQ(m_measure->GetDisplayFormat(), 0);
    for (int setting = SETTING_DISPLAY_FORMAT; setting <= SETTING_DISPLAY_CHANNEL_6; ++setting)
        EXPECT_EQ(Stored(setting), 9) << setting;
}

// A stored format the measurement screen does not know starts the single
// format, which is then stored; the frame channels still apply.
TEST_F(ScreenMgrCommands, AnInvalidStoredFormatStartsAsSingle)
{
    cPowerOn::GetInstance()->SetByte(SETTING_DISPLAY_FORMAT, 7);
    cPowerOn::GetInstance()->SetByte(SETTING_DISPLAY_CHANNEL_1, kChannelB);
    m_manager.reset();
    m_manager = std::make_unique<cScreenMgr>();
    m_measure = m_manager->GetAppMeasure();
    EXPECT_EQ(m_measure->GetDisplayFormat(), 0);
    EXPECT_EQ(Text(QRY_DISPLAY_FORMAT), "SINGLE");
    EXPECT_EQ(Stored(SETTING_DISPLAY_FORMAT), 0);
    EXPECT_EQ(m_measure->GetFrameChannel(0), kChannelB);
}

// The display enables: the rate, zero and barometer enables are fields
// and settings (the zero enable is channel A's first calibration display
// item); the beep enable is its setting alone.
TEST_F(ScreenMgrCommands, DisplayEnablesAnswerFromWhereTheyAreKept)
{
    const struct {
        int command;
        int query;
        int setting;
    } enables[] = {{CMD_DRSTATEN, QRY_DRSTATEN, SETTING_RATE_STATE_ENABLE},
                   {CMD_DZEROEN, QRY_DZEROEN, SETTING_CAL_DISPLAY_1},
                   {CMD_DBAROEN, QRY_DBAROEN, SETTING_BAROMETER_ENABLE},
                   {CMD_DBEEPEN, QRY_DBEEPEN, SETTING_BEEPER_ENABLE}};
    for (const auto& e : enables) {
        for (const char* value : {"YES", "NO", "ON", "0"}) {
            const bool on = std::string(value) == "YES" || std::string(value) == "ON";
            const cResponse answer = Run(e.command, 0, value);
            EXPECT_TRUE(answer.IsOk()) << cCommand::GetName(e.command) << " " << value;
            EXPECT_EQ(answer.GetDCode(), 26) << cCommand::GetName(e.command);
            EXPECT_EQ(Stored(e.setting), on ? 1 : 0) << cCommand::GetName(e.command) << " " << value;
            EXPECT_EQ(Text(e.query), on ? "YES" : "NO") << cCommand::GetName(e.command) << " " << value;
        }
    }
    EXPECT_FALSE(m_manager->GetZeroDisplayEnable());
    ASSERT_TRUE(Run(CMD_DZEROEN, 0, "YES").IsOk());
    EXPECT_TRUE(m_manager->GetZeroDisplayEnable());
    // The beep enable's setting answers, written from elsewhere too; the
    // fields do not follow their settings.
    cPowerOn::GetInstance()->SetByte(SETTING_BEEPER_ENABLE, 1);
    cPowerOn::GetInstance()->SetByte(SETTING_RATE_STATE_ENABLE, 1);
    ASSERT_TRUE(Run(CMD_DRSTATEN, 0, "NO").IsOk());
    cPowerOn::GetInstance()->SetByte(SETTING_RATE_STATE_ENABLE, 1);
    EXPECT_EQ(Text(QRY_DBEEPEN), "YES");
    EXPECT_EQ(Text(QRY_DRSTATEN), "NO");
}

// A save copies the working display settings into a configuration and
// leaves the display; a load applies them through the handlers. The
// working configuration is selected again after each.
TEST_F(ScreenMgrCommands, ConfigurationsKeepAndBringBackTheDisplaySettings)
{
    ASSERT_TRUE(Run(CMD_DISPLAY_BRIGHT, 0, "70").IsOk());
    ASSERT_TRUE(Run(CMD_SPEAKER_VOLUME, 0, "20").IsOk());
    ASSERT_TRUE(Run(CMD_DISPLAY_FORMAT, 2).IsOk());
    const int channels[] = {1, 2, 0, 2, 1, 0};
    for (int slot = 0; slot < cAppMeasure::kFrameSlots; ++slot) {
        cMessage message;
        message.SetIndex(slot);
        message.SetChannel(channels[slot]);
        ASSERT_TRUE(cCommand::Instance()->Execute(CMD_DISPLAY_CHANNEL, message)->IsOk()) << slot;
    }
    StandInJournal::Clear();
    EXPECT_TRUE(m_manager->SaveConfig(3));
    const int saved[] = {20, 70, 2, 1, 2, 0, 2, 1, 0};
    const int settings[] = {SETTING_SPEAKER_VOLUME,    SETTING_DISPLAY_BRIGHTNESS, SETTING_DISPLAY_FORMAT,
                            SETTING_DISPLAY_CHANNEL_1, SETTING_DISPLAY_CHANNEL_2,  SETTING_DISPLAY_CHANNEL_3,
                            SETTING_DISPLAY_CHANNEL_4, SETTING_DISPLAY_CHANNEL_5,  SETTING_DISPLAY_CHANNEL_6};
    for (size_t i = 0; i < std::size(settings); ++i)
        EXPECT_EQ(Stored(settings[i], 3), saved[i]) << settings[i];
    EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
    EXPECT_EQ(StandInJournal::EntriesStartingWith("cAppMeasure::Set"), tLog{});

    // Another layout, then the load.
    ASSERT_TRUE(Run(CMD_DISPLAY_BRIGHT, 0, "30").IsOk());
    ASSERT_TRUE(Run(CMD_DISPLAY_FORMAT, 0).IsOk());
    Layout(0, {0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(m_manager->LoadConfig(3));
    EXPECT_EQ(m_measure->GetDisplayFormat(), 2);
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 0, 2, 1, 0}));
    EXPECT_EQ(Text(QRY_DISPLAY_BRIGHT), "70");
    EXPECT_EQ(Text(QRY_SPEAKER_VOLUME), "20");
    for (size_t i = 0; i < std::size(settings); ++i)
        EXPECT_EQ(Stored(settings[i], 0), saved[i]) << settings[i];
    EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
    ASSERT_TRUE(Run(CMD_DISPLAY_BRIGHT, 0, "40").IsOk());
    EXPECT_EQ(Stored(SETTING_DISPLAY_BRIGHTNESS, 0), 40);
    EXPECT_EQ(Stored(SETTING_DISPLAY_BRIGHTNESS, 3), 70);
    EXPECT_FALSE(m_manager->CopyConfig(0, 5));
    EXPECT_FALSE(m_manager->CopyConfig(-1, 0));
}

// A remote host shows a screen by a name in its parameter: the first in
// ScreenId order, on the channel its port has chosen. The calibration and
// service screens need their password, given on the same port in the same
// session; without it the request answers ok, shows nothing and leaves an
// error. The password itself is written nowhere.
TEST_F(ScreenMgrCommands, RemoteHostsShowScreensByNameBehindThePasswordsOfTheirPort)
{
    const std::string calRequired = "CAL PASSWORD REQUIRED. SEE COMMAND: INSTPW";
    const std::string serviceRequired = "SERVICE PASSWORD REQUIRED. SEE COMMAND: INSTPW";
    const int tcp = SOURCE_ETHERNET;
    const int rs232 = SOURCE_RS232;
    const struct {
        int source;
        int id;
        std::string param;
        bool ok;
        int screen;         // the current ScreenId after
        std::string error;  // the error left, "" none
    } steps[] = {
        {tcp, CMD_CURRENT_APP, "caldata", true, 0, calRequired},
        {tcp, CMD_CURRENT_APP, "options", true, 0, serviceRequired},
        {tcp, CMD_CURRENT_APP, "NO SUCH SCREEN", false, 0, ""},
        {tcp, CMD_REMOTE_APP_INST_PW, "271828", true, 0, "PARAMETER ERROR: INSTPW"},
        {tcp, CMD_REMOTE_APP_INST_PW, kServicePassword, true, 0, ""},
        {tcp, CMD_CURRENT_APP, " options ", true, 20, ""},
        {tcp, CMD_CURRENT_APP, "CALDATA", true, 20, calRequired},
        {rs232, CMD_CURRENT_APP, "USAGE", true, 20, serviceRequired},
        {tcp, CMD_REMOTE_APP_INST_PW, kCalibrationPassword, true, 20, ""},
        {tcp, CMD_CURRENT_APP, "caldata", true, 13, ""},
        {rs232, CMD_CURRENT_APP, "LINEARIZE", true, 13, calRequired},
        {tcp, CMD_CURRENT_APP, "INFO MEASURE", true, 0, ""},
        {tcp, CMD_CURRENT_APP, "LEAK", true, 6, ""},
        {rs232, CMD_CURRENT_APP, "leak", true, 6, ""},
    };
    for (const auto& s : steps) {
        const std::string what = std::to_string(s.source) + " " + cCommand::GetName(s.id) + " " + s.param;
        const cResponse answer = Run(s.id, 0, s.param, s.source);
        EXPECT_EQ(answer.IsOk(), s.ok) << what;
        EXPECT_EQ(m_manager->GetCurrentScreen(), s.screen) << what;
        EXPECT_EQ(TakeErrors(), s.error.empty() ? tLog{} : tLog{s.error}) << what;
    }
    EXPECT_EQ(Text(QRY_CURRENT_APP_STRING), "LEAK");
    ASSERT_TRUE(Run(CMD_APP_SERVICE).IsOk());
    EXPECT_EQ(Text(QRY_CURRENT_APP_STRING), "");

    // The host's session on its port ends: the passwords go with it.
    cRemoteMgr::PortOf(REMOTE_ETHERNET)->EndSession();
    EXPECT_TRUE(Run(CMD_CURRENT_APP, 0, "OPTIONS", tcp).IsOk());
    EXPECT_EQ(m_manager->GetCurrentScreen(), 18);
    EXPECT_EQ(TakeErrors(), (tLog{serviceRequired}));
    ASSERT_TRUE(Run(CMD_REMOTE_APP_INST_PW, 0, kServicePassword, tcp).IsOk());
    EXPECT_TRUE(Run(CMD_CURRENT_APP, 0, "OPTIONS", tcp).IsOk());
    EXPECT_EQ(m_manager->GetCurrentScreen(), 20);

    // The show command gets the requesting port as its source and the
    // channel that port has chosen: B for the Ethernet host, A elsewhere.
    m_bus.Answer(CMD_APP_LEAKTEST, "");
    for (const int source : {tcp, rs232}) {
        m_bus.Clear();
        EXPECT_TRUE(Run(CMD_CURRENT_APP, 0, "LEAK", source).IsOk()) << source;
        const std::vector<cMessage> shown = m_bus.CallsOf(CMD_APP_LEAKTEST);
        ASSERT_EQ(shown.size(), 1u) << source;
        EXPECT_EQ(shown[0].GetSource(), source);
        EXPECT_EQ(shown[0].GetChannel(), source == tcp ? kChannelB : kChannelA);
        EXPECT_EQ(shown[0].GetParam(), "");
    }

    for (const std::string& line : TakeReports()) {
        EXPECT_EQ(line.find(kServicePassword), std::string::npos) << line;
        EXPECT_EQ(line.find(kCalibrationPassword), std::string::npos) << line;
    }
}

// The settings screen and the configuration dialog drawn in the test's
// process, the instrument's answers played by the test: the live rows, the
// rows' keys, the multiplier keypad, and the road of a stored configuration
// from the dialog to the information box and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-settings.h"
#include "screens/display-codes.h"
#include "screens/input/entry-state.h"
#include "screens/input/input-configuration.h"
#include "screens/input/input-information.h"
#include "screens/screen-style.h"
#include "support/screen-bench.h"
#include "utility/option.h"

namespace {

// The fixture plays the instrument's answers and leaves building the screen to each test, because
// one of them must set an option before the constructor runs.
class AppSettings : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        cResponse language(true);
        language.SetText("English (U.S.A.)");
        language.SetNumber(18);
        m_bus.Answer(QRY_LANGUAGE, language);
        m_bus.Answer(QRY_DISPLAY_BRIGHT, "80");
        // Read from m_volume at each query, so a test moves the volume by changing the member.
        m_bus.AnswerWith(QRY_SPEAKER_VOLUME, [this](const cMessage&) { return std::to_string(m_volume); });
        m_bus.Answer(QRY_USER1B, "bar");
        m_bus.Answer(QRY_USER1S, "2.5");
        m_bus.Answer(QRY_USER2B, "Pascal");
        m_bus.Answer(QRY_USER2S, "1");
        // Only channel 3 answers mbar, so the barometer row shows the right unit only if it asks
        // with that channel.
        m_bus.AnswerWith(QRY_UNITS, [](const cMessage& m) { return m.GetChannel() == 3 ? "mbar" : "psi"; });
        for (int id : {CMD_INPUT_LANGUAGE, CMD_INPUT_BRIGHTNESS, CMD_INPUT_LOUDNESS, CMD_INPUT_USER_BASE,
                       CMD_INPUT_UNITS, CMD_INPUT_INSTMODE, CMD_INPUT_CONFIG, CMD_INPUT_MENU,
                       CMD_INPUT_MENU_GO_TO_INFO, CMD_INPUT_INFORMATION})
            m_bus.Answer(id, "");
    }

    // Used on the screen, the dialog and the keypad alike, since all three take their keys through
    // cGWinCollection.
    static void Key(cGWinCollection& window, char key)
    {
        window.PressId(key);
        window.ReleaseId(key);
    }
    static const cResponse* Run(int id, int index = 0)
    {
        cMessage message;
        message.SetIndex(index);
        return cCommand::Instance()->Execute(id, message);
    }
    // Each row: "label|value", "-" for a hidden one.
    static std::vector<std::string> Rows(cAppSettings& screen)
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < cAppSettings::kRows; ++row) {
            // A hidden row is not asked for its texts but keeps its entry, so the positions in the
            // list remain the row numbers.
            if (screen.Rows().GetButton(row, 0)->IsHidden())
                rows.push_back("-");
            else
                rows.push_back(screen.GetRowLabel(false, row)->ToUtf8() + "|" + screen.GetRowValue(false, row)->ToUtf8());
        }
        return rows;
    }
    // The calls of the ids: "id channel index kind param".
    std::vector<std::string> Sent(std::vector<int> ids) const
    {
        std::vector<std::string> sent;
        // Calls are taken in the order they ran. An empty parameter leaves a trailing space in the
        // string, as in "451 3 0 0 ".
        for (const cMessage& call : m_bus.Calls())
            for (int id : ids)
                if (call.GetCommand() == id)
                    sent.push_back(std::to_string(id) + " " + std::to_string(call.GetChannel()) + " " +
                                   std::to_string(call.GetIndex()) + " " + std::to_string(call.GetUnitsKind()) + " " +
                                   call.GetParam());
        return sent;
    }

    int m_volume = 50;
};

} // namespace

TEST_F(AppSettings, RowsShowTheLiveValues)
{
    cAppSettings screen(StyleAppArea());
    EXPECT_EQ(Rows(screen), (std::vector<std::string>{"Language|English (U.S.A.)", "Brightness|80%", "Volume|On",
                                                      "User 1 base units|bar", "User 1 multiplier|x 2.5",
                                                      "User 2 base units|Pascal", "User 2 multiplier|x 1",
                                                      "Barometer Units|mbar", "-", "Configuration|"}));
    // The volume row turns on at 50: the start value shows "On" and one less shows "Off".
    m_volume = 49;
    EXPECT_EQ(screen.GetRowValue(false, 2)->ToUtf8(), "Off");
    // The language is asked for its own name, by the text its number names.
    EXPECT_EQ(m_bus.CallsOf(QRY_LANGUAGE).back().GetParam(), "FALSE");
}

// The instrument-mode row, as the options shape the air-data mode.
TEST_F(AppSettings, TheModeRowNamesTheModeTheOptionsAllow)
{
    struct sCase {
        TextId mode;
        std::vector<int> options;
        const char* shown;
    };
    // Only the air-data mode, 85, is tried with options. Option 57 turns it into "Ps Altitude" and
    // 58 into "Qc Airspeed", while 44 together with 58 brings "Air Data" back.
    const sCase cases[] = {
        {70, {}, "Ps Pressure"},        {71, {}, "Pt Pressure"},
        {72, {}, "Qc Pressure"},        {79, {}, "Ps Altitude"},
        {80, {}, "Qc Airspeed"},        {85, {}, "Air Data"},
        {85, {57}, "Ps Altitude"},      {85, {58}, "Qc Airspeed"},
        {85, {58, 44}, "Air Data"},     {120, {}, "Pressure"},
    };
    cOption* options = cOption::GetInstance();
    for (const sCase& c : cases) {
        // The options are shared by the whole process, so each case starts by clearing the three
        // it may set. The loop after the cases clears them again for the tests that follow.
        for (int option : {44, 57, 58})
            options->Clear(option);
        for (int option : c.options)
            options->Set(option);
        const cAppSettings::sModeTexts texts = cAppSettings::ModeTexts(c.mode, *options);
        std::string shown = cLanguage::Text(texts.first).ToUtf8();
        // A mode may be named by one text or by two; a second id of 0 means there is nothing to
        // append.
        if (texts.second != 0)
            shown += " " + cLanguage::Text(texts.second).ToUtf8();
        EXPECT_EQ(shown, c.shown) << c.mode;
    }
    for (int option : {44, 57, 58})
        options->Clear(option);
}

// Each row's key runs its command with the row's message; the barometer's
// carries channel 3 and units kind 0 instead of a label. Without option 11
// the instrument-mode row is hidden and its key does nothing.
TEST_F(AppSettings, TheKeysPressTheRowsInOrder)
{
    cAppSettings screen(StyleAppArea());
    screen.Draw(false);
    const std::vector<int> opened = {CMD_INPUT_LANGUAGE, CMD_INPUT_BRIGHTNESS, CMD_INPUT_LOUDNESS,
                                     CMD_INPUT_USER_BASE, CMD_INPUT_UNITS,     CMD_INPUT_INSTMODE,
                                     CMD_INPUT_CONFIG,   CMD_INPUT_MENU};
    // Eight keys give seven commands, because i belongs to the hidden mode row. The multiplier
    // keys @ and $ are left out here, as they open the keypad and not a dialog.
    for (char key : std::string("lbv!#%is"))
        Key(screen, key);
    // Both base-unit rows run command 462 and differ by the index, 0 for user 1 and 1 for user 2.
    EXPECT_EQ(Sent(opened), (std::vector<std::string>{"430 0 0 0 Language", "433 0 0 0 Brightness",
                                                      "435 0 0 0 Volume", "462 0 0 0 User 1 base units",
                                                      "462 0 1 0 User 2 base units", "451 3 0 0 ",
                                                      "437 0 1 0 Configuration"}));
    // A row that is already down runs its command again; the reset puts
    // every row up.
    m_bus.Clear();
    // The configuration row was the last one pressed, so it is the row still down.
    Key(screen, 's');
    EXPECT_EQ(Sent(opened), (std::vector<std::string>{"437 0 1 0 Configuration"}));
    EXPECT_EQ(Run(CMD_APP_SETTINGS_RESET)->GetDCode(), DCODE_RESET);
    for (unsigned row = 0; row < cAppSettings::kRows; ++row)
        EXPECT_FALSE(screen.Rows().GetButton(row, 0)->IsDown()) << row;
}

TEST_F(AppSettings, WithOptionElevenTheModeRowShowsAndOpensItsDialog)
{
    // The option is set only while the constructor runs. The row still shows afterwards, so its
    // visibility is settled at construction, and clearing the option at once keeps it from
    // reaching other tests.
    cOption::GetInstance()->Set(11);
    cAppSettings screen(StyleAppArea());
    cOption::GetInstance()->Clear(11);
    // Answered after the screen was built, so the row must ask for the mode when its text is read.
    cResponse mode(true);
    mode.SetTextId(85);
    m_bus.Answer(QRY_INSTRUMENT_MODE, mode);
    EXPECT_EQ(Rows(screen)[8], "Instrument Mode|Air Data");
    screen.Draw(false);
    Key(screen, 'i');
    EXPECT_EQ(Sent({CMD_INPUT_INSTMODE}), (std::vector<std::string>{"468 0 1 0 Instrument Mode"}));
}

// The multipliers' keypad: refused values stay in it; an accepted one
// sets the rows up and brings the menu back on this screen.
TEST_F(AppSettings, TheMultiplierKeypad)
{
    // The played command holds the range, 0.000001 to 1000000, and the keypad has to go by its
    // answer.
    m_bus.RespondWith(CMD_USER1S, [](const cMessage& m) {
        const double value = std::stod(m.GetParam());
        cResponse answer(value >= 0.000001 && value <= 1000000.0);
        answer.SetDCode(46);
        return answer;
    });
    cAppSettings screen(StyleAppArea());
    screen.Draw(false);
    cInputNumeric& keypad = screen.Keypad();

    // Row 5 holds base units and not a multiplier, so the keypad command fails and leaves no
    // command pending.
    EXPECT_FALSE(Run(CMD_APP_SETTINGS_NUMERIC, 5)->IsOk());
    EXPECT_EQ(screen.GetPendingCommand(), 0);
    Key(screen, '@');
    EXPECT_EQ(screen.GetPendingCommand(), CMD_USER1S);
    EXPECT_EQ(keypad.GetType(), 2);
    EXPECT_EQ(keypad.GetMaxLength(), 8u);
    EXPECT_EQ(screen.GetKeypadMinText(false, 4)->ToUtf8(), "|<  0.0");
    EXPECT_EQ(screen.GetKeypadMaxText(false, 4)->ToUtf8(), "1000000.0 >|");
    // The second value is typed straight after the first was refused, and the keypad then holds
    // "2000000" and not "02000000": the first key after a refusal starts a new text.
    for (const char* refused : {"0\n", "2000000\n"}) {
        for (char key : std::string(refused))
            Key(keypad, key);
        EXPECT_EQ(keypad.GetEntryState(), ENTRY_REFUSED) << refused;
        // The newline is the OK key and is not part of the text, so it is added back for the
        // comparison.
        EXPECT_EQ(keypad.GetText().ToUtf8() + "\n", refused);
        EXPECT_EQ(screen.GetPendingCommand(), CMD_USER1S);
    }
    // Two refusals must not have brought the menu back; only the accepted 2.5 does that, and once.
    EXPECT_TRUE(Sent({CMD_INPUT_MENU}).empty());
    for (char key : std::string("2.5\n"))
        Key(keypad, key);
    EXPECT_EQ(m_bus.CallsOf(CMD_USER1S).back().GetParam(), "2.5");
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), cAppSettings::kScreenId);
    EXPECT_EQ(screen.GetPendingCommand(), 0);

    // The pending command is empty again after the accepted entry, so the second multiplier's key
    // has to set its own.
    Key(screen, '$');
    EXPECT_EQ(screen.GetPendingCommand(), CMD_USER2S);
}

// The dialog opens with no slot and load and save greyed; a first slot
// changes them (49), a second one does not (0). Load, save and default
// each report the store's answer in the box, whose OK arms the menu's
// go-to-info flag and opens the dialog again.
TEST_F(AppSettings, TheConfigurationRoad)
{
    cAppSettings screen(StyleAppArea());
    cInputConfiguration dialog(StyleSideArea());
    cInputInformation box(StyleSidePanel());
    cGIconButton* load = &dialog.LoadButton();
    cGIconButton* save = &dialog.SaveButton();
    cGIconButton* standard = &dialog.DefaultButton();

    dialog.Open(cMessage());
    dialog.Draw(false);
    EXPECT_EQ(dialog.GetSelectedSlot(), cInputConfiguration::kNoSlot);
    // CurrentSlot counts from 0, so 4 is its value while no slot is chosen; after slot 1 is
    // selected below it gives 0.
    EXPECT_EQ(dialog.CurrentSlot(), 4);
    EXPECT_TRUE(load->IsDisabled() && save->IsDisabled());
    EXPECT_FALSE(standard->IsDisabled());
    EXPECT_FALSE(ColourSetDiffers(load->GetColours(), ColoursDimmed()));
    // The store is made ready to accept, so the missing call can only come from the greyed button.
    m_bus.Answer(CMD_LOAD, "");
    Key(dialog, 'l');
    EXPECT_TRUE(m_bus.CallsOf(CMD_LOAD).empty());

    EXPECT_EQ(Run(CMD_INPUT_CONFIG_SELECT, 3)->GetDCode(), DCODE_BUTTONS);
    EXPECT_FALSE(load->IsDisabled() || save->IsDisabled());
    EXPECT_FALSE(ColourSetDiffers(save->GetColours(), ColoursButton()));
    EXPECT_EQ(Run(CMD_INPUT_CONFIG_SELECT, 1)->GetDCode(), DCODE_NONE);
    EXPECT_EQ(dialog.CurrentSlot(), 0);

    struct sCase {
        int store;
        bool ok;
        char key;
        TextId body;
        int okCommand;
    };
    // Each store has one text for success and one for failure, 874 and 875 for a load. The OK
    // command is the same for both, so a failure also leads back to the dialog.
    const sCase cases[] = {
        {CMD_LOAD, true, 'l', 874, CMD_APP_SETTINGS_LOAD_CONFIG_OK},
        {CMD_LOAD, false, 'l', 875, CMD_APP_SETTINGS_LOAD_CONFIG_OK},
        {CMD_SAVE, true, 's', 876, CMD_APP_SETTINGS_SAVE_CONFIG_OK},
        {CMD_SAVE, false, 's', 877, CMD_APP_SETTINGS_SAVE_CONFIG_OK},
        {CMD_DEFAULT, true, 'd', 878, CMD_APP_SETTINGS_DEFAULT_CONFIG_OK},
        {CMD_DEFAULT, false, 'd', 879, CMD_APP_SETTINGS_DEFAULT_CONFIG_OK},
    };
    for (const sCase& c : cases) {
        // Opened afresh for each case. Load and save then need a slot before their buttons take a
        // key, while default works without one.
        dialog.Open(cMessage());
        if (c.store != CMD_DEFAULT)
            Run(CMD_INPUT_CONFIG_SELECT, 2);
        m_bus.Answer(c.store, "", c.ok);
        // Drops the calls of opening and selecting and keeps the answer just set.
        m_bus.Clear();
        Key(dialog, c.key);
        ASSERT_EQ(m_bus.CallsOf(c.store).size(), 1u) << c.body;
        // Load and save must carry the chosen slot as their index; default has none to check.
        if (c.store != CMD_DEFAULT) {
            EXPECT_EQ(m_bus.CallsOf(c.store)[0].GetIndex(), 2) << c.body;
        }
        EXPECT_EQ(cInputInformation::GetTitle(), 16) << c.body;
        EXPECT_EQ(cInputInformation::GetBody(), c.body);
        EXPECT_EQ(cInputInformation::GetOkCommand(), c.okCommand) << c.body;
        // No cancel and no return command, so OK is the only way out that the box is given.
        EXPECT_EQ(cInputInformation::GetCancelCommand(), 0) << c.body;
        EXPECT_EQ(cInputInformation::GetReturnCommand(), 0) << c.body;
        EXPECT_EQ(Sent({CMD_INPUT_INFORMATION}).size(), 1u) << c.body;

        m_bus.Clear();
        // The box's OK command is run directly with an index of 49, which must come out again as
        // the index of the reopened dialog.
        Run(c.okCommand, 49);
        // The whole list is compared, so the order counts and nothing else may run: the go-to-info
        // flag is set before the dialog is opened.
        EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_INPUT_MENU_GO_TO_INFO, CMD_INPUT_CONFIG})) << c.body;
        EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU_GO_TO_INFO)[0].GetParam(), "TRUE") << c.body;
        EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_CONFIG)[0].GetIndex(), 49) << c.body;
    }
}

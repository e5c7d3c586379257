// The calibration-data screen drawn in the test's process, the sensor
// manager's record played by the test: what each row shows (the zero in the
// display unit with the sensor's places, the span unconverted), which rows
// show and can be pressed, and the roads through its keypad, keyboard and
// prompt: what reaches the sensor manager, on which channel, and where each
// way out leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-caldata.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/units.h"

namespace {

// The channel the screen is on in these cases: B.
constexpr int kChannel = 1;

class AppCalData : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_bus.AnswerWith(CMD_SETUP_APP_CHAN, [this](const cMessage&) { return std::to_string(m_sensors); });
        m_bus.AnswerWith(QRY_CAL_INTERVAL_PRESENT, [this](const cMessage&) { return m_interval ? "YES" : "NO"; });
        m_bus.AnswerWith(QRY_CERTIFICATE_PRESENT, [this](const cMessage&) { return m_certificate ? "YES" : "NO"; });
        cResponse label(true);
        label.SetNumber(54);  // "B"
        m_bus.Answer(QRY_CHAN_TO_TEXT, label);
        m_bus.Answer(QRY_RANGEMIN_NATIVE_PTYPE, "0.0000");
        m_bus.Answer(QRY_RANGEMAX_NATIVE_PTYPE, "2.0000");
        m_bus.Answer(QRY_MSSN, "4711");
        m_bus.AnswerWith(QRY_DECPT, [this](const cMessage&) { return std::to_string(m_places); });
        // The zero as the sensor manager writes it: in the asked format.
        m_bus.AnswerWith(QRY_MSZERO, [this](const cMessage& m) {
            return cResponse::FormatNumber(m.GetSource(), m.GetNumericFormat(), m_zero);
        });
        m_bus.AnswerWith(QRY_SPAN, [](const cMessage& m) { return m.GetNumericFormat() == FORMAT_FIXED_7 ? "1.0000000" : "1"; });
        m_bus.Answer(QRY_DOC, "12/24/2025");
        m_bus.Answer(QRY_CAL_INTERVAL, "365");
        m_bus.Answer(QRY_CERTIFICATE, "CERT-1");
        for (int id : {CMD_INPUT_MENU, CMD_INPUT_CHANNEL, CMD_APP_CALDATA})
            m_bus.Answer(id, "");
        SetUnit(kChannel, 0, UNIT_BAR);
        // The readings' places, which the range in the channel line takes.
        m_defaultFormat = cResponse::DefaultNumericFormat();
        cResponse::SetDefaultNumericFormat(FORMAT_FIXED_4);
    }
    void TearDown() override
    {
        cResponse::SetDefaultNumericFormat(m_defaultFormat);
        SetUnit(kChannel, 0, UNIT_BAR);
        cScreenBench::TearDown();
    }

    // The screen shown on channel B, as the channel dialog leaves it.
    void Show(cAppCalData& screen)
    {
        cMessage message;
        message.SetChannel(kChannel);
        Run(CMD_APP_CALDATA_CHAN, message);
        screen.Draw(false);
        m_bus.Clear();
    }
    static const cResponse* Run(int id, cMessage message) { return cCommand::Instance()->Execute(id, message); }
    // A command as the prompt's keys run it: channel 0, index 0.
    static const cResponse* FromPrompt(int id) { return Run(id, cMessage()); }

    // Each row shown: label | value, and "(off)" when it cannot be pressed.
    static std::vector<std::string> Rows(cAppCalData& screen)
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < cAppCalData::kRows; ++row) {
            cGIconButton* button = screen.Rows().GetButton(row, 0);
            if (!button->IsVisible())
                continue;
            std::string text = screen.RowLabelText(false, row)->ToUtf8();
            text += "|" + screen.RowValueText(false, row)->ToUtf8();
            if (button->IsDisabled())
                text += " (off)";
            rows.push_back(text);
        }
        return rows;
    }
    static void Key(cGWinCollection& window, char key)
    {
        window.PressId(key);
        window.ReleaseId(key);
    }
    // The ids the screen ran, with the channel and index of each: "1105 1 0".
    std::vector<std::string> Sent(std::vector<int> ids)
    {
        std::vector<std::string> sent;
        for (const cMessage& call : m_bus.Calls())
            for (int id : ids)
                if (call.GetCommand() == id)
                    sent.push_back(std::to_string(id) + " " + std::to_string(call.GetChannel()) + " " +
                                   std::to_string(call.GetIndex()));
        return sent;
    }

    int m_sensors = 3;
    bool m_interval = true;
    bool m_certificate = true;
    int m_places = 4;
    double m_zero = 0.0012;  // bar
    int m_defaultFormat = FORMAT_FIXED_0;
};

} // namespace

TEST_F(AppCalData, RowsShowTheRecordOfTheScreensChannel)
{
    cAppCalData screen(StyleAppArea());
    Show(screen);
    EXPECT_EQ(Rows(screen), (std::vector<std::string>{"Channel:B   0.0000 ...  2.0000 bar|", "S/N|4711 (off)",
                                                      "Zero| 0.00120 (off)", "Span|1.0000000 (off)",
                                                      "Date of Cal|12/24/2025", "Cal Interval|365",
                                                      "Certificate|CERT-1", "Restore Factory Cal|"}));
    for (const cMessage& call : m_bus.Calls()) {
        EXPECT_EQ(call.GetChannel(), kChannel);
        EXPECT_TRUE(call.IsSensorSelected());
    }
    // The range asked in the display unit.
    const std::vector<cMessage> range = m_bus.CallsOf(QRY_RANGEMIN_NATIVE_PTYPE);
    ASSERT_FALSE(range.empty());
    EXPECT_EQ(range.back().GetUnitsFrom(), static_cast<int>(UNIT_BAR));
    EXPECT_EQ(range.back().GetUnitsTo(), static_cast<int>(UNIT_DISPLAY0));

    // One sensor, no interval, no certificate: the channel row stays but
    // cannot be pressed, rows 6 and 7 go; an opening on another channel
    // keeps the screen's own.
    m_sensors = 1;
    m_interval = false;
    m_certificate = false;
    cMessage remote;
    remote.SetChannel(0);
    screen.Activate(remote);
    EXPECT_EQ(screen.GetChannel(), kChannel);
    EXPECT_EQ(Rows(screen), (std::vector<std::string>{"Channel:B   0.0000 ...  2.0000 bar| (off)", "S/N|4711 (off)",
                                                      "Zero| 0.00120 (off)", "Span|1.0000000 (off)",
                                                      "Date of Cal|12/24/2025", "Restore Factory Cal|"}));
    EXPECT_TRUE(ColourSetEquals(screen.Rows().GetButton(0, 0)->GetColours(), ColoursClear()));
    m_interval = m_certificate = true;
    cMessage back;
    back.SetChannel(kChannel);
    Run(CMD_APP_CALDATA_CHAN, back);
    EXPECT_EQ(Rows(screen).size(), 8u);
}

TEST_F(AppCalData, TheZeroHasTheSensorsPlacesInTheDisplayUnit)
{
    for (int places : {-1, 0, 6, 7, 8})
        EXPECT_EQ(cAppCalData::ZeroFormat(places), places <= 6 ? places + 1 : places) << places;

    struct sCase {
        int places;
        unsigned unit;
        double bar;
        int defaultFormat;  // the replies' places, which other commands set
        const char* zero;
    };
    // Eight places and more are cut to the format's nine characters. The
    // zero is converted whole and rounded once, whatever places the replies
    // have by default.
    const sCase cases[] = {
        {3, UNIT_PSI, 0.0012, FORMAT_FIXED_4, "  0.0174"},    {3, UNIT_BAR, 0.0012, FORMAT_FIXED_4, "  0.0012"},
        {0, UNIT_BAR, 0.0012, FORMAT_FIXED_4, "     0.0"},    {6, UNIT_BAR, 0.0012, FORMAT_FIXED_4, "0.0012000"},
        {7, UNIT_BAR, 0.0012, FORMAT_FIXED_4, "0.0012000"},   {2, UNIT_PSI, 0.0012, FORMAT_FIXED_0, "   0.017"},
        {2, UNIT_PSI, -0.0068956, FORMAT_FIXED_3, "  -0.100"}, {5, UNIT_PSI, 0.0012, FORMAT_EXP_5, "0.017405"},
    };
    cAppCalData screen(StyleAppArea());
    Show(screen);
    for (const sCase& c : cases) {
        m_places = c.places;
        m_zero = c.bar;
        cResponse::SetDefaultNumericFormat(c.defaultFormat);
        SetUnit(kChannel, 0, c.unit);
        EXPECT_EQ(screen.RowValueText(false, 3)->ToUtf8(), c.zero) << c.places << " " << c.unit << " " << c.bar;
    }
}

// The date and the interval: each row opens the screen's keypad; the typed
// value goes to the sensor manager on the screen's channel, and only an
// accepted one brings the menu back on this screen's item.
TEST_F(AppCalData, TheKeypadRoadsOfTheDateAndTheInterval)
{
    for (int id : {CMD_LOCALE_DOC, CMD_CAL_INTERVAL})
        m_bus.Answer(id, "");
    cAppCalData screen(StyleAppArea());
    Show(screen);
    cInputNumeric& keypad = screen.Keypad();

    Key(screen, '%');
    EXPECT_EQ(keypad.GetType(), 7);
    EXPECT_EQ(keypad.GetMaxLength(), 10u);
    // The separator key types the language's date separator.
    for (char key : std::string("12/24/25\n"))
        Key(keypad, key);
    EXPECT_EQ(Sent({CMD_LOCALE_DOC, CMD_INPUT_MENU}), (std::vector<std::string>{"1107 1 5", "401 1 13"}));
    const std::string separator(1, static_cast<char>(cLanguage::GetDateSeparator()));
    EXPECT_EQ(m_bus.CallsOf(CMD_LOCALE_DOC).back().GetParam(), "12" + separator + "24" + separator + "25");

    m_bus.Clear();
    Key(screen, '^');
    EXPECT_EQ(keypad.GetType(), 5);
    EXPECT_EQ(keypad.GetMaxLength(), 5u);
    EXPECT_EQ(screen.GetKeypadMinText(false, 6)->ToUtf8(), cLanguage::Text(416).ToUtf8() + "0");
    EXPECT_EQ(screen.GetKeypadMaxText(false, 6)->ToUtf8(), "99999" + cLanguage::Text(414).ToUtf8());
    m_bus.Answer(CMD_CAL_INTERVAL, "", false);
    for (char key : std::string("99999\n"))
        Key(keypad, key);
    // Refused: back in the keypad, which keeps the value; no menu.
    EXPECT_EQ(Sent({CMD_CAL_INTERVAL, CMD_INPUT_MENU}), (std::vector<std::string>{"1108 1 6"}));
    EXPECT_EQ(keypad.GetEntryState(), ENTRY_REFUSED);
    EXPECT_EQ(keypad.GetText().ToUtf8(), "99999");
}

// The certificate's keyboard opens empty and without the extension another
// screen left; an accepted text shows the screen again before the menu, a
// refused one leaves the keyboard open.
TEST_F(AppCalData, TheKeyboardRoadOfTheCertificate)
{
    m_bus.Answer(CMD_CERTIFICATE, "");
    cAppCalData screen(StyleAppArea());
    Show(screen);
    cInputAlpha& keyboard = screen.Keyboard();
    cInputAlpha other(StyleFullScreen());
    other.SetType(cInputAlpha::TYPE_FILE_NAME);
    other.SetExtension(".csv");

    Key(screen, '&');
    EXPECT_EQ(keyboard.GetEditText(), "");
    for (char key : std::string("CERT-2025_A1XYZ\n"))
        Key(keyboard, key);
    // Sixteen characters at most.
    EXPECT_EQ(Sent({CMD_CERTIFICATE, CMD_APP_CALDATA, CMD_INPUT_MENU}),
              (std::vector<std::string>{"1105 1 7", "260 1 7", "401 1 13"}));
    EXPECT_EQ(m_bus.CallsOf(CMD_CERTIFICATE).back().GetParam(), "CERT-2025_A1XYZ");

    // Refused by the sensor manager, or taken by a sensor that keeps no
    // certificate (the manager lists the error and answers ok).
    for (bool kept : {true, false}) {
        m_bus.Clear();
        m_certificate = kept;
        m_bus.Answer(CMD_CERTIFICATE, "", !kept);
        Key(screen, '&');
        for (char key : std::string("C1\n"))
            Key(keyboard, key);
        EXPECT_EQ(Sent({CMD_CERTIFICATE, CMD_APP_CALDATA, CMD_INPUT_MENU}), (std::vector<std::string>{"1105 1 7"}));
        EXPECT_EQ(keyboard.GetEntryState(), ENTRY_REFUSED);
    }

    // Cancel: the screen again, the menu on this screen's item.
    m_bus.Clear();
    Key(keyboard, '`');
    EXPECT_EQ(Sent({CMD_CERTIFICATE, CMD_APP_CALDATA, CMD_INPUT_MENU}),
              (std::vector<std::string>{"260 1 7", "401 1 13"}));
}

// The prompts: OK of the save writes the record, OK of the restore resets
// and writes it and shows the outcome; their keys carry channel 0, the
// sensor commands go to the screen's channel; a cancel sends nothing.
TEST_F(AppCalData, ThePromptRoadsOfTheSaveAndTheRestore)
{
    const auto answer = [this](bool resetOk, bool saveOk) {
        m_bus.Answer(CMD_CALRESET, "", resetOk);
        m_bus.Answer(CMD_SAVE_CAL, "", saveOk);
    };
    cAppCalData screen(StyleAppArea());
    Show(screen);
    const auto question = [&] { return screen.Prompt().MessageWindow().GetTextId(); };

    struct sCase {
        bool resetOk;
        bool saveOk;
        std::vector<std::string> sent;
        TextId outcome;
    };
    const sCase cases[] = {
        {true, true, {"1133 1 0", "1169 1 0"}, 564},
        {false, true, {"1133 1 0"}, 565},
        {true, false, {"1133 1 0", "1169 1 0"}, 565},
    };
    for (const sCase& c : cases) {
        answer(c.resetOk, c.saveOk);
        m_bus.Clear();
        Key(screen, '(');
        EXPECT_EQ(question(), 563);
        EXPECT_EQ(screen.Prompt().GetCancelCommand(), CMD_APP_CALDATA_RESTORE_CANCEL);
        FromPrompt(screen.Prompt().GetOkCommand());
        EXPECT_EQ(Sent({CMD_CALRESET, CMD_SAVE_CAL, CMD_INPUT_MENU}), c.sent);
        EXPECT_EQ(question(), c.outcome);
        // OK alone; it leaves for the menu on this screen's item.
        EXPECT_EQ(screen.Prompt().GetCancelCommand(), 0);
        m_bus.Clear();
        FromPrompt(screen.Prompt().GetOkCommand());
        EXPECT_EQ(Sent({CMD_CALRESET, CMD_SAVE_CAL, CMD_INPUT_MENU}), (std::vector<std::string>{"401 1 13"}));
    }

    // The save: a refused write keeps the prompt; cancelling sends nothing
    // and answers 47.
    m_bus.Clear();
    Run(CMD_APP_CALDATA_SAVE, cMessage());
    EXPECT_EQ(question(), 561);
    answer(true, false);
    EXPECT_FALSE(FromPrompt(CMD_APP_CALDATA_SAVE_OK)->IsOk());
    answer(true, true);
    EXPECT_TRUE(FromPrompt(CMD_APP_CALDATA_SAVE_OK)->IsOk());
    EXPECT_EQ(Sent({CMD_SAVE_CAL, CMD_INPUT_MENU}),
              (std::vector<std::string>{"1169 1 0", "1169 1 0", "401 1 13"}));
    for (int cancel : {CMD_APP_CALDATA_SAVE_CANCEL, CMD_APP_CALDATA_RESTORE_CANCEL}) {
        m_bus.Clear();
        EXPECT_EQ(FromPrompt(cancel)->GetDCode(), DCODE_RESET);
        EXPECT_EQ(Sent({CMD_CALRESET, CMD_SAVE_CAL, CMD_INPUT_MENU}), (std::vector<std::string>{"401 1 13"}));
    }
}

TEST_F(AppCalData, GoldenScreen)
{
    cAppCalData screen(StyleAppArea());
    Show(screen);
    EXPECT_TRUE(MatchesGolden("caldata-screen", {0, 0}, {539, 480}));
}

// The numeric entry dialog and its keypad drawn in the test's process: keys
// pressed as the console presses them (the window id, press and release),
// the texts the entry rules leave, the entry state and colours, the click or
// alarm of the key, and the text handed to the opener's command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/language.h"
#include "modules/touchscreen.h"
#include "screens/input/input-numeric.h"
#include "screens/screen-style.h"
#include "support/dialog-bench.h"
#include "support/golden.h"
#include "support/window-tree.h"

namespace {

// The opener's result command and its message.
constexpr int kResult = CMD_APP_LEAKTEST_NUMERIC_EX;
constexpr int kChange = CMD_APP_LEAKTEST_UNITS;
constexpr int kNumericCancel = CMD_APP_LEAKTEST_RESET;
constexpr int kOpenerChannel = 2;
constexpr int kOpenerIndex = 9;

constexpr char kNumericOk = '\n';

// The entry field and the keypad's range line.
constexpr int kFieldX = 547;
constexpr int kEntryY = 54;
constexpr int kRangeY = 93;

// The dialog with its title, as the tests read it.
class cTestNumeric : public cInputNumeric {
public:
    using cInputNumeric::cInputNumeric;
    cGIconWindow& Title() { return m_title; }
};

class NumericEntry : public cDialogBench {
protected:
    // Opened as a screen opens it: reset, title, type, maximum length (0:
    // left), the result command with the opener's message; drawn.
    static void Open(cInputNumeric& dialog, int type, unsigned maxLength = 0, int change = 0, int cancel = 0)
    {
        dialog.Reset();
        dialog.SetTitle(158);
        dialog.SetType(type);
        if (maxLength)
            dialog.SetMaxLength(maxLength);
        cMessage message;
        message.SetChannel(kOpenerChannel);
        message.SetIndex(kOpenerIndex);
        dialog.SetCommands(change, kResult, cancel, 0, message);
        dialog.Draw(false);
    }
    std::vector<std::string> Results() const { return Handed(kResult); }
    static cGTextWindow& Entry(cInputNumeric& dialog) { return *TextWindowAt(dialog, kFieldX, kEntryY); }
    static bool Amber(cInputNumeric& dialog) { return ColourSetEquals(Entry(dialog).GetColours(), ColoursAmberText()); }
    // A key's face: its label, or "hidden".
    static std::string Face(cInputNumeric& dialog, char key)
    {
        auto* button = dynamic_cast<cGTextWindow*>(WindowWithId(dialog, static_cast<unsigned char>(key)));
        return button->IsHidden() ? "hidden" : ShownUtf8(*button);
    }
};

// The entry field and the OK key inside their rounded corners, and their
// whole rectangles, whose corners stay as they were.
const cScreenBench::tRectangles kEntryAndOk = {{"entry", {556, 63, 194, 20}},
                                               {"ok", {557, 376, 48, 34}},
                                               {"entry outline", {547, 54, 212, 38}},
                                               {"ok outline", {548, 367, 66, 52}}};

} // namespace

TEST_F(NumericEntry, KeysFollowTheRulesOfTheEntryType)
{
    const struct {
        const char* what;
        int type;
        unsigned maxLength;
        bool accepted;  // by the opener's command
        std::string keys;
        const char* text;
        int state;
        bool amber;
        const char* beeps;
        std::vector<std::string> handed;
    } cases[] = {
        {"a dotted address", 6, 0, true, "10.0.0.1\n", "", 0, false, "ccccccccc", {"10.0.0.1"}},
        {"the sign in front", 0, 0, true, "12/", "-12", 1, false, "ccc", {}},
        {"the sign turned", 0, 0, true, "12//", "+12", 1, false, "cccc", {}},
        {"no sign in front of fifteen", 0, 0, true, "123456789012345/", "123456789012345", 1, false,
         "cccccccccccccccc", {}},
        {"the sign past the maximum", 4, 10, true, "1234567890/", "-1234567890", 1, false, "ccccccccccc", {}},
        {"an eleventh digit", 5, 10, true, "12345678901", "1234567890", 1, false, "cccccccccca", {}},
        {"one decimal separator", 2, 0, true, "1..5", "1.5", 1, false, "cccc", {}},
        {"the date separator past the maximum", 7, 2, true, "12/", "12/", 1, false, "ccc", {}},
        {"keys the type hides", 5, 0, true, "1/.2", "12", 1, false, "cc", {}},
        {"OK without a text", 5, 0, true, "\n", "", 2, true, "a", {}},
        {"a refused value stays", 5, 0, false, "12\n", "12", 2, true, "cca", {"12"}},
        {"the next digit replaces it", 5, 0, false, "12\n3", "3", 1, false, "ccac", {"12"}},
        {"backspace edits it", 5, 0, false, "12\n\x7f", "1", 1, false, "ccac", {"12"}},
        {"backspace on the last digit", 5, 0, true, "1\x7f", "", 0, false, "cc", {}},
        {"clear", 0, 0, true, "1.5x", "", 0, false, "cccc", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cInputNumeric dialog(StyleSideArea());
        m_bus.Answer(kResult, "", c.accepted);
        Open(dialog, c.type, c.maxLength);
        m_bus.Clear();
        Beeps();
        PressKeys(dialog, c.keys);
        EXPECT_EQ(dialog.GetText().ToBytes(), c.text);
        EXPECT_EQ(ShownUtf8(Entry(dialog)), c.text);
        EXPECT_EQ(dialog.GetEntryState(), c.state);
        EXPECT_EQ(Amber(dialog), c.amber);
        EXPECT_EQ(Beeps(), c.beeps);
        EXPECT_EQ(Results(), c.handed);
    }
}

// The keys each type shows, in English and in German: the labels stay
// English, the decimal key shows the language's separator (a point for
// addresses), the sign key the date separator for dates.
TEST_F(NumericEntry, TheTypeChoosesTheKeysAndTheWindows)
{
    const struct {
        int type;
        const char* sign;
        const char* decimal;
        const char* germanSign;
        const char* germanDecimal;
        bool rangeLine;
        bool extraKey;
    } types[] = {
        {0, "+/-", ".", "+/-", ",", true, false},        {1, "+/-", ".", "+/-", ",", false, false},
        {2, "hidden", ".", "hidden", ",", true, false},  {3, "+/-", ".", "+/-", ",", true, true},
        {4, "+/-", "hidden", "+/-", "hidden", true, false}, {5, "hidden", "hidden", "hidden", "hidden", true, false},
        {6, "hidden", ".", "hidden", ".", false, false}, {7, "/", "hidden", ".", "hidden", false, false},
        {8, "/", "hidden", ".", "hidden", false, false}, {9, "hidden", "hidden", "hidden", "hidden", false, false},
        {12, "hidden", "hidden", "hidden", "hidden", false, false},
    };
    cInputNumeric dialog(StyleSideArea());
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        dialog.SetExtraKeyCommand(CMD_APP_LINEARIZE_GRAPH);
        dialog.SetType(t.type);
        EXPECT_EQ(Face(dialog, '/'), t.sign);
        EXPECT_EQ(Face(dialog, '.'), t.decimal);
        EXPECT_EQ(Face(dialog, '1'), "1");
        EXPECT_EQ(TextWindowAt(dialog, kFieldX, kRangeY) != nullptr, t.rangeLine);
        EXPECT_EQ(TextWindowAt(dialog, 689, 426) != nullptr, t.extraKey);
        // Only the grid without an entry type.
        EXPECT_EQ(TextWindowAt(dialog, kFieldX, kEntryY) != nullptr, t.type <= 9);
        cLanguage::SetLanguage(LANGUAGE_GERMAN);
        EXPECT_EQ(Face(dialog, '/'), t.germanSign);
        EXPECT_EQ(Face(dialog, '.'), t.germanDecimal);
        cLanguage::SetLanguage(LANGUAGE_ENGLISH_US);
    }
    // The extra key runs the command set before its type.
    dialog.Draw(false);
    m_bus.Answer(CMD_APP_LINEARIZE_GRAPH, "");
    dialog.SetType(3);
    dialog.PressAt(700, 440);
    EXPECT_EQ(m_bus.Ids(), std::vector<int>{CMD_APP_LINEARIZE_GRAPH});
}

TEST_F(NumericEntry, AddressesTakeFifteenCharactersUntilAReset)
{
    cInputNumeric dialog(StyleSideArea());
    EXPECT_EQ(dialog.GetType(), 5);
    EXPECT_EQ(dialog.GetMaxLength(), 17u);
    dialog.SetType(6);
    EXPECT_EQ(dialog.GetMaxLength(), 15u);
    // The next opener skips the reset and the maximum length.
    dialog.SetType(2);
    EXPECT_EQ(dialog.GetMaxLength(), 15u);
    dialog.Reset();
    EXPECT_EQ(dialog.GetMaxLength(), 17u);
    EXPECT_EQ(dialog.GetType(), 2);
    EXPECT_FALSE(dialog.SetMaxLength(18));
    EXPECT_EQ(dialog.GetMaxLength(), 17u);
    EXPECT_TRUE(dialog.SetMaxLength(0));
}

// Backspace and clear report the text to the change and cancel commands
// when the opener set them; without a cancel command clear only empties.
TEST_F(NumericEntry, BackspaceAndClearReportToTheOpenersCommands)
{
    m_bus.Answer(kChange, "");
    m_bus.Answer(kNumericCancel, "");
    cInputNumeric dialog(StyleSideArea());
    Open(dialog, 5, 0, kChange, kNumericCancel);
    PressKeys(dialog, "12\x7f\x7f\x7f");
    EXPECT_EQ(Handed(kChange), (std::vector<std::string>{"1", "12", "1", "", ""}));
    EXPECT_EQ(dialog.GetEntryState(), 0);
    PressKeys(dialog, "7x");
    EXPECT_EQ(Handed(kNumericCancel), std::vector<std::string>{""});

    Open(dialog, 5);
    m_bus.Clear();
    PressKeys(dialog, "7x");
    EXPECT_TRUE(m_bus.Calls().empty());
    EXPECT_EQ(dialog.GetText().ToBytes(), "");
}

// OK hands the opener its message: source 1, the index it opened with,
// units 88 to 91 and the text with '.' as decimal point.
TEST_F(NumericEntry, TheResultCarriesTheOpenersMessage)
{
    m_bus.Answer(kResult, "");
    cLanguage::SetLanguage(LANGUAGE_GERMAN);
    cInputNumeric dialog(StyleSideArea());
    Open(dialog, 0);
    PressKeys(dialog, "/1.5");
    EXPECT_EQ(ShownUtf8(Entry(dialog)), "-1,5");
    EXPECT_EQ(dialog.GetText().ToBytes(), "-1,5");
    EXPECT_EQ(dialog.GetValueText().ToBytes(), "-1.5");
    PressKeys(dialog, "\n");
    ASSERT_EQ(m_bus.CallsOf(kResult).size(), 1u);
    const cMessage handed = m_bus.CallsOf(kResult)[0];
    EXPECT_EQ(handed.GetParam(), "-1.5");
    EXPECT_EQ(handed.GetSource(), 1);
    EXPECT_EQ(handed.GetChannel(), kOpenerChannel);
    EXPECT_EQ(handed.GetIndex(), kOpenerIndex);
    EXPECT_EQ(handed.GetUnitsFrom(), 88);
    EXPECT_EQ(handed.GetUnitsTo(), 91);
    cLanguage::SetLanguage(LANGUAGE_ENGLISH_US);

    // Passwords show masked and go out as typed.
    Open(dialog, 9);
    PressKeys(dialog, "123");
    EXPECT_EQ(ShownUtf8(Entry(dialog)), "***");
    EXPECT_EQ(dialog.GetText().ToBytes(), "123");
}

// Without repeat-entry an accepted OK arms the panel's press lockout and
// draws nothing but the key; with it, the OK key comes up and the empty
// entry field is drawn for the next value.
TEST_F(NumericEntry, AnAcceptedValueLocksThePanelOrWaitsForTheNext)
{
    int lockouts = 0;
    cTouchScreen::SetLockoutObserver([&] { ++lockouts; });
    m_bus.Answer(kResult, "");
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        cInputNumeric dialog(StyleSideArea());
        dialog.SetRepeatEntry(repeat);
        Open(dialog, 5);
        dialog.SetRepeatEntry(repeat);
        dialog.SetType(5);
        dialog.Draw(false);
        PressKeys(dialog, "42");
        lockouts = 0;
        const std::vector<std::string> drawn = DrawnBy([&] { dialog.PressId(kNumericOk); }, kEntryAndOk);
        dialog.ReleaseId(kNumericOk);
        const std::vector<std::string> expected = repeat ? std::vector<std::string>{"entry", "ok"} : std::vector<std::string>{"ok"};
        EXPECT_EQ(drawn, expected);
        // The repeat-entry OK key arms the lockout itself (once as it goes
        // down, once as it is let go); the keypad arms it without.
        EXPECT_EQ(lockouts, repeat ? 2 : 1);
        EXPECT_EQ(dialog.GetText().ToBytes(), "");
        EXPECT_EQ(dialog.GetEntryState(), 0);
        EXPECT_FALSE(dynamic_cast<cGButton*>(WindowWithId(dialog, kNumericOk))->IsDown());
        EXPECT_EQ(Results(), std::vector<std::string>{"42"});
        m_bus.Clear();
    }
}

// The registry keeps one handler per key command: the keys reach the
// keypad whose commands were set last, the one built last before any.
TEST_F(NumericEntry, KeysReachTheDialogWhoseCommandsWereSetLast)
{
    cInputNumeric first(StyleSideArea());
    cInputNumeric second(StyleSideArea());
    cMessage key;
    key.SetParam("5");
    const auto type = [&] { cCommand::Instance()->Execute(CMD_INPUT_NUMERIC_KEY_CHANGE, key); };
    type();
    EXPECT_EQ(second.GetText().ToBytes(), "5");
    first.SetCommands(0, kResult, 0, 0, key);
    type();
    type();
    EXPECT_EQ(first.GetText().ToBytes(), "55");
    EXPECT_EQ(second.GetText().ToBytes(), "5");
    // Setting the commands again drops what was typed.
    second.SetCommands(0, kResult, 0, 0, key);
    EXPECT_EQ(second.GetText().ToBytes(), "");
    type();
    EXPECT_EQ(second.GetText().ToBytes(), "5");
    EXPECT_EQ(first.GetText().ToBytes(), "55");
}

// As the screen manager builds and opens it: type 5, the grid picture and
// title 420, which has no text. Event 48 draws the children only; the
// unit, resolution and delta-function events the range line (its numbers
// are in them); the base's event 12 does nothing here.
TEST_F(NumericEntry, TheDialogAsBuiltAndItsEvents)
{
    cTestNumeric dialog(StyleFullScreen());
    EXPECT_EQ(dialog.GetType(), 5);
    EXPECT_EQ(dialog.Title().GetIcon(), 42);
    EXPECT_EQ(dialog.Title().GetTextId(), 420);
    EXPECT_EQ(ShownUtf8(dialog.Title()), "Not Translated");
    dialog.Draw(false);
    const cScreenBench::tRectangles areas = {{"application area", {0, 0, 539, 480}},
                                             {"range line", {556, 102, 194, 20}},
                                             {"range outline", {547, 93, 212, 38}},
                                             {"side column", {539, 0, 260, 480}}};
    const struct {
        int code;
        std::vector<std::string> drawn;
    } events[] = {
        {1, {"application area", "range line", "range outline", "side column", "elsewhere"}},
        {48, {"range line", "range outline", "side column"}},
        {13, {"range line"}},
        {27, {"range line"}},
        {10, {"range line"}},
        {12, {}},
        {49, {}},
    };
    for (const auto& e : events)
        EXPECT_EQ(DrawnBy([&] { dialog.HandleEvent(e.code, 0); }, areas), e.drawn) << e.code;
}

TEST_F(NumericEntry, GoldenDialog)
{
    cInputNumeric dialog(StyleSideArea());
    Open(dialog, 0);
    PressKeys(dialog, "/12.5");
    EXPECT_TRUE(MatchesGolden("numeric-entry", {539, 0}, {261, 480}));
}

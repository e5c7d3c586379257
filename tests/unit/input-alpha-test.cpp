// The alphanumeric keyboard drawn in the test's process: keys pressed as
// the console presses them on one focus level (the window id, press and
// release), the text they leave in plain and file-name mode, the text
// handed to the opener, what the two types show, and what the keyboards
// share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/input/input-alpha.h"
#include "screens/screen-style.h"
#include "support/dialog-bench.h"
#include "support/golden.h"
#include "support/window-tree.h"

namespace {

constexpr int kOkCommand = CMD_APP_CALDATA_CERTIFICATE_OK;
constexpr int kCancelCommand = CMD_APP_CALDATA_CERTIFICATE_CANCEL;

// The keyboard's windows, as the tests read them.
class cTestAlpha : public cInputAlpha {
public:
    using cInputAlpha::cInputAlpha;
    cGIconWindow& TitleBar() { return m_titleBar; }
    cGTextWindow& Entry() { return m_entry; }
    cGIconButton& SpareKey() { return *m_rows[1].GetButton(0, 10); }
    cGIconButton& SpaceBar() { return m_keys[ALPHA_KEY_SPACE]; }
};

class AlphaKeyboard : public cDialogBench {
protected:
    // Title, picture and extension are shared by every keyboard.
    void SetUp() override
    {
        cDialogBench::SetUp();
        cInputAlpha::ResetShared();
    }
    void TearDown() override
    {
        cInputAlpha::ResetShared();
        cDialogBench::TearDown();
    }
    // Set up and opened as its openers do it; drawn.
    static void Open(cInputAlpha& keyboard, int type, unsigned maxLength, const char* extension)
    {
        cMessage message;
        message.SetChannel(1);
        message.SetIndex(7);
        keyboard.SetType(type);
        keyboard.SetTitle(513);
        keyboard.SetReturnCommands(kOkCommand, kCancelCommand, message);
        keyboard.SetMaxLength(maxLength);
        if (extension)
            keyboard.SetExtension(extension);
        keyboard.SetText("");
        keyboard.Open(message);
        keyboard.Draw(false);
    }
};

} // namespace

// '\n' is OK, DEL Back, 'x' Clear, '`' Cancel.
TEST_F(AlphaKeyboard, KeysTypeInPlainAndFileNameMode)
{
    const struct {
        const char* what;
        int type;
        unsigned maxLength;
        const char* extension;
        bool accepted;  // by the opener's OK command
        std::string keys;
        const char* text;
        int state;
        bool amber;
        const char* beeps;
        std::vector<std::string> handed;
    } cases[] = {
        {"typed in front of the extension", 1, 16, ".dat", true, "LOG1", "LOG1.dat", 1, false, "cccc", {}},
        {"back before the extension", 1, 16, ".dat", true, "LOG1\x7f", "LOG.dat", 1, false, "ccccc", {}},
        {"back on the extension alone", 1, 16, ".dat", true, "\x7f", ".dat", 1, false, "c", {}},
        {"OK on the extension alone", 1, 16, ".dat", true, "\n", ".dat", 1, false, "c", {".dat"}},
        {"the extension counts", 1, 6, ".dat", true, "ABC", "AB.dat", 1, false, "cca", {}},
        {"no blank in a file name", 1, 16, ".dat", true, "A B", "AB.dat", 1, false, "cc", {}},
        {"a refused name stays", 1, 16, ".dat", false, "LOG\n", "LOG.dat", 2, true, "cccc", {"LOG.dat"}},
        {"the next key replaces it", 1, 16, ".dat", false, "LOG\nA", "A.dat", 1, false, "ccccc", {"LOG.dat"}},
        {"back edits it", 1, 16, ".dat", false, "LOG\n\x7f", "LO.dat", 1, false, "ccccc", {"LOG.dat"}},
        {"clear leaves the extension", 1, 16, ".dat", true, "LOGx", ".dat", 0, false, "cccc", {}},
        {"cancel empties", 1, 16, ".dat", true, "LOG`", "", 0, false, "cccc", {}},
        {"no extension", 1, 16, nullptr, true, "AB\x7f\n", "A", 1, false, "cccc", {"A"}},
        {"plain text with blanks", 0, 16, nullptr, true, "A B_-9", "A B_-9", 1, false, "cccccc", {}},
        {"a seventeenth character", 0, 16, nullptr, true, "ABCDEFGHIJKLNOPQR", "ABCDEFGHIJKLNOPQ", 1, false,
         "cccccccccccccccca", {}},
        // The side column's menu button, hidden, holds the console's M.
        {"the console's M", 0, 16, nullptr, true, "M", "", 1, false, "", {}},
        {"an empty text passes", 0, 16, nullptr, true, "\n", "", 1, false, "c", {""}},
        {"back on an empty text", 0, 16, nullptr, true, "\x7f", "", 1, false, "c", {}},
        {"no length set", 0, 0, nullptr, true, "A", "", 1, false, "a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_bus.Answer(kOkCommand, "", c.accepted);
        m_bus.Answer(kCancelCommand, "");
        cTestAlpha keyboard(StyleFullScreen());
        Open(keyboard, c.type, c.maxLength, c.extension);
        m_bus.Clear();
        Beeps();
        PressKeys(keyboard, c.keys);
        EXPECT_EQ(keyboard.GetEditText(), c.text);
        EXPECT_EQ(ShownUtf8(keyboard.Entry()), c.text);
        EXPECT_EQ(keyboard.GetEntryState(), c.state);
        EXPECT_EQ(ColourSetEquals(keyboard.Entry().GetColours(), ColoursAmberText()), c.amber);
        EXPECT_EQ(Beeps(), c.beeps);
        EXPECT_EQ(Handed(kOkCommand), c.handed);
    }
}

// The OK command gets the opener's message; Cancel runs the cancel command
// with the Cancel key's own message and answers its ok flag.
TEST_F(AlphaKeyboard, TheOpenerGetsItsMessageOrTheCancelKeys)
{
    m_bus.Answer(kOkCommand, "");
    m_bus.Answer(kCancelCommand, "", false);
    cInputAlpha keyboard(StyleFullScreen());
    Open(keyboard, 1, 16, ".csv");
    Open(keyboard, 1, 16, ".csv");
    PressKeys(keyboard, "A\n");
    ASSERT_EQ(m_bus.CallsOf(kOkCommand).size(), 1u);
    const cMessage ok = m_bus.CallsOf(kOkCommand)[0];
    EXPECT_EQ(ok.GetParam(), "A.csv");
    EXPECT_EQ(ok.GetChannel(), 1);
    EXPECT_EQ(ok.GetIndex(), 7);

    PressKeys(keyboard, "B");
    EXPECT_FALSE(keyboard.PressId('`')->IsOk());
    keyboard.ReleaseId('`');
    ASSERT_EQ(m_bus.CallsOf(kCancelCommand).size(), 1u);
    const cMessage cancel = m_bus.CallsOf(kCancelCommand)[0];
    EXPECT_EQ(cancel.GetParam(), " ");
    EXPECT_EQ(cancel.GetChannel(), 0);
    EXPECT_EQ(cancel.GetIndex(), 0);
    EXPECT_EQ(keyboard.GetEditText(), "");
}

TEST_F(AlphaKeyboard, TheTypeShowsOrHidesTheSpaceBarAndTheSparePlace)
{
    cTestAlpha keyboard(StyleFullScreen());
    // Built with the space bar and without the spare place.
    EXPECT_TRUE(keyboard.SpaceBar().IsVisible());
    EXPECT_FALSE(keyboard.SpareKey().IsVisible());
    const struct {
        int type;
        bool shown;
    } steps[] = {{0, true}, {1, false}, {2, false}, {0, true}, {7, true}};
    for (const auto& s : steps) {
        keyboard.SetType(s.type);
        EXPECT_EQ(keyboard.SpaceBar().IsVisible(), s.shown) << s.type;
        EXPECT_EQ(keyboard.SpareKey().IsVisible(), s.shown) << s.type;
    }
    // Shown, the spare place types nothing.
    Open(keyboard, 0, 16, nullptr);
    keyboard.SpareKey().PressAt(0, 0);
    EXPECT_EQ(keyboard.GetEditText(), "");
    EXPECT_FALSE(keyboard.SetMaxLength(65));
    EXPECT_TRUE(keyboard.SetMaxLength(64));
}

// Title, picture and extension belong to every keyboard; the key commands
// to the one whose return commands were set last, which also empties the
// extension.
TEST_F(AlphaKeyboard, KeyboardsShareTheirTitleAndTheKeysGoToTheLastSetUp)
{
    cTestAlpha first(StyleFullScreen());
    cTestAlpha second(StyleFullScreen());
    cMessage message;
    first.SetTitle(513);
    first.SetIcon(92);
    first.SetType(1);
    second.SetType(1);
    first.SetReturnCommands(kOkCommand, kCancelCommand, message);
    first.SetMaxLength(16);
    second.SetMaxLength(16);
    first.SetExtension(".txt");
    second.Open(message);
    EXPECT_EQ(ShownUtf8(second.TitleBar()), "Certificate");
    EXPECT_EQ(second.TitleBar().GetIcon(), 92);
    EXPECT_EQ(second.GetEditText(), ".txt");

    cMessage key;
    key.SetParam("Z");
    cCommand::Instance()->Execute(CMD_GUI_ALPHA_KEY_EDIT, key);
    EXPECT_EQ(first.GetEditText(), "Z.txt");
    EXPECT_EQ(second.GetEditText(), ".txt");
    second.SetReturnCommands(kOkCommand, kCancelCommand, message);
    cCommand::Instance()->Execute(CMD_GUI_ALPHA_KEY_EDIT, key);
    EXPECT_EQ(second.GetEditText(), "Z");
    EXPECT_EQ(first.GetEditText(), "Z.txt");
    // The extension went with the return commands.
    second.Open(message);
    EXPECT_EQ(second.GetEditText(), "Z");
}

TEST_F(AlphaKeyboard, GoldenKeyboard)
{
    cInputAlpha keyboard(StyleFullScreen());
    Open(keyboard, 1, 32, ".dat");
    PressKeys(keyboard, "LOG1");
    EXPECT_TRUE(MatchesGolden("alpha-keyboard", {0, 0}, {800, 480}));
}

TEST_F(AlphaKeyboard, GoldenTitleWithItsPicture)
{
    // Set up as the logging screen asks for a log's name: the title text
    // after the picture, as in every title bar.
    cInputAlpha keyboard(StyleFullScreen());
    keyboard.SetType(cInputAlpha::TYPE_FILE_NAME);
    keyboard.SetTitle(148);
    keyboard.SetIcon(92);
    keyboard.SetReturnCommands(kOkCommand, kCancelCommand, cMessage());
    keyboard.SetMaxLength(32);
    keyboard.SetExtension(".csv");
    keyboard.SetText("");
    keyboard.Open(cMessage());
    keyboard.Draw(false);
    EXPECT_TRUE(MatchesGolden("alpha-keyboard-title", {0, 0}, {540, 46}));
}

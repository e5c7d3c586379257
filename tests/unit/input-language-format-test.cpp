// The language and serial format dialogs drawn in the test's process, the
// instrument played by the recording bus: the rows each marks, the pages
// of the language dialog, what a pick sends and where it leaves the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/input/input-language.h"
#include "screens/input/input-serialformat.h"
#include "screens/screen-style.h"
#include "support/dialog-bench.h"
#include "support/golden.h"

namespace {

// Fixture for both dialogs: each test builds a dialog, opens and draws it, presses keys or touches
// it, then reads back the marked rows and the messages the recording bus kept. Language is
// process-wide state shared by the tests, while the bus answers set here stand in for the
// instrument. A test that counts commands clears the bus after opening, so that its list starts at
// the pick.
class LanguageAndFormat : public cDialogBench {
protected:
    void SetUp() override
    {
        cDialogBench::SetUp();
        for (int id : {CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU, CMD_SDATA, CMD_SSTOP, CMD_SPARITY})
            m_bus.Answer(id, "");
        // This one needs a responder instead of a plain answer, because its success must carry a
        // display code; the pick test checks that the code does not reach the caller.
        m_bus.RespondWith(CMD_LANGUAGE, [](const cMessage&) {
            cResponse answer(true);
            answer.SetDCode(DCODE_LANGUAGE);
            return answer;
        });
    }
    void TearDown() override
    {
        // The language outlives the dialog, so without this a test that ended in language 3 or 14
        // would hand it to the next one.
        cLanguage::SetLanguage(0);
        cDialogBench::TearDown();
    }

    static void Open(cGWinCollection& dialog)
    {
        cMessage message;
        // Anything that is not the language dialog is taken to be the serial format dialog by an
        // unchecked cast, so pass only these two types.
        if (auto* language = dynamic_cast<cInputLanguage*>(&dialog))
            language->Open(message);
        else
            static_cast<cInputSerialFormat&>(dialog).Open(message);
        dialog.Draw(false);
    }
    static std::vector<int> DownRows(cGButtonCollection& grid)
    {
        std::vector<int> rows;
        for (unsigned row = 0; row < grid.GetRows(); ++row)
            if (grid.GetButton(row, 0)->IsDown())
                rows.push_back(static_cast<int>(row));
        return rows;
    }
    static std::vector<std::string> Labels(cGButtonCollection& grid)
    {
        std::vector<std::string> labels;
        // Names are looked up in the language in force at the time of this call, not the one in
        // force when the dialog was drawn; callers switch to 0 first to compare English names.
        for (unsigned row = 0; row < grid.GetRows(); ++row)
            labels.push_back(cLanguage::Text(grid.GetButton(row, 0)->GetTextId()).ToUtf8());
        return labels;
    }
    // The forward key, and its display code as the screen manager hands
    // it on.
    static void TurnPage(cInputLanguage& dialog)
    {
        PressKeys(dialog, "F");
        dialog.HandleEvent(DCODE_PAGE, 0);
    }
    std::vector<int> Commands() const
    {
        std::vector<int> ids;
        // Keeps the order of sending and drops ids from 3000 up, so the expected lists name the
        // settings commands alone.
        for (int id : m_bus.Ids())
            if (id < 3000)
                ids.push_back(id);
        return ids;
    }
};

} // namespace

TEST_F(LanguageAndFormat, TheLanguagePagesAndTheMarkedLanguage)
{
    ASSERT_TRUE(cLanguage::SetLanguage(3));  // German
    cInputLanguage dialog(StyleSideArea());
    Open(dialog);
    EXPECT_EQ(dialog.GetPage(), 0);
    EXPECT_EQ(DownRows(dialog.Grid()), std::vector<int>{1});
    cLanguage::SetLanguage(0);
    const std::vector<std::string> first = {"English (USA)", "Deutsch (DE)", "French (FR)", "Spanish",
                                            "Italian",       "Japanese",     "Chinese",     "Korean"};
    EXPECT_EQ(Labels(dialog.Grid()), first);
    // Back to German before the page turns, so that the empty list below shows that German has no
    // row on the second page.
    cLanguage::SetLanguage(3);

    TurnPage(dialog);
    EXPECT_EQ(dialog.GetPage(), 1);
    EXPECT_TRUE(DownRows(dialog.Grid()).empty());
    // Stays in force to the end of the test, which is why the first page marks row 0 at the end
    // and not row 1 as at the start.
    cLanguage::SetLanguage(0);
    const std::vector<std::string> second = {"English (GB)", "English (CA)",    "French (CA)",     "Spanish (LA)",
                                             "Polish",       "Portuguese (PT)", "Portuguese (BR)", "Russian"};
    EXPECT_EQ(Labels(dialog.Grid()), second);

    // The page survives closing: it opens again where it was.
    Open(dialog);
    EXPECT_EQ(dialog.GetPage(), 1);
    TurnPage(dialog);
    EXPECT_EQ(dialog.GetPage(), 0);
    EXPECT_EQ(DownRows(dialog.Grid()), std::vector<int>{0});
}

TEST_F(LanguageAndFormat, ALanguagePickSendsItsEnglishNameAndReturnsTheMenuOnSettings)
{
    cInputLanguage dialog(StyleSideArea());
    Open(dialog);
    PressKeys(dialog, "F");
    m_bus.Clear();
    // The forward key alone has already changed the page, so 6 picks the sixth row of the second
    // page, "Portuguese (PT)", and not "Japanese" of the first.
    PressKeys(dialog, "6");
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_LANGUAGE, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}));
    const cMessage setting = m_bus.CallsOf(CMD_LANGUAGE).at(0);
    EXPECT_EQ(setting.GetParam(), "PORTUGUESE (PT)");
    EXPECT_EQ(setting.GetIndex(), 32);
    EXPECT_EQ(setting.GetSource(), SOURCE_LOCAL);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), 1);

    // The language in force again: sent and returned all the same; the
    // answer carries no display code of its own after a success.
    cMessage row;
    row.SetParam("ENGLISH (USA)");
    row.SetIndex(20);
    const cResponse* answer = cCommand::Instance()->Execute(CMD_INPUT_LANGUAGE_EX, row);
    EXPECT_TRUE(answer->IsOk());
    EXPECT_EQ(answer->GetDCode(), DCODE_NONE);
    // One call from the key pick and one from the command run directly, both since the bus was
    // cleared.
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 2u);

    // A refusal leaves the dialog open.
    m_bus.Answer(CMD_LANGUAGE, "", false);
    m_bus.Clear();
    PressKeys(dialog, "1");
    // Neither the settings reset nor the menu command follows a refused language. Key 1 still
    // means the second page's first row, so the page has not moved either.
    EXPECT_EQ(Commands(), std::vector<int>{CMD_LANGUAGE});
    EXPECT_EQ(m_bus.CallsOf(CMD_LANGUAGE).at(0).GetParam(), "ENGLISH (GB)");
    EXPECT_EQ(m_bus.CallsOf(CMD_LANGUAGE).at(0).GetIndex(), 22);
}

TEST_F(LanguageAndFormat, RussianNamesInFontOneAndTheSwissLanguagesNotOffered)
{
    cInputLanguage dialog(StyleSideArea());
    Open(dialog);
    EXPECT_EQ(dialog.Grid().GetButton(0, 0)->GetTextStyle(0).font, 2);
    EXPECT_EQ(dialog.Grid().GetButton(0, 0)->GetTextStyle(0).xOffset, 48);
    ASSERT_TRUE(cLanguage::SetLanguage(14));
    // The font is checked after opening again, since the dialog was first opened in another
    // language.
    Open(dialog);
    EXPECT_EQ(dialog.Grid().GetButton(0, 0)->GetTextStyle(0).font, 1);
    for (int page = 0; page < cInputLanguage::kPages; ++page) {
        for (unsigned row = 0; row < cInputLanguage::kRowsPerPage; ++row) {
            const TextId name = dialog.Grid().GetButton(row, 0)->GetTextId();
            EXPECT_NE(name, cLanguage::GetNameTextIdOf(4));
            EXPECT_NE(name, cLanguage::GetNameTextIdOf(7));
        }
        // Moves to the next page for the next turn of the loop; only text ids are read, so no
        // redraw is needed.
        PressKeys(dialog, "F");
    }
}

TEST_F(LanguageAndFormat, GoldenLanguageFirstPage)
{
    ASSERT_TRUE(cLanguage::SetLanguage(3));
    cInputLanguage dialog(StyleSideArea());
    Open(dialog);
    // Corner, then size: columns 539 to 799 over the full 480 lines, with the German row marked.
    EXPECT_TRUE(MatchesGolden("language-dialog", {539, 0}, {261, 480}));
}

TEST_F(LanguageAndFormat, TheSerialFormatMarksEachGroup)
{
    // The down lists are in the order data bits, stop bits, parity. An unknown "?" marks the
    // second row of the first two groups but no parity row, and "odd" in lower case matches none.
    const struct {
        const char* data;
        const char* stop;
        const char* parity;
        std::vector<int> down[3];
    } cases[] = {
        {"7", "2", "ODD", {{0}, {1}, {1}}},
        {"8", "1", "EVEN", {{1}, {0}, {0}}},
        {"8", "1", "NONE", {{1}, {0}, {2}}},
        {"?", "?", "?", {{1}, {1}, {}}},
        {"7", "1", "odd", {{0}, {0}, {}}},
    };
    cInputSerialFormat dialog(StyleSideArea());
    // One dialog serves all cases, so each opening must also clear the marks of the case before:
    // "NONE" leaves parity row 2 down, and "?" must then leave none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parity);
        m_bus.Answer(QRY_SDATA, c.data);
        m_bus.Answer(QRY_SSTOP, c.stop);
        m_bus.Answer(QRY_SPARITY, c.parity);
        Open(dialog);
        EXPECT_EQ(DownRows(dialog.DataBits()), c.down[0]);
        EXPECT_EQ(DownRows(dialog.StopBits()), c.down[1]);
        EXPECT_EQ(DownRows(dialog.Parity()), c.down[2]);
    }
}

TEST_F(LanguageAndFormat, ASerialFormatRowSendsItsSettingAndTheDialogStays)
{
    m_bus.Answer(QRY_SDATA, "7");
    m_bus.Answer(QRY_SSTOP, "2");
    m_bus.Answer(QRY_SPARITY, "ODD");
    cInputSerialFormat dialog(StyleSideArea());
    Open(dialog);
    m_bus.Clear();
    // Keys: the first row bearing them.
    PressKeys(dialog, "102");
    // Keys are row digits: 1 and 0 find data bits rows first and send "8" then "7", while 2 exists
    // only in the parity group and sends "NONE".
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_SDATA, CMD_SDATA, CMD_SPARITY}));
    EXPECT_EQ(Handed(CMD_SDATA), (std::vector<std::string>{"8", "7"}));
    EXPECT_EQ(Handed(CMD_SPARITY), std::vector<std::string>{"NONE"});

    // Stop bits by touch; the row down sends again.
    dialog.Draw(false);
    const Geometry two = dialog.StopBits().GetButton(1, 0)->GetGeometry();
    // The group opened on "2", so both touches land on a row already down; each must send, and the
    // row must stay down instead of toggling.
    for (int touch = 0; touch < 2; ++touch) {
        dialog.PressAt(two.x + 10, two.y + 10);
        dialog.ReleaseAt(two.x + 10, two.y + 10);
    }
    EXPECT_EQ(Handed(CMD_SSTOP), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(DownRows(dialog.StopBits()), std::vector<int>{1});
    EXPECT_EQ(m_bus.CallsOf(CMD_SSTOP).at(0).GetSource(), SOURCE_LOCAL);

    // Only 1 and 4 redraw it; a remote setting's code does not.
    const tRectangles area = {{"groups", dialog.DataBits().GetGeometry()}};
    EXPECT_TRUE(DrawnBy([&] { dialog.HandleEvent(DCODE_REMOTE_SETTING, 0); }, area).empty());
    EXPECT_FALSE(DrawnBy([&] { dialog.HandleEvent(DCODE_REDRAW, 0); }, area).empty());
}

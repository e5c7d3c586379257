// The Software screen and its file chooser drawn in the test's process:
// every text fits its window (a long status in a second line of the status
// row, a long file name by its end), and a listed name that cannot be taken
// says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-upgrade.h"
#include "screens/input/input-file.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "support/window-tree.h"

namespace {

class AppUpgradeTexts : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_bus.Answer(QRY_GPIB_VERSION, "not found");
        m_bus.Answer(CMD_INPUT_INFORMATION, "");
        m_opener.SetSource(SOURCE_LOCAL);
        TakeReports();
    }

    // The renderer's word for a character it left out at a window's edge.
    bool LeftCharactersOut()
    {
        for (const std::string& report : TakeReports())
            if (report.find("too wide") != std::string::npos)
                return true;
        return false;
    }
    void PostStatus(const std::string& text)
    {
        cMessage status = m_opener;
        status.SetParam(text);
        ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_UPGRADE_UPDATE_STATUS_TEXT, status)->IsOk());
    }

    cMessage m_opener;
};

} // namespace

TEST_F(AppUpgradeTexts, GoldenAStatusTooLongForItsRowGoesOnInASecondLine)
{
    cAppUpgrade screen(StyleAppArea());
    screen.Activate(m_opener);
    screen.Draw(false);
    // The version a board reports has no limit to its length.
    PostStatus("Upgrade success, 12.34.56.78.90.12.34.56.78.90.12.34.56.78.90.12");
    EXPECT_FALSE(LeftCharactersOut());
    cGTextWindow* status = screen.Rows().GetButton(cAppUpgrade::kStatusRow, 0);
    const Geometry& row = status->GetGeometry();
    EXPECT_TRUE(MatchesGolden("upgrade-status-two-lines", {row.x, row.y}, {row.width, row.height}));

    // The longest of the firmware check's fits on the row's one line.
    PostStatus("Multiple lines are corrupt starting at 1234567");
    EXPECT_FALSE(LeftCharactersOut());
    EXPECT_EQ(ShownUtf8(*status, 1), "Multiple lines are corrupt starting at 1234567");
}

TEST_F(AppUpgradeTexts, GoldenLongFileNamesShowTheirEnds)
{
    m_board.MakeDirectory(m_board.Path("/media/sda1"));
    for (const char* name : {"ktr4700ii-release-candidate-2026-12-16-build-1234.gz",
                             "ktr4700ii-release-candidate-2026-12-16-build-1235.gz", "ktr4700ii.gz"})
        m_board.WriteFile(m_board.Path(std::string("/media/sda1/") + name), "program");
    m_bus.Answer(CMD_APP_UPGRADE_UPDATE_STATUS_TEXT, "");
    cInputFile chooser(StyleSideArea());
    cMessage opening = m_opener;
    opening.SetIndex(CMD_APP_UPGRADE_INSTRUMENT_SW);
    opening.SetIndex2(CMD_APP_UPGRADE);
    opening.SetParam("/media/sda1/ktr4700ii*.gz");
    ASSERT_TRUE(chooser.Open(opening));
    chooser.Draw(false);
    EXPECT_FALSE(LeftCharactersOut());
    // The names themselves go on whole to the screen's command.
    cGTextWindow* first = chooser.Buttons().GetButton(0, 0);
    EXPECT_EQ(ShownUtf8(*first), "ktr4700ii-release-candidate-2026-12-16-build-1234.gz");
    const Geometry& top = first->GetGeometry();
    const Geometry& third = chooser.Buttons().GetButton(2, 0)->GetGeometry();
    EXPECT_TRUE(MatchesGolden("file-chooser-long-names", {top.x, top.y},
                              {top.width, third.y + third.height - top.y}));
}

// The chooser lists every name; a name the screen refuses (a control
// character in it) opens no question and says why.
TEST_F(AppUpgradeTexts, AListedNameThatCannotBeTakenSaysWhy)
{
    cAppUpgrade screen(StyleAppArea());
    screen.Activate(m_opener);
    for (int id : {CMD_APP_UPGRADE_INSTRUMENT_SW, CMD_APP_UPGRADE_GPIB}) {
        PostStatus("");
        cMessage chosen = m_opener;
        chosen.SetParam(std::string("ktr4700ii\x01.gz"));
        m_bus.Clear();
        EXPECT_FALSE(cCommand::Instance()->Execute(id, chosen)->IsOk()) << id;
        EXPECT_EQ(screen.GetStatusText(), "File name holds a control character") << id;
        EXPECT_TRUE(cAppUpgrade::SelectedFile().empty()) << id;
        EXPECT_TRUE(m_bus.CallsOf(CMD_INPUT_INFORMATION).empty()) << id;
    }
    // A name it takes asks the question, and the status row is left alone.
    PostStatus("");
    cMessage chosen = m_opener;
    chosen.SetParam("ktr4700ii new.gz");
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_APP_UPGRADE_INSTRUMENT_SW, chosen)->IsOk());
    EXPECT_EQ(screen.GetStatusText(), "");
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_INFORMATION).size(), 1u);
    cAppUpgrade::SelectedFile().clear();
}

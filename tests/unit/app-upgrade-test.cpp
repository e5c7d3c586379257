// The Software screen and its file chooser drawn in the test's process:
// every text fits its window (a long status in a second line of the status
// row clear of the label, a long file name by its end), the GPIB row
// without a board, and a listed name that cannot be taken shows a mark and
// says why.
#include <gtest/gtest.h>

#include <set>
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

    // The files on the stick, listed and drawn by the chooser as the
    // program's row opens it.
    bool ListProgramFiles(cInputFile& chooser, const std::vector<std::string>& names)
    {
        m_board.MakeDirectory(m_board.Path("/media/sda1"));
        for (const std::string& name : names)
            m_board.WriteFile(m_board.Path("/media/sda1/" + name), "program");
        m_bus.Answer(CMD_APP_UPGRADE_UPDATE_STATUS_TEXT, "");
        cMessage opening = m_opener;
        opening.SetIndex(CMD_APP_UPGRADE_INSTRUMENT_SW);
        opening.SetIndex2(CMD_APP_UPGRADE);
        opening.SetParam("/media/sda1/ktr4700ii*.gz");
        const bool listed = chooser.Open(opening);
        chooser.Draw(false);
        return listed;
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

// A line as long as the row allows keeps clear of the label, the first
// and the second alike.
TEST_F(AppUpgradeTexts, GoldenALineOfTheStatusAsLongAsTheRowAllowsLeavesTheLabelsGap)
{
    cAppUpgrade screen(StyleAppArea());
    screen.Activate(m_opener);
    screen.Draw(false);
    cGTextWindow* status = screen.Rows().GetButton(cAppUpgrade::kStatusRow, 0);
    const Geometry& row = status->GetGeometry();
    // The ink inside the row's rounded frame.
    const auto ink = [&] {
        const Colour paper = Pixel(row.x + row.width / 2, row.y + 3);
        std::set<std::pair<int, int>> pixels;
        for (int y = row.y + 3; y < row.y + row.height - 3; ++y)
            for (int x = row.x + 3; x < row.x + row.width - 3; ++x)
                if (!(Pixel(x, y) == paper))
                    pixels.insert({x, y});
        return pixels;
    };
    const std::set<std::pair<int, int>> label = ink();
    ASSERT_FALSE(label.empty());
    const int labelEnd = label.rbegin()->first;

    const struct {
        const char* status;
        const char* golden;
    } cases[] = {
        {"Upgrade success, 12.34.56.78.90.12.34.56.78.90.12.34.56.78.90.12.34.56", "upgrade-status-full-second-line"},
        {"12.34.56.78.90.12.34.56.78.90.12.34.56.78.90.12.34.56.7 loaded", "upgrade-status-full-first-line"},
    };
    for (const auto& c : cases) {
        PostStatus(c.status);
        EXPECT_FALSE(LeftCharactersOut()) << c.status;
        std::set<std::pair<int, int>> text = ink();
        for (const auto& pixel : label)
            text.erase(pixel);
        ASSERT_FALSE(text.empty()) << c.status;
        // A blank's width at the least between the label's last column and
        // the status's first.
        EXPECT_GT(text.begin()->first, labelEnd + 3) << c.status;
        EXPECT_TRUE(MatchesGolden(c.golden, {row.x, row.y}, {row.width, row.height})) << c.status;
    }
}

// The GPIB row says "not found" where there is no board link to ask (the
// port then answers nothing), as before the board answered.
TEST_F(AppUpgradeTexts, GoldenTheGpibRowWithoutABoardLinkSaysNotFound)
{
    cAppUpgrade screen(StyleAppArea());
    const struct {
        const char* reply;
        const char* shown;
    } cases[] = {{"not found", "not found"}, {"V1.23", "V1.23"}, {"", "not found"}};
    cGTextWindow* gpib = screen.Rows().GetButton(1, 0);
    for (const auto& c : cases) {
        m_bus.Answer(QRY_GPIB_VERSION, c.reply);
        screen.Activate(m_opener);
        screen.Draw(false);
        EXPECT_EQ(ShownUtf8(*gpib, 1), c.shown) << c.reply;
    }
    const Geometry& row = gpib->GetGeometry();
    EXPECT_TRUE(MatchesGolden("upgrade-gpib-row-without-board", {row.x, row.y}, {row.width, row.height}));
}

// A control character in a listed name shows as a mark, so the name does
// not pass for an ordinary one; a press still hands on the name itself.
TEST_F(AppUpgradeTexts, GoldenAControlCharacterInAFileNameShowsAsAMark)
{
    const std::string odd = std::string("ktr4700ii\x01" "ctl.gz");
    m_bus.Answer(CMD_APP_UPGRADE_INSTRUMENT_SW, "", false);
    cInputFile chooser(StyleSideArea());
    ASSERT_TRUE(ListProgramFiles(chooser, {odd, "ktr4700iictl.gz"}));
    cGTextWindow* first = chooser.Buttons().GetButton(0, 0);
    EXPECT_EQ(ShownUtf8(*first), "ktr4700ii?ctl.gz");
    EXPECT_EQ(ShownUtf8(*chooser.Buttons().GetButton(1, 0)), "ktr4700iictl.gz");
    const Geometry& top = first->GetGeometry();
    const Geometry& second = chooser.Buttons().GetButton(1, 0)->GetGeometry();
    EXPECT_TRUE(MatchesGolden("file-chooser-control-character", {top.x, top.y},
                              {top.width, second.y + second.height - top.y}));

    m_bus.Clear();
    chooser.PressId('1');
    chooser.ReleaseId('1');
    const std::vector<cMessage> chosen = m_bus.CallsOf(CMD_APP_UPGRADE_INSTRUMENT_SW);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].GetParam(), odd);
}

TEST_F(AppUpgradeTexts, GoldenLongFileNamesShowTheirEnds)
{
    cInputFile chooser(StyleSideArea());
    ASSERT_TRUE(ListProgramFiles(chooser, {"ktr4700ii-release-candidate-2026-12-16-build-1234.gz",
                                           "ktr4700ii-release-candidate-2026-12-16-build-1235.gz", "ktr4700ii.gz"}));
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

// The logging screen drawn in the test's process, a stick folder in the
// board root and the screen manager's part played by the test: the "File
// Format" row while the data log runs and after it stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command/command.h"
#include "screens/app/app-logging.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/usb-logfile.h"

namespace {

class AppLogging : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        std::filesystem::create_directories(m_board.Path("/media/sda1"));
        m_bus.Answer(QRY_USB_DETECTED, "YES");
        m_bus.Answer(QRY_LOG_GRAPH_TIME_INTERVAL, "100");
        for (int id : {CMD_APP_LOGGING, CMD_INPUT_MENU, CMD_INPUT_ALPHA, CMD_INPUT_ALPHA_TYPE, CMD_INPUT_ALPHA_TITLE,
                       CMD_INPUT_ALPHA_ICON, CMD_INPUT_ALPHA_FCN, CMD_INPUT_ALPHA_EDIT, CMD_INPUT_ALPHA_EXT})
            m_bus.Answer(id, "");
    }
    void TearDown() override
    {
        USBLogFile::CloseAll();
        cScreenBench::TearDown();
    }

    // Shown as the screen manager shows it.
    static void Show(cAppLogging& screen)
    {
        screen.Activate(cMessage());
        cGWinCollection::SetFocus(&screen, 2);
        screen.Draw(false);
    }
    // A command of the screen as its row runs it; its display code reaches
    // the screen as the screen manager passes it on.
    static cResponse Row(cAppLogging& screen, int id, const std::string& param, int index)
    {
        cMessage message;
        message.SetSource(SOURCE_LOCAL);
        message.SetParam(param);
        message.SetIndex(index);
        const cResponse response = *cCommand::Instance()->Execute(id, message);
        if (response.IsOk() && response.GetDCode() != 0)
            screen.HandleEvent(response.GetDCode(), 0);
        return response;
    }
};

} // namespace

// Greyed and unframed, so it looks as unusable as it is while the data log
// runs; once the log stops, a button again with its rounded frame over the
// panel, not the square corners of the greyed row.
TEST_F(AppLogging, GoldenFileFormatRowFollowsTheDataLog)
{
    cAppLogging screen(StyleAppArea());
    Show(screen);
    const Geometry interval = screen.Rows().GetButton(4, 0)->GetGeometry();
    const Geometry format = screen.Rows().GetButton(5, 0)->GetGeometry();
    const Geometry data = screen.Rows().GetButton(6, 0)->GetGeometry();
    const Point block = {interval.x - 2, interval.y - 2};
    const Point size = {interval.width + 4, data.y + data.height - interval.y + 4};
    const Point corner = {format.x, format.y};
    const Point inside = {format.x + format.width / 2, format.y + format.height / 2};
    EXPECT_EQ(Pixel(corner.x, corner.y), ColoursDefault().background);
    EXPECT_EQ(Pixel(inside.x, inside.y), ColoursButton().background);

    // Started from its row: a name on the keyboard, then the screen again.
    ASSERT_TRUE(Row(screen, CMD_APP_LOGGING_INPUT_FILE, "", cAppLogging::kDataLog).IsOk());
    ASSERT_TRUE(Row(screen, CMD_APP_LOGGING_ALPHA_EX, "A.csv", cAppLogging::kDataLog).IsOk());
    ASSERT_TRUE(gGraphLogFile.IsOpen());
    Show(screen);
    EXPECT_TRUE(screen.Rows().GetButton(5, 0)->IsDisabled());
    EXPECT_EQ(Pixel(corner.x, corner.y), ColoursDimmed().background);
    EXPECT_EQ(Pixel(inside.x, inside.y), ColoursDimmed().background);
    EXPECT_TRUE(MatchesGolden("logging-format-greyed", block, size));

    // Stopped from its row: at once usable and framed again.
    ASSERT_TRUE(Row(screen, CMD_APP_LOGGING_INPUT_FILE, "", cAppLogging::kDataLog).IsOk());
    ASSERT_FALSE(gGraphLogFile.IsOpen());
    EXPECT_TRUE(screen.Rows().GetButton(5, 0)->IsEnabled());
    EXPECT_EQ(Pixel(corner.x, corner.y), ColoursDefault().background);
    EXPECT_EQ(Pixel(inside.x, inside.y), ColoursButton().background);
    EXPECT_TRUE(MatchesGolden("logging-format-framed", block, size));
}

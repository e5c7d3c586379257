// The end of the road of a reading, in the test's process: simulated
// modules, the sensor managers, the new-reading notices and the measurement
// screen on the instrument's own main loop. A reading reaches its frame and
// turns amber while the module is in error; a module plugged into channel C
// makes the single frame's channel choosable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>

#include "command/cmd-internal.h"
#include "gui/gui-button.h"
#include "gui/screen-buffer.h"
#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "screens/app/app-measure.h"
#include "screens/input/input-menu.h"
#include "screens/input/input-units.h"
#include "screens/screen-style.h"
#include "support/instrument-bench.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

// The measurement screen's first frame, after its title, indicators and
// content panel.
constexpr int kFirstFrame = 7;

cAppMeasure& Screen() { return *cInstMgr::ScreenMgr()->GetAppMeasure(); }

cGWinCollection& Frame(int index)
{
    return *dynamic_cast<cGWinCollection*>(Screen().GetChild(kFirstFrame + index));
}

// Pixels of the colour in the rectangle of the back buffer.
int PixelsOf(Colour colour, const Geometry& at)
{
    const uint8_t* back = cScreenBuffer::BackPixels();
    int count = 0;
    for (int y = at.y; y < at.y + at.height; ++y)
        for (int x = at.x; x < at.x + at.width; ++x) {
            Colour pixel;
            std::memcpy(&pixel, back + y * cScreenBuffer::kLineLength + x * cScreenBuffer::kBytesPerPixel,
                        sizeof pixel);
            count += pixel == colour ? 1 : 0;
        }
    return count;
}

// The module's next readings, in its own reply form.
bool Reading(cInstrumentBench& bench, const std::string& value)
{
    return bench.Sim(kChannelA).Control("value ? " + value + " ,+0.00000");
}

bool ChannelPresent(int channel) { return cInstrumentBench::Execute(QRY_PRESENT, channel).GetFieldBool(0); }

} // namespace

TEST(MeasureRoad, AReadingReachesItsFrameAndTurnsAmberWhileTheModuleIsInError)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(10.0)));
    ASSERT_TRUE(Reading(bench, "4.25"));
    bench.Build();
    cGTextWindow& reading = Screen().FindReadingWindow(kChannelA);
    const Geometry at = reading.GetGeometry();
    ASSERT_EQ(at.width, 485);
    const Colour normal = ChannelReadingColours(kChannelA).text;
    const Colour amber = ColoursAmberText().text;

    // One run of the loop (its end takes the dispatcher with it): the
    // reading drawn, then beyond the range amber from the next reading on,
    // then back in range the channel's colour again.
    int step = 0;
    const bool done = bench.RunUntil([&] {
        switch (step) {
        case 0:
            if (PixelsOf(normal, at) > 0 && Reading(bench, "12"))
                step = 1;
            return false;
        case 1:
            if (reading.GetColours().text == amber && PixelsOf(amber, at) > 0 && Reading(bench, "4.25"))
                step = 2;
            return false;
        default:
            return reading.GetColours().text == normal && PixelsOf(amber, at) == 0 && PixelsOf(normal, at) > 0;
        }
    });
    EXPECT_TRUE(done) << "stopped at step " << step;
}

// With a module on A only, the single frame's channel cannot be chosen; once
// a module is plugged into C, the next channel given to the frame makes it
// choosable.
TEST(MeasureRoad, AModulePluggedIntoChannelCMakesTheChannelChoosable)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(10.0)));
    ASSERT_TRUE(bench.AddModule(kChannelC, cInstrumentBench::BarModule(10.0, "620456")));
    ASSERT_TRUE(bench.Sim(kChannelC).Control("unplug"));
    bench.Build();
    ASSERT_EQ(Screen().GetDisplayFormat(), 0);
    cGTextButton& channel = *dynamic_cast<cGTextButton*>(Frame(0).GetChild(0));
    EXPECT_TRUE(channel.IsDisabled());

    ASSERT_TRUE(bench.Sim(kChannelC).Control("plug"));
    // Commands run inside the loop, which ends the dispatcher when it ends.
    bool disabledWhenFound = false;
    ASSERT_TRUE(bench.RunUntil(
        [&] {
            if (!ChannelPresent(kChannelC))
                return false;
            disabledWhenFound = channel.IsDisabled();
            return Screen().SetFrameChannel(0, kChannelA);
        },
        60000));
    EXPECT_TRUE(disabledWhenFound);
    EXPECT_TRUE(channel.IsEnabled());
}

// The units dialog open beside the measurement screen, a host on the PACE
// set asks for the basic task: the dialog closes and the menu is back, as
// a host's APP MEASURE does (the task saw Measure on show and did nothing).
TEST(MeasureRoad, ThePaceTaskClosesADialogOpenOverTheMeasurementScreen)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(10.0)));
    ASSERT_TRUE(bench.WriteOptions({OPTION_SCPI_GE}));
    bench.Build();
    cRemotePort& paceHost = bench.RemotePort(REMOTE_USB);
    const auto dialog = [] { return cGWinCollection::GetFocus(cScreenMgr::kLevelDialog); };
    // Frame A's units button, by its console key.
    constexpr int kFrameAUnitsKey = 'u';

    std::string seen;
    int step = 0;
    const bool done = bench.RunUntil([&] {
        switch (step) {
        case 0:
            if (!ChannelPresent(kChannelA) || cInstMgr::ScreenMgr()->GetCurrentScreen() != 0)
                return false;
            cInstMgr::ScreenMgr()->OnKey(kFrameAUnitsKey);
            step = 1;
            return false;
        case 1:
            if (!dynamic_cast<cInputUnits*>(dialog()))
                return false;
            paceHost.Send("CMDSET PACE\r\n");
            paceHost.Send(":INST:TASK BAS\r\n");
            step = 2;
            return false;
        default:
            cGWinCollection* open = dialog();
            seen = std::string(typeid(*open).name()) + " on screen " +
                   std::to_string(cInstMgr::ScreenMgr()->GetCurrentScreen());
            return dynamic_cast<cInputMenu*>(open) != nullptr;
        }
    }, 10000);
    EXPECT_TRUE(done) << "stopped at step " << step << ": " << seen;
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 0);
}

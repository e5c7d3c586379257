// The road of a touch from the hosted panel to the screen manager: the
// injector writes packets into the panel's FIFO between passes of the main
// loop, which hands presses and releases to the screen manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/instmgr-loop.h"
#include "support/process.h"
#include "support/sandbox.h"
#include "support/touch-panel.h"

namespace {

class TouchRoad : public InstMgrLoop {
protected:
    // touch-inject on the panel's FIFO, run to its end; its options first.
    bool Inject(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {ToolPath("touch-inject")};
        auto steps = arguments.begin();
        while (steps != arguments.end() && steps->rfind("--", 0) == 0)
            argv.push_back(*steps++);
        argv.push_back(m_sandbox.Path("/dev/input/event0"));
        argv.insert(argv.end(), steps, arguments.end());
        const sFinishedRun run = RunToEnd(m_sandbox.Launch(argv), m_sandbox.Root() + "/inject.out");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.exitCode == 0;
    }
};

} // namespace

// Raw (ABS_X, ABS_Y) to screen points with the default calibration: screen
// x from ABS_Y, y from ABS_X, 15 bits of each, nothing clamped; a release
// has its press's point. After a press the loop flushes: a release in the
// same write is drained but kept, as one written after the press was
// taken arrives (a second release alone is one too).
TEST_F(TouchRoad, PressesAndReleasesReachTheScreenManagerAtTheirPoints)
{
    const std::vector<std::pair<int, std::vector<std::string>>> script = {
        {30, {"press", "3000", "1000"}},
        {40, {"release"}},
        {70, {"press", "1000", "3000"}},
        {80, {"release"}},
        {110, {"press", "100", "100"}},
        {120, {"release"}},
        {150, {"press", std::to_string(0x8000 | 3000), std::to_string(0x18000 | 1000)}},
        {160, {"release"}},
        {190, {"--together", "press", "1000", "3000", "release"}},
        {220, {"release"}},
    };
    m_onPass = [this, &script](int pass) {
        for (const auto& [at, steps] : script)
            if (at == pass)
                Inject(steps);
    };
    EXPECT_FALSE(RunPasses(240));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"),
              (tEntries{"Down 164,117", "Up 164,117", "Down 607,384", "Up 607,384", "Down -35,503", "Up -35,503",
                        "Down 164,117", "Up 164,117", "Down 607,384", "Up 607,384", "Up 607,384"}));
}

// In screen pixels the injector writes the raw values that the card's
// calibration maps to the points, here one other than the defaults; the
// corners and a point outside the screen included.
TEST_F(TouchRoad, ScreenPointsLandWhereTheyAreAimed)
{
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.touchrc"), kTappedCalibrationFile));
    const std::vector<std::pair<int, std::vector<std::string>>> script = {
        {30, {"--screen", "press", "450", "20"}}, {40, {"release"}},
        {70, {"--screen", "press", "0", "479"}},  {80, {"release"}},
        {110, {"--screen", "press", "799", "0"}}, {120, {"release"}},
        {150, {"--screen", "press", "-40", "500"}}, {160, {"release"}},
    };
    m_onPass = [this, &script](int pass) {
        for (const auto& [at, steps] : script)
            if (at == pass)
                Inject(steps);
    };
    EXPECT_FALSE(RunPasses(180));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{"Down 450,20", "Up 450,20", "Down 0,479", "Up 0,479",
                                                      "Down 799,0", "Up 799,0", "Down -40,500", "Up -40,500"}));
}

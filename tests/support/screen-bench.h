// Screens and dialogs drawn in the test's process, on the clock seam: no
// instrument and no program, so a case costs a few milliseconds. The board
// root and display of cScreenTest (the back buffer read with Pixel), the
// build's fonts linked before the first window is made, the English
// catalogue, a manual clock, and a recording bus (support/recording-bus.h)
// on which the test answers the queries the windows ask and reads the
// commands they run; an id nobody answers reads as not ok (an indicator
// off, an empty text).
//
//   cAppSettings screen(StyleAppArea());       // a stub screen, or the real one
//   m_bus.Answer(QRY_KLOCK, "YES");
//   screen.Draw(false);
//   EXPECT_EQ(DrawnBy([&] { screen.HandleEvent(12, 0); }, {{"lock", {380, 4, 52, 36}}}), ...);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/window-attributes.h"
#include "language/language.h"
#include "support/recording-bus.h"
#include "support/screen-test.h"
#include "utility/clock.h"

class cScreenBench : public cScreenTest {
public:
    // Named rectangles of the screen.
    using tRectangles = std::vector<std::pair<std::string, Geometry>>;

protected:
    explicit cScreenBench(std::vector<int> options = {}) : cScreenTest(std::move(options)) {}

    void SetUp() override;
    void TearDown() override;

    // What a step drew: the back buffer is filled with a colour no window
    // draws, the step runs, and the names of the rectangles it covered
    // whole are given in order, then "elsewhere" when it drew outside them
    // too. A redraw that looks the same as before still shows.
    static std::vector<std::string> DrawnBy(const std::function<void()>& step, const tRectangles& rectangles);
    // A copy of the back buffer.
    static std::vector<uint8_t> BackBuffer();

    cRecordingBus m_bus;
    std::unique_ptr<cManualClock> m_clock;
    std::unique_ptr<cLanguage> m_catalogue;
};

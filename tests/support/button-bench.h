// A test screen for buttons and grids: the display of cScreenTest, button
// commands and sounds recorded as events (support/button-events.h), and
// helpers to build grids and read their cells.
#pragma once

#include <memory>
#include <string>

#include "gui/gui-wincoll.h"
#include "support/button-events.h"
#include "support/screen-test.h"

class cButtonBench : public cScreenTest {
protected:
    static constexpr ColourSet kColours = {0xff08081a, 0xff383838, 0xff041428, 0xff383838, 0xff000000, 0, 0};
    static constexpr FrameStyle kFrame = {0, 0, 0, 0.0f, 0.0f, 0.0f};

    void SetUp() override;
    void TearDown() override;

    // A flat window block at the rectangle.
    static WindowAttributes At(int x, int y, int w, int h) { return {{x, y, w, h}, kColours, kFrame}; }
    // A text button numbered n, with its commands.
    static std::unique_ptr<cGTextButton> Button(int n, const WindowAttributes& attributes);
    // Square margins and gaps, default button flags.
    static ButtonCollectionLayout Layout(unsigned rows, unsigned columns, int margin, int gap, bool exclusive = false);
    // Every cell given its commands, numbered by its index.
    static void GiveCommands(cGButtonCollection& grid);
    // The cells' states in row-major order, "0" down, "1" up.
    static std::string States(cGButtonCollection& grid);
    // The centre of a cell.
    static Point Centre(cGButtonCollection& grid, unsigned row, unsigned column);

    std::unique_ptr<cButtonEvents> m_events;
};

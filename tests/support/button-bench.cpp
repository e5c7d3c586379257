/*
 * Pairs the test screen with an event recorder that lives for one test, and builds buttons and
 * grids whose commands end up in that recorder. Button() attaches the commands itself, while a
 * grid needs a call of GiveCommands() once it is built. States() and Centre() read a grid's cells.
 */
#include "support/button-bench.h"

void cButtonBench::SetUp()
{
    cScreenTest::SetUp();
    m_events = std::make_unique<cButtonEvents>();
}

void cButtonBench::TearDown()
{
    // The recorder goes before the screen, the reverse of SetUp.
    m_events.reset();
    cScreenTest::TearDown();
}

std::unique_ptr<cGTextButton> cButtonBench::Button(int n, const WindowAttributes& attributes)
{
    auto button = std::make_unique<cGTextButton>(attributes, DefaultTextStyle(), 0);
    cButtonEvents::GiveCommands(*button, n);
    return button;
}

ButtonCollectionLayout cButtonBench::Layout(unsigned rows, unsigned columns, int margin, int gap, bool exclusive)
{
    ButtonCollectionLayout layout;
    layout.rows = rows;
    layout.columns = columns;
    layout.colours = kColours;
    layout.frame = kFrame;
    layout.xMargin = layout.yMargin = margin;
    layout.xGap = layout.yGap = gap;
    layout.exclusive = exclusive;
    return layout;
}

void cButtonBench::GiveCommands(cGButtonCollection& grid)
{
    // In a grid of 3 columns the cell at row 1, column 2 gets number 1 * 3 + 2 = 5.
    for (unsigned r = 0; r < grid.GetRows(); ++r)
        for (unsigned c = 0; c < grid.GetColumns(); ++c)
            cButtonEvents::GiveCommands(*grid.GetButton(r, c), static_cast<int>(r * grid.GetColumns() + c));
}

std::string cButtonBench::States(cGButtonCollection& grid)
{
    std::string states;
    for (unsigned r = 0; r < grid.GetRows(); ++r)
        for (unsigned c = 0; c < grid.GetColumns(); ++c)
            states += std::to_string(grid.GetButtonState(r, c));
    return states;
}

Point cButtonBench::Centre(cGButtonCollection& grid, unsigned row, unsigned column)
{
    // Halves are whole numbers: x 10 and width 5 give 12.
    const Geometry& g = grid.GetButton(row, column)->GetGeometry();
    return {g.x + g.width / 2, g.y + g.height / 2};
}

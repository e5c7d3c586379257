// The slider: a selection grid (gui/gui-select-grid.h) lit like a level
// bar. Vertical (more rows than columns) it lights the cells from the
// selected one to the end; horizontal, from the start to the selected one;
// exclusive, the selected cell alone. The owner's value is a cell index. A
// touch or key selects a cell, whose button runs its command; the key 9
// steps to the next cell. Hidden cells are skipped but counted.
#pragma once

#include "gui/gui-select-grid.h"

class cGSlider : public cGSelectGrid {
public:
    cGSlider(const WindowAttributes& attributes, const ButtonCollectionLayout& layout);
    ~cGSlider() override;

    cGWindow* GetWindow() override;
    bool IsVertical() const { return GetRows() > GetColumns(); }

protected:
    bool IsLit(unsigned index, int value) const override;
    // The bar lit to the cell, the cell pressed when the selection changed.
    const cResponse* SelectCell(unsigned index) override;
    // The cells of the target row (vertical) or column (horizontal), and
    // unless exclusive those beyond it towards the bar's lit end, pressed;
    // the others released; clicks silenced.
    const cResponse* StepTo(GridCell target) override;

private:
    // The last index selected on this slider; at first none, so a first
    // touch on cell 0 runs its command too.
    static constexpr unsigned kNoSelection = ~0u;
    unsigned m_lastSelected = kNoSelection;
};

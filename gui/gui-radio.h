// Radio buttons: a selection grid (gui/gui-select-grid.h) with one button
// per value, cell k standing for the first value + k. Drawn, it shows the
// owner's value down and the others up; a touch or a letter key selects a
// cell (SelectIndex), the key 9 presses the next one (PressButton), and the
// cell's button runs its command.
#pragma once

#include "gui/gui-select-grid.h"

class cGRadioButtons : public cGSelectGrid {
public:
    cGRadioButtons(const WindowAttributes& attributes, const ButtonCollectionLayout& layout, int firstValue);
    ~cGRadioButtons() override;

    cGWindow* GetWindow() override;
    // The cell's button drawn in its own look. True.
    bool RedrawButton(unsigned row, unsigned column);
    int GetFirstValue() const { return m_firstValue; }

protected:
    bool IsLit(unsigned index, int value) const override;
    const cResponse* SelectCell(unsigned index) override;
    const cResponse* StepTo(GridCell cell) override;

private:
    int m_firstValue;
};

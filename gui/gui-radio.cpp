/*
 * Fills in the selection grid's hooks for radio buttons: a touched or keyed cell goes through
 * SelectIndex, a step through PressButton, and IsLit matches a cell to its value.
 */
#include "gui/gui-radio.h"

cGRadioButtons::cGRadioButtons(const WindowAttributes& attributes, const ButtonCollectionLayout& layout,
                               int firstValue)
    : cGSelectGrid(attributes, layout), m_firstValue(firstValue)
{
}

cGRadioButtons::~cGRadioButtons() = default;

cGWindow* cGRadioButtons::GetWindow() { return this; }

bool cGRadioButtons::RedrawButton(unsigned row, unsigned column)
{
    GetButton(row, column)->Draw(false);
    return true;
}

bool cGRadioButtons::IsLit(unsigned index, int value) const
{
    // Widened so the sum cannot wrap: first value -1 and index 3 give 2.
    return static_cast<long long>(m_firstValue) + index == value;
}

const cResponse* cGRadioButtons::SelectCell(unsigned index) { return SelectIndex(index); }

const cResponse* cGRadioButtons::StepTo(GridCell cell) { return PressButton(cell.row, cell.column); }

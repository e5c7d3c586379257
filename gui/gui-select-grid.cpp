/*
 * Turns input on a button grid into a selection. Presses are resolved to a child index or a next
 * cell and passed to the derived class, while releases go straight to the child. Draw takes the
 * button states from Selected, so the owner's value decides what shows down.
 */
#include "gui/gui-select-grid.h"

cGSelectGrid::cGSelectGrid(const WindowAttributes& attributes, const ButtonCollectionLayout& layout)
    : cGButtonCollection(attributes, layout)
{
}

cGSelectGrid::~cGSelectGrid() = default;

bool cGSelectGrid::HasId(int id) const { return id == kStepKey || cGButtonCollection::HasId(id); }

bool cGSelectGrid::Draw(bool pressed)
{
    if (IsHidden())
        return false;
    int value = 0;
    // When Selected gives no value, the buttons keep the states they had.
    if (Selected(value))
        for (unsigned i = 0; i < GetButtonCount(); ++i)
            ButtonAt(i)->SetState(IsLit(i, value) ? cGButton::kDown : cGButton::kUp);
    return cGButtonCollection::Draw(pressed);
}

const cResponse* cGSelectGrid::PressId(int id)
{
    if (id == kStepKey)
        return StepTo(NextCell(GetDownButton()));
    const int child = FirstChildWithId(id);
    return child < 0 ? &RESPONSE_FAIL : SelectCell(static_cast<unsigned>(child));
}

const cResponse* cGSelectGrid::PressAt(int x, int y)
{
    const int child = FirstChildAt(x, y);
    return child < 0 ? &RESPONSE_FAIL : SelectCell(static_cast<unsigned>(child));
}

const cResponse* cGSelectGrid::ReleaseId(int id)
{
    const int child = FirstChildWithId(id);
    return child < 0 ? &RESPONSE_FAIL : ChildAt(child)->ReleaseId(id);
}

const cResponse* cGSelectGrid::ReleaseAt(int x, int y)
{
    const int child = FirstChildAt(x, y);
    return child < 0 ? &RESPONSE_FAIL : ChildAt(child)->ReleaseAt(x, y);
}

GridCell cGSelectGrid::NextCell(GridCell cell) const
{
    if (GetColumns() >= 2 && cell.column < GetColumns() - 1)
        return {cell.row, cell.column + 1};
    // With 2 rows of 3, (0, 2) leads to (1, 0) and (1, 2) back to (0, 0); a single column steps
    // down row by row.
    return {cell.row + 1 >= GetRows() ? 0 : cell.row + 1, 0};
}

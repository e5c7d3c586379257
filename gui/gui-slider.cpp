/*
 * Drives a grid of icon buttons as a level bar. SelectCell answers one chosen cell: it presses
 * that cell when the choice is new and lights or darkens the rest by state and drawing alone.
 * StepTo works on whole rows or columns and runs the press or release of each cell that has to
 * change. Both skip hidden cells and return a pointer to m_response, so the next call overwrites
 * the answer.
 */
#include "gui/gui-slider.h"

cGSlider::cGSlider(const WindowAttributes& attributes, const ButtonCollectionLayout& layout)
    : cGSelectGrid(attributes, layout)
{
}

cGSlider::~cGSlider() = default;

cGWindow* cGSlider::GetWindow() { return this; }

bool cGSlider::IsLit(unsigned index, int value) const
{
    // Widened so that a negative value compares as negative: with -1 a horizontal bar lights
    // nothing, while an unsigned comparison would light every cell.
    const long long i = index;
    if (IsExclusive())
        return i == value;
    return IsVertical() ? i >= value : i <= value;
}

namespace {

void Light(cGIconButton* cell)
{
    cell->SetState(cGButton::kDown);
    cell->Draw(true);
}

void Darken(cGIconButton* cell)
{
    cell->SetState(cGButton::kUp);
    cell->Draw(false);
}

} // namespace

const cResponse* cGSlider::SelectCell(unsigned index)
{
    m_response = RESPONSE_FAIL;
    const bool changed = m_lastSelected != index;
    const bool exclusive = IsExclusive();
    const bool vertical = IsVertical();
    for (unsigned i = 0; i < GetButtonCount(); ++i) {
        cGIconButton* cell = ButtonAt(i);
        if (cell->IsHidden())
            continue;
        if (i == index) {
            if (changed) {
                m_lastSelected = index;
                // Put up first, since the bar may have lit this cell already; the press then
                // starts from the up state.
                cell->SetState(cGButton::kUp);
                m_response = *cell->PressAction();
            } else if (vertical && !cell->IsDown()) {
                Light(cell);
            }
        } else if (vertical && i > index && !exclusive) {
            if (!cell->IsDown())
                Light(cell);
        } else if (!vertical && i < index) {
            // Exclusive or not, a horizontal bar lights the cells before it.
            if (changed && !cell->IsDown())
                Light(cell);
        } else if (changed || exclusive) {
            Darken(cell);
        }
    }
    return &m_response;
}

const cResponse* cGSlider::StepTo(GridCell target)
{
    m_response = RESPONSE_FAIL;
    const unsigned columns = GetColumns();
    const bool exclusive = IsExclusive();
    const bool vertical = IsVertical();
    for (unsigned i = 0; i < GetButtonCount(); ++i) {
        cGIconButton* cell = ButtonAt(i);
        if (cell->IsHidden())
            continue;
        const unsigned row = i / columns;
        const unsigned column = i % columns;
        const bool lit = vertical ? row == target.row || (!exclusive && row > target.row)
                                  : column == target.column || (!exclusive && column < target.column);
        // Cells already in the wanted state are left alone, so moving a non-exclusive horizontal
        // bar from column 2 to 3 presses column 3 only.
        if (lit == cell->IsDown())
            continue;
        const auto action = [cell, lit] { return lit ? cell->PressAction() : cell->ReleaseAction(); };
        if (cell->GetClick())
            m_response = *cell->Silently(action);
        else
            action();
    }
    return &m_response;
}

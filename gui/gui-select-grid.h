// What radio groups (gui/gui-radio.h) and sliders (gui/gui-slider.h) share:
// a button grid that shows the owner's selected value whenever it is drawn
// (the select functor), selects a cell by touch or by a child's id, steps
// with the key 9 (tab), and hands releases to the cell hit without dropping
// the held button. Its own searches do not wait for the first draw.
#pragma once

#include "gui/gui-wincoll.h"

class cGSelectGrid : public cGButtonCollection {
public:
    // The console key (tab) that steps the selection.
    static constexpr int kStepKey = 9;

    cGSelectGrid(const WindowAttributes& attributes, const ButtonCollectionLayout& layout);
    ~cGSelectGrid() override;

    // The id 9, or any child's id.
    bool HasId(int id) const override;
    // Hidden: nothing, false. The cells' states from the select functor,
    // then drawn as a collection.
    bool Draw(bool pressed) override;
    // 9: the step to the cell after the first down one; another id: the
    // first child with it selected; none: RESPONSE_FAIL.
    const cResponse* PressId(int id) override;
    // The first child hit selected; none: RESPONSE_FAIL.
    const cResponse* PressAt(int x, int y) override;
    // The first child with the id / hit gets the release; none:
    // RESPONSE_FAIL. A held button stays held.
    const cResponse* ReleaseId(int id) override;
    const cResponse* ReleaseAt(int x, int y) override;

protected:
    // The cell of the index shows down for the owner's value.
    virtual bool IsLit(unsigned index, int value) const = 0;
    // A touch or id on the cell of the index (its place in the child list).
    virtual const cResponse* SelectCell(unsigned index) = 0;
    // The key 9, to the cell after the first down one.
    virtual const cResponse* StepTo(GridCell cell) = 0;

private:
    // Along the row, then the first cell of the next row; after the last
    // row the first.
    GridCell NextCell(GridCell cell) const;
};

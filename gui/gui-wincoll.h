// Window collections, the focus table and button grids.
//
// cGWinCollection holds child windows in the order they were added, draws
// them after itself and routes touches, console keys (as ids) and display
// events to them. It owns none of them. It stays deaf (as if it had no
// children) until its first Draw or Refresh.
//
// The focus table keeps the collection shown at each level 0 to 3; the
// screen manager shows application screens at level 2 and dialogs at
// level 3 and offers every input to level 2 first, then to level 3.
//
// cGButtonCollection builds and owns a grid of icon buttons from one
// layout, ids 'A', 'B', ... in row-major order, and offers per-cell
// operations; radio groups and sliders (gui/gui-select-grid.h) derive from
// it and ask its select functor for the selected value.
//
// The fatal errors (focus level, grid size, cell out of range) print to
// standard output and end the program with status -1.
#pragma once

#include <memory>
#include <vector>

#include "gui/gui-button.h"
#include "gui/window.h"

// The toolkit's fatal errors: the message on standard output, then the
// program ends with status -1.
[[noreturn]] void EndProgramWith(const char* format, ...) __attribute__((format(printf, 1, 2)));

class cGWinCollection : public cGWindow {
public:
    static constexpr int kFocusLevels = 4;

    // An empty, deaf collection; the current focus level becomes 1.
    explicit cGWinCollection(const WindowAttributes& attributes);
    // The children stay alive; a level it holds the focus of has none.
    ~cGWinCollection() override;
    cGWinCollection(const cGWinCollection&) = delete;
    cGWinCollection& operator=(const cGWinCollection&) = delete;

    cGWindow* GetWindow() override;
    // Itself, then every child by the same offset.
    bool MoveTo(int x, int y) override;
    bool MoveBy(int dx, int dy) override;
    // Itself only.
    bool Resize(int width, int height) override;
    // Any child's; false while deaf. Its own rectangle is not looked at.
    bool HitTest(int x, int y) const override;
    bool HasId(int id) const override;
    // Its own window, then every child with the same look; the collection
    // hears from then on. True.
    bool Draw(bool pressed) override;
    // The first child with the id: its result; none: RESPONSE_FAIL.
    const cResponse* PressId(int id) override;
    // Each hit child in order until one answers ok (then RESPONSE_OK); when
    // none does: ok when the point lies in the collection's own rectangle,
    // edges included.
    const cResponse* PressAt(int x, int y) override;
    // The first child with the id: its result; none: the held button is
    // dropped and RESPONSE_FAIL.
    const cResponse* ReleaseId(int id) override;
    // The first child hit: the held button dropped, then its result; none:
    // RESPONSE_FAIL, a held button stays held.
    const cResponse* ReleaseAt(int x, int y) override;

    // Appends the window and gives it the id; a window may be added twice.
    // False only for no window.
    virtual bool Add(cGWindow* window, int id);
    virtual bool Contains(const cGWindow* window) const;
    // Draws the children only; the collection hears from then on. True.
    virtual bool Refresh(bool pressed);
    // The display-event entry of screens and dialogs; false here.
    virtual bool HandleEvent(int code, int param);
    // Unlinks the first entry of the window; true also when it was none.
    virtual bool Remove(cGWindow* window);
    // Forgets every child. True.
    bool RemoveAll();
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // The child at the index of the list (0 first); null outside the list.
    cGWindow* GetChild(int index) const
    {
        return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)] : nullptr;
    }

    // Focus. GetFocus: the collection of the level (null: none); a level
    // above 3 ends the program. SetFocus: a new level first sets a held
    // button up; levels 1 to 3 then become the current level with the
    // collection focused there. True.
    static cGWinCollection* GetFocus(int level);
    static bool SetFocus(cGWinCollection* collection, int level);
    static bool IsFocused(const cGWinCollection* collection);
    static int GetCurrentLevel();

protected:
    // The children in order, deaf or not.
    const std::vector<cGWindow*>& Children() const { return m_children; }
    // The index of the first child with the id / hit at the point, or -1;
    // the deaf flag is not looked at.
    int FirstChildWithId(int id) const;
    int FirstChildAt(int x, int y) const;
    cGWindow* ChildAt(int index) const { return m_children[static_cast<size_t>(index)]; }
    bool IsDeaf() const { return m_deaf; }

    // The record derived collections return from their selections.
    cResponse m_response;

private:
    std::vector<cGWindow*> m_children;
    bool m_deaf = true;
};

struct ButtonCollectionLayout {
    unsigned rows = 1;
    unsigned columns = 1;
    ColourSet colours;
    FrameStyle frame;
    int xMargin = 0;
    int yMargin = 0;
    int xGap = 0;
    int yGap = 0;
    ButtonFlags flags;
    bool exclusive = false;  // at most one button down
};

// A cell of a grid.
struct GridCell {
    unsigned row = 0;
    unsigned column = 0;
};

class cGButtonCollection : public cGWinCollection {
public:
    // The owner's selected value, asked for when radio groups and sliders draw.
    class cSelectFunctor {
    public:
        virtual ~cSelectFunctor() = default;
        virtual int Select() = 0;
    };
    template <class T>
    class tcSelectFunctor : public virtual cSelectFunctor {
    public:
        tcSelectFunctor(T* owner, int (T::*member)()) : m_owner(owner), m_member(member) {}
        int Select() override { return (m_owner->*m_member)(); }

    private:
        T* m_owner;
        int (T::*m_member)();
    };

    // 0 to 128 rows (0: one) and 1 to 32 columns, else the program ends.
    // The button size follows from the clamped size, the margins and the
    // gaps; the collection shrinks to the exact grid.
    cGButtonCollection(const WindowAttributes& attributes, const ButtonCollectionLayout& layout);
    ~cGButtonCollection() override;

    cGWindow* GetWindow() override;

    // The button of the cell; a cell outside the grid ends the program.
    cGIconButton* GetButton(unsigned row, unsigned column);
    // The first cell whose button is down, in row-major order; (0, 0) when none.
    GridCell GetDownButton() const;
    unsigned GetRows() const { return m_layout.rows; }
    unsigned GetColumns() const { return m_layout.columns; }
    Point GetButtonSize() const { return {m_buttonWidth, m_buttonHeight}; }
    bool IsExclusive() const { return m_layout.exclusive; }
    unsigned GetButtonCount() const { return static_cast<unsigned>(m_buttons.size()); }

    // Selections; each returns the collection's response record, failed for
    // a cell outside the grid or a disabled button.
    // The keyboard step: an exclusive grid's other down buttons released,
    // the cell pressed (routing) when up; clicks silenced.
    const cResponse* PressButton(unsigned row, unsigned column);
    // Without commands: the cell set down (state only) when up. Other down
    // buttons of an exclusive grid: set up by state when they click, through
    // their release action when they do not.
    const cResponse* SelectButton(unsigned row, unsigned column);
    // The touch and key selection of radio groups: exclusive, the other down
    // buttons released silently and the cell pressed when up; otherwise a bar
    // lit up to the index, its cell pressed. A bar selection of the index last
    // selected on this grid does nothing.
    const cResponse* SelectIndex(unsigned index);

    // Per-cell operations: true (accessors give the value).
    bool ShowButton(unsigned row, unsigned column);
    bool HideButton(unsigned row, unsigned column);
    bool EnableButton(unsigned row, unsigned column);
    bool DisableButton(unsigned row, unsigned column);
    bool DrawButton(unsigned row, unsigned column);
    bool SetButtonId(unsigned row, unsigned column, int id);
    int GetButtonState(unsigned row, unsigned column);
    bool SetButtonState(unsigned row, unsigned column, int state);
    // Every cell up (nothing drawn).
    void ReleaseAll();
    bool SetButtonColours(unsigned row, unsigned column, const ColourSet& colours);
    bool SetButtonTextTransparent(unsigned row, unsigned column, bool transparent);
    bool SetButtonTextStyle(unsigned row, unsigned column, const TextStyle& style);
    bool SetButtonTextStyleOfSlot(unsigned row, unsigned column, const TextStyle& style, int slot);
    bool SetButtonText(unsigned row, unsigned column, TextId id, TextId alternateId);
    // The pressed icon kNoIcon shows the icon in both looks.
    bool SetButtonIcon(unsigned row, unsigned column, IconId icon, IconId pressedIcon);
    bool SetButtonFlags(unsigned row, unsigned column, const ButtonFlags& flags);
    bool SetButtonPressCommand(unsigned row, unsigned column, int id, const cMessage& message, int state);
    bool SetButtonReleaseCommand(unsigned row, unsigned column, int id, const cMessage& message, int state);

    // Replaces the select functor (SetSelectFunctor below). True.
    bool SetSelectFunctor(std::unique_ptr<cSelectFunctor> functor);

protected:
    cGIconButton* ButtonAt(unsigned index) const { return m_buttons[index].get(); }
    // The owner's value; false without a select functor.
    bool Selected(int& value) const;

    ButtonCollectionLayout m_layout;

private:
    bool IsCell(unsigned row, unsigned column) const { return row < m_layout.rows && column < m_layout.columns; }
    // Exclusive grids: every other down button through its release action,
    // clicks silenced.
    void ReleaseOthersSilently(unsigned index);

    std::vector<std::unique_ptr<cGIconButton>> m_buttons;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    std::unique_ptr<cSelectFunctor> m_selectFunctor;
    unsigned m_lastSelected = 0;
};

// The owner's member as the grid's select functor (the old one deleted). True.
template <class T>
bool SetSelectFunctor(cGButtonCollection* collection, T* owner, int (T::*member)())
{
    return collection->SetSelectFunctor(std::make_unique<cGButtonCollection::tcSelectFunctor<T>>(owner, member));
}

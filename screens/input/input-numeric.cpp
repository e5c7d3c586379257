#include "screens/input/input-numeric.h"

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"

namespace {

constexpr IconId kIconTitle = 42;  // a 2 x 3 grid of squares
// Every opener sets a title of its own; this id has no text, so the
// catalogue's fallback shows until then.
constexpr TextId kTextTitle = 420;

} // namespace

cInputNumeric::cInputNumeric(const WindowAttributes& attributes)
    : cInputBase(attributes), m_keypad(StyleMenuGrid())
{
    SetTitleIcon(kIconTitle);
    SetTitle(kTextTitle);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);
    Add(&m_keypad, 0);
}

cInputNumeric::~cInputNumeric() { cCommand::Forget(this); }

void cInputNumeric::Reset()
{
    ReleaseButtons();
    m_keypad.Reset();
}

void cInputNumeric::ClearEntry()
{
    ReleaseButtons();
    m_keypad.ClearEntry();
}

bool cInputNumeric::SetCommands(int change, int ok, int cancel, int spare, const cMessage& msg)
{
    const bool set = m_keypad.SetCommands(change, ok, cancel, spare, msg);
    if (set)
        ClearEntry();
    return set;
}

bool cInputNumeric::HandleEvent(int code, int param)
{
    m_keypad.HandleEvent(code, param);
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    case DCODE_PAGE:
        Refresh(false);
        break;
    default:
        break;
    }
    return true;
}

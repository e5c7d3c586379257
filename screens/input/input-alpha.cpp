/*
 * Runs an on-screen keyboard on which the user types a text, and passes the result to a command
 * chosen by the opener. The constructor fills four rows of character keys and five command keys
 * from tables, and their presses come back as commands to OnKey, OnOk, OnBack, OnClear and
 * OnCancel. An opener calls SetReturnCommands first, because it empties the text and the
 * extension, then the other setters, then Open. The handlers share m_text and m_state, and
 * GetEntryText turns m_text into what the entry line shows. When the opener's command refuses the
 * text, the entry turns amber until a later key ends that state.
 */
#include "screens/input/input-alpha.h"

#include "command/command.h"
#include "gui/framebuffer.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

// Title, picture and extension are static, so every keyboard object shares them: a value set
// through one object is what the next Open uses, whichever object that is.
TextId cInputAlpha::s_title = 0;
// No picture until an opener sets one: picture 0 is the information
// screen's banner, which would spill out of the title bar over the entry line.
IconId cInputAlpha::s_icon = kNoIcon;
std::string cInputAlpha::s_extension;

// Resets the shared values only. A title bar already filled by Open keeps its text and picture
// until something sets them again.
void cInputAlpha::ResetShared()
{
    s_title = 0;
    s_icon = kNoIcon;
    s_extension.clear();
}

namespace {

// The character keys, row by row, left to right: text style, label text id
// and the character typed. The second row's last place has neither label
// nor character; the first type shows it, as a key that types nothing.
struct sAlphaKey {
    TextStyle style;
    TextId label;
    char character;
};
constexpr int kMostKeys = 11;
// A row with fewer than kMostKeys entries leaves the rest of its array zeroed, so loops must stop
// at count. The last row, for example, uses 7 of its 11 places.
struct sAlphaRow {
    int count;
    sAlphaKey keys[kMostKeys];
};
constexpr TextStyle kKeyStyle = TextStyleFont19Centre();
const sAlphaRow kAlphaKeyRows[cInputAlpha::kRows] = {
    {11,
     {{kKeyStyle, 387, '1'}, {kKeyStyle, 388, '2'}, {kKeyStyle, 389, '3'}, {kKeyStyle, 390, '4'},
      {kKeyStyle, 391, '5'}, {kKeyStyle, 392, '6'}, {kKeyStyle, 393, '7'}, {kKeyStyle, 394, '8'},
      {kKeyStyle, 395, '9'}, {kKeyStyle, 386, '0'}, {kKeyStyle, 408, '_'}}},
    {11,
     {{kKeyStyle, 376, 'Q'}, {kKeyStyle, 382, 'W'}, {kKeyStyle, 364, 'E'}, {kKeyStyle, 377, 'R'},
      {kKeyStyle, 379, 'T'}, {kKeyStyle, 384, 'Y'}, {kKeyStyle, 380, 'U'}, {kKeyStyle, 368, 'I'},
      {kKeyStyle, 374, 'O'}, {kKeyStyle, 375, 'P'}, {TextStyle{}, 0, 0}}},
    {10,
     {{kKeyStyle, 360, 'A'}, {kKeyStyle, 378, 'S'}, {kKeyStyle, 363, 'D'}, {kKeyStyle, 365, 'F'},
      {kKeyStyle, 366, 'G'}, {kKeyStyle, 367, 'H'}, {kKeyStyle, 369, 'J'}, {kKeyStyle, 370, 'K'},
      {kKeyStyle, 371, 'L'}, {kKeyStyle, 400, '-'}}},
    {7,
     {{kKeyStyle, 385, 'Z'}, {kKeyStyle, 383, 'X'}, {kKeyStyle, 362, 'C'}, {kKeyStyle, 381, 'V'},
      {kKeyStyle, 361, 'B'}, {kKeyStyle, 373, 'N'}, {kKeyStyle, 372, 'M'}}},
};
// The place the first type shows and the file-name type hides.
constexpr unsigned kSpareRow = 1;
// Column 10 is the eleventh place, which exists only because the second row's count is 11.
// Shortening that row would leave SetType asking for a button outside the grid.
constexpr unsigned kSpareColumn = 10;

// The layout in percent of the screen: the entry line below the title, a
// key row every 10.21 + 0.75 from 2 below the entry line, the space bar in
// the next row's place, OK, Back and Clear 4 below it, Cancel in the bottom
// bar.
constexpr float kEntryTopPct = 12.0f;
constexpr float kEntryWidthPct = 80.0f;
constexpr float kRowHeightPct = 10.21f;
constexpr float kRowStepPct = kRowHeightPct + 0.75f;
constexpr float kFirstRowPct = kEntryTopPct + KeyboardInsetPct() + 2.0f;
// Four rows at a step of 10.96 put the space bar 43.84 below the first key row. The command row
// follows 10 + 4 further down, so a change to the row height moves both.
constexpr float kSpaceRowPct = kFirstRowPct + cInputAlpha::kRows * kRowStepPct;
constexpr float kKeyHeightPct = 10.0f;
constexpr float kCommandRowPct = kSpaceRowPct + kKeyHeightPct + 4.0f;
constexpr float kCancelTopPct = FullExtentPct() - BarHeightPct() - 0.1f;

constexpr WindowAttributes kEntryLine = {
    ScreenPercentToGeometry(0.0f, kEntryTopPct, kEntryWidthPct, KeyboardInsetPct()), ColoursKey(),
    FrameStyleRoundClear2()};

struct sRowPlace {
    float xPct;
    float widthPct;
};
// Each row starts 4 further right than the one above, which gives the staggered look. The widths
// follow the key counts at 8 percent a key: 88 / 11, 80 / 10 and 56 / 7. A row that gains or loses
// a key needs its width changed to match.
constexpr sRowPlace kRowPlaces[cInputAlpha::kRows] = {{1.0f, 88.0f}, {5.0f, 88.0f}, {9.0f, 80.0f}, {13.0f, 56.0f}};

constexpr WindowAttributes RowAttributes(int row)
{
    return {ScreenPercentToGeometry(kRowPlaces[row].xPct, kFirstRowPct + static_cast<float>(row) * kRowStepPct,
                                    kRowPlaces[row].widthPct, kRowHeightPct),
            ColoursDefault(), FrameStyleNone()};
}

// A character key goes down only while it is held.
constexpr ButtonFlags kHoldFlags = {true, false, false, false, false};
constexpr ButtonFlags kLockoutFlags = {false, false, false, false, true};

ButtonCollectionLayout RowLayout(int row)
{
    ButtonCollectionLayout layout;
    layout.rows = 1;
    layout.columns = static_cast<unsigned>(kAlphaKeyRows[row].count);
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 2;
    layout.yMargin = 1;
    layout.xGap = 6;
    layout.yGap = 6;
    layout.flags = kHoldFlags;
    layout.exclusive = true;
    return layout;
}

// The command keys: window id (console key), picture (shown pressed too),
// command, flags and place.
struct sCommandKey {
    int id;
    IconId icon;
    int command;
    ButtonFlags flags;
    float xPct, yPct, widthPct, heightPct;
};
constexpr sCommandKey kCommandKeys[cInputAlpha::ALPHA_KEY_COUNT] = {
    {' ', kNoIcon, CMD_GUI_ALPHA_KEY_EDIT, kHoldFlags, 30.0f, kSpaceRowPct, 39.0f, kKeyHeightPct},
    {'\n', 10, CMD_GUI_ALPHA_KEY_OK, kLockoutFlags, 33.0f, kCommandRowPct, 11.0f, kKeyHeightPct},        // a tick
    {'\x7f', 9, CMD_GUI_ALPHA_KEY_BACK, kHoldFlags, 44.75f, kCommandRowPct, 11.0f, kKeyHeightPct},      // an arrow
    {'x', 87, CMD_GUI_ALPHA_KEY_X, kHoldFlags, 56.5f, kCommandRowPct, 11.0f, kKeyHeightPct},            // a cross
    {'`', 3, CMD_GUI_ALPHA_KEY_CANCEL, kLockoutFlags, 0.0f, kCancelTopPct, 16.6f, BarHeightPct()},      // a triangle
};

constexpr WindowAttributes KeyAttributes(int key)
{
    return {ScreenPercentToGeometry(kCommandKeys[key].xPct, kCommandKeys[key].yPct, kCommandKeys[key].widthPct,
                                    kCommandKeys[key].heightPct),
            ColoursButton(), FrameStyleRoundBlack()};
}

// The side column's title while the keyboard is open: a one-pixel white
// picture and no text.
constexpr IconId kIconSideTitle = 96;

} // namespace

cInputAlpha::cInputAlpha(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_titleBar(StyleTitleBar(), kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_entry(kEntryLine, TextStyleFont3Right(), 0),
      m_rows{{RowAttributes(0), RowLayout(0)},
             {RowAttributes(1), RowLayout(1)},
             {RowAttributes(2), RowLayout(2)},
             {RowAttributes(3), RowLayout(3)}},
      m_keys{{KeyAttributes(ALPHA_KEY_SPACE), kNoIcon, kNoIcon, DefaultTextStyle()},
             {KeyAttributes(ALPHA_KEY_OK), kNoIcon, kNoIcon, DefaultTextStyle()},
             {KeyAttributes(ALPHA_KEY_BACK), kNoIcon, kNoIcon, DefaultTextStyle()},
             {KeyAttributes(ALPHA_KEY_CLEAR), kNoIcon, kNoIcon, DefaultTextStyle()},
             {KeyAttributes(ALPHA_KEY_CANCEL), kNoIcon, kNoIcon, DefaultTextStyle()}}
{
    // The side column keeps only a blank title bar.
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(false);
    ShowTitle(false);
    // Done before any key is set up; the destructor's Forget is the counterpart that takes this
    // object out of the command table again.
    RegisterCommands();

    cMessage message;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kAlphaKeyRows[row].count; ++column) {
            const sAlphaKey& key = kAlphaKeyRows[row].keys[column];
            cGButtonCollection& keys = m_rows[row];
            const unsigned c = static_cast<unsigned>(column);
            keys.SetButtonTextStyle(0, c, key.style);
            // The spare place has label 0 and so starts hidden. SetType shows it for the plain
            // type.
            if (key.label != 0 && key.label != 1) {
                keys.SetButtonText(0, c, key.label, 0);
            } else {
                keys.HideButton(0, c);
            }
            keys.SetButtonId(0, c, static_cast<unsigned char>(key.character));
            // A character of 0 must become an empty string. std::string(1, 0) would hold one NUL
            // byte, and OnKey would append it to the text.
            message.SetParam(key.character == 0 ? std::string() : std::string(1, key.character));
            keys.SetButtonPressCommand(0, c, CMD_GUI_ALPHA_KEY_EDIT, message, cGButton::kDown);
            keys.SetButtonTextTransparent(0, c, true);
        }

    // All five command keys start with a blank as their parameter, but only the space bar needs
    // it: its command is the same one the character keys send, so OnKey appends the blank. Open
    // later replaces the OK key's message.
    message.SetParam(" ");
    for (int k = 0; k < ALPHA_KEY_COUNT; ++k) {
        m_keys[k].SetFlags(kCommandKeys[k].flags);
        m_keys[k].SetIcon(kCommandKeys[k].icon, kCommandKeys[k].icon);
        m_keys[k].SetPressCommand(kCommandKeys[k].command, message, cGButton::kDown);
    }

    Add(&m_titleBar, 0);
    Add(&m_entry, 0);
    for (cGButtonCollection& row : m_rows)
        Add(&row, 0);
    for (int k = 0; k < ALPHA_KEY_COUNT; ++k)
        Add(&m_keys[k], kCommandKeys[k].id);

    m_titleBar.SetIcon(kNoIcon, kNoIcon);
    m_titleBar.SetTextStyle(TextStyleFont3Left(), 0);
    m_titleBar.SetTextOffset(0, 0, 0);
    m_titleBar.SetText(0);
    m_text.clear();
    // This clears the shared extension, so building a keyboard also drops an extension set earlier
    // through another object.
    s_extension.clear();
}

cInputAlpha::~cInputAlpha() { cCommand::Forget(this); }

void cInputAlpha::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_GUI_ALPHA_KEY_EDIT, &cInputAlpha::OnKey);
    RegisterOnEveryChannel(this, CMD_GUI_ALPHA_KEY_OK, &cInputAlpha::OnOk);
    RegisterOnEveryChannel(this, CMD_GUI_ALPHA_KEY_BACK, &cInputAlpha::OnBack);
    RegisterOnEveryChannel(this, CMD_GUI_ALPHA_KEY_X, &cInputAlpha::OnClear);
    RegisterOnEveryChannel(this, CMD_GUI_ALPHA_KEY_CANCEL, &cInputAlpha::OnCancel);
}

// ---- Set-up -------------------------------------------------------------------

bool cInputAlpha::SetTitle(TextId id)
{
    s_title = id;
    m_titleBar.SetText(id);
    m_titleBar.RedrawText(false);
    return true;
}

bool cInputAlpha::SetIcon(IconId icon)
{
    s_icon = icon;
    ShowTitleIcon();
    return true;
}

void cInputAlpha::ShowTitleIcon()
{
    // As in every title bar, the text starts after the picture.
    m_titleBar.SetIcon(s_icon, kNoIcon);
    m_titleBar.SetTextOffset(s_icon == kNoIcon ? 0 : kTitleTextOffset, 0, 0);
}

// Starts a new entry: the text and extension of the previous one are dropped here, so SetText and
// SetExtension take effect only when called afterwards. The title, picture, type and length limit
// stay as they were.
bool cInputAlpha::SetReturnCommands(int okCommand, int cancelCommand, const cMessage&)
{
    RegisterCommands();
    m_text.clear();
    s_extension.clear();
    m_okCommand = okCommand;
    m_cancelCommand = cancelCommand;
    return true;
}

// A limit above kMaxLength is rejected and the old one stays. OnKey compares the limit with the
// whole text, extension included: with a limit of 12 and the extension ".csv", 8 characters can be
// typed.
bool cInputAlpha::SetMaxLength(unsigned n)
{
    if (n > kMaxLength)
        return false;
    m_maxLength = n;
    return true;
}

// The file-name type hides the space bar and the spare place, and the plain type shows both. Any
// other type is stored and leaves these two keys as they are.
bool cInputAlpha::SetType(int type)
{
    m_type = type;
    if (type != TYPE_PLAIN && type != TYPE_FILE_NAME)
        return true;
    const bool show = type == TYPE_PLAIN;
    for (cGWindow* window : {static_cast<cGWindow*>(&m_keys[ALPHA_KEY_SPACE]),
                             static_cast<cGWindow*>(m_rows[kSpareRow].GetButton(0, kSpareColumn))}) {
        if (show)
            window->Show();
        else
            window->Hide();
    }
    return true;
}

bool cInputAlpha::SetExtension(const std::string& extension)
{
    s_extension = extension;
    return true;
}

bool cInputAlpha::SetText(const char* text)
{
    m_text = cMString(text).ToBytes();
    return true;
}

bool cInputAlpha::Open(const cMessage& message)
{
    HideMenuButton();
    cInputBase::Open(message);
    // The OK key carries the opener's message, so OnOk can hand it back with only the parameter
    // replaced by the typed text.
    m_keys[ALPHA_KEY_OK].SetPressCommand(CMD_GUI_ALPHA_KEY_OK, message, cGButton::kDown);
    m_keys[ALPHA_KEY_OK].SetState(cGButton::kUp);
    m_keys[ALPHA_KEY_CANCEL].SetState(cGButton::kUp);
    SetTitleIcon(kIconSideTitle);
    // The base's method is named explicitly, because this class's own SetTitle would overwrite
    // s_title with 0 just before it is shown below.
    cInputBase::SetTitle(0);
    ShowTitleIcon();
    m_titleBar.SetText(s_title);
    m_titleBar.RedrawText(false);
    AttachTextFunctor(m_entry, this, &cInputAlpha::GetEntryText, 0u);
    // A file name always opens with its extension: "LOG" with ".csv" becomes "LOG.csv", while
    // "LOG.csv" stays as it is.
    if (IsFileName() && !HasExtension())
        m_text += s_extension;
    m_state = ENTRY_EDITING;
    m_entry.RedrawText(false);
    m_entry.Draw(false);
    return true;
}

bool cInputAlpha::HandleEvent(int code, int)
{
    if (code == DCODE_REDRAW || code == DCODE_LANGUAGE)
        Draw(false);
    return true;
}

// ---- The keys -----------------------------------------------------------------

bool cInputAlpha::HasExtension() const
{
    return m_text.size() >= s_extension.size() && m_text.find(s_extension) != std::string::npos;
}

// Returns the entry line to its normal colours after a refusal or after Clear. The state is tested
// before it is changed, since only a refusal can have replaced the title.
void cInputAlpha::ResumeEditing()
{
    if (m_state == ENTRY_REFUSED)
        ShowTitleText(s_title);
    m_entry.SetColours(ColoursKey());
    m_state = ENTRY_EDITING;
    m_entry.Draw(false);
}

void cInputAlpha::ShowTitleText(TextId id)
{
    m_titleBar.SetText(id);
    m_titleBar.Draw(false);
}

const cResponse* cInputAlpha::OnKey(cMessage& message)
{
    // The refused text goes before the length test; otherwise a refused text at full length could
    // not be replaced by typing.
    if (m_state == ENTRY_REFUSED)
        m_text.clear();
    m_response.Clear();
    if (m_text.size() >= m_maxLength)
        return &m_response;

    const std::string& character = message.GetParam();
    if (IsFileName() && HasExtension()) {
        // The character goes in front of the extension: for "AB.csv" and 'C' the text is cut to
        // "AB", then "C.csv" is added.
        m_text.resize(m_text.size() - s_extension.size());
        m_text += character + s_extension;
    } else if (IsFileName()) {
        // Reached when the extension is gone, as after a refused text was cleared above; the new
        // character brings it back.
        m_text += character + s_extension;
    } else {
        m_text += character;
    }
    if (m_state == ENTRY_EDITING)
        m_entry.RedrawText(false);
    else
        ResumeEditing();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cInputAlpha::OnOk(cMessage& message)
{
    m_response.Clear();
    m_response.SetOk(true);
    cMessage handedOver = message;
    handedOver.SetParam(m_text);
    // Drawing done so far is put on the display before the opener's command runs, which may take a
    // while or change the screen.
    FlushScreen();
    // Command 0 runs nothing and counts as accepted.
    const cResponse answer = *cCommand::Instance()->Execute(m_okCommand, handedOver);
    // On acceptance the text and state are left alone; what happens to the keyboard next is up to
    // the command that ran.
    if (answer.IsOk()) {
        m_keys[ALPHA_KEY_OK].SetState(cGButton::kUp);
    } else {
        m_entry.SetColours(ColoursAmberText());
        m_state = ENTRY_REFUSED;
        m_entry.Draw(false);
        // The opener's number says why, when it names a text.
        const int why = answer.GetNumber();
        // A number outside the text range leaves the title standing. A reason shown here is
        // replaced by s_title once typing, Back or Clear ends the refusal.
        if (why > 0 && why <= cLanguage::LastTextId())
            ShowTitleText(static_cast<TextId>(why));
        m_response.SetOk(false);
    }
    return &m_response;
}

const cResponse* cInputAlpha::OnBack(cMessage&)
{
    m_response.Clear();
    m_response.SetOk(true);
    // Leaving early protects pop_back, which is undefined on an empty string.
    if (m_text.empty())
        return &m_response;

    if (IsFileName() && HasExtension()) {
        // With only the extension left there is nothing to delete, and the unsigned subtraction
        // below would wrap round and double the extension. For "AB.csv" it keeps 6 - 4 - 1 = 1
        // character, giving "A.csv".
        if (m_text.size() > s_extension.size())
            m_text = m_text.substr(0, m_text.size() - s_extension.size() - 1) + s_extension;
    } else {
        m_text.pop_back();
    }
    if (m_state == ENTRY_REFUSED)
        ResumeEditing();
    else
        m_entry.RedrawText(false);
    return &m_response;
}

const cResponse* cInputAlpha::OnClear(cMessage&)
{
    if (m_state == ENTRY_REFUSED)
        ShowTitleText(s_title);
    // The empty state makes the next character go through ResumeEditing, which restores the
    // colours, instead of a plain text redraw.
    m_state = ENTRY_EMPTY;
    m_text.clear();
    if (IsFileName() && !HasExtension()) {
        // Clearing a file name leaves its extension, so the next character is again placed in
        // front of it.
        m_text = s_extension;
        m_entry.RedrawText(false);
    }
    m_entry.Draw(false);
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// The text is dropped before the cancel command runs, and that command's result becomes the answer
// to the key press.
const cResponse* cInputAlpha::OnCancel(cMessage& message)
{
    m_state = ENTRY_EMPTY;
    m_text.clear();
    FlushScreen();
    const cMessage cancelKey = message;
    const bool ok = cCommand::Instance()->Execute(m_cancelCommand, cancelKey)->IsOk();
    m_response = cResponse(ok);
    return &m_response;
}

const cMString* cInputAlpha::GetEntryText(bool, unsigned)
{
    // Static, because the caller receives a pointer that must outlive this call. The next call
    // from any keyboard object overwrites it.
    static cMString text;
    text = cMString(m_text);
    return &text;
}

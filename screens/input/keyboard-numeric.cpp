/*
 * Runs a keypad that edits one text and passes it to commands chosen by its owner. The entry type
 * selects a set of feature flags, which decide the fields shown, the keys hidden and the
 * characters accepted. Each key press comes back as a command whose handler changes m_text and
 * m_state, redraws the entry and reports to the owner; OK sends the finished value and turns the
 * owner's answer into an accepted or refused entry. SetCommands supplies the message these reports
 * are built on, while Reset drops the commands and limits again.
 */
#include "screens/input/keyboard-numeric.h"

#include <iterator>

#include "command/command.h"
#include "gui/framebuffer.h"
#include "language/language.h"
#include "modules/touchscreen.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/log.h"
#include "utility/units.h"

namespace {

// The side grid the keypad fills: the entry field and the range line, 8 %
// high with 0.2 % between them, then the key grid 0.5 % lower, five rows of
// 12 %; the extra key in the grid's right third, 0.75 % below it, one row
// less 1 % high.
constexpr float kFieldHeightPct = 8.0f;
constexpr float kRangeTopPct = SideGridTopPct() + kFieldHeightPct + 0.2f;
// Each top is derived from the one above, so the key grid starts 8 + 0.2 + 8 + 0.5 = 16.7 % below
// the side grid's top, and a new field height moves everything under it. The space is the same for
// types that have no range line.
constexpr float kGridTopPct = kRangeTopPct + kFieldHeightPct + 0.5f;
constexpr float kGridHeightPct = cKeyboardNumeric::kRows * KeypadRowHeightPct();
constexpr float kThirdPct = SideGridWidthPct() / 3.0f;

constexpr WindowAttributes kEntryField = {
    ScreenPercentToGeometry(SideGridLeftPct(), SideGridTopPct(), SideGridWidthPct(), kFieldHeightPct), ColoursKey(),
    FrameStyleRoundClear2()};
constexpr WindowAttributes kRangeLine = {
    ScreenPercentToGeometry(SideGridLeftPct(), kRangeTopPct, SideGridWidthPct(), kFieldHeightPct),
    ColoursKeypadPanel(), FrameStyleRoundClear2()};
constexpr WindowAttributes kKeyGrid = {
    ScreenPercentToGeometry(SideGridLeftPct(), kGridTopPct, SideGridWidthPct(), kGridHeightPct), ColoursDefault(),
    FrameStyleNone()};
constexpr WindowAttributes kExtraKey = {
    ScreenPercentToGeometry(SideGridLeftPct() + 2.0f * kThirdPct, kGridTopPct + kGridHeightPct + 0.75f, kThirdPct,
                            KeypadRowHeightPct() - 1.0f),
    ColoursClear(), FrameStyleRoundBlack()};

ButtonCollectionLayout KeyGridLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = cKeyboardNumeric::kRows;
    layout.columns = cKeyboardNumeric::kColumns;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 1;
    layout.yMargin = 1;
    layout.xGap = 6;
    layout.yGap = 6;
    layout.exclusive = true;
    return layout;
}

constexpr TextId kTextDecimal = 398;  // "."
constexpr TextId kTextSign = 401;     // "+/-"
constexpr IconId kKeypadIconOk = 10;        // a tick
constexpr IconId kIconBack = 9;       // an arrow pointing left
constexpr IconId kIconClear = 87;     // a cross
constexpr IconId kIconExtra = 91;     // a table with arrows

// The keys, row by row. The first character of the key string is the key's
// window id (its console key) and the parameter of its command.
struct sKeypadKey {
    TextStyle style;
    TextId textId;
    IconId icon;
    const char* key;
};
const sKeypadKey kKeypadKeys[cKeyboardNumeric::kRows][cKeyboardNumeric::kColumns] = {
    {{TextStyleFont19Centre(), 387, kNoIcon, "1"},
     {TextStyleFont19Centre(), 388, kNoIcon, "2"},
     {TextStyleFont19Centre(), 389, kNoIcon, "3"}},
    {{TextStyleFont19Centre(), 390, kNoIcon, "4"},
     {TextStyleFont19Centre(), 391, kNoIcon, "5"},
     {TextStyleFont19Centre(), 392, kNoIcon, "6"}},
    {{TextStyleFont19Centre(), 393, kNoIcon, "7"},
     {TextStyleFont19Centre(), 394, kNoIcon, "8"},
     {TextStyleFont19Centre(), 395, kNoIcon, "9"}},
    {{TextStyleFont19Centre(), kTextSign, kNoIcon, "/"},
     {TextStyleFont19Centre(), 386, kNoIcon, "0"},
     {TextStyleFont19Centre(), kTextDecimal, kNoIcon, "."}},
    {{TextStyleFont7Centre(), 0, kKeypadIconOk, "\n"},
     {TextStyleFont19Centre(), 0, kIconBack, "\x7f"},
     {TextStyleFont7Centre(), 0, kIconClear, "x"}},
};

// A key's command follows from its picture; every other key is a character.
struct sKeyCommand {
    IconId icon;
    int command;
};
constexpr sKeyCommand kKeyCommands[] = {
    {kKeypadIconOk, CMD_INPUT_NUMERIC_KEY_OK},
    {kIconClear, CMD_INPUT_NUMERIC_KEY_X},
    {kIconBack, CMD_INPUT_NUMERIC_KEY_BACK},
};
// Because the icon decides, the strings "\n", "\x7f" and "x" of the three icon keys serve as ids
// and parameters but are not typed into the entry by those keys.
int CommandOfKey(IconId icon)
{
    for (const sKeyCommand& key : kKeyCommands)
        if (key.icon == icon)
            return key.command;
    return CMD_INPUT_NUMERIC_KEY_CHANGE;
}

// Every key goes down only while it is held; OK with repeat-entry instead
// arms the press lockout and stays down until it is pressed again or set up.
constexpr ButtonFlags kKeypadHoldFlags = {true, false, false, false, false};
constexpr ButtonFlags kKeypadLockoutFlags = {false, false, false, false, true};

// The longest text the sign is put in front of.
constexpr size_t kSignedLength = 14;

char DecimalSeparator() { return static_cast<char>(cLanguage::GetDecimalSeparator()); }

} // namespace

// Feature flags by entry type: sign, decimal, literal point, entry field,
// range line, date separator, masked, extra key; then the maximum length
// the type sets. Another type has none.
const cKeyboardNumeric::sFeatures& cKeyboardNumeric::FeaturesOf(int type)
{
    // The index is the type, so rows must keep their order. Type 6 sets 15 because four groups of
    // three digits and three points make 4 x 3 + 3 = 15; a 0 sets no limit of its own.
    static const sFeatures kTypes[] = {
        {true, true, false, true, true, false, false, false, 0},     // 0 signed decimal
        {true, true, false, true, false, false, false, false, 0},    // 1 signed decimal, no range line
        {false, true, false, true, true, false, false, false, 0},    // 2 unsigned decimal
        {true, true, false, true, true, false, false, true, 0},      // 3 signed decimal with the extra key
        {true, false, false, true, true, false, false, false, 0},    // 4 signed integer
        {false, false, false, true, true, false, false, false, 0},   // 5 unsigned integer
        {false, true, true, true, false, false, false, false, 15},   // 6 dotted address
        {false, false, false, true, false, true, false, false, 0},   // 7 date
        {false, false, false, true, false, true, false, false, 0},   // 8 date
        {false, false, false, true, false, false, true, false, 0},   // 9 masked digits
    };
    static const sFeatures kNone = {};
    // A negative type, or one of 10 and above, gets kNone: the digit keys remain, but there is no
    // entry field or range line and the sign and decimal keys are hidden.
    return type >= 0 && type < static_cast<int>(std::size(kTypes)) ? kTypes[type] : kNone;
}

cKeyboardNumeric::cKeyboardNumeric(const WindowAttributes& attributes)
    : cGWinCollection(attributes),
      m_entry(kEntryField, TextStyleFont4Right(), 0),
      m_range(kRangeLine, kNoIcon, kNoIcon, DefaultTextStyle()),
      m_grid(kKeyGrid, KeyGridLayout()),
      m_extraKey(kExtraKey, kNoIcon, kNoIcon, TextStyleFont3Left())
{
    RegisterCommands();
    m_entry.SetTextTransparent(true);
    // Set before SetType, because SetUpKey copies m_message into the keys.
    m_message.SetParserCode(0);
    SetType(kInitialType);
    Reset();
}

cKeyboardNumeric::~cKeyboardNumeric() { cCommand::Forget(this); }

void cKeyboardNumeric::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_INPUT_NUMERIC_KEY_CHANGE, &cKeyboardNumeric::OnKey);
    RegisterOnEveryChannel(this, CMD_INPUT_NUMERIC_KEY_BACK, &cKeyboardNumeric::OnBack);
    RegisterOnEveryChannel(this, CMD_INPUT_NUMERIC_KEY_X, &cKeyboardNumeric::OnClear);
    RegisterOnEveryChannel(this, CMD_INPUT_NUMERIC_KEY_OK, &cKeyboardNumeric::OnOk);
}

// Besides the entry, this puts the length limit back to kMaxLength and takes the extra key away.
// Call it before SetType, not after, when the type's own limit or its extra key is wanted.
void cKeyboardNumeric::Reset()
{
    ClearEntry();
    m_maxLength = kMaxLength;
    m_text.clear();
    m_changeCommand = m_okCommand = m_cancelCommand = m_spareCommand = 0;
    m_extraCommand = 0;
    m_repeatEntry = false;
    RemoveIfPresent(m_extraKey);
}

void cKeyboardNumeric::ClearEntry()
{
    for (unsigned row = 0; row < kRows; ++row)
        for (unsigned column = 0; column < kColumns; ++column)
            m_grid.SetButtonState(row, column, cGButton::kUp);
    m_entry.SetColours(ColoursKey());
    if (Contains(&m_extraKey))
        m_extraKey.SetState(cGButton::kUp);
    m_text.clear();
}

void cKeyboardNumeric::SetType(int type)
{
    m_type = type;
    m_features = FeaturesOf(type);
    // A type with length 0 keeps the limit in force: after type 6 it stays 15 until Reset or
    // SetMaxLength changes it.
    if (m_features.maxLength != 0)
        m_maxLength = m_features.maxLength;

    for (unsigned row = 0; row < kRows; ++row)
        for (unsigned column = 0; column < kColumns; ++column)
            SetUpKey(row, column);

    // The children are all taken out first and then added in a fixed order, so going from type 0
    // to type 9 leaves no range line behind and no window is added twice.
    RemoveIfPresent(m_entry);
    RemoveIfPresent(m_range);
    RemoveIfPresent(m_grid);
    if (m_features.entryField) {
        AttachTextFunctor(m_entry, this, &cKeyboardNumeric::DisplayText);
        Add(&m_entry, 0);
    }
    if (m_features.rangeLine)
        Add(&m_range, 0);
    Add(&m_grid, 0);

    if (m_features.extraKey)
        SetUpExtraKey();
    else
        RemoveIfPresent(m_extraKey);
}

void cKeyboardNumeric::SetUpKey(unsigned row, unsigned column)
{
    const sKeypadKey& key = kKeypadKeys[row][column];
    cGIconButton* button = m_grid.GetButton(row, column);
    // An earlier type may have hidden this key, as type 5 does with the sign and decimal keys, so
    // it is shown again before the new type decides.
    button->Show();
    button->SetState(cGButton::kUp);
    button->SetText(0);
    button->SetTextStyle(key.style, 0);
    const int command = CommandOfKey(key.icon);
    if (command == CMD_INPUT_NUMERIC_KEY_OK) {
        button->SetFlags(m_repeatEntry ? kKeypadLockoutFlags : kKeypadHoldFlags);
        // The position is kept so that OnOk can leave this key out when it releases the others.
        m_okRow = row;
        m_okColumn = column;
    } else {
        button->SetFlags(kKeypadHoldFlags);
    }
    button->SetTextTransparent(true);

    if (key.textId == 0) {
        button->SetIcon(key.icon, kNoIcon);
    } else if (key.textId == kTextDecimal) {
        if (m_features.decimal)
            AttachTextFunctor(*button, this, &cKeyboardNumeric::DecimalKeyText);
        else
            button->Hide();
    } else if (key.textId == kTextSign) {
        if (m_features.sign)
            AttachTextFunctor(*button, this, &cKeyboardNumeric::KeyLabelText, static_cast<unsigned>(key.textId));
        else if (m_features.dateSeparator)
            AttachTextFunctor(*button, this, &cKeyboardNumeric::DateSeparatorText);
        else
            button->Hide();
    } else {
        AttachTextFunctor(*button, this, &cKeyboardNumeric::KeyLabelText, static_cast<unsigned>(key.textId));
    }

    button->SetId(key.key[0]);
    // Each key gets its own copy, as only the parameter differs; channel and index are those
    // m_message holds at this moment.
    cMessage message = m_message;
    message.SetParam(key.key);
    button->SetPressCommand(command, message, cGButton::kDown);
}

void cKeyboardNumeric::SetUpExtraKey()
{
    AddOnce(m_extraKey);
    m_extraKey.Show();
    m_extraKey.Enable();
    m_extraKey.SetIcon(kIconExtra, kIconExtra);
    m_extraKey.SetTextTransparent(false);
    m_extraKey.SetColours(ColoursKeypadEdit());
    m_extraKey.SetFlags(kKeypadLockoutFlags);
    m_extraKey.SetPressCommand(m_extraCommand, m_message, cGButton::kDown);
    m_extraKey.SetState(cGButton::kUp);
}

// Starts a new entry for the given owner: the old text is dropped and the message's parameter
// emptied, as the reports fill it in. A change or cancel command of 0 means that nothing is sent
// for it (see Report).
bool cKeyboardNumeric::SetCommands(int change, int ok, int cancel, int spare, const cMessage& msg)
{
    RegisterCommands();
    m_message = msg;
    m_message.SetParam("");
    m_message.SetSource(SOURCE_LOCAL);
    m_text.clear();
    m_changeCommand = change;
    m_okCommand = ok;
    m_cancelCommand = cancel;
    m_spareCommand = spare;
    return true;
}

// A limit above kMaxLength is refused and the old one stays. Text already entered is not
// shortened; the limit is tested when the next character arrives.
bool cKeyboardNumeric::SetMaxLength(unsigned n)
{
    if (n > kMaxLength)
        return false;
    m_maxLength = n;
    return true;
}

// The result lives in one static buffer shared by all keypads, so it holds only until the next
// call; copy it to keep it.
const cMString& cKeyboardNumeric::GetText() const
{
    static cMString text;
    text = cMString(m_text);
    return text;
}

const cMString& cKeyboardNumeric::GetValueText() const
{
    static cMString text;
    text = cMString(m_text);
    // The entry holds the language's separator but the value needs a point: "12,5" becomes "12.5".
    // The cast through unsigned char keeps a separator above 127 from turning negative where char
    // is signed.
    text.Replace(static_cast<unsigned char>(DecimalSeparator()), '.');
    return text;
}

bool cKeyboardNumeric::HandleEvent(int code, int)
{
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    // The limit line's numbers are in the unit and at the resolution shown.
    case DCODE_UNITS:
    case DCODE_RESOLUTION:
    case DCODE_DELTA_FUNCTION:
        if (Contains(&m_range))
            m_range.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

// ---- The keys ---------------------------------------------------------------

const cResponse* cKeyboardNumeric::OnKey(cMessage& message)
{
    m_response.Clear();
    m_response.SetOk(true);
    // After a refusal the next character starts afresh: with "12" refused, pressing 5 gives "5".
    // OnBack instead goes on with the refused text.
    if (m_state == ENTRY_REFUSED)
        m_text.clear();

    const std::string& key = message.GetParam();
    const char first = key.empty() ? '\0' : key[0];
    // No key of the grid carries 'b'; a command sent with that parameter deletes the last
    // character, and does nothing to an empty text.
    if (first == 'b') {
        if (!m_text.empty())
            m_text.pop_back();
    } else if (first == '/') {
        if (m_features.sign) {
            // The sign is swapped and not removed again: "5" becomes "-5", then "+5", then "-5". A
            // new sign is limited by kSignedLength rather than m_maxLength, so 14 characters may
            // grow to 15, while a longer unsigned text stays as it is.
            if (!m_text.empty() && m_text[0] == '-')
                m_text[0] = '+';
            else if (!m_text.empty() && m_text[0] == '+')
                m_text[0] = '-';
            else if (m_text.size() <= kSignedLength)
                m_text.insert(0, 1, '-');
        } else if (m_features.dateSeparator) {
            m_text += static_cast<char>(cLanguage::GetDateSeparator());
        } else {
            LogPrintf(stderr, 0, "screens/input/keyboard-numeric", __LINE__, "sign not allowed...");
            m_response.SetOk(false);
            return &m_response;
        }
    } else {
        // The whole parameter is counted, since it may hold more than one character. With a limit
        // of 5, "1234" takes one more digit and "12345" takes none; a key turned down here is not
        // reported to the owner.
        if (m_text.size() + key.size() > m_maxLength) {
            m_response.SetOk(false);
            return &m_response;
        }
        if (first == '.' || first == ',') {
            // Tested before the decimal flag because type 6 has both and needs several points.
            // Otherwise point and comma both enter the language's separator, and a second one is
            // ignored without an error.
            if (m_features.literalPoint) {
                m_text += '.';
            } else if (m_features.decimal) {
                if (m_text.find(DecimalSeparator()) == std::string::npos)
                    m_text += DecimalSeparator();
            } else {
                m_response.SetOk(false);
                return &m_response;
            }
        } else {
            m_text += key;
        }
    }

    if (m_state != ENTRY_EDITING) {
        m_state = ENTRY_EDITING;
        ColourEntry(ColoursKey());
    }
    DrawEntry();
    return Report(m_changeCommand);
}

// The length is taken before the deletion, so 1 means that the text has just become empty. Refused
// "12" turns into "1" in the editing state, while refused "7" ends in the empty state; an empty
// text is still reported.
const cResponse* cKeyboardNumeric::OnBack(cMessage&)
{
    const size_t length = m_text.size();
    if (length > 0) {
        m_text.pop_back();
        if (m_state == ENTRY_REFUSED) {
            m_state = ENTRY_EDITING;
            ColourEntry(ColoursKey());
        }
    }
    if (length <= 1) {
        m_state = ENTRY_EMPTY;
        ColourEntry(ColoursKey());
    }
    m_response.Clear();
    m_response.SetOk(true);
    DrawEntry();
    return Report(m_changeCommand);
}

const cResponse* cKeyboardNumeric::OnClear(cMessage&)
{
    m_state = ENTRY_EMPTY;
    m_text.clear();
    m_response.Clear();
    m_response.SetOk(true);
    ColourEntry(ColoursKey());
    DrawEntry();
    return Report(m_cancelCommand);
}

// The value goes out with a decimal point and marked for conversion from the display unit to the
// base unit. An empty entry does not run the OK command but is treated like a refused one.
const cResponse* cKeyboardNumeric::OnOk(cMessage&)
{
    m_response.Clear();
    m_response.SetOk(true);
    m_message.SetParam(GetValueText().ToBytes());
    m_message.SetUnitsFrom(UNIT_DISPLAY0);
    m_message.SetUnitsTo(UNIT_BASE);
    if (!m_text.empty()) {
        FlushScreen();
        m_response = *cCommand::Instance()->Execute(m_okCommand, m_message);
    } else {
        m_response.SetOk(false);
    }

    cGIconButton* ok = OkKey();
    // Without repeat entry the other keys still down are released here, and only an accepted value
    // starts the press lockout, so a refused one can be corrected at once. With repeat entry the
    // OK key stays down by its flags and has to be raised by code.
    if (!m_repeatEntry) {
        for (unsigned row = 0; row < kRows; ++row)
            for (unsigned column = 0; column < kColumns; ++column)
                if ((row != m_okRow || column != m_okColumn) && m_grid.GetButtonState(row, column) == cGButton::kDown)
                    m_grid.SetButtonState(row, column, cGButton::kUp);
        if (m_response.IsOk()) {
            cGButton::ReleaseHeldButton();
            cTouchScreen::StartPressLockout();
        }
    } else if (ok->IsDown()) {
        ok->SetState(cGButton::kUp);
    }

    // A refused text is kept and shown in amber, so that it can be read and edited with the back
    // key. An accepted one is cleared, and the empty field is drawn only with repeat entry, ready
    // for the next value.
    if (!m_response.IsOk()) {
        m_state = ENTRY_REFUSED;
        ColourEntry(ColoursAmberText());
        DrawEntry();
        ok->Draw(false);
    } else {
        m_state = ENTRY_EMPTY;
        m_text.clear();
        if (m_repeatEntry) {
            ColourEntry(ColoursKey());
            DrawEntry();
            ok->Draw(false);
        }
    }
    return &m_response;
}

// Sends the text as typed, with the language's separator, unlike OnOk, which sends a point. The
// owner's response replaces the handler's own, which is returned only when the command is 0.
const cResponse* cKeyboardNumeric::Report(int command)
{
    m_response.SetDCode(DCODE_NONE);
    if (command == 0)
        return &m_response;
    m_message.SetParam(m_text);
    m_response = *cCommand::Instance()->Execute(command, m_message);
    return &m_response;
}

// ---- Texts ------------------------------------------------------------------

const cMString* cKeyboardNumeric::KeyLabelText(bool, unsigned textId)
{
    static cMString label;
    // Labels are read from the US English texts whatever the language; only the decimal and date
    // separators follow the language. The static label is shared, so a result holds until the next
    // key asks.
    label = cLanguage::GetText(LANGUAGE_ENGLISH_US, static_cast<TextId>(textId));
    return &label;
}

const cMString* cKeyboardNumeric::DecimalKeyText(bool)
{
    static cMString label;
    label = m_features.literalPoint ? cMString(".") : cMString(cLanguage::GetDecimalSeparator());
    return &label;
}

const cMString* cKeyboardNumeric::DateSeparatorText(bool)
{
    static cMString label;
    label = cMString(cLanguage::GetDateSeparator());
    return &label;
}

const cMString* cKeyboardNumeric::DisplayText(bool)
{
    static cMString shown;
    // Masking affects the display only: "1234" is shown as "****", while m_text and the reports
    // keep the digits.
    shown = m_features.masked ? cMString(std::string(m_text.size(), '*')) : cMString(m_text);
    return &shown;
}

// ---- Helpers ----------------------------------------------------------------

void cKeyboardNumeric::AddOnce(cGWindow& window)
{
    if (!Contains(&window))
        Add(&window, 0);
}

void cKeyboardNumeric::RemoveIfPresent(cGWindow& window)
{
    if (Contains(&window))
        Remove(&window);
}

void cKeyboardNumeric::ColourEntry(const ColourSet& colours)
{
    if (m_features.entryField)
        m_entry.SetColours(colours);
}

// For a type without an entry field m_entry is not a child of this window, so it must be neither
// drawn nor recoloured.
void cKeyboardNumeric::DrawEntry()
{
    if (m_features.entryField)
        m_entry.Draw(false);
}

#include "screens/app/app-remote.h"

#include <cstdio>

#include "command/command.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"

namespace {

constexpr int kRemoteDialogLevel = 3;

constexpr TextId kRemoteTextOn = 219;
constexpr TextId kRemoteTextOff = 220;
constexpr TextId kRemoteTextSlash = 403;
constexpr TextId kRemoteTextEven = 503;
constexpr TextId kRemoteTextOdd = 504;
constexpr TextId kRemoteTextNone = 502;

// How a row's value is shown: the query's reply as it is, the reply read
// as On or Off, or the serial format built from three queries.
enum eRemoteValue { kReplyText, kReplyOnOff, kSerialFormat };

// The rows in screen order: label, console key, the command a release
// runs while the row is down, and its index, the row's.
constexpr sAppRow kRemoteRows[cAppRemote::kRows] = {
    {470, 'c', CMD_INPUT_PARSER, 0},         // Command Set
    {486, 'a', CMD_APP_REMOTE_NUMERIC, 1},   // GPIB Address
    {336, 'i', CMD_APP_REMOTE_NUMERIC, 2},   // IP Address
    {339, 'n', CMD_APP_REMOTE_NUMERIC, 3},   // Netmask
    {341, 'g', CMD_APP_REMOTE_NUMERIC, 4},   // Gateway
    {647, 'p', CMD_APP_REMOTE_NUMERIC, 5},   // Port
    {337, 'd', CMD_INPUT_DHCP, 6},           // DHCP
    {491, 'b', CMD_INPUT_BAUD, 7},           // Baud
    {492, 'f', CMD_INPUT_SERIAL_FORMAT, 8},  // Serial Format
    {496, 'e', CMD_INPUT_ECHO, 9},           // Echo
};

// Each row's value: its query and form.
struct sRemoteValue {
    int query;
    eRemoteValue form;
};
constexpr sRemoteValue kRemoteValues[cAppRemote::kRows] = {
    {QRY_CMDSET, kReplyText},  {QRY_ADDR, kReplyText},  {QRY_IP, kReplyText},     {QRY_NETMASK, kReplyText},
    {QRY_GATEWAY, kReplyText}, {QRY_PORT, kReplyText},  {QRY_DHCP, kReplyOnOff},  {QRY_SBAUD, kReplyText},
    {QRY_SDATA, kSerialFormat}, {QRY_ECHO, kReplyOnOff},
};

// The rows drawn at a reset, the row that is down at a remote setting.
constexpr sRowsScreen kRemoteScreen = {
    cAppRemote::kScreenId, 15, 74, kRemoteRows, cAppRemote::kRows, 2, 2, 0, 4, CMD_APP_REMOTE_RESET, DCODE_RESET, false, 0,
    EventSet({DCODE_RESET}), EventSet({DCODE_REMOTE_SETTING})};

// The rows DHCP takes out of the user's hands: the three addresses.
constexpr unsigned kFirstAddressRow = 2;
constexpr unsigned kLastAddressRow = 4;

// The rows typed on the keypad: title (the row's label), keypad type,
// longest entry, the limits line's ends and the setting command. Type 6
// hides the limits line, so the address rows' ends never show.
constexpr int kDigitsOnly = 5;
constexpr int kDottedAddress = 6;

struct sRemoteEntry {
    unsigned row;
    int type;
    unsigned maxLength;
    int minimum;
    int maximum;
    int command;
};

constexpr sRemoteEntry kRemoteEntries[] = {
    {1, kDigitsOnly, 2, 1, 31, CMD_ADDR},
    {2, kDottedAddress, 15, 0, 1, CMD_IP},
    {3, kDottedAddress, 15, 0, 1, CMD_NETMASK},
    {4, kDottedAddress, 15, 0, 1, CMD_GATEWAY},
    {5, kDigitsOnly, 5, 1024, 65535, CMD_PORT},
};

const sRemoteEntry* RemoteEntryOfRow(int row)
{
    for (const sRemoteEntry& entry : kRemoteEntries)
        if (static_cast<int>(entry.row) == row)
            return &entry;
    return nullptr;
}

cMString RemoteNumber(int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return cMString(text);
}

// The parity reply compared exactly: only the remote manager's own words
// name a parity.
TextId ParityText(const std::string& reply)
{
    if (reply == "EVEN")
        return kRemoteTextEven;
    if (reply == "ODD")
        return kRemoteTextOdd;
    return kRemoteTextNone;
}

} // namespace

cAppRemote::cAppRemote(const WindowAttributes& attributes)
    : cAppRowsBase(attributes, kRemoteScreen), m_keypad(StyleSideArea())
{
    FillRows(m_message);
    Add(&m_rows, 0);
    RegisterOnEveryChannel(this, CMD_APP_REMOTE_NUMERIC, &cAppRemote::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_REMOTE_NUMERIC_EX, &cAppRemote::OnNumericDone);
}

void cAppRemote::Activate(const cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetChannel(0);
    OnReset(m_message);
}

// ---- Texts --------------------------------------------------------------------

const cResponse* cAppRemote::Ask(int query) { return cCommand::Instance()->Execute(query, m_message); }

const cMString* cAppRemote::RowValueText(bool, unsigned row)
{
    if (row >= kRows) {
        m_value = cMString();
        return &m_value;
    }
    const sRemoteValue& record = kRemoteValues[row];
    switch (record.form) {
    case kReplyText:
        m_value = Ask(record.query)->GetText();
        break;
    case kReplyOnOff:
        m_value = cLanguage::Text(Ask(record.query)->GetFieldBool(0) ? kRemoteTextOn : kRemoteTextOff);
        break;
    case kSerialFormat:
        m_value = Ask(QRY_SDATA)->GetText();
        m_value += cLanguage::Text(kRemoteTextSlash);
        m_value += Ask(QRY_SSTOP)->GetText();
        m_value += cLanguage::Text(kRemoteTextSlash);
        m_value += cLanguage::Text(ParityText(Ask(QRY_SPARITY)->GetText()));
        break;
    }
    return &m_value;
}

const cMString* cAppRemote::KeypadMinText(bool, unsigned row)
{
    const sRemoteEntry* entry = RemoteEntryOfRow(static_cast<int>(row));
    m_minText = cLanguage::Text(kTextDown);
    m_minText += RemoteNumber(entry ? entry->minimum : 0);
    return &m_minText;
}

const cMString* cAppRemote::KeypadMaxText(bool, unsigned row)
{
    const sRemoteEntry* entry = RemoteEntryOfRow(static_cast<int>(row));
    m_maxText = RemoteNumber(entry ? entry->maximum : 1);
    m_maxText += cLanguage::Text(kTextUp);
    return &m_maxText;
}

// ---- Commands -------------------------------------------------------------------

const cResponse* cAppRemote::Answer(bool ok, int code)
{
    m_remoteResponse.Clear();
    m_remoteResponse.SetOk(ok);
    m_remoteResponse.SetDCode(code);
    return &m_remoteResponse;
}

// The address rows follow DHCP.
void cAppRemote::AfterReset()
{
    const bool dhcp = Ask(QRY_DHCP)->GetFieldBool(0);
    for (unsigned row = kFirstAddressRow; row <= kLastAddressRow; ++row) {
        m_rows.SetButtonColours(row, 0, dhcp ? ColoursDimmed() : ColoursButton());
        if (dhcp)
            m_rows.DisableButton(row, 0);
        else
            m_rows.EnableButton(row, 0);
    }
}

const cResponse* cAppRemote::OnNumeric(cMessage& message)
{
    const sRemoteEntry* entry = RemoteEntryOfRow(message.GetIndex());
    if (!entry)
        return Answer(false, DCODE_NONE);
    m_pending = entry->command;
    m_keypad.Reset();
    // The type sets a length of its own: the row's comes after it.
    m_keypad.SetTitle(kRemoteRows[entry->row].label);
    m_keypad.SetType(entry->type);
    m_keypad.SetMaxLength(entry->maxLength);
    cGIconWindow& limits = m_keypad.RangeWindow();
    limits.SetText(0);
    AttachTextFunctor(limits, this, &cAppRemote::KeypadMinText, entry->row);
    limits.SetTextStyle(TextStyleFont3Left(), 0);
    AddTextFunctor(limits, this, &cAppRemote::KeypadMaxText, entry->row);
    limits.SetTextStyle(TextStyleFont3Right(), 1);
    m_keypad.SetCommands(CMD_NONE, CMD_APP_REMOTE_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    cGWinCollection::SetFocus(&m_keypad, kRemoteDialogLevel);
    m_keypad.Draw(false);
    return Answer(true, DCODE_NONE);
}

// A refusal leaves the keypad open on its entry and the command pending.
const cResponse* cAppRemote::OnNumericDone(cMessage& message)
{
    m_message = message;
    if (m_pending == CMD_NONE)
        return Answer(false, DCODE_NONE);
    m_remoteResponse = *cCommand::Instance()->Execute(m_pending, m_message);
    m_message.SetUnitsFrom(kUnitsNoConversion);
    m_message.SetUnitsTo(kUnitsNoConversion);
    if (m_remoteResponse.IsOk()) {
        const cResponse taken = m_remoteResponse;
        OnReset(m_message);
        m_message.SetIndex(kScreenId);
        cCommand::Instance()->Execute(CMD_INPUT_MENU, m_message);
        m_pending = CMD_NONE;
        m_remoteResponse = taken;
    }
    return &m_remoteResponse;
}

/*
 * Builds the calibration screens' texts from fresh queries on a message the caller supplies. The
 * helpers change that message's units and numeric format as they go, so a caller must set its
 * channel beforehand and its units again afterwards.
 */
#include "screens/app/app-twopoint-texts.h"

#include "command/command.h"
#include "command/response.h"
#include "language/language.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace CalibrationTexts {

namespace {

constexpr TextId kTextA = 53;
// Channel names from this id on are the lettered sensor channels.
constexpr int kFirstLetteredName = 880;
constexpr const char* kNoReading = "         ";

const cResponse* Ask(int query, cMessage& message) { return cCommand::Instance()->Execute(query, message); }

// The test is for a range, so 880 and 885 both give kTextA; an id that matches neither case is
// used as it is.
TextId ChannelNameId(int id)
{
    if (id >= kFirstLetteredName)
        return kTextA;
    if (id == kTextBarometer)
        return kTextBaro;
    return id;
}

} // namespace

int SetDisplayDecimals(cMessage& message)
{
    // A negative decimals count becomes 0, so the format set here never selects a special negative
    // one.
    const int decimals = cResponse::LimitDecimals(Ask(QRY_DECPT, message)->GetInt());
    message.SetNumericFormat(decimals < 0 ? 0 : decimals);
    return message.GetNumericFormat();
}

std::string Number(double value, int decimals)
{
    return cMessage::Trim(cResponse::FormatNumber(SOURCE_LOCAL, decimals, value));
}

std::string DisplayValue(int query, cMessage& message)
{
    message.SetUnitsFrom(UNIT_BASE);
    message.SetUnitsTo(UNIT_DISPLAY0);
    return cMessage::Trim(Ask(query, message)->GetText());
}

cMString ChannelLine(cMessage& message)
{
    // The decimals must be set first, because both range ends are formatted with them.
    SetDisplayDecimals(message);
    cMString line = cLanguage::Text(ChannelNameId(Ask(QRY_CHAN_TO_TEXT, message)->GetNumber()));
    line += cLanguage::Text(kTextColon);
    line += cLanguage::Text(kTextBlank);
    line += cMString(cMessage::Trim(Ask(QRY_MSSN, message)->GetText()));
    line += cLanguage::Text(kTextBlank);
    line += cMString(DisplayValue(QRY_RANGEMIN, message) + " ... " + DisplayValue(QRY_RANGEMAX, message));
    // DisplayValue left the target at the display unit; it is taken back before the unit's name is
    // asked.
    message.SetUnitsTo(kUnitsNoConversion);
    line += cMString(" " + cMessage::Trim(Ask(QRY_UNITS, message)->GetText()));
    return line;
}

cMString AbsoluteOrGauge(cMessage& message)
{
    return cLanguage::Text(Ask(QRY_ABSOLUTE, message)->GetFieldBool(0) ? kTextAbsolute : kTextGauge);
}

cMString Reading(cMessage& message)
{
    if (!Ask(QRY_PRESENT, message)->GetFieldBool(0))
        return cMString(kNoReading);
    // Not trimmed, unlike the other texts, so the reading keeps its padding.
    return cMString(Ask(QRY_DISPLAY_READING, message)->GetText());
}

} // namespace CalibrationTexts

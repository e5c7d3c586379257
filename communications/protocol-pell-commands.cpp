// The module command set on the keyword protocol, in the order of
// protocol.h. Each operation is its module keyword in one of the base forms;
// the commands this family lacks (the analog output among them) send
// nothing and return their fixed value. Set and query keywords differ in
// places.

#include <array>

#include "command/message.h"
#include "communications/protocol-commands.h"
#include "communications/protocol-pell.h"
#include "communications/unlock-sequence.h"

namespace {

// Highest value each guarded setting accepts.
constexpr unsigned kLastCommandSet = 3;
// Modes 0 and 1 pass, so SetRateMode(2) returns false and nothing goes out.
constexpr unsigned kLastRateMode = 1;
// The largest number that fits in eight bits: 255 is sent, 256 is refused.
constexpr unsigned kLastOutputMask = 255;
// Linearity modes 0, 1 and 2 pass; 3 is refused.
constexpr unsigned kLastLinearityMode = 2;

// Rate bases the modules know: seconds, minutes, hours, three hours.
const std::array<const char*, 4> kRateBases = {"S", "M", "H", "3H"};

// The result is a character, so Send is handed a char, the same kind of argument that
// SetPressureType passes.
char Flag(bool on)
{
    return on ? '1' : '0';
}

} // namespace

// --- Identity, command set and control -----------------------------------

void cProtocolPell::RequestIdentity() { Write("*IDN?"); }
// The Request operations write the query and return at once. They read no reply here, unlike
// GetCertificate and its kind, which hand back what Query received.
void cProtocolPell::RequestCommandSet() { Write("CMD_SET?"); }
// The number is sent without a range check and the result of Send is dropped, so a caller that
// needs the check asks IsCommandSetValid first.
void cProtocolPell::SetCommandSet(unsigned commandSet) { Send("CMD_SET", commandSet); }
// Purely a local comparison, with no traffic: 0 to 3 give true, 4 gives false.
bool cProtocolPell::IsCommandSetValid(unsigned commandSet) { return commandSet <= kLastCommandSet; }
bool cProtocolPell::IsSupported() { return true; }
void cProtocolPell::RequestReading() { Write("PRESS?"); }
bool cProtocolPell::Unlock() { return Send(UnlockSequence()); }
bool cProtocolPell::Save() { return Send("SAVE"); }

// --- Calibration records and accuracy ------------------------------------

// The module keeps the date as YY,MM,DD; the instrument as MMDDYY. A text
// of more than five characters is rebuilt (a seventh character is lost);
// a shorter one goes out as it is.
bool cProtocolPell::SetCalDate(const std::string& date)
{
    // The check comes before the text is cut up, so a date with a control character or a '#' is
    // refused whole and nothing is sent.
    if (!IsModuleTextArgument(date))
        return false;
    // This branch also guards the substr calls below: substr(4, 2) throws std::out_of_range on a
    // text shorter than four characters.
    if (date.size() <= 5)
        return Send("CAL_DATE", date);
    // Year first, then month and day: "123124" is cut into "24", "12" and "31" and goes out as
    // "24,12,31".
    return Send("CAL_DATE", date.substr(4, 2) + "," + date.substr(0, 2) + "," + date.substr(2, 2));
}

// A reply of three or more fields YY,MM,DD comes back as MMDDYY; any other
// reply as it came.
const std::string& cProtocolPell::GetCalDate()
{
    // The function returns a reference, so the rebuilt text must outlive the call. The next date
    // that is rebuilt overwrites it.
    static std::string date;
    const std::string& reply = Query("CAL_DATE?");
    cMessage fields;
    fields.SetParam(reply);
    // The fields are counted and taken from the GetParamUpperTrimmed form of the reply, not from
    // the raw text loaded just before.
    fields.SetParam(fields.GetParamUpperTrimmed());
    if (fields.GetFieldCount(',') < 3)
        return reply;
    // The reverse of SetCalDate: "24,12,31" has the fields 0 = "24", 1 = "12" and 2 = "31", which
    // join to "123124". A fourth field would be ignored.
    date = fields.GetParamField(1) + fields.GetParamField(2) + fields.GetParamField(0);
    return date;
}

bool cProtocolPell::SetCalInterval(unsigned days) { return Send("CAL_INTERVAL", days); }
// Read as INTERVAL? but written as CAL_INTERVAL; a change to one keyword does not carry over to
// the other.
int cProtocolPell::GetCalInterval() { return QueryInt("INTERVAL?"); }

bool cProtocolPell::SetCertificate(const std::string& text)
{
    // The check stands first because && stops there: a refused text gives false and Send is not
    // called.
    return IsModuleTextArgument(text) && Send("STRING2", text);
}

// The reference leads to the string that Query clears and refills. A caller that needs the text
// after another query must copy it first.
const std::string& cProtocolPell::GetCertificate() { return Query("STRING2?"); }

bool cProtocolPell::SetAccuracyText(const std::string& text)
{
    // The accuracy text is kept under STRING1 and the certificate under STRING2; swapping the two
    // keywords would overwrite the other record.
    return IsModuleTextArgument(text) && Send("STRING1", text);
}

const std::string& cProtocolPell::GetAccuracyText() { return Query("STRING1?"); }

// Additive uncertainty with both parts non-zero; stops at the first step
// that fails. An unanswered part reads NaN and so counts as non-zero.
bool cProtocolPell::IsTurndownAccuracy()
{
    // A module that answers '1', 0.05 and 0 is asked all three questions and gives false; one that
    // answers '0' to the first is asked nothing more.
    return GetUncertaintyAdditive() && GetUncertaintyFs() != 0.0 && GetUncertaintyReading() != 0.0;
}

bool cProtocolPell::SetAccuracyFs(unsigned) { return false; }
double cProtocolPell::GetAccuracyFs() { return 0.0; }
// Just the character '1' means additive; whatever else QueryChar returns counts as false.
bool cProtocolPell::GetUncertaintyAdditive() { return QueryChar("ZEN_UNC_ADD?") == '1'; }
double cProtocolPell::GetUncertaintyFs() { return QueryDouble("ZEN_PCNTFS?"); }
double cProtocolPell::GetUncertaintyReading() { return QueryDouble("ZEN_PCNTR?"); }

// --- Gains, offsets, unit, range, serial number, type, window ------------

bool cProtocolPell::SetPressureGain(unsigned gain) { return Send("ZEN_ADP1", gain); }
bool cProtocolPell::SetTemperatureGain(unsigned gain) { return Send("ZEN_ADT1", gain); }
bool cProtocolPell::SetPressureOffset(unsigned long offset) { return Send("ZEN_ADP2", offset); }
uint32_t cProtocolPell::GetPressureGain() { return QueryWord("ZEN_ADP1?"); }
uint32_t cProtocolPell::GetTemperatureGain() { return QueryWord("ZEN_ADT1?"); }
uint32_t cProtocolPell::GetPressureOffset() { return QueryWord("ZEN_ADP2?"); }
// ZEN_ADT2 is only read here; no operation in this set writes it.
uint32_t cProtocolPell::GetTemperatureOffset() { return QueryWord("ZEN_ADT2?"); }
int cProtocolPell::GetUnitIndex() { return QueryInt("UNIT_INDEX?"); }
bool cProtocolPell::SetUnitIndex(unsigned index) { return Send("UNIT_INDEX", index); }
bool cProtocolPell::SetRangeMin(double value) { return Send("ZEN_RANGE_MIN", value); }
bool cProtocolPell::SetRangeMax(double value) { return Send("ZEN_RANGE_MAX", value); }
// The limits are written under ZEN_RANGE_MIN and ZEN_RANGE_MAX but read back without the ZEN_
// prefix.
double cProtocolPell::GetRangeMin() { return QueryDouble("RANGE_MIN?"); }
double cProtocolPell::GetRangeMax() { return QueryDouble("RANGE_MAX?"); }
// The same query as GetRangeMin, so this family makes no difference between the module's own range
// and the range in use.
double cProtocolPell::GetModuleRangeMin() { return QueryDouble("RANGE_MIN?"); }
double cProtocolPell::GetModuleRangeMax() { return QueryDouble("RANGE_MAX?"); }

bool cProtocolPell::SetSerialNumber(const std::string& serialNumber)
{
    return IsModuleTextArgument(serialNumber) && Send("ZEN_SN", serialNumber);
}

bool cProtocolPell::SetPressureType(char type) { return Send("ZEN_TYPE", type); }
// Read as TYPE? although the setter writes ZEN_TYPE.
char cProtocolPell::GetPressureType() { return QueryChar("TYPE?"); }
bool cProtocolPell::SetWindow(unsigned window) { return Send("WINDOW", window); }

// --- Coefficients and linearity tables -----------------------------------

std::string cProtocolPell::GetFt() { return std::string(); }
// The first index is fixed at 0 and the caller's index is the second: index 7 sends "ZEN_COEFF?
// 0,7", and the value is taken after the second blank of the reply.
double cProtocolPell::GetCoefficient(int index) { return QueryAtIndexPair("ZEN_COEFF?", 0, index); }
// Coefficients are fetched one by one through GetCoefficient in this family, so there is no
// combined text to return.
std::string cProtocolPell::GetCoefficientText() { return std::string(); }
double cProtocolPell::GetUserLinearityCoefficient(int index) { return QueryAtIndex("LIN_COEFF?", index); }
double cProtocolPell::GetFactoryLinearityCoefficient(int index) { return QueryAtIndex("ZEN_LIN_COEFF?", index); }

bool cProtocolPell::SetUserLinearityCoefficient(int index, double value)
{
    // The user table is written as CAL_LIN_COEFF and read as LIN_COEFF?, while the factory table
    // uses ZEN_LIN_COEFF in both directions.
    return SendIndexed("CAL_LIN_COEFF", index, value);
}

bool cProtocolPell::SetFactoryLinearityCoefficient(int index, double value)
{
    return SendIndexed("ZEN_LIN_COEFF", index, value);
}

bool cProtocolPell::SetUserLinearitySegments(unsigned segments) { return Send("CAL_LIN_SEGS", segments); }
bool cProtocolPell::SetFactoryLinearitySegments(unsigned segments) { return Send("ZEN_SEGS", segments); }
// As with the coefficients, the user count drops its CAL_ prefix when read; the factory count
// keeps ZEN_SEGS both ways.
int cProtocolPell::GetUserLinearitySegments() { return QueryInt("LIN_SEGS?"); }
int cProtocolPell::GetFactoryLinearitySegments() { return QueryInt("ZEN_SEGS?"); }
bool cProtocolPell::SetCm(int, double) { return false; }
std::string cProtocolPell::GetCmText() { return std::string(); }
std::string cProtocolPell::GetAnalogCoefficientText() { return std::string(); }
bool cProtocolPell::SetM(int) { return false; }

// --- Zero and span -------------------------------------------------------

bool cProtocolPell::SetUserZero(double value) { return Send("CAL_ZERO", value); }
bool cProtocolPell::SetUserSpan(double value) { return Send("CAL_SPAN", value); }
bool cProtocolPell::SetFactoryZero(double value) { return Send("ZEN_ZERO", value); }
bool cProtocolPell::SetFactorySpan(double value) { return Send("ZEN_SPAN", value); }
// The user values are read as ZERO? and SPAN? but written as CAL_ZERO and CAL_SPAN. The factory
// pair has the same keyword both ways.
double cProtocolPell::GetUserZero() { return QueryDouble("ZERO?"); }
double cProtocolPell::GetUserSpan() { return QueryDouble("SPAN?"); }
double cProtocolPell::GetFactoryZero() { return QueryDouble("ZEN_ZERO?"); }
double cProtocolPell::GetFactorySpan() { return QueryDouble("ZEN_SPAN?"); }

// --- Analog output: the addressed family's only --------------------------

bool cProtocolPell::SetAnalogRangeMin(double) { return false; }
bool cProtocolPell::SetAnalogRangeMax(double) { return false; }
bool cProtocolPell::SetAnalogUserZero(double) { return false; }
bool cProtocolPell::SetAnalogUserSpan(double) { return false; }
bool cProtocolPell::SetAnalogFactoryZero(double) { return false; }
bool cProtocolPell::SetAnalogFactorySpan(double) { return false; }
bool cProtocolPell::SetAnalogCoefficient(int, double) { return false; }
// These getters return 0.0, which looks like a real value. It is the false from the setters that
// shows the command does not exist.
double cProtocolPell::GetAnalogRangeMin() { return 0.0; }
double cProtocolPell::GetAnalogRangeMax() { return 0.0; }
double cProtocolPell::GetAnalogUserZero() { return 0.0; }
// Factory zero comes before user span here, while the setters above have them the other way round.
double cProtocolPell::GetAnalogFactoryZero() { return 0.0; }
double cProtocolPell::GetAnalogUserSpan() { return 0.0; }
double cProtocolPell::GetAnalogFactorySpan() { return 0.0; }

// --- Module settings -----------------------------------------------------

double cProtocolPell::GetZdc() { return QueryDouble("ZEN_ZDC?"); }
double cProtocolPell::GetSdc() { return QueryDouble("ZEN_SDC?"); }
bool cProtocolPell::SetZdc(double value) { return Send("ZEN_ZDC", value); }
bool cProtocolPell::SetSdc(double value) { return Send("ZEN_SDC", value); }
// A fixed 0 without a query; SetOc answers false to match.
int cProtocolPell::GetOc() { return 0; }
bool cProtocolPell::SetOc(unsigned) { return false; }
bool cProtocolPell::SetFilter(unsigned filter) { return Send("FILTER", filter); }
int cProtocolPell::GetWindow() { return QueryInt("WINDOW?"); }
int cProtocolPell::GetSpeed() { return QueryInt("ZEN_SPD?"); }
bool cProtocolPell::SetSpeed(unsigned speed) { return Send("ZEN_SPD", speed); }

// --- Output settings; out-of-range values are refused unsent -------------

bool cProtocolPell::SetTare(bool on) { return Send("TARE", Flag(on)); }
// The reply character is returned, not a bool. Compare it with '1': the character '0' is non-zero,
// so testing it as a truth value would read "off" as "on".
char cProtocolPell::GetTare() { return QueryChar("TARE?"); }
bool cProtocolPell::SetRateOn(bool on) { return Send("RATE_ON", Flag(on)); }
char cProtocolPell::GetRateOn() { return QueryChar("RATE_ON?"); }
// The limit is tested before Send, so a mode above it causes no traffic and looks to the caller
// like a failed send.
bool cProtocolPell::SetRateMode(unsigned mode) { return mode <= kLastRateMode && Send("RATE_MODE", mode); }
int cProtocolPell::GetRateMode() { return QueryInt("RATE_MODE?"); }

bool cProtocolPell::SetRateBase(const std::string& base)
{
    // base is a std::string, so this compares text, not pointers. The match is exact: "3H" is
    // sent, "3h" and an empty text are refused.
    for (const char* known : kRateBases)
        if (base == known)
            return Send("RATE_BASE", base);
    return false;
}

const std::string& cProtocolPell::GetRateBase() { return Query("RATE_BASE?"); }
// IsReadingReply looks for at least kReadingFields fields, a count given for mask 46, so the mask
// sent here bears on whether readings are recognised.
bool cProtocolPell::SetOutputMask(unsigned mask) { return mask <= kLastOutputMask && Send("OUTPUT_MASK", mask); }
int cProtocolPell::GetOutputMask() { return QueryInt("OUTPUT_MASK?"); }

bool cProtocolPell::SetLinearityMode(unsigned mode)
{
    // The keyword is ZEN_LINF in both directions, so a mode that was accepted can be read back
    // through GetLinearityMode.
    return mode <= kLastLinearityMode && Send("ZEN_LINF", mode);
}

int cProtocolPell::GetLinearityMode() { return QueryInt("ZEN_LINF?"); }

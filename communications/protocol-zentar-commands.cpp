// The module command set on the addressed protocol, in the order of
// protocol.h. Each operation is its module keyword in one of the base forms;
// the commands this family lacks send nothing and return their fixed value.

#include "communications/protocol-commands.h"
#include "communications/protocol-zentar.h"
#include "communications/unlock-sequence.h"

namespace {

// The only user linearity segment count this family knows.
constexpr unsigned kUserLinearitySegments = 9;
// SetM sends only values from this one on.
constexpr int kFirstM = 1;

} // namespace

// --- Identity, command set and control -----------------------------------

void cProtocolZentar::RequestIdentity() { Write("ID?"); }
// Writes the query and returns; the reply is not read here.
void cProtocolZentar::RequestCommandSet() { Write("CMD_SET?"); }
// The number goes out whatever IsCommandSetValid says, and the result of Send is dropped.
void cProtocolZentar::SetCommandSet(unsigned commandSet) { Send("CMD_SET", commandSet); }
// No number is valid in this family, so a caller that asks first will not go on to select a set.
bool cProtocolZentar::IsCommandSetValid(unsigned) { return false; }
bool cProtocolZentar::IsSupported() { return true; }
// A bare question mark asks for the reading; the other queries put a keyword in front of it.
void cProtocolZentar::RequestReading() { Write("?"); }
// The text comes from UnlockSequence, the same source the keyword family uses.
bool cProtocolZentar::Unlock() { return Send(UnlockSequence()); }
bool cProtocolZentar::Save() { return Send("SAVE"); }

// --- Calibration records and accuracy ------------------------------------

bool cProtocolZentar::SetCalDate(const std::string& date)
{
    // The date goes out in the order given. There is no regrouping into year, month and day as in
    // the keyword family, and no length check.
    return IsModuleTextArgument(date) && Send("DC", date);
}

// Handed back as Query returns it, so the order of the date's parts is whatever the module holds.
const std::string& cProtocolZentar::GetCalDate() { return Query("DC?"); }
bool cProtocolZentar::SetCalInterval(unsigned days) { return Send("CI", days); }
int cProtocolZentar::GetCalInterval() { return QueryInt("CI?"); }

bool cProtocolZentar::SetCertificate(const std::string& text)
{
    // The check must come before Send: a text such as "A#1" gives false and does not reach the
    // line.
    return IsModuleTextArgument(text) && Send("DKD", text);
}

const std::string& cProtocolZentar::GetCertificate() { return Query("DKD?"); }

bool cProtocolZentar::SetAccuracyText(const std::string& text)
{
    // The same guard as for the certificate; false may mean a refused text as well as a failed
    // Send.
    return IsModuleTextArgument(text) && Send("ACC", text);
}

const std::string& cProtocolZentar::GetAccuracyText() { return Query("ACC?"); }
// One character settles it here, where the keyword family combines three values. Any answer other
// than '1' gives false.
bool cProtocolZentar::IsTurndownAccuracy() { return QueryChar("QV?") == '1'; }
// The argument is sent as a whole number. Going by its name, 50 would stand for 0.05 percent;
// GetAccuracyFs returns the module's figure as a double without converting it here.
bool cProtocolZentar::SetAccuracyFs(unsigned thousandthsPercent) { return Send("FS", thousandthsPercent); }
double cProtocolZentar::GetAccuracyFs() { return QueryDouble("FS?"); }
// The three uncertainty getters agree with each other: not additive, and both parts zero, all
// without a query.
bool cProtocolZentar::GetUncertaintyAdditive() { return false; }
double cProtocolZentar::GetUncertaintyFs() { return 0.0; }
double cProtocolZentar::GetUncertaintyReading() { return 0.0; }

// --- Gains, offsets, unit, range, serial number, type, window ------------

bool cProtocolZentar::SetPressureGain(unsigned gain) { return Send("GP", gain); }
bool cProtocolZentar::SetTemperatureGain(unsigned gain) { return Send("GT", gain); }
bool cProtocolZentar::SetPressureOffset(unsigned long offset) { return Send("OP", offset); }
uint32_t cProtocolZentar::GetPressureGain() { return QueryWord("GP?"); }
uint32_t cProtocolZentar::GetTemperatureGain() { return QueryWord("GT?"); }
uint32_t cProtocolZentar::GetPressureOffset() { return QueryWord("OP?"); }
// The temperature offset is read with DT?, which breaks the pattern of GP?, GT? and OP?. No
// operation here sets it.
uint32_t cProtocolZentar::GetTemperatureOffset() { return QueryWord("DT?"); }
int cProtocolZentar::GetUnitIndex() { return QueryInt("U?"); }
bool cProtocolZentar::SetUnitIndex(unsigned index) { return Send("U", index); }
// The sign is part of the keyword, not of the value: R- is the lower limit and R+ the upper, for
// setting and for reading.
bool cProtocolZentar::SetRangeMin(double value) { return Send("R-", value); }
bool cProtocolZentar::SetRangeMax(double value) { return Send("R+", value); }
double cProtocolZentar::GetRangeMin() { return QueryDouble("R-?"); }
double cProtocolZentar::GetRangeMax() { return QueryDouble("R+?"); }
// The same query as GetRangeMin, so both functions report the same limit.
double cProtocolZentar::GetModuleRangeMin() { return QueryDouble("R-?"); }
double cProtocolZentar::GetModuleRangeMax() { return QueryDouble("R+?"); }

bool cProtocolZentar::SetSerialNumber(const std::string& serialNumber)
{
    // A refused serial number gives false with nothing sent, so the module keeps the one it has.
    return IsModuleTextArgument(serialNumber) && Send("SN", serialNumber);
}

bool cProtocolZentar::SetPressureType(char type) { return Send("T", type); }
char cProtocolZentar::GetPressureType() { return QueryChar("T?"); }
bool cProtocolZentar::SetWindow(unsigned window) { return Send("W", window); }

// --- Coefficients and linearity tables -----------------------------------

std::string cProtocolZentar::GetFt() { return Query("FT?"); }
// Single coefficients are not available in this family; 0.0 stands in for any index.
// GetCoefficientText fetches them as one text instead.
double cProtocolZentar::GetCoefficient(int) { return 0.0; }
// Goes through QueryRaw, not Query, as do the other two coefficient texts, CM? and VC?.
std::string cProtocolZentar::GetCoefficientText() { return QueryRaw("C?"); }
// The table queries end in '%' where the other queries end in '?', and the index is passed
// separately.
double cProtocolZentar::GetUserLinearityCoefficient(int index) { return QueryAtIndex("LCC%", index); }
double cProtocolZentar::GetFactoryLinearityCoefficient(int index) { return QueryAtIndex("LCM%", index); }

bool cProtocolZentar::SetUserLinearityCoefficient(int index, double value)
{
    // LCC is the user table and LCM the factory table, in writing as well as in reading, so the
    // third letter decides which calibration is changed.
    return SendIndexed("LCC", index, value);
}

bool cProtocolZentar::SetFactoryLinearityCoefficient(int index, double value)
{
    return SendIndexed("LCM", index, value);
}

// Nothing is sent: the count is fixed, so asking for 9 is already fulfilled and gives true, while
// 8 or 10 gives false.
bool cProtocolZentar::SetUserLinearitySegments(unsigned segments) { return segments == kUserLinearitySegments; }
bool cProtocolZentar::SetFactoryLinearitySegments(unsigned segments) { return Send("LMX", segments); }
// LMXC? asks for the user count and LMX? for the factory count; the module is asked even though
// the setter above accepts a single number.
int cProtocolZentar::GetUserLinearitySegments() { return QueryInt("LMXC?"); }
int cProtocolZentar::GetFactoryLinearitySegments() { return QueryInt("LMX?"); }
// Written one index at a time, but read back as a whole through GetCmText.
bool cProtocolZentar::SetCm(int index, double value) { return Send("CM", index, value); }

std::string cProtocolZentar::GetCmText() { return QueryRaw("CM?"); }
std::string cProtocolZentar::GetAnalogCoefficientText() { return QueryRaw("VC?"); }

// 1 and above are sent; 0 and negative values give false before Send is reached.
bool cProtocolZentar::SetM(int value) { return value >= kFirstM && Send("M", value); }

// --- Zero and span -------------------------------------------------------

bool cProtocolZentar::SetUserZero(double value) { return Send("ZC", value); }
bool cProtocolZentar::SetUserSpan(double value) { return Send("SC", value); }
bool cProtocolZentar::SetFactoryZero(double value) { return Send("ZI", value); }
bool cProtocolZentar::SetFactorySpan(double value) { return Send("SI", value); }
double cProtocolZentar::GetUserZero() { return QueryDouble("ZC?"); }
double cProtocolZentar::GetUserSpan() { return QueryDouble("SC?"); }
double cProtocolZentar::GetFactoryZero() { return QueryDouble("ZI?"); }
double cProtocolZentar::GetFactorySpan() { return QueryDouble("SI?"); }

// --- Analog output -------------------------------------------------------

bool cProtocolZentar::SetAnalogRangeMin(double value) { return Send("V-", value); }
bool cProtocolZentar::SetAnalogRangeMax(double value) { return Send("V+", value); }
// The analog keywords are those of the pressure side with a V in front: ZC becomes VZC, SI becomes
// VSI, R- becomes V-.
bool cProtocolZentar::SetAnalogUserZero(double value) { return Send("VZC", value); }
bool cProtocolZentar::SetAnalogUserSpan(double value) { return Send("VSC", value); }
bool cProtocolZentar::SetAnalogFactoryZero(double value) { return Send("VZI", value); }
bool cProtocolZentar::SetAnalogFactorySpan(double value) { return Send("VSI", value); }
// There is no getter for a single index; GetAnalogCoefficientText returns the set as one text.
bool cProtocolZentar::SetAnalogCoefficient(int index, double value) { return Send("VC", index, value); }
double cProtocolZentar::GetAnalogRangeMin() { return QueryDouble("V-?"); }
double cProtocolZentar::GetAnalogRangeMax() { return QueryDouble("V+?"); }
double cProtocolZentar::GetAnalogUserZero() { return QueryDouble("VZC?"); }
// Factory zero stands before user span here, unlike in the setters above, so match these functions
// by keyword and not by position.
double cProtocolZentar::GetAnalogFactoryZero() { return QueryDouble("VZI?"); }
double cProtocolZentar::GetAnalogUserSpan() { return QueryDouble("VSC?"); }
double cProtocolZentar::GetAnalogFactorySpan() { return QueryDouble("VSI?"); }

// --- Module settings -----------------------------------------------------

double cProtocolZentar::GetZdc() { return QueryDouble("ZDC?"); }
double cProtocolZentar::GetSdc() { return QueryDouble("SDC?"); }
bool cProtocolZentar::SetZdc(double value) { return Send("ZDC", value); }
bool cProtocolZentar::SetSdc(double value) { return Send("SDC", value); }
// A real query in this family; the keyword family returns a fixed 0.
int cProtocolZentar::GetOc() { return QueryInt("OC?"); }
bool cProtocolZentar::SetOc(unsigned value) { return Send("OC", value); }
// FL is only written; no operation here reads the filter back.
bool cProtocolZentar::SetFilter(unsigned filter) { return Send("FL", filter); }
int cProtocolZentar::GetWindow() { return QueryInt("W?"); }
int cProtocolZentar::GetSpeed() { return QueryInt("SPD?"); }
bool cProtocolZentar::SetSpeed(unsigned speed) { return Send("SPD", speed); }

// --- Output settings: the keyword family's only --------------------------

bool cProtocolZentar::SetTare(bool) { return false; }
// The null character is neither '0' nor '1', so a caller can tell a missing function from one that
// is switched off.
char cProtocolZentar::GetTare() { return '\0'; }
bool cProtocolZentar::SetRateOn(bool) { return false; }
char cProtocolZentar::GetRateOn() { return '\0'; }
bool cProtocolZentar::SetRateMode(unsigned) { return false; }
// 0 is also a mode the keyword family accepts, so this value alone does not show that the function
// is missing.
int cProtocolZentar::GetRateMode() { return 0; }
bool cProtocolZentar::SetRateBase(const std::string&) { return false; }

const std::string& cProtocolZentar::GetRateBase()
{
    // Static because a reference is returned; a local string would be gone by the time the caller
    // reads it. "S" is one of the bases the keyword family accepts, so callers get a usable base
    // although SetRateBase refuses any change.
    static const std::string seconds = "S";
    return seconds;
}

bool cProtocolZentar::SetOutputMask(unsigned) { return false; }
// An empty mask, returned without asking the module.
int cProtocolZentar::GetOutputMask() { return 0; }
bool cProtocolZentar::SetLinearityMode(unsigned) { return false; }
// Like the rate mode, 0 lies within the range the keyword family accepts; the setter's false is
// what marks the function as absent.
int cProtocolZentar::GetLinearityMode() { return 0; }

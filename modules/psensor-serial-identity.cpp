// cPSensorSerial: the identity reply, the module series and the
// capabilities that follow from series and version.
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "command/message.h"

namespace {

// Only the first part of a reply is read.
constexpr size_t kIdentityWindow = 80;
constexpr size_t kManufacturerLength = 8;
constexpr size_t kModelLength = 8;
constexpr size_t kSerialLength = 11;
// Older modules name the maker instead of sending three commas.
constexpr const char* kMakerName = "Zentar ";
constexpr const char* kMakerManufacturer = "ZENTAR";

// How a series rule decides.
enum eSeriesRule {
    RULE_KEYWORD_PROTOCOL,  // the module speaks the keyword protocol
    RULE_MODEL,             // the model contains the fragment
    RULE_MODEL_ASK_FT,      // the same, and the "FT?" answer picks one of two series
    RULE_SERIAL,            // the numeric serial number lies in the range
};

struct sSeriesRule {
    eSeriesRule rule;
    const char* fragment;
    long first;
    long last;
    int series;
    int seriesWithFt;  // RULE_MODEL_ASK_FT: when the "FT?" answer is not empty
};

// The module lines, first rule that applies wins; the model fragments are
// those of the modules the simulator plays.
constexpr sSeriesRule kSeriesRules[] = {
    {RULE_KEYWORD_PROTOCOL, "", 0, 0, 18, 0},
    {RULE_MODEL, "DPT", 0, 0, 16, 0},
    {RULE_MODEL, "BPM1", 0, 0, 10, 0},  // barometric
    {RULE_MODEL_ASK_FT, "BPM", 0, 0, 9, 13},
    {RULE_MODEL, "PTX", 0, 0, 18, 0},  // the transducer line
    {RULE_MODEL, "DPS", 0, 0, 19, 0},
    {RULE_SERIAL, "", 590000, 609999, 2, 0},
    {RULE_SERIAL, "", 620000, 629999, 4, 0},
    {RULE_SERIAL, "", 680000, 689999, 8, 0},
    {RULE_SERIAL, "", 780000, 789999, 5, 0},
    {RULE_SERIAL, "", 820000, 829999, 3, 0},
    {RULE_SERIAL, "", 830000, 839999, 4, 0},
    {RULE_SERIAL, "", 840000, 849999, 7, 0},
    {RULE_SERIAL, "", 880000, 889999, 14, 0},
    {RULE_SERIAL, "", 900000, 909999, 12, 0},
    {RULE_SERIAL, "", 930000, 939999, 13, 0},
    {RULE_SERIAL, "", 940000, 949999, 15, 0},
    {RULE_SERIAL, "", 950000, 969999, 17, 0},
    {RULE_MODEL, "ABM", 0, 0, 17, 0},
    {RULE_MODEL, "DPM1", 0, 0, 1, 0},
    {RULE_MODEL, "DPM2", 0, 0, 2, 0},
    {RULE_MODEL, "DPM3", 0, 0, 7, 0},
    {RULE_MODEL, "ADM", 0, 0, 14, 0},
    {RULE_MODEL, "HPM", 0, 0, 5, 0},
    {RULE_MODEL, "LPM", 0, 0, 5, 0},
    {RULE_MODEL, "DPM", 0, 0, 3, 0},
};
constexpr int kUnknownSeries = 0;

// A capability of a series from a version on (versions compared in single
// precision, as the modules report them).
struct sSeriesVersion {
    int series;
    float version;
};
constexpr float kAnyVersion = -FLT_MAX;

constexpr sSeriesVersion kModuleLinearity[] = {
    {4, 5.0f}, {7, 3.0f}, {9, 3.0f}, {12, 3.0f}, {13, kAnyVersion}, {16, kAnyVersion},
    {18, kAnyVersion}, {14, 5.0f}, {10, 1.01f}, {11, 1.01f}, {17, 1.01f},
};
constexpr sSeriesVersion kDriftCoefficients[] = {
    {1, 4.0f}, {10, 1.06f}, {11, 1.06f}, {17, 1.06f}, {7, 4.0f}, {9, 4.0f}, {18, kAnyVersion},
};
constexpr sSeriesVersion kCertificate[] = {
    {4, 5.0f}, {7, kAnyVersion}, {9, kAnyVersion}, {12, kAnyVersion}, {13, kAnyVersion},
    {16, kAnyVersion}, {18, kAnyVersion}, {19, kAnyVersion}, {14, 5.0f},
};
constexpr sSeriesVersion kAnalogOutput[] = {{9, 4.0f}};
constexpr sSeriesVersion kCmSeries[] = {{14, kAnyVersion}};
// Older versions of these series keep no accuracy text: below the version.
constexpr sSeriesVersion kNoAccuracyTextBelow[] = {{1, 3.0f}, {7, 1.03f}};
// The keyword modules up to this version exchange their linearity in psi.
constexpr float kLastPsiLinearityVersion = 1.14f;

template <size_t N>
bool HasFrom(const sSeriesVersion (&table)[N], int series, float version)
{
    for (const sSeriesVersion& row : table)
        if (row.series == series && version >= row.version)
            return true;
    return false;
}

template <size_t N>
bool IsBelow(const sSeriesVersion (&table)[N], int series, float version)
{
    for (const sSeriesVersion& row : table)
        if (row.series == series && version < row.version)
            return true;
    return false;
}

// One comma-ended field from pos: leading blanks dropped, then cut to its
// length; pos is left on the comma. False when no comma follows.
bool TakeField(const std::string& text, size_t& pos, size_t length, std::string& field)
{
    pos = std::min(pos, text.size());
    const size_t comma = text.find(',', pos);
    if (comma == std::string::npos)
        return false;
    size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string::npos || start > comma)
        start = comma;
    field = text.substr(start, std::min(comma - start, length));
    pos = comma;
    return true;
}

// The module's identity in a reply line, as a query returns a value: an
// addressed reply's address and keyword ("1 ID ") dropped, so the modules
// of both families give their identity alike. A line of another form is
// taken whole.
std::string IdentityValue(const std::string& line, bool addressed)
{
    const size_t keyword = addressed ? line.find_first_not_of(' ', 1) : std::string::npos;
    if (keyword == std::string::npos || line.compare(keyword, 3, "ID ") != 0)
        return line;
    const size_t value = line.find_first_not_of(' ', keyword + 2);
    return value == std::string::npos ? std::string() : line.substr(value);
}

} // namespace

bool cPSensorSerial::ParseIdentity(const std::string& reply)
{
    // The identity text holds the reply's value even when it does not parse.
    const std::string identity = IdentityValue(cMessage::Line(reply), GetProtocolType() == 0);
    SetIdentityText(identity.substr(0, sizeof m_identity.identityText - 1).c_str());

    const std::string text = reply.substr(0, kIdentityWindow);
    const auto commas = std::count(text.begin(), text.end(), ',');
    std::string manufacturer;
    std::string model;
    size_t pos = 0;
    if (commas == 2) {
        manufacturer = kMakerManufacturer;
        const size_t maker = text.find(kMakerName);
        if (maker == std::string::npos)
            return false;
        pos = maker + std::char_traits<char>::length(kMakerName);
        if (!TakeField(text, pos, kModelLength, model))
            return false;
        pos += 3;
    } else if (commas == 3) {
        if (GetProtocolType() == 0) {
            const size_t id = text.find("ID");
            if (id == std::string::npos)
                return false;
            pos = id + 3;
        }
        if (!TakeField(text, pos, kManufacturerLength, manufacturer))
            return false;
        pos += 2;
        if (!TakeField(text, pos, kModelLength, model))
            return false;
        pos += 1;
    }
    std::string serial;
    if (!TakeField(text, pos, kSerialLength, serial))
        return false;
    const size_t mark = text.find('V', pos + 1);
    if (mark == std::string::npos)
        return false;
    const size_t versionAt = std::min(mark + (commas == 2 ? 3 : 1), text.size());
    const float version = static_cast<float>(cMessage::ToDouble(text.substr(versionAt)));

    SetManufacturer(manufacturer.c_str());
    SetModel(model.c_str());
    SetSerialNumber(serial.c_str());
    SetVersion(version);
    m_module.serialNumberValue = cMessage::ToLong(serial);
    const int series = ClassifySeries();
    SetModuleSeries(series);
    SetCapabilities(series, version);
    return true;
}

int cPSensorSerial::ClassifySeries()
{
    const std::string model = GetModel();
    const long serial = m_module.serialNumberValue;
    for (const sSeriesRule& row : kSeriesRules) {
        switch (row.rule) {
        case RULE_KEYWORD_PROTOCOL:
            if (GetProtocolType() == 1)
                return row.series;
            break;
        case RULE_MODEL:
            if (model.find(row.fragment) != std::string::npos)
                return row.series;
            break;
        case RULE_MODEL_ASK_FT:
            if (model.find(row.fragment) != std::string::npos)
                return Active().GetFt().empty() ? row.series : row.seriesWithFt;
            break;
        case RULE_SERIAL:
            if (serial >= row.first && serial <= row.last)
                return row.series;
            break;
        }
    }
    return kUnknownSeries;
}

void cPSensorSerial::SetCapabilities(int series, float version)
{
    sCapabilities& can = m_capabilities;
    can.accuracyText = !IsBelow(kNoAccuracyTextBelow, series, version);
    can.moduleLinearity = HasFrom(kModuleLinearity, series, version);
    can.linearityInPsi = GetProtocolType() == 1 && version <= kLastPsiLinearityVersion;
    // Sticky: once a module had it, it stays.
    can.analogOutput = can.analogOutput || HasFrom(kAnalogOutput, series, version);
    can.driftCoefficients = HasFrom(kDriftCoefficients, series, version);
    can.cmValues = HasFrom(kCmSeries, series, version);
    can.certificate = HasFrom(kCertificate, series, version);
    // The transfer clears it when the module does not answer the interval query.
    can.calibrationInterval = true;
}

// The native error table and the error query: the oldest pending error of
// the program, answered with the numbered text that its code and words fit.
#include <iterator>
#include <string>

#include "command/cmd-internal.h"
#include "command/cmd-zentar.h"
#include "utility/channels.h"

namespace {

constexpr const char* kErrorTable[cZentarCommand::kErrorTexts] = {
    " NO ERROR OCCURRED",
    "E01-GPIB LISTEN/TALK ERROR",
    "E02-UNKNOWN COMMAND",
    "E03-EXPECTED A VALID _TMQ7 COMMAND",
    "E04-EXPECTED A VALID FUNC COMMAND",
    "E05-EXPECTED A VALID CAL COMMAND",
    "E06-EXPECTED A VALID TEST COMMAND",
    "E07-EXPECTED A PRESSURE UNIT SELECTION OR INVALID TERMINATION STRING",
    "E08-EXPECTED A PRESSURE VALUE",
    "E09-EXPECTED AN XDUCER SELECTION",
    "E10-EXPECTED A SECONDS SELECTION",
    "E11-INVALID DATE FORMAT",
    "E12-INVALID TIME FORMAT",
    "E13-INVALID PRESSURE UNITS SELECTION",
    "E14-INVALID CONTROL PRESSURE VALUE SELECTION",
    "E15-INVALID RATE VALUE SELECTION",
    "E16-INVALID A/D UNIT SELECTION",
    "E17-INVALID ZERO OFFSET VALUE SELECTION",
    "E18-INVALID SPAN OFFSET VALUE SELECTION",
    "E19-INVALID RATE UNITS SELECTION",
    "E20-SENSOR OVERRANGE",
    "E21-SENSOR UNDERRANGE",
    "E22-SENSOR FAILURE DETECTED",
    "E23-LOW SOURCE PRESSURE",
    "E24-REGULATOR FAILURE DETECTED",
    "E25-SOLENOID FAILURE DETECTED",
    "E26-INTERNAL LEAK DETECTED",
    "E27-PROGRAM ERROR DETECTED",
    "E28-MEMORY/COEFFICIENT ERROR DETECTED",
    "E29-EXTERNAL LEAK DETECTED",
    "E30-VACUUM ERROR DETECTED",
    "E31-XDUCER ERROR DETECTED",
    "E32-INVALID TRANSDUCER SELECTION",
    "E33-INVALID FILTER WINDOW SELECTION",
    "E34-INVALID FILTER SETTING SELECTION",
    "E35-NOT A VALID OUPUT FORM SELECTION",
    "E36-INVALID STABLE WINDOW SELECTION",
    "E37-INVALID STABLE DELAY SELECTION",
    "E38-CANNOT CHANGE TRANSDUCER, CURRENT PRESSURE OUT OF RANGE ",
    "E39-EXPECTED A FILTER SETTING SELECTION",
    "E40-EXPECTED AN OUTPUT FORM SELECTION",
    "E41-EXPECTED A STABLE DELAY SELECTION",
    "E42-EXPECTED A LANGUAGE SELECTION",
    "E43-",
    "E44-",
    "E45-TMQ500 COMMAND FORMAT ERROR",
    "E46-CONTROL PRESSURE OVER RANGE",
    "E47-CONTROL PRESSURE UNDER RANGE",
    "E48-ILLEGAL GPIB CONTROLLER FUNCTION",
    "E49-GPIB ERROR",
    "E50-INVALID TERMINATION",
    "E51-VENT MODE DISABLED",
    "E52-SPECIAL FUNCTIONS NOT AVAILABLE",
    "E53-",
    "E54-EXPECTED A VALID GWF-531 COMMAND",
    "E55-EXPECTED A VALID GWF-531 HEADER COMMAND",
    "E56-EXPECTED A VALID GWF-531 CONTROL COMMAND",
    "E57-",
    "E58-",
    "E59-",
    "E60-HIGH PRESSURE CONTROL UNIT OFF",
    "E61-HIGH PRESSURE CONTROL UNIT ERROR",
    "E62-HIGH PRESSURE CONTROL UNIT TIMEOUT",
    "E63-CAL FUNCTIONS DISABLED",
};

// Numbers the table has no text for: the error's own message is the reply.
constexpr int kOwnMessage = 64;
constexpr int kZentarNoError = 0;
constexpr int kCalFunctionsDisabled = 63;
constexpr int kZentarErrorTaken = 19;

// When a rule's alternative number applies instead of its number.
enum eAlternative {
    ALT_NONE,
    ALT_CAL_LOCKED,     // the calibration lock refused the request
    ALT_BAROMETRIC,     // the query's channel is the barometric one
    ALT_SIGNED,         // the message holds "+" or "-"
};

// A rule fits when the message holds one of its words; the first fitting
// rule, in table order, gives the number. Case-sensitive.
struct sZentarErrorRule {
    const char* words[2];
    int number;
    eAlternative alternative;
    int alternativeNumber;
};

// Syntax errors (code 7): lines of the emulation dialect by their command.
constexpr const char* kEmulationPrefix = "_TMQ7";
constexpr sZentarErrorRule kSyntaxRules[] = {
    {{"FUNC", nullptr}, 4, ALT_NONE, 0},
    {{"CAL", nullptr}, 5, ALT_NONE, 0},
    {{"TEST", nullptr}, 6, ALT_NONE, 0},
};
constexpr int kNativeSyntax = 45;
constexpr int kEmulationSyntax = 3;

// Parameter errors (code 8).
constexpr sZentarErrorRule kParameterRules[] = {
    {{"RATEUNIT", "PEAKUNIT"}, 19, ALT_NONE, 0},
    {{"UNIT", nullptr}, 13, ALT_NONE, 0},
    {{"CTRL", nullptr}, 14, ALT_BAROMETRIC, 38},
    {{"RATE", nullptr}, 15, ALT_NONE, 0},
    {{"A/D", nullptr}, 16, ALT_NONE, 0},
    {{"ZERO", "ATM"}, 17, ALT_CAL_LOCKED, kCalFunctionsDisabled},
    {{"SPAN", nullptr}, 18, ALT_CAL_LOCKED, kCalFunctionsDisabled},
    {{"XDUCER", nullptr}, 32, ALT_SIGNED, 38},
    {{"FILTERWINDOW", nullptr}, 33, ALT_NONE, 0},
    {{"FILTERSETTING", nullptr}, 34, ALT_NONE, 0},
    {{"OUTFORM", nullptr}, 35, ALT_NONE, 0},
    {{"STABLEWINDOW", nullptr}, 36, ALT_NONE, 0},
    {{"STABLEDELAY", nullptr}, 37, ALT_NONE, 0},
    {{"LANG", nullptr}, 42, ALT_NONE, 0},
    {{"FUNC VENT", nullptr}, 51, ALT_NONE, 0},
    {{"FUNC F", nullptr}, 52, ALT_NONE, 0},
    {{"CAL", nullptr}, kCalFunctionsDisabled, ALT_NONE, 0},
};

bool HoldsText(const std::string& text, const char* word) { return word && text.find(word) != std::string::npos; }

// What the alternatives of the rules are tested against.
struct sErrorFacts {
    bool calibrationLocked;
    bool barometric;
    bool signedMessage;
};

template <size_t N>
int FirstFit(const sZentarErrorRule (&rules)[N], const std::string& message, const sErrorFacts& facts, int otherwise)
{
    for (const sZentarErrorRule& rule : rules) {
        if (!HoldsText(message, rule.words[0]) && !HoldsText(message, rule.words[1]))
            continue;
        const bool alternative = (rule.alternative == ALT_CAL_LOCKED && facts.calibrationLocked) ||
                                 (rule.alternative == ALT_BAROMETRIC && facts.barometric) ||
                                 (rule.alternative == ALT_SIGNED && facts.signedMessage);
        return alternative ? rule.alternativeNumber : rule.number;
    }
    return otherwise;
}

} // namespace

const char* cZentarCommand::ErrorText(int number)
{
    return number >= 0 && number < kErrorTexts ? kErrorTable[number] : "";
}

int cZentarCommand::ErrorNumber(const cErrorRecord& error, const cMessage& query)
{
    const std::string& message = error.message;
    if (error.code == ERR_SYNTAX) {
        if (!HoldsText(message, kEmulationPrefix))
            return kNativeSyntax;
        return FirstFit(kSyntaxRules, message, {}, kEmulationSyntax);
    }
    if (error.code != ERR_PARAMETER)
        return kOwnMessage;
    // Whether the lock refused the request is the record's to tell: the
    // lock may have been lifted or set again since.
    const sErrorFacts facts = {
        error.calibrationLocked,
        query.GetChannel() == kChannelBarometric,
        HoldsText(message, "+") || HoldsText(message, "-"),
    };
    return FirstFit(kParameterRules, message, facts, kOwnMessage);
}

const cResponse* cZentarCommand::ErrorQuery(cMessage& message)
{
    m_response.Clear();
    if (cError::Count() == 0) {
        m_response.SetOk(true);
        m_response.SetText(kErrorTable[kZentarNoError]);
        return &m_response;
    }
    m_error.Pop();
    const std::string text = m_error.Current().message;
    const int number = ErrorNumber(m_error.Current(), message);
    m_error.SetCode(number);
    m_response.SetText(number < kErrorTexts ? std::string(kErrorTable[number]) : text);
    m_response.SetDCode(kZentarErrorTaken);
    m_response.SetOk(true);
    return &m_response;
}

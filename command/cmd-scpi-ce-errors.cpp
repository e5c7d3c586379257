// The PACE-emulation error reporting: the error answers of the handlers and
// the error query, which takes the oldest pending error of the program and
// answers it as an SCPI number and text.
#include <string>

#include "command/cmd-internal.h"
#include "command/cmd-scpi-ce.h"
#include "command/command.h"

namespace {

// This set's no-error reply (plain SCPI answers differently).
constexpr const char* kNoError = "0, No Error";

// The query's reply to each error code; this set's own codes are also the
// texts its error answers push.
struct sErrorText {
    // The program's own error code, the search key. The number a host sees is part of the reply
    // text, and different codes may share one: -114 and -200 both occur more than once.
    int code;
    const char* reply;
};
constexpr sErrorText kErrorTexts[] = {
    {ERR_OVERFLOW, "-1,\"Overflow\""},
    {ERR_PARAMETER, "-114,\"Parameter Out Of Range\""},
    {cScpiCeCommand::SCPI_SYNTAX, "-102,\"Syntax error\""},
    {cScpiCeCommand::SCPI_VIOLATION, "-200,\"Execution error;Query or command violation\""},
    {cScpiCeCommand::SCPI_UNDEFINED_HEADER, "-113,\"Undefined header\""},
    {cScpiCeCommand::SCPI_MISSING_PARAMETER, "-109,\"Missing parameter\""},
    {cScpiCeCommand::SCPI_PARAMETER, "-220,\"Parameter error\""},
    {cScpiCeCommand::SCPI_NOT_ALLOWED, "-108,\"Parameter not allowed\""},
    {cScpiCeCommand::SCPI_QUERY_ONLY, "201,\"Query only\""},
    {cScpiCeCommand::SCPI_HARDWARE, "-240,\"Hardware error\""},
    {cScpiCeCommand::SCPI_ACCESS, "-203,\"Access error; Incorrect password\""},
    {cScpiCeCommand::SCPI_SUFFIX_RANGE, "-114,\"Header suffix out of range\""},
    {cScpiCeCommand::SCPI_NOT_IN_UNION, "207,\"Enumeric value not in union\""},
    {cScpiCeCommand::SCPI_NO_MODULE, "601,\"Module not available\""},
    {cScpiCeCommand::SCPI_NO_SENSOR, "602,\"Sensor not available\""},
    {cScpiCeCommand::SCPI_MISMATCH_1, "-200,\"Execution error;Type mismatched, parameter 1\""},
    {cScpiCeCommand::SCPI_MISMATCH_2, "-200,\"Execution error;Type mismatched, parameter 2\""},
    {cScpiCeCommand::SCPI_UNIT_SUFFIX, "-131,\"Invalid suffix;Unit suffix not defined.\""},
    {cScpiCeCommand::SCPI_UNSUPPORTED_1, "-105,\"Parameter not supported, parameter 1\""},
    {cScpiCeCommand::SCPI_UNSUPPORTED_2, "-105,\"Parameter not supported, parameter 2\""},
    {cScpiCeCommand::SCPI_UNBALANCED, "-102,\"Syntax error;Unbalanced string.\""},
};

// Null means the code has no row. ErrorReply uses that to go on to its fallbacks, but Fail hands
// the result straight to the error object, so a code given to Fail needs a row in the table.
const char* TextOf(int code)
{
    for (const sErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return entry.reply;
    return nullptr;
}

// The command-set kinds that call a rejected line a syntax error.
constexpr int kKindScpi = 2;
constexpr int kKindScpiGe = 12;

constexpr int kDisplayErrorTaken = 19;

} // namespace

// The order of the tests decides the reply: the two codes with special handling come first, then
// the fixed table, then the error's own text. A code with a row therefore loses the text it was
// stored with.
std::string cScpiCeCommand::ErrorReply(int code, const std::string& text, const cMessage& message)
{
    if (code == ERR_SYNTAX) {
        // The command set is asked for when the error is read, not when it arose, so the wording
        // follows the set in force at the time of the query.
        const int kind = cCommand::Instance()->Execute(QRY_CMDSET, message)->GetNumber();
        return kind == kKindScpi || kind == kKindScpiGe ? "-102,\"Syntax Error\"" : "-113,\"Command Unknown\"";
    }
    if (code == ERR_PNEUMATIC)
        return "-500,\"" + text + "\"";
    if (const char* reply = TextOf(code))
        return reply;
    // For a code without a row the stored text is passed on under 999: "Valve stuck" becomes
    // 999,"Valve stuck". The text is upper-cased for the test only, so "No error" in whatever case
    // falls through to the no-error reply.
    if (!text.empty() && cMessage::Upper(text).find("NO ERROR") == std::string::npos)
        return "999,\"" + text + "\"";
    return kNoError;
}

const cResponse* cScpiCeCommand::Fail(int code)
{
    // Code and message must be on the error object before Push queues it. The caller gets a
    // response that is not ok; the wording reaches the host through the error query.
    m_response.Clear();
    m_error.SetCode(code);
    m_error.SetMessage(TextOf(code));
    m_error.Push();
    m_response.SetOk(false);
    return &m_response;
}

// A handler with a fixed outcome: the error is chosen at compile time and the message is not read,
// so it fits wherever a handler's signature is expected.
template <int tCode>
const cResponse* cScpiCeCommand::Answer(cMessage& /*message*/)
{
    return Fail(tCode);
}

// The template's body is visible in this source file only. A code used by another source file
// needs its own line here, or the program does not link.
template const cResponse* cScpiCeCommand::Answer<cScpiCeCommand::SCPI_VIOLATION>(cMessage&);
template const cResponse* cScpiCeCommand::Answer<cScpiCeCommand::SCPI_SYNTAX>(cMessage&);
template const cResponse* cScpiCeCommand::Answer<cScpiCeCommand::SCPI_UNDEFINED_HEADER>(cMessage&);
template const cResponse* cScpiCeCommand::Answer<cScpiCeCommand::SCPI_MISSING_PARAMETER>(cMessage&);
template const cResponse* cScpiCeCommand::Answer<cScpiCeCommand::SCPI_ACCESS>(cMessage&);
template const cResponse* cScpiCeCommand::Answer<cScpiCeCommand::SCPI_QUERY_ONLY>(cMessage&);
template const cResponse* cScpiCeCommand::Answer<cScpiCeCommand::SCPI_HARDWARE>(cMessage&);

const cResponse* cScpiCeCommand::ErrorQuery(cMessage& message)
{
    m_response.Clear();
    // The pending errors belong to the whole program, not to this command set, so errors raised
    // elsewhere are answered here too. The test comes first because Pop needs an entry to take.
    if (!cError::HasErrors()) {
        m_response.SetText(kNoError);
        m_response.SetOk(true);
        return &m_response;
    }
    // Each query takes one error; with three pending, the host has to ask three times, and the
    // fourth answer is the no-error reply.
    m_error.Pop();
    m_response.SetText(ErrorReply(m_error.GetCode(), m_error.Current().message, message));
    // Reporting an error is a successful query, so the response is ok.
    m_response.SetOk(true);
    m_response.SetDCode(kDisplayErrorTaken);
    return &m_response;
}

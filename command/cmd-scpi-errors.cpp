// The SCPI error query: the oldest pending error of the program, taken off
// the list and answered as an SCPI error number and text.
#include <string>

#include "command/cmd-internal.h"
#include "command/cmd-scpi.h"
#include "command/command.h"

namespace {

// This set's no-error reply (the PACE-emulation set has its own).
constexpr const char* kScpiNoError = "0,\"No Error\"";

// Which of a rule's two replies applies.
enum eErrorTest {
    TEST_NONE,         // the reply
    TEST_SCPI_PORT,    // the reply when the asking port speaks a SCPI set, else the other
    TEST_SENSOR_WORDS, // the reply when the message names the absent sensor, else the other
    TEST_QUOTED,       // the reply followed by the error's message in double quotes
};

struct sErrorRule {
    int code;
    eErrorTest test;
    const char* reply;
    const char* otherwise;
};

constexpr sErrorRule kErrorRules[] = {
    {ERR_NONE, TEST_NONE, kScpiNoError, nullptr},
    {ERR_OVERFLOW, TEST_NONE, "-1,\"Overflow\"", nullptr},
    {ERR_SYNTAX, TEST_SCPI_PORT, "-102,\"Syntax Error\"", "-113,\"Command Unknown\""},
    {ERR_PARAMETER, TEST_SENSOR_WORDS, "602, Sensor not available", "-114,\"Parameter Out Of Range\""},
    {ERR_PNEUMATIC, TEST_QUOTED, "-500,", nullptr},
};
constexpr sErrorRule kOtherError = {-1, TEST_QUOTED, "999,", nullptr};

// The command-set kinds of the two SCPI sets, as QRY_CMDSET numbers them.
constexpr int kScpiKindScpi = 2;
constexpr int kScpiKindScpiGe = 12;

constexpr const char* kSensorWords = "Sensor not available";
constexpr int kScpiErrorTaken = 19;

} // namespace

std::string cScpiCommand::ErrorReply(const cMessage& message)
{
    m_error.Pop();
    const std::string text = m_error.Current().message;
    const sErrorRule* rule = &kOtherError;
    for (const sErrorRule& candidate : kErrorRules) {
        if (candidate.code == m_error.GetCode()) {
            rule = &candidate;
            break;
        }
    }

    switch (rule->test) {
    case TEST_SCPI_PORT: {
        const int kind = cCommand::Instance()->Execute(QRY_CMDSET, message)->GetNumber();
        return kind == kScpiKindScpi || kind == kScpiKindScpiGe ? rule->reply : rule->otherwise;
    }
    case TEST_SENSOR_WORDS:
        return text.find(kSensorWords) != std::string::npos ? rule->reply : rule->otherwise;
    case TEST_QUOTED:
        return rule->reply + ("\"" + text + "\"");
    case TEST_NONE:
        break;
    }
    return rule->reply;
}

const cResponse* cScpiCommand::ErrorQuery(cMessage& message)
{
    m_response.Clear();
    if (!cError::HasErrors()) {
        m_response.SetText(kScpiNoError);
        m_response.SetOk(true);
        return &m_response;
    }
    m_response.SetText(ErrorReply(message));
    m_response.SetOk(true);
    m_response.SetDCode(kScpiErrorTaken);
    return &m_response;
}

// Replies shared by the sensor manager's handler families. A query starts
// from a cleared response and ends with display code 0 and ok true; a
// command answers ok as its operation did, with the display code given.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "modules/psensor.h"
#include "utility/error.h"

// Display codes the handlers set (the screens decide what each refreshes).
constexpr int kDisplayCodeDefaults = 2;
constexpr int kDisplayCodeCalibration = 24;
constexpr int kDisplayCodeComputedMode = 27;
constexpr int kDisplayCodeHeadMedium = 46;
constexpr int kDisplayCodeLinearityPoint = 51;

// The common ok ending.
inline const cResponse* EndOk(cResponse& response)
{
    response.SetDCode(0);
    response.SetOk(true);
    return &response;
}

// A query's reply text: "YES"/"NO" for a boolean, decimal for a number,
// "%.16g" for a double, a text as it is.
template <typename tText>
const cResponse* AnswerText(cResponse& response, const tText& text)
{
    response.Clear();
    response.SetText(text);
    return EndOk(response);
}

// A query's value in the message's source and numeric format.
inline const cResponse* AnswerValue(cResponse& response, const cMessage& message, double value)
{
    response.Clear();
    response.SetValue(message.GetSource(), message.GetNumericFormat(), value);
    return EndOk(response);
}

// A command's result.
inline const cResponse* AnswerResult(cResponse& response, bool ok, int displayCode = 0)
{
    response.Clear();
    response.SetDCode(displayCode);
    response.SetOk(ok);
    return &response;
}

// Whether a write into the module failed since the watch began: the sensor
// counts the writes its module did not take, so that a handler tells them
// from a value the model refused.
class cModuleWriteWatch {
public:
    explicit cModuleWriteWatch(const cPSensor& sensor) : m_sensor(sensor), m_before(sensor.GetFailedModuleWrites()) {}
    bool Failed() const { return m_sensor.GetFailedModuleWrites() != m_before; }
    // What the failed write left in the module (eModuleWriteOutcome).
    int Outcome() const { return m_sensor.GetModuleWriteOutcome(); }
    // The module uses what was written though the write failed: the model
    // keeps it too.
    bool InEffect() const { return Failed() && IsModuleWriteInEffect(Outcome()); }

private:
    const cPSensor& m_sensor;
    unsigned m_before;
};

// A command that writes into the module: ok as its operation, with the
// display code. When the module did not take a write, the module's own
// record is on the error lists and is the one error told: a remote host is
// answered ok and reads it (as it reads the calibration refusals); a screen
// or a sequence is answered not ok with the record's code, so that it adds
// no error of its own, and with what the write left in the module as its
// number.
inline const cResponse* AnswerWrite(cResponse& response, const cMessage& message, const cModuleWriteWatch& writes,
                                    bool ok, int displayCode = 0)
{
    if (ok || !writes.Failed())
        return AnswerResult(response, ok, displayCode);
    response = message.IsRemote() ? RESPONSE_OK : RESPONSE_FAIL;
    if (!message.IsRemote()) {
        response.SetErrorCode(ERR_COMMUNICATION);
        response.SetNumber(writes.Outcome());
    }
    return &response;
}

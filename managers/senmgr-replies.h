// Replies shared by the sensor manager's handler families. A query starts
// from a cleared response and ends with display code 0 and ok true; a
// command answers ok as its operation did, with the display code given.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"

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

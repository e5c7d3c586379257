// A touch sent by a remote host, and the touch-panel calibration.
#include <climits>
#include <cmath>
#include <sstream>
#include <string>

#include "managers/instmgr.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "modules/touchscreen.h"
#include "utility/log.h"

namespace {

constexpr int kTouchRedraw = 1;

// A coordinate: a whole number within int's range, read by the one reader
// of a command's number.
bool ReadTouchCoordinate(const std::string& text, int& value)
{
    double number = 0.0;
    if (!cMessage::ReadNumber(text, number) || number != std::trunc(number) || number < INT_MIN ||
        number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// "x y": two coordinates between blanks, nothing else.
bool ReadTouchPoint(const std::string& text, int& x, int& y)
{
    std::istringstream fields(text);
    std::string first;
    std::string second;
    std::string more;
    return fields >> first >> second && !(fields >> more) && ReadTouchCoordinate(first, x) &&
           ReadTouchCoordinate(second, y);
}

} // namespace

// "x y": a tap there, as if the panel had been tapped: the release follows
// on the next pass of the main loop, and the host's port takes its next
// line after that, so the line sees the tap done.
const cResponse* cInstMgr::RemoteTouch(cMessage& message)
{
    m_response.Clear();
    KTR_DIAG(stderr, 0, "RemoteTouch: %s", message.GetParam().c_str());
    int x = 0;
    int y = 0;
    if (ReadTouchPoint(message.GetParam(), x, y)) {
        m_response.SetOk(true);
        PressRemoteTap(x, y, false);
        RemoteMgr()->EndTurn(message.GetSource());
    }
    m_response.SetText("");
    m_response.SetDCode(0);
    return &m_response;
}

// A calibration the driver refused leaves the one in use; the error lists
// say why (a remote host reads it with its error query, the troubleshoot
// screen shows it), and a local request gets the failure.
const cResponse* cInstMgr::CalibrateTouch(cMessage& message)
{
    m_response.Clear();
    cTouchScreen* touch = TouchScreen();
    const bool calibrated = touch->Calibrate();
    if (!calibrated) {
        m_error.SetMessage(touch->CalibrationFault());
        m_error.SetType(message.GetSource());
        m_error.SetCode(ERR_FAILED_COMMAND);
        m_error.Push();
        if (!message.IsRemote()) {
            m_response.SetErrorCode(ERR_FAILED_COMMAND);
            m_response.SetText(touch->CalibrationFault());
        }
    }
    m_response.SetOk(calibrated || message.IsRemote());
    m_response.SetDCode(kTouchRedraw);
    return &m_response;
}

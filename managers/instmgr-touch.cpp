// A touch sent by a remote host, and the touch-panel calibration.
#include <cstdio>

#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "modules/touchscreen.h"
#include "utility/log.h"

namespace {
constexpr int kTouchRedraw = 1;
} // namespace

// "x y": a press and a release there, as if the panel had been tapped.
const cResponse* cInstMgr::RemoteTouch(cMessage& message)
{
    m_response.Clear();
    KTR_DIAG(stderr, 0, "RemoteTouch: %s", message.GetParam().c_str());
    int x = 0;
    int y = 0;
    if (sscanf(message.GetParam().c_str(), "%d %d", &x, &y) == 2) {
        m_response.SetOk(true);
        ScreenMgr()->OnTouchDown(x, y);
        ScreenMgr()->OnTouchUp(x, y);
    }
    m_response.SetText("");
    m_response.SetDCode(0);
    return &m_response;
}

const cResponse* cInstMgr::CalibrateTouch(cMessage&)
{
    m_response.Clear();
    m_response.SetOk(TouchScreen()->Calibrate());
    m_response.SetDCode(kTouchRedraw);
    return &m_response;
}

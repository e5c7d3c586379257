// cPSensor::GetProtocol: a sensor without a module has no protocol. A caller
// that asks anyway gets one idle protocol on a port that is never opened.
#include "modules/psensor.h"

#include "communications/comm-rs232.h"
#include "communications/protocol-zentar.h"

cProtocol* cPSensor::GetProtocol()
{
    m_log.Write("cPSensor::GetProtocol: shouldn't be here.");
    static cCommRs232 s_idlePort;
    static cProtocolZentar s_idleProtocol(&s_idlePort);
    return &s_idleProtocol;
}

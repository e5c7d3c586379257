// CMD_LOG: the diagnostic log of a sensor, the touch screen or a remote port
// to a file, standard error or the in-memory queue. Keywords are searched
// case-sensitively; of each table the last row found in the text counts.
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/remotemgr.h"
#include "managers/senmgr.h"
#include "modules/touchscreen.h"
#include "utility/channels.h"
#include "utility/log.h"

namespace {

struct sLogMode {
    const char* keyword;
    int mode;
};
constexpr sLogMode kLogModes[] = {
    {"NONE", LOG_OFF},
    {"FILE", LOG_FILE},
    {"STDERR", LOG_STDERR},
    {"QUEUE", LOG_QUEUE},
};

enum eLogOwner { LOG_SENSOR, LOG_TOUCHSCREEN, LOG_REMOTE_PORT };
struct sLogSource {
    const char* keyword;
    eLogOwner owner;
    int channel;  // of a sensor
};
constexpr sLogSource kLogSources[] = {
    {"SENSOR1", LOG_SENSOR, kChannelA},
    {"SENSOR2", LOG_SENSOR, kChannelB},
    {"SENSOR3", LOG_SENSOR, kChannelC},
    {"BARO_SENSOR", LOG_SENSOR, kChannelBarometric},
    {"TOUCHSCREEN", LOG_TOUCHSCREEN, 0},
    {"REMOTE_RS232", LOG_REMOTE_PORT, 0},
    {"REMOTE_USB", LOG_REMOTE_PORT, 0},
    {"REMOTE_ETHERNET", LOG_REMOTE_PORT, 0},
    {"REMOTE_WIFI", LOG_REMOTE_PORT, 0},
    {"REMOTE_GPIB", LOG_REMOTE_PORT, 0},
};

// The last row of a table whose keyword the text holds; null for none.
template <class tRow, size_t kCount>
const tRow* LastFound(const tRow (&rows)[kCount], const cMessage& message)
{
    const tRow* found = nullptr;
    for (const tRow& row : rows)
        if (message.Contains(row.keyword))
            found = &row;
    return found;
}

} // namespace

const cResponse* cInstMgr::RouteLog(cMessage& message)
{
    m_response.Clear();
    const sLogMode* mode = LastFound(kLogModes, message);
    message.SetIndex(mode ? mode->mode : LOG_OFF);
    const sLogSource* source = LastFound(kLogSources, message);

    m_response = RESPONSE_FAIL;
    if (source) {
        switch (source->owner) {
        case LOG_SENSOR:
            m_response = *ChannelMgr(source->channel)->GetSensorMgr()->SetSensorLogMode(message);
            break;
        case LOG_TOUCHSCREEN:
            TouchScreen()->GetLog().SetOutput(message.GetIndex(), kDiagnosticLogFile);
            m_response = RESPONSE_OK;
            break;
        case LOG_REMOTE_PORT:
            m_response = *RemoteMgr()->SetPortLog(message);
            break;
        }
    }
    m_response.SetDCode(0);
    return &m_response;
}

#include "managers/instmgr-stand-ins.h"

#include <string>

#include "command/command.h"
#include "utility/channels.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"

namespace {

constexpr int kSerialNumberLength = 8;
constexpr const char* kDefaultSerialNumber = "00000000";

class cIdentityStandIn {
public:
    // "ZENTAR," model "," serial number "," program version.
    const cResponse* Identity(cMessage& /*message*/)
    {
        StandInJournal::Record("cInstMgr::QRY_ID");
        std::string serial;
        if (!cPowerOn::GetInstance()->GetString(SETTING_INSTRUMENT_SERIAL_NUMBER, serial, kSerialNumberLength) ||
            serial.empty())
            serial = kDefaultSerialNumber;
        m_response.Clear();
        m_response.SetText("ZENTAR,KTR4700," + serial + ",1.29.0");
        m_response.SetOk(true);
        return &m_response;
    }

private:
    cResponse m_response;
};

} // namespace

void RegisterInstrumentStandIns()
{
    static cIdentityStandIn identity;
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (!cCommand::IsRegistered(channel, QRY_ID))
            cCommand::Instance()->RegisterCmd(channel, QRY_ID, &identity, &cIdentityStandIn::Identity);
}

/*
 * Builds the sensor managers directly on a temporary board, with up to three simulated modules on
 * the on-board ports. The constructor works in order of dependence: card files, stores and texts,
 * options, simulators, and the managers last. Tests then send messages with Run and read the
 * results from the responses, the stored settings or the error list. The destructor removes the
 * managers first, then the simulators, then the command bus and the stores.
 */
#include "support/sensor-channels.h"

#include <cmath>

#include "command/command.h"
#include "language/language.h"
#include "support/serial-sensor-line.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

constexpr const char* kDevices[] = {"/dev/ttyO0", "/dev/ttyO1", "/dev/ttyO2"};
constexpr int kPorts[] = {1, 2, 3};
// The channel managers' order of initialisation.
constexpr int kInitOrder[] = {kChannelA, kChannelB, kChannelC, kChannelComputed, kChannelBarometric};

} // namespace

cSensorChannels::cSensorChannels(const sConfig& config)
{
    // A card that holds its settings folder and program: the settings store
    // starts without seeding.
    m_root.MakeDirectory(m_root.Path("/media/sdcard1/nvmem"));
    m_root.WriteFile(m_root.Path("/media/sdcard1/ktr4700ii"), "program");
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
    cError::ClearAll();
    cLanguage::BuildTables();
    InitUnitsDefaults();
    for (int option : config.options)
        cOption::GetInstance()->Set(option);

    for (int channel = kChannelA; channel <= kChannelC; ++channel) {
        const sModule& module = config.modules[channel];
        if (!module.present)
            continue;
        cModuleSim::sConfig sim;
        sim.device = kDevices[channel];
        sim.family = module.family;
        sim.baud = module.baud;
        for (const std::string& value : module.values) {
            sim.extra.push_back("--value");
            sim.extra.push_back(value);
        }
        m_sims[channel] = std::make_unique<cModuleSim>(m_root.Path(), sim);
        // Leaves Ok false and m_managers null, so Manager and Sensor must not be called after
        // this.
        if (!m_sims[channel]->Ok())
            return;
    }

    // Array elements are constructed in index order, so the process-wide counter numbers them by
    // index, whatever the order of Init below.
    m_managersOwner = std::make_unique<cSensorMgr[]>(kChannelCount);
    m_managers = m_managersOwner.get();
    // The range test comes first and keeps channels 3 and 4 from indexing the three-entry arrays.
    // Channel B with a module gets port 2; a channel without one gets 0.
    for (int channel : kInitOrder)
        m_managers[channel].Init(channel <= kChannelC && config.modules[channel].present ? kPorts[channel] : 0);
    m_ok = true;
}

cSensorChannels::~cSensorChannels()
{
    m_managersOwner.reset();
    for (auto& sim : m_sims)
        sim.reset();
    // After LinkHeadChannels the bus holds a pointer to m_headLink, so the bus goes before the
    // members do.
    cCommand::DeleteInstance();
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}

const cResponse* cSensorChannels::sHeadLink::Answer(cMessage&)
{
    // One response object serves every question, so the returned pointer shows this answer only
    // until the next call.
    response.Clear();
    response.SetText(linked);
    response.SetOk(true);
    return &response;
}

void cSensorChannels::LinkHeadChannels(bool linked)
{
    // Answer reads the flag when asked, so a later call changes the reply on all channels.
    m_headLink.linked = linked;
    for (int channel = 0; channel < kChannelCount; ++channel)
        cCommand::Instance()->RegisterCmd(channel, QRY_HEADPRESS_CHAN_ALL, &m_headLink, &sHeadLink::Answer);
}

// The stored float is widened to double, so 0.1 comes back as about 0.1000000015; compare with a
// tolerance or with a float constant.
double cSensorChannels::StoredFloat(int id, int channel)
{
    float value = NAN;
    return cPowerOn::GetInstance()->GetFloat(id, value, channel) ? value : NAN;
}

double cSensorChannels::StoredDouble(int id, int channel)
{
    double value = NAN;
    return cPowerOn::GetInstance()->GetDouble(id, value, channel) ? value : NAN;
}

// A stored 255 looks the same as a failed read.
unsigned cSensorChannels::StoredByte(int id, int channel)
{
    uint8_t value = 0;
    return cPowerOn::GetInstance()->GetByte(id, value, channel) ? value : 255u;
}

std::string cSensorChannels::SettingsFolder() const { return m_root.Path("/media/sdcard1/nvmem"); }

cMessage cSensorChannels::Message(int channel, const std::string& param, int source)
{
    cMessage message;
    message.SetChannel(channel);
    message.SetParam(param);
    message.SetSource(source);
    return message;
}

cResponse cSensorChannels::Run(int id, const cMessage& message) { return *cCommand::Instance()->Execute(id, message); }

cResponse cSensorChannels::Run(int id, int channel, const std::string& param, int source)
{
    return Run(id, Message(channel, param, source));
}

std::vector<std::string> cSensorChannels::TakeErrors() { return cSerialSensorLine::TakeErrors(); }

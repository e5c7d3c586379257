/*
 * Runs the sensor managers against simulated modules on a temporary board and records what they
 * send out. The constructor renews the option, power-on and error stores; AddModule then starts
 * simulators, and Start initialises the channels and checks that every simulated one was found, so
 * modules and options have to be in place before it. Readings are polled through a channel's
 * Update, while commands go over the shared command bus. Display codes and diagnostics pile up in
 * two stores, and the Take methods remove what they return.
 */
#include "support/sensor-bench.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "command/command.h"
#include "language/language.h"
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/usbmgr.h"
#include "support/language-hook.h"
#include "support/wait.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// The device of a channel's module.
std::string DeviceOf(int channel)
{
    // Indexed by channel, so only 0 to 3 are valid. The order is not numeric: channel 0 is on
    // ttyUSB1 and channel 1 on ttyUSB0, matching kPorts.
    static const char* const kDevices[] = {"/dev/ttyUSB1", "/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB4"};
    return kDevices[channel];
}

// The computed channel (4) comes before the barometric one (3), so counting upwards over the
// channels would not give this order.
constexpr int kInitOrder[] = {kChannelA, kChannelB, kChannelC, kChannelComputed, kChannelBarometric};

} // namespace

// Before C++17 a static constexpr array needs this definition outside the class once it is indexed
// at run time, as InitChannel does.
constexpr int cSensorBench::kPorts[3];

cSensorBench::sModule cSensorBench::BarModule(double max, char type, const std::string& identity,
                                              std::vector<std::string> values)
{
    char range[40];
    // A max of 20 gives "R+=2.0000000e+01".
    std::snprintf(range, sizeof range, "R+=%.7e", max);
    sModule module;
    module.values = {"ID=" + identity, "U=14", range, std::string("T=") + type, "?=  1.00000 ,+0.00000"};
    // The caller's values follow the built-in ones, so a key given again reaches the simulator
    // twice, the caller's last.
    module.values.insert(module.values.end(), values.begin(), values.end());
    return module;
}

cSensorBench::cSensorBench() : m_diagnostics(std::make_shared<std::vector<std::string>>())
{
    // Members are built before this body runs, so the temporary board root already stands when
    // GetInstance makes the new option store.
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
    cOption::GetInstance();
    cError::ClearAll();
    // As the instrument does first: the texts the handlers read.
    cLanguageTestHook::PutBuiltTables();
    cLanguage catalogue;
    InitUnitsDefaults();
    // The recorder shares ownership of the vector instead of holding the bench. The Take methods
    // swap the contents and never replace the pointer, so it keeps writing to the right place.
    auto diagnostics = m_diagnostics;
    SetDroppedDiagnosticRecorder([diagnostics](const std::string& text) { diagnostics->push_back(text); });
}

cSensorBench::~cSensorBench()
{
    SetDroppedDiagnosticRecorder(nullptr);
    m_sims.clear();
}

bool cSensorBench::AddModule(int channel, const sModule& module)
{
    cModuleSim::sConfig config;
    config.device = DeviceOf(channel);
    config.family = module.family;
    config.baud = module.baud;
    for (const std::string& value : module.values) {
        config.extra.push_back("--value");
        config.extra.push_back(value);
    }
    // The entry stays in the map even when the simulator fails to start, so HasModule is then true
    // and Start still checks that channel.
    m_sims[channel] = std::make_unique<cModuleSim>(m_root.Path(), config);
    return m_sims[channel]->Ok();
}

void cSensorBench::SetOption(int option) { cOption::GetInstance()->Set(option); }

bool cSensorBench::Start()
{
    for (int channel : kInitOrder)
        InitChannel(channel);
    // Only channels with a simulator are judged; with none added the result is true.
    bool found = true;
    for (const auto& sim : m_sims)
        found = found && Manager(sim.first).GetCurrentSensor()->IsFound();
    return found;
}

void cSensorBench::InitChannel(int channel)
{
    // The barometer's target is found by the USB-serial probe.
    if (m_sims.count(kChannelBarometric) && !m_usbProbe)
        m_usbProbe = std::make_unique<cUsbMgr>();
    // The first call covers all channels before any Init, so display codes sent during
    // initialisation are caught. Later calls skip channels that already have a handler.
    for (int registered = 0; registered < kChannelCount; ++registered)
        if (!cCommand::IsRegistered(registered, CMD_DCODE))
            cCommand::Instance()->RegisterCmd(registered, CMD_DCODE, this, &cSensorBench::OnDisplayCode);
    // kPorts has entries for A, B and C only; the other two channels get port 0.
    Channel(channel).Init(channel <= kChannelC ? kPorts[channel] : 0);
}

cChannelMgr& cSensorBench::Channel(int channel) { return *cInstMgr::ChannelMgr(channel); }

cSensorMgr& cSensorBench::Manager(int channel) { return *Channel(channel).GetSensorMgr(); }

bool cSensorBench::NextReading(int channel, bool& result)
{
    return WaitUntil(
        [&] {
            // Up to 100 updates run per check, then control returns to WaitUntil, which keeps the
            // deadline. Each Update overwrites result, so it ends with the one that brought the
            // reading.
            for (int pass = 0; pass < 100; ++pass) {
                result = Channel(channel).Update();
                if (Manager(channel).HasNewReading())
                    return true;
            }
            return false;
        },
        std::chrono::seconds(10));
}

bool cSensorBench::NextReading(int channel)
{
    bool result = false;
    return NextReading(channel, result);
}

// Returns a copy, because a handler may hand out a pointer to a response it uses again for the
// next message.
cResponse cSensorBench::Execute(int id, int channel, const std::string& param)
{
    cMessage message;
    message.SetChannel(channel);
    message.SetParam(param);
    return *cCommand::Instance()->Execute(id, message);
}

const cResponse* cSensorBench::OnDisplayCode(cMessage& message)
{
    m_displayCodes[message.GetChannel()].push_back(message.GetIndex());
    return &RESPONSE_OK;
}

std::vector<int> cSensorBench::TakeDisplayCodes(int channel)
{
    std::vector<int> codes;
    codes.swap(m_displayCodes[channel]);
    return codes;
}

std::vector<std::string> cSensorBench::TakeDiagnostics()
{
    std::vector<std::string> taken;
    taken.swap(*m_diagnostics);
    return taken;
}

// Takes only the replay lines of this channel and puts the rest back in order, so other channels'
// replays remain. TakeDiagnostics empties the whole store, replays included, so call this one
// first.
std::vector<std::string> cSensorBench::TakeReplays(int channel)
{
    std::vector<std::string> replays;
    std::vector<std::string> rest;
    for (const std::string& line : *m_diagnostics) {
        int from = -1;
        int id = -1;
        int consumed = 0;
        // %n does not count towards sscanf's result, hence 2, and consumed stays 0 unless the text
        // up to "param:" matched. For "senmgr replay ch:1 id:7 param:0.5" it is 30, and the
        // parameter is "0.5".
        if (std::sscanf(line.c_str(), "senmgr replay ch:%d id:%d param:%n", &from, &id, &consumed) == 2 &&
            consumed > 0 && from == channel) {
            std::string param = line.substr(static_cast<size_t>(consumed));
            if (!param.empty() && param.back() == '\n')
                param.pop_back();
            replays.push_back(cCommand::GetName(id) + " " + param);
        } else {
            rest.push_back(line);
        }
    }
    m_diagnostics->swap(rest);
    return replays;
}

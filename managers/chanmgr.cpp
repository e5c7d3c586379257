/*
 * Ties one channel's sensor manager, leak test and sequence manager together. Each object takes
 * its channel number from a shared counter and uses it to pick its element of the static manager
 * arrays, so construction order decides which channel an object serves. Init prepares the channel
 * and puts the command table's handlers on the bus; after that Update drives the measuring pass,
 * and the handlers run when their commands are dispatched.
 */
#include "managers/chanmgr.h"

#include "command/command.h"
#include "managers/senmgr.h"
#include "managers/seqmgr.h"
#include "utility/channels.h"
#include "utility/installer.h"
#include "utility/poweron.h"

namespace {

// Counts constructions, not live objects: nothing lowers it, so a destroyed manager's channel is
// not given out again.
int g_constructed = 0;

constexpr int kExitFailure = -1;

// Instrument modes whose channels show air data, and those that show
// pressure; any other mode leaves the units alone.
constexpr unsigned kAirdataModes[] = {1, 7, 8};
// With the list above this covers modes 0 to 11 without overlap; mode 12 is in neither.
constexpr unsigned kPressureModes[] = {0, 2, 3, 4, 5, 6, 9, 10, 11};

template <size_t N>
bool IsIn(const unsigned (&modes)[N], unsigned mode)
{
    for (unsigned entry : modes)
        if (entry == mode)
            return true;
    return false;
}

using tHandler = const cResponse* (cChannelMgr::*)(cMessage&);

struct sCommandRow {
    int id;
    tHandler handler;
};

} // namespace

// Friend of the manager: the rows name its private handlers.
struct cChannelMgr::sCommandTable {
    static constexpr sCommandRow kRows[] = {
        {CMD_CHAN_DEFAULT, &cChannelMgr::OnChanDefault},
        {CMD_DISP_SENSOR, &cChannelMgr::OnDispSensor},
        {CMD_LEAK_START, &cChannelMgr::OnLeakStart},
        {CMD_LEAK_STOP, &cChannelMgr::OnLeakStop},
        {CMD_LEAK_DWELL, &cChannelMgr::OnLeakDwell},
        {CMD_LEAK_PASS_RATE, &cChannelMgr::OnLeakPassRate},
        {QRY_LEAK_STATE, &cChannelMgr::QueryLeakState},
        {QRY_LEAK_DWELL, &cChannelMgr::QueryLeakDwell},
        {QRY_LEAK_DWELL_TEST_START, &cChannelMgr::QueryLeakDwellTestStart},
        {QRY_LEAK_PASS_RATE, &cChannelMgr::QueryLeakPassRate},
        {QRY_LEAK_PASS, &cChannelMgr::QueryLeakPass},
        {QRY_LEAK_DELTA, &cChannelMgr::QueryLeakDelta},
        {QRY_LEAK_START_PRESS, &cChannelMgr::QueryLeakStartPress},
        {QRY_LEAK_END_PRESS, &cChannelMgr::QueryLeakEndPress},
        {QRY_LEAK_TIME_ELAPSED, &cChannelMgr::QueryLeakTimeElapsed},
    };
};

// m_channel is declared before m_ownerChannel, so it is set when the owner copies it. With five
// channels the managers get 0 to 4, and a sixth gets 5 and fails the check below.
cChannelMgr::cChannelMgr()
    : m_channel(g_constructed++), m_ownerChannel(m_channel)
{
    m_log.SetSource("chanmgr");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Construct channel manager object...");
    m_error.SetSource("chanmgr");
    m_error.SetType(1);
    m_error.SetCode(0);
    if (m_channel >= kChannelCount) {
        m_log.Write("Error: Too many channel managers");
        m_error.SetMessage("Too many channel managers");
        m_error.Push();
        ExitProgram(kExitFailure);
    }
    m_message.SetChannel(m_channel);
    m_message.SetParam("");
    m_log.Write("Done...");
}

cPowerOn* cChannelMgr::Store() { return cPowerOn::GetInstance(); }

cCommand* cChannelMgr::Bus() { return cCommand::Instance(); }

cSensorMgr* cChannelMgr::GetSensorMgr() const
{
    // One array shared by all channel managers, built whole on the first call from any of them.
    static cSensorMgr managers[kChannelCount];
    return &managers[m_channel];
}

cSequenceMgr* cChannelMgr::GetSequenceMgr() const
{
    static cSequenceMgr managers[kChannelCount];
    return &managers[m_channel];
}

// The sensor manager comes first because LoadLeakSettings checks the stored pass rate against the
// sensor's maximum range.
bool cChannelMgr::Init(int port)
{
    GetSensorMgr()->Init(port);
    // Called only to have the sequence managers built now.
    GetSequenceMgr();
    SetOwnerChannel(m_channel);
    LoadLeakSettings();
    m_message.SetChannel(m_channel);
    RegisterCommands();
    return true;
}

bool cChannelMgr::Update()
{
    const bool reading = GetSensorMgr()->Update();
    // Stands before the early return, since a module that stopped answering may bring no reading.
    // It also precedes StepLeakTest, so a loss noticed in this pass already denies the test its
    // pass.
    if (m_leakState == LEAK_RUNNING)
        WatchLeakModule();
    if (!reading)
        return false;
    if (m_leakState == LEAK_RUNNING)
        StepLeakTest();
    GetSequenceMgr()->Update();
    return true;
}

bool cChannelMgr::SetDefaults()
{
    m_message.SetChannel(m_channel);
    m_message.SetParam("0");
    // Both results are taken before the && below, so a failed dwell does not skip the pass rate.
    // IsOk is read at once because both handlers answer through the same m_response.
    const bool dwell = OnLeakDwell(m_message)->IsOk();
    const bool passRate = OnLeakPassRate(m_message)->IsOk();
    return GetSensorMgr()->ApplyDefaultSettings() && dwell && passRate;
}

bool cChannelMgr::RecallSetup(int n) { return GetSensorMgr()->RecallSetup(n); }

bool cChannelMgr::SaveSetup(int n) { return GetSensorMgr()->SaveSetup(n); }

bool cChannelMgr::SetOwnerChannel(int channel)
{
    m_ownerChannel = channel;
    GetSensorMgr()->SetOwnerChannel(channel);
    return true;
}

bool cChannelMgr::SelectUnitsForMode(unsigned mode)
{
    if (IsIn(kAirdataModes, mode))
        GetSensorMgr()->SelectAirdataUnits();
    else if (IsIn(kPressureModes, mode))
        GetSensorMgr()->SelectPressureUnits();
    return true;
}

bool cChannelMgr::RegisterCommands()
{
    // The bus is given this object with each handler, so the manager must live as long as commands
    // can reach it.
    for (const sCommandRow& row : sCommandTable::kRows)
        Bus()->RegisterCmd(m_channel, row.id, this, row.handler);
    return true;
}

// Resets the sensor manager's settings only; dwell and pass rate keep their values, unlike in
// SetDefaults.
const cResponse* cChannelMgr::OnChanDefault(cMessage&)
{
    m_response.Clear();
    m_response.SetOk(GetSensorMgr()->ApplyDefaultSettings());
    m_response.SetDCode(0);
    return &m_response;
}

// Refuses the command whatever the message holds.
const cResponse* cChannelMgr::OnDispSensor(cMessage&)
{
    m_response.Clear();
    return &RESPONSE_FAIL;
}

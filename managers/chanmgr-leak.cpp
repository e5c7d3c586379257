// The dwell leak test of a channel: the pressure change over the dwell,
// compared with the pass rate. Pressures are held in bar, taken from the
// channel's display-0 reading; the test ends on the first new reading after
// the dwell.
//
// Only a test that ran its whole dwell on readings of an answering module
// passes: a start clears the pass of the test before, a stop judges
// nothing, and a test whose module stopped answering waits for it (the
// state query's number says so) and ends without a result at its first
// reading again.
#include <cmath>

#include "command/command.h"
#include "managers/chanmgr.h"
#include "managers/senmgr.h"
#include "utility/channels.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

constexpr int kCodeFailedCommand = 15;
// The leak-test screen's start/stop button.
constexpr int kStartStopButton = 9;

const char* const kStateTexts[] = {"IDLE", "RUNNING", "COMPLETE"};

// The leak-test screen redraws its rows at this display code.
constexpr int kLeakRowsCode = cChannelMgr::kDisplayCodeLeakSetting;

// A stored value outside its range (or no number) counts as 0.
double Within(float stored, double max) { return stored >= 0.0f && stored <= max ? stored : 0.0; }

} // namespace

void cChannelMgr::LoadLeakSettings()
{
    m_message.SetChannel(m_channel);
    float stored = 0.0f;
    Store()->GetFloat(SETTING_LEAK_DWELL, stored, m_channel);
    m_message.SetParam(Within(stored, kMaxDwell));
    OnLeakDwell(m_message);

    stored = 0.0f;
    Store()->GetFloat(SETTING_LEAK_PASS_RATE, stored, m_channel);
    m_message.SetParam(Within(stored, GetSensorMgr()->GetSensor(0)->GetRangeMax()));
    OnLeakPassRate(m_message);
}

double cChannelMgr::ChannelPressure()
{
    return ConvertUnits(m_channel, UNIT_DISPLAY0, UNIT_BAR, GetSensorMgr()->GetCurrentSensor()->GetDisplayReading());
}

void cChannelMgr::WatchLeakModule()
{
    if (m_moduleLost || GetSensorMgr()->GetCurrentSensor()->IsAnswering())
        return;
    m_moduleLost = true;
    cMessage event;
    event.SetIndex(kLeakRowsCode);
    event.SetChannel(m_channel);
    Bus()->Execute(CMD_DCODE, event);
}

void cChannelMgr::StepLeakTest()
{
    m_elapsed = m_stopwatch.Elapsed();
    const double current = ChannelPressure();
    m_delta = current - m_startPressure;
    if (m_moduleLost) {
        // The module is back, its readings before and after a gap: no result.
        m_leakState = LEAK_COMPLETE;
        return;
    }
    if (m_elapsed > m_dwell) {
        m_endPressure = current;
        m_delta = m_endPressure - m_startPressure;
        m_endValid = true;
        // A change equal to the pass rate fails.
        m_pass = std::fabs(m_delta) < m_passRate;
        m_leakState = LEAK_COMPLETE;
    }
}

const cResponse* cChannelMgr::OnLeakStart(cMessage& request)
{
    m_message = request;
    if (request.IsRemote()) {
        StartThroughScreen();
    } else {
        // A start while running starts again. The pass is the new test's
        // to give.
        m_startPressure = ChannelPressure();
        m_dwellAtStart = m_dwell;
        m_endPressure = 0.0;
        m_delta = 0.0;
        m_elapsed = 0.0;
        m_startValid = true;
        m_endValid = false;
        m_pass = false;
        m_moduleLost = false;
        m_stopwatch.Start();
        m_leakState = LEAK_RUNNING;
    }
    m_response.Clear();
    m_response.SetDCode(0);
    m_response.SetOk(true);
    return &m_response;
}

// The screen's start/stop button runs this manager's (or the named channel
// manager's) start again with a local source, while this call still runs.
void cChannelMgr::StartThroughScreen()
{
    m_message.SetParam(Bus()->Execute(QRY_CHAN, m_message)->GetTextUpperTrimmed());
    const unsigned named = Bus()->Execute(QRY_CHAN_ENUM, m_message)->GetUInt();
    m_message.SetChannel(named < static_cast<unsigned>(kChannelCount) ? static_cast<int>(named) : kChannelA);
    m_message.SetSource(SOURCE_LOCAL);
    if (Bus()->Execute(QRY_PRESENT, m_message)->GetFieldBool(0)) {
        Bus()->Execute(CMD_APP_LEAKTEST_CHAN, m_message);
        Bus()->Execute(CMD_APP_LEAKTEST, m_message);
        m_message.SetIndex(kStartStopButton);
        Bus()->Execute(CMD_APP_LEAKTEST_NUMERIC_EX, m_message);
        return;
    }
    m_error.SetCode(kCodeFailedCommand);
    m_error.SetChannel(m_channel);
    m_error.SetMessage("Leak Test: Invalid channel");
    m_error.Push();
}

// A stop takes no end pressure and judges nothing.
const cResponse* cChannelMgr::OnLeakStop(cMessage& request)
{
    m_leakState = LEAK_COMPLETE;
    if (request.IsRemote())
        Bus()->Execute(CMD_APP_LEAKTEST_RESET, request);
    m_response.Clear();
    m_response.SetDCode(0);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cChannelMgr::OnLeakDwell(cMessage& request)
{
    m_response.Clear();
    const double dwell = request.GetFieldDouble(0);
    if (!(dwell >= 0.0 && dwell <= kMaxDwell))
        return &m_response;
    m_dwell = dwell;
    m_response.SetOk(Store()->SetFloat(SETTING_LEAK_DWELL, static_cast<float>(dwell), request.GetChannel()));
    m_response.SetDCode(kDisplayCodeLeakSetting);
    return &m_response;
}

// The rate arrives in bar (the bus converts it); it may not pass the span of
// the channel's range.
const cResponse* cChannelMgr::OnLeakPassRate(cMessage& request)
{
    m_response.Clear();
    m_message = request;
    const double rate = m_message.GetFieldDouble(0);
    m_message.SetUnitsFrom(UNIT_NONE);
    m_message.SetUnitsTo(UNIT_NONE);
    const double max = Bus()->Execute(QRY_RANGEMAX, m_message)->GetDouble();
    const double min = Bus()->Execute(QRY_RANGEMIN, m_message)->GetDouble();
    if (!(rate >= 0.0 && rate <= max - min))
        return &m_response;
    m_passRate = rate;
    m_response.SetOk(Store()->SetFloat(SETTING_LEAK_PASS_RATE, static_cast<float>(rate), m_message.GetChannel()));
    m_response.SetDCode(kDisplayCodeLeakSetting);
    return &m_response;
}

// ---- Queries: each overwrites the text (and the number where it has one).

const cResponse* cChannelMgr::Finish(double value)
{
    m_response.SetText(value);
    m_response.SetDCode(0);
    m_response.SetOk(true);
    return &m_response;
}

// Its number: 1 while the running test waits for a module that stopped
// answering.
const cResponse* cChannelMgr::QueryLeakState(cMessage&)
{
    m_response.SetText(kStateTexts[m_leakState]);
    m_response.SetNumber(m_leakState == LEAK_RUNNING && m_moduleLost ? 1 : 0);
    m_response.SetDCode(0);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cChannelMgr::QueryLeakDwell(cMessage& request)
{
    m_response.SetValue(request.GetSource(), request.GetNumericFormat(), m_dwell);
    m_response.SetDCode(0);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cChannelMgr::QueryLeakDwellTestStart(cMessage&) { return Finish(m_dwellAtStart); }

const cResponse* cChannelMgr::QueryLeakPassRate(cMessage&) { return Finish(m_passRate); }

const cResponse* cChannelMgr::QueryLeakPass(cMessage&)
{
    m_response.SetText(m_pass);
    m_response.SetDCode(0);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cChannelMgr::QueryLeakDelta(cMessage&)
{
    m_response.SetNumber(m_endValid ? 1 : 0);
    return Finish(m_delta);
}

const cResponse* cChannelMgr::QueryLeakStartPress(cMessage&)
{
    m_response.SetNumber(m_startValid ? 1 : 0);
    return Finish(m_startPressure);
}

const cResponse* cChannelMgr::QueryLeakEndPress(cMessage&)
{
    m_response.SetNumber(m_endValid ? 1 : 0);
    return Finish(m_endPressure);
}

const cResponse* cChannelMgr::QueryLeakTimeElapsed(cMessage&) { return Finish(m_elapsed); }

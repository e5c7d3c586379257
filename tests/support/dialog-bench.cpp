/*
 * Turns the beeper on around each test, plays strings of keys into a dialog and reads back what
 * came of them. The recorded pulses live outside the fixture, so both ends of a test empty them.
 */
#include "support/dialog-bench.h"

#include "hosted-board/beeper-pin.h"
#include "modules/touchscreen.h"
#include "utility/system-call.h"

void cDialogBench::SetUp()
{
    cScreenBench::SetUp();
    SetBeepEnabled(true);
    ClearRecordedBeeperPulses();
}

void cDialogBench::TearDown()
{
    SetBeepEnabled(false);
    ClearRecordedBeeperPulses();
    cTouchScreen::SetLockoutObserver({});
    cScreenBench::TearDown();
}

void cDialogBench::PressKeys(cGWinCollection& dialog, const std::string& keys)
{
    for (char key : keys) {
        dialog.PressId(static_cast<unsigned char>(key));
        dialog.ReleaseId(static_cast<unsigned char>(key));
    }
}

std::string cDialogBench::Beeps()
{
    // Only a pulse with exactly the click's half period reads as a click, so two clicks and an
    // alarm give "cca".
    std::string beeps;
    for (const sBeeperPulse& pulse : RecordedBeeperPulses())
        beeps += pulse.halfPeriodMicroseconds == kClickHalfPeriod ? 'c' : 'a';
    ClearRecordedBeeperPulses();
    return beeps;
}

std::vector<std::string> cDialogBench::Handed(int id) const
{
    std::vector<std::string> params;
    for (const cMessage& message : m_bus.CallsOf(id))
        params.push_back(message.GetParam());
    return params;
}

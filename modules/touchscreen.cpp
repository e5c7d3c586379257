#include "modules/touchscreen.h"

#include <string>

#include "utility/stand-in-journal.h"

cTouchScreen::cTouchScreen()
{
    m_log.SetSource("touchscreen");
    m_log.SetOutput(LOG_STDERR, kDiagnosticLogFile);
    StandInJournal::Record("cTouchScreen");
}

bool cTouchScreen::Read()
{
    if (m_input.empty())
        return false;
    // One event per read, so a press and its release reach the loop apart.
    const sEvent event = m_input.front();
    m_input.pop_front();
    if (event.press) {
        m_pressPending = true;
        m_point = event.point;
    } else {
        m_releasePending = true;
    }
    return true;
}

bool cTouchScreen::TakePress()
{
    const bool pending = m_pressPending;
    m_pressPending = false;
    return pending;
}

bool cTouchScreen::TakeRelease()
{
    const bool pending = m_releasePending;
    m_releasePending = false;
    return pending;
}

void cTouchScreen::Flush()
{
    StandInJournal::Record("cTouchScreen::Flush");
    m_pressPending = false;
    m_releasePending = false;
}

bool cTouchScreen::Calibrate() { return false; }

void cTouchScreen::StartPressLockout() { StandInJournal::Record("cTouchScreen::StartPressLockout"); }

void cTouchScreen::Inject(bool press, int x, int y) { m_input.push_back({press, {x, y}}); }

/*
 * Merges commands, beeper pulses and lockouts into one list in the order they happened. Commands
 * and lockouts arrive by callback, but sounds must be fetched from the pulse record, so each
 * callback fetches the new ones before adding its own event. Take() fetches the last ones and
 * hands the list over.
 */
#include "support/button-events.h"

#include <iterator>

#include "hosted-board/beeper-pin.h"
#include "modules/touchscreen.h"
#include "utility/system-call.h"

namespace {

struct sCommandName {
    int id;
    const char* name;
};
// The position here is also the index into m_failing, which holds four flags.
constexpr sCommandName kCommands[] = {
    {cButtonEvents::kPressDown, "down"},
    {cButtonEvents::kPressUp, "up"},
    {cButtonEvents::kReleaseDown, "lift0"},
    {cButtonEvents::kReleaseUp, "lift1"},
};

} // namespace

cButtonEvents::cButtonEvents()
{
    SetBeepEnabled(true);
    // m_soundsSeen starts at 0, so the pulse record must start empty too.
    ClearRecordedBeeperPulses();
    Register();
    cTouchScreen::SetLockoutObserver([this] {
        TakeSounds();
        m_events.push_back("lockout");
    });
}

cButtonEvents::~cButtonEvents()
{
    // The observer captured this object's address, so it must not outlive it.
    cTouchScreen::SetLockoutObserver(nullptr);
    SetBeepEnabled(false);
}

void cButtonEvents::Register()
{
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        const std::string name = kCommands[i].name;
        m_bus.Answer(kCommands[i].id, "", !m_failing[i], [this, name](cMessage& message) {
            TakeSounds();
            m_events.push_back(name + ":" + std::to_string(message.GetIndex()));
            if (m_observer)
                m_observer(message);
        });
    }
}

void cButtonEvents::Fail(int id)
{
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (kCommands[i].id == id)
            m_failing[i] = true;
    // The ok flag is passed at registration, so a changed one needs a new registration.
    Register();
}

void cButtonEvents::GiveCommands(cGButton& button, int number)
{
    cMessage message;
    message.SetIndex(number);
    button.SetPressCommand(kPressDown, message, cGButton::kDown);
    button.SetPressCommand(kPressUp, message, cGButton::kUp);
    button.SetReleaseCommand(kReleaseDown, message, cGButton::kDown);
    button.SetReleaseCommand(kReleaseUp, message, cGButton::kUp);
}

void cButtonEvents::TakeSounds()
{
    const std::vector<sBeeperPulse>& pulses = RecordedBeeperPulses();
    // With 2 pulses seen and 3 recorded, only the one at index 2 is added.
    for (; m_soundsSeen < pulses.size(); ++m_soundsSeen)
        m_events.push_back(pulses[m_soundsSeen].halfPeriodMicroseconds == kClickHalfPeriod ? "click" : "error");
}

tEvents cButtonEvents::Take()
{
    TakeSounds();
    tEvents events;
    events.swap(m_events);
    return events;
}

/*
 * Moves a manual clock on only while a predicate says the last frame goes unanswered: each reading
 * asks it and sets the step to kStep or zero. The frame-counting constructor builds such a
 * predicate from a count, and the two free functions build theirs from the protocol's last frame,
 * holding a reference to the sensor, which must outlive them.
 */
#include "support/silence-clock.h"

#include <utility>

#include "communications/protocol.h"
#include "modules/psensor.h"

namespace {

// The command of a frame: without the addressed framing's '#' and address.
std::string CommandOfFrame(const std::string& frame)
{
    return frame.size() >= 2 && frame[0] == '#' ? frame.substr(2) : frame;
}

} // namespace

// The count is read before frames is moved from, so the captures must keep this order. With 10
// frames out and answered 2, time moves from the 13th frame on.
cSilenceClock::cSilenceClock(std::function<unsigned long()> frames, unsigned long answered)
    : cSilenceClock([silent = frames() + answered, frames = std::move(frames)] { return frames() > silent; })
{
}

cSilenceClock::cSilenceClock(std::function<bool()> unanswered) : m_clock(Clock::Now().seconds, 0)
{
    m_clock.SetReadingObserver(
        [this, unanswered = std::move(unanswered)](int64_t) { m_clock.SetAutoStep(unanswered() ? kStep : 0); });
}

std::function<bool()> SetsGoUnanswered(cPSensor& sensor)
{
    return [&sensor] { return sensor.GetProtocol()->GetLastFrame().find('?') == std::string::npos; };
}

std::function<bool()> CommandGoesUnanswered(cPSensor& sensor, const std::string& command)
{
    return [&sensor, command] {
        const std::string sent = CommandOfFrame(sensor.GetProtocol()->GetLastFrame());
        // A space or carriage return must follow, so "SC" matches neither "SC?" nor a longer
        // command.
        return sent.compare(0, command.size(), command) == 0 && sent.size() > command.size() &&
               (sent[command.size()] == ' ' || sent[command.size()] == '\r');
    };
}

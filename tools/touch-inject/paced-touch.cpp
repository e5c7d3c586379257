/*
 * Times touch packets by polling the pace file: a press is held back until the published
 * next-press time, and a written packet is followed by a wait until the program's packet count has
 * risen. Tap chains press and release and stops at the first that fails, with the reason left in
 * m_why. The function given to the constructor does the writing, and one deadline is shared by all
 * waits of a call.
 */
#include "tools/touch-inject/paced-touch.h"

#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "tools/touch-inject/touch-packets.h"

namespace {

using tSteady = std::chrono::steady_clock;

// The pace file is small and replaced whole: read it again this often.
constexpr std::chrono::milliseconds kPacePoll{1};

int64_t SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(tSteady::now().time_since_epoch()).count();
}

} // namespace

cPacedTouch::cPacedTouch(const std::string& fifoPath, tWrite write)
    : m_pacePath(fifoPath + kTouchPaceSuffix), m_write(std::move(write))
{
}

bool cPacedTouch::Read(sTouchPace& pace) const
{
    std::ifstream file(m_pacePath);
    if (!file)
        return false;
    std::stringstream text;
    text << file.rdbuf();
    // Text that does not parse counts as no pace, like a missing file, so the waiting loops try
    // again.
    return ParseTouchPace(text.str(), pace);
}

bool cPacedTouch::WaitReady(tDeadline deadline) const
{
    sTouchPace pace;
    while (!Read(pace)) {
        if (tSteady::now() >= deadline) {
            m_why = "the program published no pace";
            return false;
        }
        std::this_thread::sleep_for(kPacePoll);
    }
    // The program's steady clock is the machine's CLOCK_MONOTONIC.
    const int64_t wait = pace.nextPress - SteadyMicroseconds();
    // A nextPress of 5200000 read at 5000000 leaves 200000 microseconds to wait; zero or less
    // means a press is due already.
    if (wait > 0) {
        const tDeadline ready = tSteady::now() + std::chrono::microseconds(wait);
        if (ready > deadline) {
            m_why = "the program takes no press before the deadline";
            return false;
        }
        std::this_thread::sleep_until(ready);
    }
    return true;
}

bool cPacedTouch::WaitPackets(uint64_t packets, tDeadline deadline) const
{
    sTouchPace pace;
    // The count is checked before the clock, so one already reached succeeds even past the
    // deadline.
    while (!Read(pace) || pace.packets < packets) {
        if (tSteady::now() >= deadline) {
            m_why = "the program did not read the packet in time";
            return false;
        }
        std::this_thread::sleep_for(kPacePoll);
    }
    return true;
}

bool cPacedTouch::WriteAndWait(const std::vector<input_event>& packet, tDeadline deadline) const
{
    // The count must be taken before the write: taken later it might already include this packet,
    // and the wait would ask for one too many. From 7 it waits for 8.
    sTouchPace before;
    if (!Read(before)) {
        m_why = "the program published no pace";
        return false;
    }
    if (!m_write(packet)) {
        m_why = "write failed";
        return false;
    }
    return WaitPackets(before.packets + 1, deadline);
}

bool cPacedTouch::Press(const std::vector<input_event>& packet, tDeadline deadline) const
{
    return WaitReady(deadline) && WriteAndWait(packet, deadline);
}

bool cPacedTouch::Release(tDeadline deadline) const { return WriteAndWait(TouchPackets::Release(), deadline); }

bool cPacedTouch::Tap(int absX, int absY, tDeadline deadline) const
{
    return Press(TouchPackets::Press(absX, absY), deadline) && Release(deadline);
}

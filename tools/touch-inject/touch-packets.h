// The touch panel's packets as tools/touch-inject writes them, in the
// host's own struct input_event layout (time words zero); tests share them.
// X is the raw ABS_X value, Y the raw ABS_Y value.
#pragma once

#include <linux/input.h>

#include <vector>

namespace TouchPackets {

inline input_event Event(int type, int code, int value)
{
    input_event event {};
    event.type = static_cast<__u16>(type);
    event.code = static_cast<__u16>(code);
    event.value = value;
    return event;
}

// BTN_TOUCH 1, ABS_X, ABS_Y, ABS_PRESSURE 255, end of packet.
inline std::vector<input_event> Press(int x, int y)
{
    return {Event(EV_KEY, BTN_TOUCH, 1), Event(EV_ABS, ABS_X, x), Event(EV_ABS, ABS_Y, y),
            Event(EV_ABS, ABS_PRESSURE, 255), Event(EV_SYN, SYN_REPORT, 0)};
}

// A finger moving: ABS_X, ABS_Y, end of packet.
inline std::vector<input_event> Move(int x, int y)
{
    return {Event(EV_ABS, ABS_X, x), Event(EV_ABS, ABS_Y, y), Event(EV_SYN, SYN_REPORT, 0)};
}

// BTN_TOUCH 0, ABS_PRESSURE 0, end of packet.
inline std::vector<input_event> Release()
{
    return {Event(EV_KEY, BTN_TOUCH, 0), Event(EV_ABS, ABS_PRESSURE, 0), Event(EV_SYN, SYN_REPORT, 0)};
}

// An event the driver ignores (SYN_MT_REPORT).
inline input_event Filler() { return Event(EV_SYN, SYN_MT_REPORT, 0); }

} // namespace TouchPackets

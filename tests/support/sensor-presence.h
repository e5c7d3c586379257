// QRY_PRESENT on the real command bus, answered per channel: "YES" for the
// channels given a sensor, "NO" for the others. Every question is kept.
#pragma once

#include <vector>

#include "command/command.h"
#include "utility/channels.h"

class cSensorPresence {
public:
    // Registers the handler on every channel; no channel has a sensor.
    cSensorPresence();

    void Set(int channel, bool present) { m_present[channel] = present; }
    // The channels asked about, in order.
    const std::vector<int>& Asked() const { return m_asked; }
    void Clear() { m_asked.clear(); }

private:
    const cResponse* Present(cMessage& message);

    bool m_present[kChannelCount] = {};
    std::vector<int> m_asked;
    cResponse m_response;
};

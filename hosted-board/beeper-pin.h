// The beeper's GPIO pin. On the board a register page of the GPIO bank is
// mapped from /dev/mem; on a PC a recorder keeps the pulses instead.
#pragma once

#include <vector>

struct sBeeperPulse {
    unsigned halfPeriodMicroseconds;
    unsigned cycles;
};

class cBeeperPin {
public:
    virtual ~cBeeperPin() = default;
    // Prepares the pin on first use; false when it cannot be driven.
    virtual bool Prepare() = 0;
    // Square wave of the given half period and number of cycles.
    virtual void Toggle(unsigned halfPeriodMicroseconds, unsigned cycles) = 0;

    // The pin of this build (board registers on the board, a recorder on a PC).
    static cBeeperPin& Instance();
};

// The hosted recorder's pulses (empty on the board).
const std::vector<sBeeperPulse>& RecordedBeeperPulses();
void ClearRecordedBeeperPulses();

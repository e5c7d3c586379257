// The beeper pin of a PC: never touches /dev/mem; records the pulses for
// the tests.
#include "hosted-board/beeper-pin.h"

namespace {

std::vector<sBeeperPulse>& Pulses()
{
    static std::vector<sBeeperPulse> pulses;
    return pulses;
}

class cHostedBeeperPin : public cBeeperPin {
public:
    bool Prepare() override { return true; }
    void Toggle(unsigned halfPeriod, unsigned cycles) override { Pulses().push_back({halfPeriod, cycles}); }
};

} // namespace

cBeeperPin& cBeeperPin::Instance()
{
    static cHostedBeeperPin pin;
    return pin;
}

const std::vector<sBeeperPulse>& RecordedBeeperPulses() { return Pulses(); }

void ClearRecordedBeeperPulses() { Pulses().clear(); }

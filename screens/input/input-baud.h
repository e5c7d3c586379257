// The baud dialog (InputId 23): the speed of the RS-232 remote port, or,
// with option 64 while the transducer screen is current, of the remote
// sensor on channel C. The side is decided at every marking and every
// apply. A reply that names none of the four slower speeds marks 115200.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputBaud : public cInputChoiceBase {
public:
    static constexpr int kInputId = 23;

    explicit cInputBaud(const WindowAttributes& attributes);
    ~cInputBaud() override;

    // The opener's whole message kept. True.
    bool Open(const cMessage& message);
    // The side's speed query searched for "9600", "19200", "38400" and
    // "57600" in turn, a later hit replacing an earlier one; none: 115200.
    int CurrentChoice() override;

protected:
    void PrepareSetting(cMessage& message) override;
    int SettingCommand() override;
    int OwnerReset() override;
    int OwnerScreen() override;

private:
    // Option 64 and the transducer screen current.
    bool IsSensorSide();

    bool m_sensorSide = false;
};

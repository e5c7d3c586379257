// The DQuartz command set: the two command-set codes are simple rows, every
// other code runs one of the eleven handlers here, which answer in the
// protocol's own words ("UN=3", "PR=100", the bare pressure). The remote
// road puts the address prefix in front and takes the blanks out.
//
// Every handler but the continuous reading and the no-op first stops the
// repeat of the requesting port.
#pragma once

#include <cstdint>
#include <string>

#include "command/command-set.h"

// The parser codes of the DQuartz keywords.
enum eDQuartzCode : int32_t {
    DQUARTZ_NOTHING = 0,
    DQUARTZ_UNITS = 1,
    DQUARTZ_PERIOD = 2,
    DQUARTZ_READ_PRESSURE = 3,
    DQUARTZ_CONTINUOUS = 4,
    DQUARTZ_PARITY = 5,
    DQUARTZ_USER_FACTOR = 6,
    DQUARTZ_BAUD = 7,
    DQUARTZ_ADDER = 8,
    DQUARTZ_MULTIPLIER = 9,
    DQUARTZ_SERIAL_NUMBER = 10,
    DQUARTZ_CMDSET = 11,
    DQUARTZ_CMDSET_QUERY = 12,
};

class cDQuartzCommand : public tcCommandSet<cDQuartzCommand> {
public:
    cDQuartzCommand();

    // Fills the message for a parser code and queues a copy; false (and
    // nothing queued) for a code without a row. Split rows never fail.
    bool Convert(int code, cMessage& message);

private:
    void BuildSimpleMap();
    void BuildCustomMap();

    // Stops the repeat of the request's port (CMD_REMSTOP with the own
    // message).
    void StopRepeat(const cMessage& request);
    // The response cleared and given "<keyword>=<value>"; not ok when the
    // request's value was refused (the reply still says the setting).
    const cResponse* Answer(const char* keyword, const std::string& value, bool ok = true);
    // Stops the repeat and answers "<keyword>=" with the text of a module
    // query run with the request (in the numeric format, when one is given).
    const cResponse* AnswerModuleQuery(cMessage& request, const char* keyword, int id, int format);

    // Custom handlers, by parser code.
    const cResponse* OnNothing(cMessage& message);       // 0
    const cResponse* OnUnits(cMessage& message);         // 1
    const cResponse* OnPeriod(cMessage& message);        // 2
    const cResponse* OnReadPressure(cMessage& message);  // 3
    const cResponse* OnContinuous(cMessage& message);    // 4
    const cResponse* OnParity(cMessage& message);        // 5
    const cResponse* OnUserFactor(cMessage& message);    // 6
    const cResponse* OnBaud(cMessage& message);          // 7
    const cResponse* OnAdder(cMessage& message);         // 8
    const cResponse* OnMultiplier(cMessage& message);    // 9
    const cResponse* OnSerialNumber(cMessage& message);  // 10

    // The period of "PR" (0 until one was set).
    uint32_t m_period = 0;
    cMessage m_work;
};

// The sensor manager of one channel.
//
// Stand-in until the sensor managers are built: it holds one plain sensor of
// its channel as the current sensor and answers the one call the instrument
// manager makes of it, the routing of that sensor's log.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "modules/psensor.h"

class cSensorMgr {
public:
    // Takes its channel number from the construction counter.
    cSensorMgr();
    cSensorMgr(const cSensorMgr&) = delete;
    cSensorMgr& operator=(const cSensorMgr&) = delete;

    int GetChannel() const { return m_channel; }
    cPSensor* GetCurrentSensor() { return &m_sensor; }

    // The current sensor's log to the output mode in the message's index,
    // file "hvb6113.log"; answers ok.
    const cResponse* SetSensorLogMode(cMessage& message);

private:
    int m_channel;
    cPSensor m_sensor;
};

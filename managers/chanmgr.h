// The channel manager, one per channel 0 to 4 (A, B, C, barometer,
// computed channel).
//
// Stand-in until the channel manager and the sensor model are built: Update
// is recorded in the stand-in journal, and the found flag stands for
// "the channel's current sensor reports itself found".
#pragma once

class cChannelMgr {
public:
    // Takes its channel number from the construction counter.
    cChannelMgr();
    cChannelMgr(const cChannelMgr&) = delete;
    cChannelMgr& operator=(const cChannelMgr&) = delete;

    // Initialises the channel with its sensor's port (0: no port).
    bool Init(int port);
    // One pass of the channel; true when a new reading was processed.
    bool Update();

    int GetChannel() const { return m_channel; }
    int GetPort() const { return m_port; }

    // Stand-in for the current sensor's found state (no module: false).
    bool IsSensorFound() const { return m_sensorFound; }
    void SetSensorFound(bool found) { m_sensorFound = found; }
    // Stand-in: what Update reports.
    void SetNewReading(bool newReading) { m_newReading = newReading; }

private:
    int m_channel;
    int m_port = 0;
    bool m_sensorFound = false;
    bool m_newReading = false;
};

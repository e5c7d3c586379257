// The channel manager, one per channel 0 to 4 (A, B, C, barometer,
// computed channel).
//
// Stand-in until the channel manager and the sensor model are built: Update
// and the configuration calls are recorded in the stand-in journal, and the
// found flag stands for "the channel's current sensor reports itself found".
#pragma once

class cSensorMgr;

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

    // The channel's sensor manager (one of five, built on first use).
    cSensorMgr* GetSensorMgr() const;

    // Factory defaults of the channel; configuration n (0 to 4) recalled
    // into the live settings, or the live settings saved as n. False when
    // the settings store failed.
    bool SetDefaults();
    bool RecallSetup(int n);
    bool SaveSetup(int n);
    // Air-data or pressure units for an instrument mode; true.
    bool SelectUnitsForMode(unsigned mode);
    bool SetOwnerChannel(int channel);
    int GetOwnerChannel() const { return m_ownerChannel; }

    // Stand-in for the current sensor's found state (no module: false).
    bool IsSensorFound() const { return m_sensorFound; }
    void SetSensorFound(bool found) { m_sensorFound = found; }
    // Stand-in: what Update reports.
    void SetNewReading(bool newReading) { m_newReading = newReading; }
    // Stand-in: what the defaults, recall and save report.
    void SetStoreResult(bool ok) { m_storeResult = ok; }

private:
    int m_channel;
    int m_port = 0;
    int m_ownerChannel;
    bool m_storeResult = true;
    bool m_sensorFound = false;
    bool m_newReading = false;
};

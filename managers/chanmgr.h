// The channel manager, one per channel 0 to 4 (A, B, C, barometer,
// computed channel).
//
// Stand-in until the channel managers are built: Init and Update run the
// channel's sensor manager, and Update the sequence manager on a pass with
// a new reading; they and the configuration calls are recorded in the
// stand-in journal. Tests may force a found sensor and a new reading.
#pragma once

class cSensorMgr;
class cSequenceMgr;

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
    // The channel's sequence manager (the five built together, in channel
    // order, with the channel managers).
    cSequenceMgr* GetSequenceMgr() const;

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

    // Whether the channel's current sensor is found.
    bool IsSensorFound() const;
    // Stand-in: a found sensor and a new reading on every Update, whatever
    // the sensor manager says.
    void SetSensorFound(bool found) { m_sensorFound = found; }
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

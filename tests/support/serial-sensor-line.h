// A serial sensor on a simulated line: module-sim at the rooted device path
// of the port, the instrument's port with both protocols, and the
// cPSensorSerial on them, driven by the test as the sensor manager would.
// Also the fixture services those tests share: a fresh option store and
// error lists, the unit defaults and the dropped diagnostics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "communications/comm.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "modules/psensor-serial.h"
#include "support/module-sim.h"
#include "support/pty.h"

class cSerialSensorLine {
public:
    struct sConfig {
        std::string family = "addressed";  // or "keyword"
        long baud = 57600;                  // the module's own speed
        std::vector<std::string> values;    // KEY=VALUE, as the simulator's --value
        std::vector<std::string> extra;     // further simulator options
        unsigned channel = 0;
        bool usb = false;          // a USB-serial port (17) instead of an on-board one (1)
        bool portOpenAtInit = false;  // the sensor's Init meets an open port and connects
        bool memory = false;          // the module keeps a memory file (cModuleSim::Memory)
    };

    explicit cSerialSensorLine(const sConfig& config);
    ~cSerialSensorLine();
    cSerialSensorLine(const cSerialSensorLine&) = delete;
    cSerialSensorLine& operator=(const cSerialSensorLine&) = delete;

    bool Ok() const { return m_ok; }
    cPSensorSerial& Sensor() { return *m_sensor; }
    cModuleSim& Sim() { return *m_sim; }
    cComm& Port() { return *m_port; }
    cProtocolZentar& Addressed() { return *m_addressed; }
    cProtocolPell& Keyword() { return *m_keyword; }
    const std::string& Root() const { return m_root.Path(); }

    // A point in the conversation: frames the instrument wrote and the
    // simulator's records so far, once it has recorded every frame written.
    struct sMark {
        unsigned long frames = 0;
        size_t received = 0;  // RX records
        size_t skipped = 0;   // SKIP records (frames at another speed)
    };
    sMark Mark() const;
    // The frames the module received since the mark (transcript form, "\r"
    // escaped), once it has recorded every frame the instrument wrote.
    std::vector<std::string> FramesSince(const sMark& mark) const;
    // Frames the instrument wrote since the mark (none means no traffic).
    unsigned long WrittenSince(const sMark& mark) const;

    // Records taken from the pending error list: "code channel message",
    // " (lock)" after a refusal of the calibration lock.
    static std::vector<std::string> TakeErrors();
    // Diagnostics addressed to standard error since the line was made, or
    // since the last call.
    std::vector<std::string> TakeDiagnostics();

private:
    cTempBoardRoot m_root;
    std::unique_ptr<cModuleSim> m_sim;
    std::unique_ptr<cComm> m_port;
    std::unique_ptr<cProtocolZentar> m_addressed;
    std::unique_ptr<cProtocolPell> m_keyword;
    std::unique_ptr<cPSensorSerial> m_sensor;
    std::shared_ptr<std::vector<std::string>> m_diagnostics;
    bool m_ok = false;
};

// Frames as the transcript shows them: AddressedFrame("ID?") is "#*ID?\r"
// with the CR escaped, KeywordFrame("*IDN?") is "*IDN?\r".
std::string AddressedFrame(const std::string& command);
std::string KeywordFrame(const std::string& command);

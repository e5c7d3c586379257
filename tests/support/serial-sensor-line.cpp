/*
 * Puts one serial sensor, with its port and both protocols, on a simulated module and measures the
 * traffic between them. The constructor builds from the bottom up: stores, simulator, port,
 * protocols, sensor. It stops at the first failure with Ok false and the later pointers null. A
 * mark holds frame and record counts, which WrittenSince and FramesSince compare with the current
 * ones. TakeErrors is static because it drains the shared error list, which other fixtures also
 * read through it.
 */
#include "support/serial-sensor-line.h"

#include <algorithm>
#include <chrono>

#include "communications/comm-rs232.h"
#include "communications/comm-usb.h"
#include "support/wait.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// The on-board port and the USB-serial port the line runs on, and their devices.
constexpr int kOnBoardPort = 1;
// Each port number and device must name the same line, or the simulator and the port would not
// meet.
constexpr const char* kOnBoardDevice = "/dev/ttyO0";
constexpr int kUsbPort = 17;
constexpr const char* kUsbDevice = "/dev/ttyUSB0";

} // namespace

cSerialSensorLine::cSerialSensorLine(const sConfig& config)
    : m_diagnostics(std::make_shared<std::vector<std::string>>())
{
    // A fresh option store on this board, empty error lists, unit defaults.
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
    // Created at once, while this line's board root is in place, so the new store belongs to this
    // board.
    cOption::GetInstance();
    cError::ClearAll();
    InitUnitsDefaults();
    auto diagnostics = m_diagnostics;
    SetDroppedDiagnosticRecorder([diagnostics](const std::string& text) { diagnostics->push_back(text); });

    cModuleSim::sConfig sim;
    sim.device = config.usb ? kUsbDevice : kOnBoardDevice;
    sim.family = config.family;
    sim.baud = config.baud;
    sim.extra = config.extra;
    sim.memory = config.memory;
    for (const std::string& value : config.values) {
        sim.extra.push_back("--value");
        sim.extra.push_back(value);
    }
    m_sim = std::make_unique<cModuleSim>(m_root.Path(), sim);
    if (!m_sim->Ok())
        return;
    if (config.usb)
        m_port = std::make_unique<cCommUsb>();
    else
        m_port = std::make_unique<cCommRs232>();
    if (!m_port->SetPortNumber(config.usb ? kUsbPort : kOnBoardPort))
        return;
    // Both protocols share the one port, and the sensor gets pointers to both.
    m_addressed = std::make_unique<cProtocolZentar>(m_port.get());
    m_keyword = std::make_unique<cProtocolPell>(m_port.get());
    // This has to come before the sensor is constructed, or its initialisation would find the port
    // closed.
    if (config.portOpenAtInit && !m_port->ConnectDefault())
        return;
    m_sensor = std::make_unique<cPSensorSerial>(config.channel, 0, m_addressed.get(), m_keyword.get());
    // If the port is still closed after the sensor's construction, it is opened now; a connected
    // port is left as it is.
    m_ok = m_port->IsConnected() || m_port->ConnectDefault();
}

cSerialSensorLine::~cSerialSensorLine()
{
    // The sensor holds plain pointers to the protocols, and these to the port, so each user goes
    // before what it uses.
    m_sensor.reset();
    m_keyword.reset();
    m_addressed.reset();
    // Null when the simulator did not start.
    if (m_port)
        m_port->Disconnect();
    m_port.reset();
    m_sim.reset();
    SetDroppedDiagnosticRecorder(nullptr);
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}

cSerialSensorLine::sMark cSerialSensorLine::Mark() const
{
    sMark mark;
    // Both protocols are added up, since the sensor may talk through either.
    mark.frames = m_addressed->GetFramesWritten() + m_keyword->GetFramesWritten();
    // Let the simulator record what was written before the mark, or those
    // frames would count as written after it.
    WaitUntil([&] { return m_sim->Records("RX").size() + m_sim->Records("SKIP").size() >= mark.frames; },
              std::chrono::seconds(10));
    mark.received = m_sim->Records("RX").size();
    mark.skipped = m_sim->Records("SKIP").size();
    return mark;
}

unsigned long cSerialSensorLine::WrittenSince(const sMark& mark) const
{
    return m_addressed->GetFramesWritten() + m_keyword->GetFramesWritten() - mark.frames;
}

std::vector<std::string> cSerialSensorLine::FramesSince(const sMark& mark) const
{
    // Every frame is recorded once: RX at the module's speed, SKIP at another.
    const size_t expected = mark.received + mark.skipped + WrittenSince(mark);
    WaitUntil([&] { return m_sim->Records("RX").size() + m_sim->Records("SKIP").size() >= expected; },
              std::chrono::seconds(10));
    const std::vector<std::string> all = m_sim->Records("RX");
    // Cutting at the smaller of the two sizes keeps the start within the list.
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark.received, all.size())), all.end());
}

std::vector<std::string> cSerialSensorLine::TakeErrors()
{
    std::vector<std::string> records;
    cError reader;
    while (reader.Peek()) {
        // The record is a reference obtained from the reader, so its text is built before Pop
        // moves on. Code 12 on channel 1 with message "X" under the lock gives "12 1 X (lock)".
        const cErrorRecord& record = reader.Current();
        records.push_back(std::to_string(record.code) + " " + std::to_string(record.channel) + " " + record.message +
                          (record.calibrationLocked ? " (lock)" : ""));
        reader.Pop();
    }
    return records;
}

std::vector<std::string> cSerialSensorLine::TakeDiagnostics()
{
    std::vector<std::string> taken;
    // Swapping the contents leaves the recorder's shared vector in place, now empty, for the next
    // diagnostics.
    taken.swap(*m_diagnostics);
    return taken;
}

// The ending is two characters, a backslash and an r, so the result is for comparing with
// transcripts, not for sending.
std::string AddressedFrame(const std::string& command) { return "#*" + command + "\\r"; }
std::string KeywordFrame(const std::string& command) { return command + "\\r"; }

// The line of a simulated device: a raw pseudo-terminal whose master side is
// the device and whose slave is linked at a rooted device path, where the
// instrument opens it. The slave is kept open so the line outlives the
// instrument's closes and reopens (a speed change).
#pragma once

#include <cstdint>
#include <string>

class cPtyLink {
public:
    cPtyLink() = default;
    ~cPtyLink() { Close(); }
    cPtyLink(const cPtyLink&) = delete;
    cPtyLink& operator=(const cPtyLink&) = delete;

    // Opens the pseudo-terminal and links its slave at link, replacing an
    // older link there but never anything else. Complains on stderr under
    // the tool's name; on failure nothing stays open. The link is the
    // caller's to remove.
    bool Open(const char* tool, const std::string& link);
    // Closes both sides.
    void Close();

    bool IsOpen() const { return m_master >= 0; }
    int Master() const { return m_master; }
    // The slave side kept open here.
    int Slave() const { return m_slave; }
    const std::string& SlaveName() const { return m_slaveName; }

    // The speeds Baud reports: 1200, 2400, 4800, 9600 ... 115200.
    static bool IsLineSpeed(long baud);
    // The line's speed as the instrument set it (the master's output speed),
    // in baud; 0 when it cannot be read or is none of the line speeds.
    long Baud() const;

    // Writes all bytes to the master, waiting while the line is full;
    // returns how many were written before an error.
    size_t Write(const std::string& bytes) const;

    // Microseconds that bytes take on a serial line at the baud rate: ten
    // bits a character (a start bit, eight data bits, a stop bit). A
    // pseudo-terminal delivers at once; a device answers after the wire
    // time of the request and its reply, as a real line would deliver them.
    static int64_t WireMicroseconds(size_t bytes, long baud);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
};

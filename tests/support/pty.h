// A pseudo-terminal standing in for a board serial line.
//
// The slave end is linked at a rooted device path (BoardPath of, say,
// "/dev/ttyO1"), so the program opens it as it would open the board's
// device; the test plays the peer on the master end. The helper keeps one
// slave descriptor of its own open, so the line survives the program's
// closes and reopens, and the line's termios (speed, character size,
// parity, flow control) can be read back as the program set them.
//
// Unplug() removes the link and closes both ends (the program's reads then
// bring nothing); Replug() makes a new pty at the same path.
#pragma once

#include <functional>
#include <string>

#include <termios.h>

#include "communications/comm.h"
#include "support/board-root.h"

class cPty {
public:
    // How long the waits below give the other side by default: generous,
    // so a busy machine does not fail them; a wait that succeeds returns
    // as soon as its condition holds.
    static constexpr int kDeadlineMs = 10000;

    // Links a new pty at BoardPath(boardDevice), creating the folders.
    explicit cPty(const std::string& boardDevice);
    ~cPty();
    cPty(const cPty&) = delete;
    cPty& operator=(const cPty&) = delete;

    bool IsOpen() const { return m_master >= 0; }
    const std::string& LinkPath() const { return m_link; }
    const std::string& SlavePath() const { return m_slave; }
    int MasterFd() const { return m_master; }

    void Unplug();
    bool Replug();
    // The peer goes away and the link stays: only the master end closes,
    // so the program's writes fail (EIO) on a line it still holds open.
    void HangUp();

    // The line's attributes as the program set them.
    struct termios Termios() const;
    // Output speed in baud (e.g. 57600); 0 when unknown.
    int Baud() const;
    int CharacterSize() const; // 7 or 8
    bool TwoStopBits() const;
    bool ParityEnabled() const;
    bool OddParity() const;
    bool FlowControl() const; // CRTSCTS, IXON or IXOFF set
    bool Raw() const;         // no canonical mode, no echo, no output processing

    // Bytes from the peer to the program.
    bool Send(const std::string& bytes);
    // Sends a burst and waits until all of it is readable by the program.
    bool SendBurst(const std::string& bytes);
    // Waits until the program's side of the line holds count unread bytes.
    bool WaitPending(size_t count, int timeoutMs = kDeadlineMs) const;
    // Unread bytes on the program's side of the line.
    size_t Pending() const;

    // Bytes the program sent: reads until count bytes came or the time-out.
    std::string Receive(size_t count, int timeoutMs = kDeadlineMs);
    // Whatever the program has sent so far (no waiting).
    std::string ReceiveAvailable();
    // Everything received through Receive* since construction or Clear.
    const std::string& Transcript() const { return m_transcript; }
    void ClearTranscript() { m_transcript.clear(); }

    // Polls a condition until it holds or the time-out.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kDeadlineMs);

private:
    bool Open();
    void CloseFds();

    std::string m_boardDevice;
    std::string m_link;
    std::string m_slave;
    int m_master = -1;
    int m_slaveFd = -1;
    std::string m_transcript;
};

// A line record with the given speed, data-bits, stop-bits and parity
// indexes; every other field as in the default record.
cCommSettings LineRecord(int baud, int data, int stop, int parity);

// A temporary board root for tests that run port classes in-process: the
// board root of board-root.h, whose Path() without arguments is the root.
class cTempBoardRoot : public cBoardRoot {
public:
    using cBoardRoot::Path;
    const std::string& Path() const { return Root(); }
};

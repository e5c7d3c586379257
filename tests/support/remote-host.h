// A host on the remote ports of the real program: the TCP server (on a free
// loopback port written into the network settings), the RS-232 and USB
// device-port lines (pseudo-terminals at their board devices).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/pty.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"
#include "support/wait.h"

class RemoteHost : public ::testing::Test {
protected:
    explicit RemoteHost(const std::vector<std::string>& sandboxFlags = {}) : m_sandbox(sandboxFlags) {}

    // The board devices of the remote ports: RS-232 (port 4), USB device
    // port (port 1).
    static constexpr const char* kRs232Device = "/dev/ttyUSB3";
    static constexpr const char* kUsbDevice = "/dev/ttyO0";

    void SetUp() override;
    void TearDown() override;

    // Starts the program and connects once its loop runs.
    void Start();
    // The program and its arguments that Start runs: the instrument's program.
    virtual std::vector<std::string> ProgramArguments() const;
    // Ends it with the console key (status 0 expected).
    void Stop();

    // The processor time the program has spent so far, in seconds (0 when
    // it does not run): what it did, which a loaded machine does not
    // stretch as it stretches the wall time.
    double ProgramProcessorSeconds() const;
    // Waits for the condition while the program works towards it: until
    // the program has spent that much more processor time, however long a
    // loaded machine takes to give it that. Wall time ends the wait only for
    // a program that stopped working: one that has spent no processor time
    // for kStallDeadline (a running instrument polls its modules).
    template <class tPredicate>
    bool WaitForWork(tPredicate predicate, double processorSeconds)
    {
        double spent = ProgramProcessorSeconds();
        const double until = spent + processorSeconds;
        auto moved = std::chrono::steady_clock::now();
        bool met = false;
        WaitUntil(
            [&] {
                if ((met = predicate()))
                    return true;
                const double now = ProgramProcessorSeconds();
                if (now != spent) {
                    spent = now;
                    moved = std::chrono::steady_clock::now();
                }
                return spent > until || std::chrono::steady_clock::now() - moved > kStallDeadline;
            },
            std::chrono::hours(24));
        return met;
    }
    static constexpr std::chrono::seconds kStallDeadline{30};

    // One line from the TCP host; the reply (expected bytes, or what came).
    std::string OverTcp(const std::string& line, size_t replyLength);
    static std::string OverLine(cPty& pty, const std::string& line, size_t replyLength);
    // Bytes from the TCP host, then the next whole reply line (up to its
    // CR LF; what came when none did in time). Bytes after it are kept for
    // the next call. A reply can wait behind a module's load of silent
    // values, which a loaded machine draws out far beyond any window of wall
    // time: it is waited for while the program works (kReplyWork); a reply
    // given up on would be read as the answer to the next line.
    std::string TcpReply(const std::string& bytes);
    std::string NextTcpLine();
    std::string NextTcpLine(std::chrono::milliseconds deadline);
    static constexpr double kReplyWork = 20.0;
    // A line to a serial remote port, then the port's whole reply line. A
    // serial port takes what it has read as one line: send one at a time.
    static std::string LineReply(cPty& pty, const std::string& line);
    // A line that is answered with nothing, then the error query's reply.
    std::string TcpErrorAfter(const std::string& line);
    // The error a line to a serial remote port records, read by the TCP host
    // or another serial port (a query sent at once would join the line):
    // the first reply naming an error, or the last reply at the deadline.
    std::string ErrorOf(cPty& pty, const std::string& line, cPty* reader = nullptr);

    // The settings folder: the card's, or the working directory's without
    // a card.
    std::string SettingsFolder() const;
    // A one-byte setting of a configuration's settings image (-1 when the
    // image is shorter); a channel's setting with its channel.
    int StoredByte(int setting, int configuration = 0, int channel = 0) const;
    // Writes a one-byte setting of the working settings image before the
    // program starts (the image grows with zeros to hold it).
    bool StoreByte(int setting, uint8_t value, int channel = 0) const;

    cSandbox m_sandbox;
    // More of the program's environment ("NAME=value"), for the next Start.
    std::vector<std::string> m_programEnvironment;
    int m_tcpPort = 0;
    std::unique_ptr<cPty> m_rs232;
    std::unique_ptr<cPty> m_usb;
    std::unique_ptr<cProcess> m_program;
    cTcpClient m_host;
    std::string m_tcpInput;

private:
    // Reads what the host has; true once a whole line is in.
    bool TcpLineCame();
    // The first line in (or all that came, when no line did).
    std::string TakeTcpLine();
};

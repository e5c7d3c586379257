// A host on the remote ports of the real program: the TCP server (on a free
// loopback port written into the network settings), the RS-232 and USB
// device-port lines (pseudo-terminals at their board devices).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/process.h"
#include "support/pty.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"

class RemoteHost : public ::testing::Test {
protected:
    // The board devices of the remote ports: RS-232 (port 4), USB device
    // port (port 1).
    static constexpr const char* kRs232Device = "/dev/ttyUSB3";
    static constexpr const char* kUsbDevice = "/dev/ttyO0";

    void SetUp() override;
    void TearDown() override;

    // Starts the program and connects once its loop runs.
    void Start();
    // Ends it with the console key (status 0 expected).
    void Stop();

    // One line from the TCP host; the reply (expected bytes, or what came).
    std::string OverTcp(const std::string& line, size_t replyLength);
    static std::string OverLine(cPty& pty, const std::string& line, size_t replyLength);

    cSandbox m_sandbox;
    int m_tcpPort = 0;
    std::unique_ptr<cPty> m_rs232;
    std::unique_ptr<cPty> m_usb;
    std::unique_ptr<cProcess> m_program;
    cTcpClient m_host;
};

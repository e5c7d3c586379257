// The port factory against pseudo-terminals at the board's device paths.
#include <gtest/gtest.h>

#include "communications/comm-rs232.h"
#include "managers/commgr.h"
#include "support/pty.h"

namespace {

class PortFactory : public ::testing::Test {
protected:
    // The root is declared before the manager, so it is set up first and removed last, after the
    // manager is gone.
    cTempBoardRoot m_root;
    cCommunicationsMgr m_manager;
};

TEST_F(PortFactory, KeptSerialPortIsOpenedOnceWithTheDefaultRecord)
{
    cPty pty("/dev/ttyO2");
    cComm* port = cCommunicationsMgr::GetPort(3);
    ASSERT_TRUE(port->IsConnected());
    EXPECT_EQ(port->GetPortNumber(), 3);
    EXPECT_EQ(port->GetType(), 4);
    EXPECT_EQ(pty.Baud(), 57600);
    EXPECT_EQ(pty.CharacterSize(), 8);
    EXPECT_FALSE(pty.ParityEnabled());
    EXPECT_FALSE(pty.TwoStopBits());
    EXPECT_TRUE(pty.Raw());
    EXPECT_TRUE(port->ConnectionChanged());

    // The setter reopens the port at 19200, and the next call clears that change so that a
    // reopening by GetPort would show.
    port->SetBaudIndex(1);
    port->ConnectionChanged();
    EXPECT_EQ(cCommunicationsMgr::GetPort(3), port);
    EXPECT_FALSE(port->ConnectionChanged()); // not reopened
    EXPECT_EQ(pty.Baud(), 19200); // an open port keeps its settings
    // Communication number 11 and port number 3 lead to the same object.
    EXPECT_EQ(cCommunicationsMgr::GetComm(11), port);

    port->Disconnect();
    port->ConnectionChanged();
    EXPECT_EQ(cCommunicationsMgr::GetPort(3), port);
    EXPECT_TRUE(port->IsConnected());
    EXPECT_TRUE(port->ConnectionChanged());
    // Opening a closed port through the factory applies the default record again, so the 19200 set
    // earlier is lost.
    EXPECT_EQ(pty.Baud(), 57600);
}

TEST_F(PortFactory, ClosedPortIsRetriedOnEveryRequest)
{
    cComm* console = cCommunicationsMgr::GetComm(1);
    EXPECT_EQ(console->GetPortNumber(), 7);
    EXPECT_FALSE(console->IsConnected());
    // A failed open of this on-board port leaves error code 1 in the port, and the object is
    // returned all the same.
    EXPECT_EQ(console->GetError().GetCode(), 1);

    cPty pty("/dev/ttyS6");
    EXPECT_EQ(cCommunicationsMgr::GetPort(7), console);
    EXPECT_TRUE(console->IsConnected());
}

TEST_F(PortFactory, EveryKeptNumberHasItsOwnObject)
{
    std::vector<cComm*> seen;
    // These are the numbers with an object of their own; 10 to 16 are not among them. Up to 9 the
    // type is 4, and from 17 it is 5.
    for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}) {
        SCOPED_TRACE(number);
        cComm* port = cCommunicationsMgr::GetPort(number);
        EXPECT_EQ(port->GetPortNumber(), number);
        EXPECT_EQ(port->GetType(), number <= 9 ? 4 : 5);
        EXPECT_EQ(cCommunicationsMgr::GetPort(number), port);
        // Number 0 gives an object that is none of the kept ones.
        EXPECT_NE(port, cCommunicationsMgr::GetPort(0));
        for (cComm* other : seen)
            EXPECT_NE(port, other);
        seen.push_back(port);
    }
    // Communication numbers are not port numbers: 2 leads to the device of port 18, and 5 to that
    // of port 21.
    EXPECT_EQ(cCommunicationsMgr::GetComm(2)->GetDeviceName(), "/dev/ttyUSB1");
    EXPECT_EQ(cCommunicationsMgr::GetComm(5)->GetDeviceName(), "/dev/ttyUSB4");
}

} // namespace

// Port roles and the factory's spare object.
#include <gtest/gtest.h>

#include "communications/comm.h"
#include "managers/commgr.h"
#include "support/pty.h"

namespace {

// Each role reaches the port object of its device; the network roles and
// the unused ones have no serial object and share the spare.
TEST(PortRoles, EachRoleReachesItsDevice)
{
    cTempBoardRoot root;
    cCommunicationsMgr manager;
    const struct {
        int role;
        int port;
        const char* device;  // nullptr: the spare object
    } roles[] = {
        {ROLE_CONSOLE, 7, "/dev/ttyS6"},         {ROLE_SENSOR_A, 18, "/dev/ttyUSB1"},
        {ROLE_SENSOR_B, 17, "/dev/ttyUSB0"},     {ROLE_SENSOR_C, 19, "/dev/ttyUSB2"},
        {ROLE_BAROMETER, 21, "/dev/ttyUSB4"},    {ROLE_TOUCH_SCREEN, 8, "/dev/ttyS7"},
        {ROLE_RS232, 4, "/dev/ttyUSB3"},         {ROLE_USB, 1, "/dev/ttyO0"},
        {ROLE_GPIB, 3, "/dev/ttyO2"},            {ROLE_ETHERNET, 37, nullptr},
        {ROLE_WIFI, 41, nullptr},                {ROLE_NONE, 0, nullptr},
        {ROLE_ADAPTER_BOARD, 0, nullptr},        {13, 0, nullptr},
        {-1, 0, nullptr},                        {cCommunicationsMgr::kRoles, 0, nullptr},
    };
    cComm* spare = cCommunicationsMgr::GetPort(0);
    for (const auto& r : roles) {
        SCOPED_TRACE(r.role);
        EXPECT_EQ(cCommunicationsMgr::PortOfRole(r.role), r.port);
        cComm* port = cCommunicationsMgr::GetComm(r.role);
        if (r.device) {
            EXPECT_NE(port, spare);
            EXPECT_EQ(port->GetPortNumber(), r.port);
            EXPECT_EQ(port->GetDeviceName(), r.device);
        } else {
            EXPECT_EQ(port, spare);
        }
    }
}

TEST(PortFactory, NumbersWithoutObjectShareOneSpare)
{
    cTempBoardRoot root;
    cCommunicationsMgr manager;
    cComm* spare = cCommunicationsMgr::GetPort(0);
    ASSERT_NE(spare, nullptr);
    for (int number : {10, 16, 27, 32, 37, 41, -1, -17})
        EXPECT_EQ(cCommunicationsMgr::GetPort(number), spare) << number;
    EXPECT_EQ(cCommunicationsMgr::GetComm(ROLE_ETHERNET), spare); // Ethernet is the remote manager's
    EXPECT_EQ(cCommunicationsMgr::GetComm(ROLE_ADAPTER_BOARD), spare);
    EXPECT_EQ(spare->GetPortNumber(), 2);
    EXPECT_FALSE(spare->IsConnected());
}

} // namespace

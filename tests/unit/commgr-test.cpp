// Port roles and the factory's spare object.
#include <gtest/gtest.h>

#include "communications/comm.h"
#include "managers/commgr.h"
#include "support/pty.h"

namespace {

TEST(PortRoles, TableAndRolesOutsideIt)
{
    const int expected[] = {0, 7, 18, 17, 19, 21, 8, 4, 1, 37, 41, 3, 0, 0};
    for (int role = 0; role < 14; ++role)
        EXPECT_EQ(cCommunicationsMgr::PortOfRole(role), expected[role]) << "role " << role;
    EXPECT_EQ(cCommunicationsMgr::PortOfRole(-1), 0);
    EXPECT_EQ(cCommunicationsMgr::PortOfRole(14), 0);
}

TEST(PortFactory, NumbersWithoutObjectShareOneSpare)
{
    cTempBoardRoot root;
    cCommunicationsMgr manager;
    cComm* spare = cCommunicationsMgr::GetPort(0);
    ASSERT_NE(spare, nullptr);
    for (int number : {10, 16, 27, 32, 37, 41, -1, -17})
        EXPECT_EQ(cCommunicationsMgr::GetPort(number), spare) << number;
    EXPECT_EQ(cCommunicationsMgr::GetComm(9), spare); // Ethernet is the remote manager's
    EXPECT_EQ(cCommunicationsMgr::GetComm(12), spare);
    EXPECT_EQ(spare->GetPortNumber(), 2);
    EXPECT_FALSE(spare->IsConnected());
}

} // namespace

// Settings of the on-board serial port class without a device (a board
// root with no device files, so every reopen fails and only the stored
// record changes).
#include <gtest/gtest.h>

#include "communications/comm-rs232.h"
#include "support/pty.h"

namespace {

// The rows are class-wide: each test starts with them as at program start.
class SerialSettings : public ::testing::Test {
protected:
    void SetUp() override { cCommRs232::ResetRows(); }
    // The rows outlive the port objects, so they are reset here as well, or tests outside this
    // fixture would inherit the last settings.
    void TearDown() override { cCommRs232::ResetRows(); }
    cTempBoardRoot m_root;
};

TEST_F(SerialSettings, ParityText)
{
    // The text is passed by reference and comes back in upper case, even when it is refused.
    struct sCase {
        const char* text;
        bool accepted;
        const char* upper;
        const char* parity;
    };
    // The order of the rows matters: "mark" and the empty text expect EVEN because "even or odd"
    // was accepted just before them. That row also shows that EVEN wins when both words are
    // present.
    const sCase cases[] = {
        {"even", true, "EVEN", "EVEN"},
        {"set Odd parity", true, "SET ODD PARITY", "ODD"},
        {"None", true, "NONE", "NONE"},
        {"even or odd", true, "EVEN OR ODD", "EVEN"},
        {"mark", false, "MARK", "EVEN"}, // refused: the last parity stays
        {"", false, "", "EVEN"},
    };
    cCommRs232 port;
    port.SetParity(2);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Refused rows skip this step, since they have to show the parity left by the row before.
        if (c.accepted)
            port.SetParity(3); // reads "?" until the text sets it
        std::string text = c.text;
        EXPECT_EQ(port.SetParityText(text), c.accepted);
        EXPECT_EQ(text, c.upper);
        EXPECT_EQ(port.GetParityText(), c.parity);
    }
}

TEST_F(SerialSettings, ValueSettersAndTexts)
{
    cCommRs232 port;
    EXPECT_EQ(port.GetFormatText(), "8/1/NONE");
    EXPECT_TRUE(port.SetDataBitsValue(7));
    EXPECT_TRUE(port.SetStopBitsValue(2));
    EXPECT_TRUE(port.SetParity(1));
    EXPECT_EQ(port.GetFormatText(), "7/2/ODD");
    EXPECT_EQ(port.GetDataBitsText(), "7");
    EXPECT_EQ(port.GetStopBitsText(), "2");

    // A refused value must leave the record alone, so the format is still 7/2/ODD after these five
    // calls.
    EXPECT_FALSE(port.SetDataBitsValue(9));
    EXPECT_FALSE(port.SetDataBitsValue(6));
    EXPECT_FALSE(port.SetStopBitsValue(0));
    EXPECT_FALSE(port.SetStopBitsValue(3));
    EXPECT_FALSE(port.SetBaudRate(14400));
    EXPECT_EQ(port.GetFormatText(), "7/2/ODD");

    EXPECT_TRUE(port.SetDataBits(4)); // indexes are stored as given
    EXPECT_EQ(port.GetDataBitsText(), "?");
    EXPECT_TRUE(port.SetParity(3));
    EXPECT_EQ(port.GetParityText(), "?");

    // The position in this list is the baud index the port reports, so 9600 reads back as index 0
    // and 115200 as index 4.
    const int rates[] = {9600, 19200, 38400, 57600, 115200};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(port.SetBaudRate(rates[i]));
        EXPECT_EQ(port.GetBaudIndex(), i);
        EXPECT_EQ(port.GetBaudText(), std::to_string(rates[i]));
    }
    // SetSettings takes the whole record without checking the index. Index 9 lies beyond the five
    // rates, so the text reads "?".
    cCommSettings odd = port.GetSettings();
    odd.baudIndex = 9;
    EXPECT_TRUE(port.SetSettings(odd)); // stored only
    EXPECT_EQ(port.GetBaudText(), "?");
}

TEST_F(SerialSettings, RowsAreClassWideAndSetUpOnce)
{
    cCommRs232 first;
    EXPECT_EQ(first.GetPortNumber(), 2);
    EXPECT_EQ(first.GetPortIndex(), 1);
    EXPECT_EQ(first.GetType(), 4);
    EXPECT_EQ(first.GetDeviceName(), "/dev/ttyO1");
    // These values differ from those of a fresh row, so the second object can only show them if
    // both objects use the same row.
    first.SetBaudIndex(0);
    first.SetEcho(true);
    first.SetAddressChar('3');
    first.SetLineEndMode(7);

    // A later object starts on port 2 and finds the row as it was left.
    auto second = std::make_unique<cCommRs232>();
    EXPECT_EQ(second->GetBaudIndex(), 0);
    EXPECT_EQ(second->GetSettings().echoFlag, 1);
    EXPECT_EQ(second->GetAddressChar(), '3');
    EXPECT_EQ(second->GetLineEndMode(), 7);

    // Ports run from 1 to 16. A refused number keeps the object on port 2.
    EXPECT_FALSE(second->SetPortNumber(0));
    EXPECT_FALSE(second->SetPortNumber(17));
    EXPECT_EQ(second->GetPortNumber(), 2);
    // Changing the port switches to another row: baud index 0 set on port 2 does not follow, and
    // port 16 still has its starting index 3.
    ASSERT_TRUE(second->SetPortNumber(16));
    EXPECT_EQ(second->GetDeviceName(), "/dev/ttyS15");
    EXPECT_EQ(second->GetBaudIndex(), 3); // port 16's own row
    EXPECT_FALSE(second->SetReserved3(1));
    EXPECT_TRUE(second->IsReservedSupported());
    EXPECT_FALSE(second->GetStatusFlagA() || second->GetStatusFlagD() || second->OutputRequested());
}

TEST_F(SerialSettings, DeviceTable)
{
    const char* devices[] = {"/dev/ttyO0",  "/dev/ttyO1",  "/dev/ttyO2",  "/dev/ttyUSB3", "/dev/ttyO4",  "/dev/ttyO5",
                             "/dev/ttyS6",  "/dev/ttyS7",  "/dev/ttyS8",  "/dev/ttyS9",   "/dev/ttyS10", "/dev/ttyS11",
                             "/dev/ttyS12", "/dev/ttyS13", "/dev/ttyS14", "/dev/ttyS15"};
    // Ports count from 1 and the array from 0, so port 4 is compared with devices[3],
    // "/dev/ttyUSB3".
    for (int port = 1; port <= 16; ++port)
        EXPECT_EQ(cCommRs232::DeviceOfPort(port), devices[port - 1]);
    EXPECT_EQ(cCommRs232::DeviceOfPort(0), "");
    EXPECT_EQ(cCommRs232::DeviceOfPort(17), "");
}

} // namespace

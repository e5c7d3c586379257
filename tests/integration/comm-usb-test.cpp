// The USB-serial port class against pseudo-terminals linked at the board's
// ttyUSB paths.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "command/password-mask.h"
#include "communications/comm-rs232.h"
#include "communications/comm-usb.h"
#include "managers/commgr.h"
#include "support/pty.h"
#include "support/usb-log.h"
#include "support/wait.h"
#include "utility/clock.h"
#include "utility/error.h"
#include "utility/usb-logfile.h"

namespace {

// Each test gets its own temporary board root, so a device path exists there once a cPty has
// linked it. The error lists and the log mask are shared by the whole process, so the fixture
// resets them around each test.
class UsbPort : public ::testing::Test {
protected:
    // The remote log shows the traffic through the instrument's masking.
    void SetUp() override
    {
        // Tests count entries with cError::Count(), so whatever an earlier test left in the lists
        // has to go first.
        cError::ClearAll();
        RemoteLogFile::SetTextMask(&MaskPasswords);
    }
    void TearDown() override { RemoteLogFile::SetTextMask(nullptr); }

    // Port numbers of this class start at 17: 17 gives /dev/ttyUSB0 and 24 gives /dev/ttyUSB7.
    // There is no range check here, so pass numbers from 17 up.
    static std::string Device(int number) { return "/dev/ttyUSB" + std::to_string(number - 17); }

    cTempBoardRoot m_root;
};

TEST_F(UsbPort, BindsPortNumbersAndIndexesOfItsClassOnly)
{
    struct sCase {
        int number;
        bool bound;
        int index;
        const char* device;
    };
    // The bound range is 17 to 32 with index = number - 17, so 20 gives index 3. The rows 16 and
    // 33 stand just outside it, and 4 is a number that cCommRs232 takes. A refused number leaves
    // index -1, port number 0 and an empty device name.
    const sCase cases[] = {
        {16, false, -1, ""},
        {17, true, 0, "/dev/ttyUSB0"},
        {20, true, 3, "/dev/ttyUSB3"},
        {32, true, 15, "/dev/ttyUSB15"},
        {33, false, -1, ""},
        {4, false, -1, ""},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.number);
        cCommUsb port;
        EXPECT_EQ(port.SetPortNumber(c.number), c.bound);
        EXPECT_EQ(port.GetPortIndex(), c.index);
        EXPECT_EQ(port.GetPortNumber(), c.bound ? c.number : 0);
        EXPECT_EQ(port.GetDeviceName(), c.device);
        EXPECT_EQ(port.GetType(), 5);
    }

    cCommUsb port;
    EXPECT_TRUE(port.SetPortIndex(15));
    EXPECT_EQ(port.GetPortNumber(), 32);
    // A refused index does more than return false: it also drops the binding to port 32 made just
    // before, which is why the device name is empty afterwards.
    EXPECT_FALSE(port.SetPortIndex(16));
    EXPECT_EQ(port.GetDeviceName(), "");
    EXPECT_FALSE(port.ConnectDefault()); // unbound: nothing to open
    EXPECT_FALSE(port.IsConnected());
    EXPECT_FALSE(port.Update());
    // An empty queue answers with a line feed, the same value as a received one, so callers must
    // ask CharAvailable first to tell them apart.
    EXPECT_EQ(port.GetChar(), '\n');
    EXPECT_EQ(port.GetError().GetCode(), 0);
    EXPECT_FALSE(port.SetReserved3(1));
    EXPECT_FALSE(port.GetStatusFlagA());
    EXPECT_FALSE(port.OutputRequested());
}

TEST_F(UsbPort, NewBindingClosesTheOldDevice)
{
    cPty first(Device(17));
    cPty second(Device(18));
    cCommUsb port;
    port.SetPortNumber(17);
    ASSERT_TRUE(port.ConnectDefault());
    EXPECT_TRUE(port.SetPortNumber(17)); // the same binding keeps it open
    EXPECT_TRUE(port.IsConnected());

    EXPECT_TRUE(port.SetPortNumber(18));
    EXPECT_FALSE(port.IsConnected());
    // A pass on a bound but closed port spends itself on opening the device and returns false;
    // reading starts with the pass after it.
    EXPECT_FALSE(port.Update()); // opens ttyUSB1
    ASSERT_TRUE(port.IsConnected());
    ASSERT_TRUE(second.SendBurst("B\n"));
    ASSERT_TRUE(first.SendBurst("A\n"));
    EXPECT_TRUE(port.Update());
    EXPECT_EQ(port.GetLine(), "B\n");
    EXPECT_EQ(first.Pending(), 2u); // nobody reads the old device
}

TEST_F(UsbPort, TunnelCarriesTheDeviceSideLineByLine)
{
    // The on-board port number 4 also lives at a ttyUSB path, so the device side must use another
    // number than 20, which would name the same path.
    cPty hostPeer("/dev/ttyUSB3");
    cPty devicePeer(Device(18));
    cCommRs232 host;
    host.SetPortNumber(4);
    cCommUsb device;
    device.SetPortNumber(18);
    ASSERT_TRUE(host.ConnectDefault());
    ASSERT_TRUE(device.ConnectDefault());
    ASSERT_TRUE(host.OpenTunnel(&device));

    // A protocol on the device port sees an idle port.
    EXPECT_TRUE(device.WriteString("PRESS?\r"));
    ASSERT_TRUE(hostPeer.Send("#1ID?\r"));
    std::string atDevice;
    // The request may cross in pieces, so each try empties the host port and adds what has
    // arrived. Six is the length of "#1ID?\r".
    EXPECT_TRUE(cPty::WaitFor([&] {
        while (host.Update()) {
        }
        atDevice += devicePeer.ReceiveAvailable();
        return atDevice.size() >= 6;
    }));
    // The exact match also shows that PRESS?, written to the device port while it was tunnelled,
    // never reached the device although WriteString returned true.
    EXPECT_EQ(atDevice, "#1ID?\r");

    ASSERT_TRUE(devicePeer.SendBurst("1 ID A\r\n"));
    EXPECT_TRUE(device.Update()); // up to the CR
    EXPECT_EQ(hostPeer.Receive(7), "1 ID A\r");
    EXPECT_TRUE(device.Update()); // the LF on the next pass
    EXPECT_EQ(hostPeer.Receive(1), "\n");
    // Forwarded bytes go straight to the host side and are not queued here, so a protocol polling
    // this port finds neither a line nor a character.
    EXPECT_FALSE(device.LineReady());
    EXPECT_FALSE(device.CharAvailable());

    // The stop command comes in on the host side and ends the tunnel for both ports.
    ASSERT_TRUE(hostPeer.Send("TUNNEL_STOP\r"));
    EXPECT_TRUE(cPty::WaitFor([&] {
        host.Update();
        return !host.IsTunnelled();
    }));
    EXPECT_FALSE(device.IsTunnelled());
}

TEST_F(UsbPort, EachObjectKeepsItsOwnDeviceAndQueue)
{
    cPty first(Device(18));
    cPty second(Device(21));
    cCommUsb a;
    cCommUsb b;
    a.SetPortNumber(18);
    b.SetPortNumber(21);
    ASSERT_TRUE(a.Connect(LineRecord(1, 0, 1, 2)));
    ASSERT_TRUE(b.ConnectDefault());
    EXPECT_EQ(first.Baud(), 19200);
    // ConnectDefault uses baud index 3, which is 57600; index 1 in the record for the other port
    // is 19200.
    EXPECT_EQ(second.Baud(), 57600);
    EXPECT_EQ(a.GetBaudIndex(), 1);
    EXPECT_EQ(b.GetBaudIndex(), 3);
    EXPECT_EQ(a.GetBaudText(), "19200");

    ASSERT_TRUE(first.SendBurst("one\n"));
    ASSERT_TRUE(second.SendBurst("two\n"));
    EXPECT_TRUE(a.Update());
    EXPECT_TRUE(a.LineReady());
    EXPECT_FALSE(b.LineReady());
    EXPECT_EQ(a.GetLine(), "one\n");
    EXPECT_TRUE(b.Update());
    EXPECT_EQ(b.GetLine(), "two\n");

    a.Disconnect();
    EXPECT_TRUE(b.IsConnected());
}

TEST_F(UsbPort, OnePassTakesOneLine)
{
    cPty pty(Device(17));
    cCommUsb port;
    port.SetPortNumber(17);
    ASSERT_TRUE(port.ConnectDefault());
    EXPECT_FALSE(port.Update()); // nothing yet

    ASSERT_TRUE(pty.SendBurst("AB\rCD\r"));
    // The pass stops at the first line end: of the six bytes it takes "AB\r" and leaves "CD\r",
    // the three bytes counted as pending below.
    EXPECT_TRUE(port.Update());
    EXPECT_TRUE(port.LineReady());
    // Asking clears the flag, so a line is announced once; a caller that ignores the first answer
    // gets no second one.
    EXPECT_FALSE(port.LineReady());
    EXPECT_TRUE(port.IsRemoteActive());
    EXPECT_TRUE(port.RemoteActivityChanged());
    EXPECT_EQ(port.GetLine(), "AB\r");
    EXPECT_EQ(pty.Pending(), 3u); // the rest waits with the device

    EXPECT_TRUE(port.Update());
    EXPECT_TRUE(port.LineReady());
    EXPECT_FALSE(port.RemoteActivityChanged()); // already active
    EXPECT_EQ(port.GetLine(), "CD\r");
    EXPECT_FALSE(port.Update());

    // A pass that ends without a line end leaves the line unfinished; an LF
    // ends it as well as a CR does.
    ASSERT_TRUE(pty.SendBurst("EF"));
    // Update returns true because bytes were taken, not because a line is complete; LineReady
    // tells the difference.
    EXPECT_TRUE(port.Update());
    EXPECT_FALSE(port.LineReady());
    ASSERT_TRUE(pty.SendBurst("G\nH"));
    // The G and the LF join the queued "EF" to make "EFG\n", and the H stays with the device for
    // the next pass.
    EXPECT_TRUE(port.Update());
    EXPECT_TRUE(port.LineReady());
    EXPECT_EQ(port.GetLine(), "EFG\n");
    EXPECT_TRUE(port.Update());
    EXPECT_EQ(port.GetChar(), 'H');
    EXPECT_EQ(port.GetChar(), '\n'); // empty queue

    EXPECT_FALSE(port.GoToLocal());
    EXPECT_TRUE(port.IsRemoteActive()); // unchanged
    ASSERT_TRUE(pty.SendBurst("IJ\r"));
    // Unlike GoToLocal, Purge also ends the remote state. "IJ\r" was never read by an Update, and
    // it does not show up as a line afterwards.
    EXPECT_TRUE(port.Purge());
    EXPECT_FALSE(port.CharAvailable());
    EXPECT_FALSE(port.LineReady());
    EXPECT_FALSE(port.IsRemoteActive());
}

// Bytes that come without end cost a pass a slice of them, on the USB-serial
// ports and on the on-board port with the large queue alike: no pass takes
// more than its share, and every byte is taken in the passes after.
TEST_F(UsbPort, AFloodWithoutALineEndIsTakenASliceAPass)
{
    cCommUsb usb;
    cCommRs232 rs232;
    const struct {
        cComm* port;
        int number;
        std::string device;
    } ports[] = {{&usb, 17, Device(17)}, {&rs232, 4, cCommRs232::DeviceOfPort(4)}};
    for (const auto& p : ports) {
        cPty pty(p.device);
        ASSERT_TRUE(p.port->SetPortNumber(p.number));
        ASSERT_TRUE(p.port->ConnectDefault()) << p.device;
        // Three full slices, so a port that keeps to its share needs at least three passes.
        const size_t flood = 3 * cComm::kReceivePerUpdate;
        ASSERT_TRUE(pty.Send(std::string(flood, 'x')));
        ASSERT_TRUE(pty.WaitPending(1));
        size_t taken = 0;
        size_t largest = 0;
        EXPECT_TRUE(WaitUntil([&] {
            p.port->Update();
            size_t slice = 0;
            // Emptying the queue after each pass makes the count equal to what that single pass
            // took.
            for (; p.port->CharAvailable(); ++slice)
                p.port->GetChar();
            largest = std::max(largest, slice);
            taken += slice;
            // The comparison is >= so that surplus bytes end the wait at once and then fail the
            // exact check below.
            return taken >= flood;
        })) << p.device;
        EXPECT_EQ(taken, flood) << p.device;
        EXPECT_GT(largest, 0u) << p.device;
        EXPECT_LE(largest, cComm::kReceivePerUpdate) << p.device;
        EXPECT_EQ(cError::Count(), 0u) << p.device;
    }
}

TEST_F(UsbPort, ClosedPortReopensOnTheFirstPassAfterReplug)
{
    cPty pty(Device(19));
    cCommUsb port;
    port.SetPortNumber(19);
    ASSERT_TRUE(port.Connect(LineRecord(2, 0, 1, 1))); // 38400 7O2
    // There is no line end, so these four characters stay in the queue through the disconnect and
    // turn up at the front of the line read at the end.
    ASSERT_TRUE(pty.SendBurst("kept"));
    EXPECT_TRUE(port.Update());

    pty.Unplug();
    EXPECT_FALSE(port.Update()); // a removed adaptor: reads bring nothing
    // Update does not notice the removal, so the port stays open until someone calls Disconnect;
    // without that call no reopening would be tried.
    EXPECT_TRUE(port.IsConnected());
    port.Disconnect(); // what the sensor module does on missing replies
    // Asking for the change clears it. The later check can then show that failed attempts to open
    // do not count as a change.
    port.ConnectionChanged();
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(port.Update());
        EXPECT_FALSE(port.IsConnected());
    }
    EXPECT_FALSE(port.ConnectionChanged());
    EXPECT_FALSE(port.CharAvailable()); // nothing is taken from a closed port
    EXPECT_EQ(port.GetChar(), '\n');
    EXPECT_EQ(port.GetError().GetCode(), 0); // a failed open only logs
    EXPECT_EQ(cError::Count(), 0u);

    ASSERT_TRUE(pty.Replug());
    EXPECT_FALSE(port.Update()); // this pass opens
    EXPECT_TRUE(port.IsConnected());
    EXPECT_TRUE(port.ConnectionChanged());
    // The reopening uses the record given to Connect, here 38400 with 7 data bits, odd parity and
    // two stop bits, and not the default one.
    EXPECT_EQ(pty.Baud(), 38400);
    EXPECT_EQ(pty.CharacterSize(), 7);
    EXPECT_TRUE(pty.TwoStopBits());
    EXPECT_TRUE(pty.ParityEnabled());
    EXPECT_TRUE(pty.OddParity());
    EXPECT_TRUE(pty.Raw());
    EXPECT_FALSE(pty.FlowControl());

    ASSERT_TRUE(pty.SendBurst("back\n"));
    EXPECT_TRUE(port.Update()); // the following pass reads
    EXPECT_EQ(port.GetLine(), "keptback\n");
}

TEST_F(UsbPort, SettersReopenButEchoAndDelayOnlyStore)
{
    cPty pty(Device(22));
    cCommUsb port;
    port.SetPortNumber(22);
    ASSERT_TRUE(port.ConnectDefault());
    // The change made by ConnectDefault is taken away here, so that the next one can come from
    // SetSettings alone.
    port.ConnectionChanged();

    EXPECT_TRUE(port.SetSettings(LineRecord(4, 1, 0, 0)));
    EXPECT_TRUE(port.ConnectionChanged());
    EXPECT_EQ(pty.Baud(), 115200);

    EXPECT_TRUE(port.SetBaudIndex(0));
    EXPECT_EQ(pty.Baud(), 9600);
    // The refused index leaves the stored one at 0.
    EXPECT_FALSE(port.SetBaudIndex(5));
    EXPECT_EQ(port.GetBaudIndex(), 0);
    EXPECT_TRUE(port.SetDataBits(0));
    EXPECT_EQ(pty.CharacterSize(), 7);
    EXPECT_TRUE(port.SetStopBits(1));
    EXPECT_TRUE(pty.TwoStopBits());
    // The text is passed by reference and comes back in upper case, so it has to be a variable and
    // not a literal.
    std::string parity = "even";
    EXPECT_TRUE(port.SetParityText(parity));
    EXPECT_EQ(parity, "EVEN");
    EXPECT_TRUE(pty.ParityEnabled());
    EXPECT_FALSE(pty.OddParity());
    std::string mark = "mark";
    EXPECT_FALSE(port.SetParityText(mark));
    EXPECT_TRUE(port.SetFlowControl(2));
    EXPECT_FALSE(pty.FlowControl()); // never applied
    // The setters above reopened the port; this clears their change so that the check after
    // SetEcho and SetIcDelay sees just those two.
    port.ConnectionChanged();

    EXPECT_TRUE(port.SetEcho(true));
    EXPECT_TRUE(port.SetIcDelay(7));
    EXPECT_FALSE(port.ConnectionChanged());
    EXPECT_EQ(port.GetSettings().echoFlag, 1);
    EXPECT_EQ(port.GetSettings().icDelay, 7);

    // No echo even with the flag set.
    ASSERT_TRUE(pty.SendBurst("quiet\r"));
    EXPECT_TRUE(port.Update());
    EXPECT_EQ(pty.Receive(1, 100), "");

    // Without the device the reopening fails, and so does SetSettings.
    pty.Unplug();
    EXPECT_FALSE(port.SetSettings(LineRecord(3, 1, 0, 0)));
    EXPECT_FALSE(port.IsConnected());
    EXPECT_EQ(port.GetBaudIndex(), 3); // stored all the same
}

TEST_F(UsbPort, LongLinesAreQueuedUpToTheCap)
{
    cPty pty(Device(23));
    cCommUsb port;
    port.SetPortNumber(23);
    ASSERT_TRUE(port.ConnectDefault());
    ASSERT_TRUE(pty.SendBurst(std::string(500, 'x')));
    while (port.Update()) {
    }
    EXPECT_EQ(cError::Count(), 0u);
    // Without a line end GetLine hands out everything queued, which also empties the queue for the
    // count that follows.
    EXPECT_EQ(port.GetLine().size(), 500u);

    const std::string chunk(1024, 'y');
    for (int i = 0; i < 64; ++i) {
        // 63 chunks of 1024 bytes and one of 1023 make 64512 + 1023 = 65535 bytes, the most the
        // queue holds without an error.
        ASSERT_TRUE(pty.SendBurst(i < 63 ? chunk : chunk.substr(1)));
        // Each chunk is read out before the next is sent, so the test fills the port's queue and
        // not the pseudo-terminal's buffer.
        while (port.Update()) {
        }
    }
    EXPECT_EQ(cError::Count(), 0u); // 65 535 queued
    EXPECT_TRUE(port.CharAvailable());
    ASSERT_TRUE(pty.SendBurst("y"));
    // Byte 65536 overflows: the pass still returns true, but one error with code 5 is reported and
    // the whole queue is thrown away.
    EXPECT_TRUE(port.Update());
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekCode(), 5);
    EXPECT_EQ(port.GetError().Current().type, 5);
    EXPECT_EQ(port.GetError().Current().source, "usb-posix.cpp");
    EXPECT_FALSE(port.CharAvailable());

    // The overflowed line's tail is dropped to its end; the next line comes
    // whole.
    ASSERT_TRUE(pty.SendBurst("tail 123\rnext\r"));
    while (port.Update()) {
    }
    EXPECT_EQ(port.GetLine(), "next\r");
}

TEST_F(UsbPort, WriteFailuresReachTheErrorLists)
{
    mkdir((m_root.Path() + "/media").c_str(), 0755);
    // The log is written below media/sda1, so both folders must exist, parent first, before
    // AppendFile is called.
    mkdir((m_root.Path() + "/media/sda1").c_str(), 0755);
    ASSERT_TRUE(gRemoteLogFile.AppendFile("traffic.log"));

    cPty pty(Device(18));
    cCommUsb port;
    port.SetPortNumber(18);
    ASSERT_TRUE(port.ConnectDefault());
    ASSERT_TRUE(pty.SendBurst("PRESS?\r"));
    port.Update();
    EXPECT_EQ(port.GetLine(), "PRESS?\r");
    EXPECT_TRUE(port.WriteString("1.5\r\n"));
    EXPECT_EQ(pty.Receive(5), "1.5\r\n");
    EXPECT_EQ(cError::Count(), 0u);

    pty.HangUp(); // the peer is gone, the link stays
    EXPECT_FALSE(port.WriteN("ID?\r", 4));
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekCode(), 4);
    // The message quotes the text without its carriage return.
    EXPECT_EQ(cError::PeekMessage(), "WriteN error device:/dev/ttyUSB1 Input/output error str:ID?");
    EXPECT_EQ(port.GetError().Current().type, 5);

    // A gone device is closed: the next Update opens the line again.
    EXPECT_FALSE(port.IsConnected());
    ASSERT_TRUE(pty.Replug());
    EXPECT_FALSE(port.Update());
    ASSERT_TRUE(port.IsConnected());
    cError::ClearAll();
    pty.HangUp();
    // PutChar returns true although the character is lost; the loss shows in the error list and in
    // the closed port. PutChars returns false for the same failure.
    EXPECT_TRUE(port.PutChar('x'));
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekCode(), 4);
    EXPECT_EQ(cError::PeekMessage(), "PutChar error device:/dev/ttyUSB1 Input/output error");
    EXPECT_FALSE(port.PutChar('y')); // closed: one loss, one entry
    EXPECT_EQ(cError::Count(), 1u);

    // A module request goes out whole, and fails as its characters would.
    ASSERT_TRUE(pty.Replug());
    EXPECT_FALSE(port.Update());
    cError::ClearAll();
    EXPECT_TRUE(port.PutChars("PRESS?\r"));
    EXPECT_EQ(pty.Receive(7), "PRESS?\r");
    pty.HangUp();
    EXPECT_FALSE(port.PutChars("ID?\r"));
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekMessage(), "PutChar error device:/dev/ttyUSB1 Input/output error");
    EXPECT_FALSE(port.IsConnected());

    // Sent bytes are recorded before they are written, so even failed ones.
    gRemoteLogFile.Close();
    const std::vector<std::string> expected = {"RX USB PRESS?\r", "TX USB 1.5\r\n", "TX USB ID?\r"};
    // WriteString and WriteN leave TX records; the list has none for the characters sent with
    // PutChar and PutChars.
    EXPECT_EQ(RemoteLogRecords(m_root.ReadFile(m_root.Path() + "/media/sda1/traffic.log")), expected);
}

TEST_F(UsbPort, ClosedOrHeldPortSendsNothing)
{
    cPty pty(Device(17));
    cCommUsb port;
    port.SetPortNumber(17);
    // The device is there, but sending does not open a closed port; it returns false and, as the
    // last check shows, reports no error.
    EXPECT_FALSE(port.PutChar('a'));
    EXPECT_FALSE(port.WriteString("ab"));
    EXPECT_FALSE(port.Drain());
    EXPECT_FALSE(port.FlushInput());

    ASSERT_TRUE(port.ConnectDefault());
    port.Hold();
    ASSERT_TRUE(pty.SendBurst("held\n"));
    // A held port stays open but takes nothing, so the line waits with the device and is read
    // whole after Release.
    EXPECT_FALSE(port.Update());
    EXPECT_FALSE(port.PutChar('a'));
    EXPECT_FALSE(port.WriteString("b"));
    port.Release();
    EXPECT_TRUE(port.Update());
    EXPECT_EQ(port.GetLine(), "held\n");
    EXPECT_TRUE(port.WriteString("ok"));
    EXPECT_TRUE(port.Drain());
    EXPECT_EQ(pty.Receive(2), "ok");
    EXPECT_EQ(cError::Count(), 0u);
}

TEST_F(UsbPort, ReadNCollectsOverLinesAndTimesOutOnWholeSeconds)
{
    cPty pty(Device(24));
    cCommUsb port;
    port.SetPortNumber(24);
    ASSERT_TRUE(port.ConnectDefault());
    ASSERT_TRUE(pty.SendBurst("ab\rcd\r0123"));
    // Seven characters and the terminating zero that ReadN adds fill this buffer exactly.
    char buffer[8];
    EXPECT_TRUE(port.ReadN(buffer, 7, 1.0f)); // several passes, one line each
    EXPECT_STREQ(buffer, "ab\rcd\r0");
    // The last pass of ReadN took "0123" in one go, so the three characters it did not need were
    // still queued.
    EXPECT_EQ(port.ReadAll(0.0f), "123");

    ASSERT_TRUE(pty.SendBurst("xyz"));
    cManualClock clock(5000, 900000);
    clock.SetAutoStep(1000);
    std::string out;
    EXPECT_FALSE(port.ReadN(out, 5, 1.0f));
    EXPECT_EQ(out, "xyz");
    // Just the seconds fields are compared: from 5000.9 with a limit of 1, second 5001 is a
    // difference of 1 and still allowed, and 5002 is the first past it. The wait thus lasts 1.1
    // seconds.
    EXPECT_EQ(clock.Peek().seconds, 5002);
    EXPECT_EQ(port.GetError().GetCode(), 4);
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning of the message.
    EXPECT_EQ(port.GetError().Current().message.rfind("ReadN timeout error device:/dev/ttyUSB7 ", 0), 0u);
    EXPECT_EQ(cError::Count(), 0u); // not reported to the lists

    // The pass that completes the count ends after the seconds field has
    // moved on: a time-out all the same.
    ASSERT_TRUE(pty.SendBurst("uvw"));
    // One step of 1000 carries 999000 over into second 5011, a difference of 1 against a limit of
    // 0. The characters are still delivered although ReadN returns false.
    clock.Set(5010, 999000);
    EXPECT_FALSE(port.ReadN(buffer, 3, 0.0f));
    EXPECT_STREQ(buffer, "uvw");
}

TEST_F(UsbPort, FactoryOpensItsObjectOnceTheDeviceAppears)
{
    cComm* port = cCommunicationsMgr::GetPort(18);
    ASSERT_NE(dynamic_cast<cCommUsb*>(port), nullptr);
    // The factory hands out a bound but closed object when the device is missing, so callers must
    // check IsConnected and not for null.
    EXPECT_FALSE(port->IsConnected());
    EXPECT_EQ(port->GetDeviceName(), "/dev/ttyUSB1");

    cPty pty("/dev/ttyUSB1");
    EXPECT_EQ(cCommunicationsMgr::GetPort(18), port);
    ASSERT_TRUE(port->IsConnected());
    EXPECT_EQ(pty.Baud(), 57600);
    EXPECT_EQ(pty.CharacterSize(), 8);
    EXPECT_FALSE(pty.ParityEnabled());
    EXPECT_FALSE(pty.TwoStopBits());
    port->ConnectionChanged();
    EXPECT_EQ(cCommunicationsMgr::GetComm(2), port);
    EXPECT_FALSE(port->ConnectionChanged()); // an open port is not reopened
}

} // namespace

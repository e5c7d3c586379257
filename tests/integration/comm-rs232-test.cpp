// The on-board serial port class against pseudo-terminals linked at the
// board's device paths.
#include <gtest/gtest.h>

#include <memory>

#include "command/password-mask.h"
#include "communications/comm-rs232.h"
#include "support/pty.h"
#include "support/usb-log.h"
#include "utility/clock.h"
#include "utility/error.h"
#include "utility/usb-logfile.h"

#include <sys/stat.h>

namespace {

// Runs cCommRs232 against a pseudo-terminal placed at the path the class itself gives for a port
// number, so a test sees both the port object and the far end of its line. A typical test creates
// the line, binds and connects a port, sends bytes from the peer, calls Update() to move them into
// the port's queue, and then checks flags, queue and replies. Connection, settings, queue and
// flags belong to the port number, not to the object. The error list and the log mask are global,
// so SetUp() resets the errors and installs the mask, which TearDown() removes again.
class SerialPort : public ::testing::Test {
protected:
    // The remote log shows the traffic through the instrument's masking.
    void SetUp() override
    {
        cError::ClearAll();
        RemoteLogFile::SetTextMask(&MaskPasswords);
    }
    void TearDown() override { RemoteLogFile::SetTextMask(nullptr); }

    // A port object bound to a number, with a pty at its device.
    std::unique_ptr<cPty> Line(int number)
    {
        // The path comes from the class under test, so the peer sits where Connect() will look for
        // it. The caller must keep the returned object for as long as the line is needed.
        return std::make_unique<cPty>(cCommRs232::DeviceOfPort(number));
    }

    // As a fixture member it outlives the pty and port objects local to a test body, which are
    // therefore destroyed while the temporary root still exists.
    cTempBoardRoot m_root;
};

TEST_F(SerialPort, DefaultConnectionIsRaw57600EightNoneOne)
{
    auto pty = Line(2);
    cCommRs232 port;
    EXPECT_EQ(port.GetPortNumber(), 2); // a new object's binding
    ASSERT_TRUE(port.ConnectDefault());
    EXPECT_TRUE(port.IsConnected());
    // Reading the flag clears it: the first call reports the connect, the second finds nothing
    // new.
    EXPECT_TRUE(port.ConnectionChanged());
    EXPECT_FALSE(port.ConnectionChanged());
    EXPECT_EQ(pty->Baud(), 57600);
    EXPECT_EQ(pty->CharacterSize(), 8);
    EXPECT_FALSE(pty->TwoStopBits());
    EXPECT_FALSE(pty->ParityEnabled());
    EXPECT_FALSE(pty->FlowControl());
    EXPECT_TRUE(pty->Raw());
    EXPECT_EQ(port.GetFormatText(), "8/1/NONE");
    EXPECT_EQ(port.GetBaudText(), "57600");
    EXPECT_EQ(port.GetLineEndMode(), 1);
    EXPECT_EQ(port.GetAuxMode(), 3);
}

TEST_F(SerialPort, RecordReachesTheLine)
{
    // One settings record and what both ends should then show. The arguments of LineRecord are
    // speed index, data bits (0 for 7, 1 for 8), stop bits (0 for one, 1 for two) and parity (0
    // none, 1 odd, 2 even), so (0, 0, 1, 1) gives 9600 and "7/2/ODD".
    struct sCase {
        cCommSettings record;
        int baud, bits;
        bool twoStops, parity, odd;
        const char* format;
    };
    cCommSettings hardware = LineRecord(0, 1, 0, 0);
    // The record asks for flow control, yet the loop expects it off at the terminal for this case
    // as for the others.
    hardware.flowControl = 2; // never applied
    const sCase cases[] = {
        {LineRecord(0, 0, 1, 1), 9600, 7, true, true, true, "7/2/ODD"},
        {LineRecord(1, 1, 0, 2), 19200, 8, false, true, false, "8/1/EVEN"},
        {LineRecord(2, 0, 0, 0), 38400, 7, false, false, false, "7/1/NONE"},
        {LineRecord(4, 1, 1, 2), 115200, 8, true, true, false, "8/2/EVEN"},
        {hardware, 9600, 8, false, false, false, "8/1/NONE"},
    };
    auto pty = Line(6);
    cCommRs232 port;
    ASSERT_TRUE(port.SetPortNumber(6));
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.format);
        // Connect() on an open port succeeds without using the new record, so without this call
        // the later cases would still see the first one's settings.
        port.Disconnect();
        ASSERT_TRUE(port.Connect(c.record));
        EXPECT_EQ(pty->Baud(), c.baud);
        EXPECT_EQ(pty->CharacterSize(), c.bits);
        EXPECT_EQ(pty->TwoStopBits(), c.twoStops);
        EXPECT_EQ(pty->ParityEnabled(), c.parity);
        EXPECT_EQ(pty->OddParity(), c.odd);
        EXPECT_FALSE(pty->FlowControl());
        EXPECT_EQ(port.GetFormatText(), c.format);
    }
}

TEST_F(SerialPort, SpeedChangesReopenOnlyForTableSpeeds)
{
    auto pty = Line(1);
    cCommRs232 port;
    port.SetPortNumber(1);
    ASSERT_TRUE(port.ConnectDefault());

    // An accepted speed takes effect on the open line at once, with no Reconnect() by the caller.
    EXPECT_TRUE(port.SetBaudRate(19200));
    EXPECT_TRUE(port.IsConnected());
    EXPECT_EQ(port.GetBaudIndex(), 1);
    EXPECT_EQ(pty->Baud(), 19200);

    // 14400 is not in the speed table, and the valid indexes run from 0 (9600) to 4 (115200), so 5
    // and -1 fall just outside. A refusal must leave both the stored index and the line's speed
    // alone.
    EXPECT_FALSE(port.SetBaudRate(14400));
    EXPECT_FALSE(port.SetBaudIndex(5));
    EXPECT_FALSE(port.SetBaudIndex(-1));
    EXPECT_EQ(port.GetBaudIndex(), 1);
    EXPECT_EQ(pty->Baud(), 19200);

    port.Disconnect();
    EXPECT_FALSE(port.Connect(LineRecord(5, 1, 0, 0)));
    EXPECT_FALSE(port.IsConnected());
    EXPECT_EQ(port.GetBaudIndex(), 1); // the refused record was not stored
}

TEST_F(SerialPort, ConnectOnOpenPortKeepsItsRecordAndReconnectAppliesStoredOne)
{
    auto pty = Line(2);
    cCommRs232 port;
    ASSERT_TRUE(port.ConnectDefault());
    // True here means only that the port is open. The record is ignored: index 3, the 57600 of the
    // default connection, stays in place instead of 0.
    EXPECT_TRUE(port.Connect(LineRecord(0, 0, 1, 2)));
    EXPECT_EQ(port.GetBaudIndex(), 3);
    EXPECT_EQ(pty->Baud(), 57600);

    EXPECT_TRUE(port.SetSettings(LineRecord(2, 0, 1, 1)));
    EXPECT_EQ(pty->Baud(), 57600); // stored only
    // The format text comes from the stored record, so until Reconnect() it can differ from what
    // the line really uses.
    EXPECT_EQ(port.GetFormatText(), "7/2/ODD");
    EXPECT_TRUE(port.Reconnect());
    EXPECT_EQ(pty->Baud(), 38400);
    EXPECT_EQ(pty->CharacterSize(), 7);
    EXPECT_TRUE(pty->OddParity());
}

TEST_F(SerialPort, ObjectsOfOnePortNumberShareDeviceRecordQueueAndFlags)
{
    auto pty = Line(3);
    cCommRs232 first, second;
    first.SetPortNumber(3);
    // Still bound to port 2, the number a new object gets, so this does not yet ask about port 3.
    EXPECT_FALSE(second.IsConnected());
    second.SetPortNumber(3);
    ASSERT_TRUE(first.Connect(LineRecord(1, 1, 0, 0)));
    EXPECT_TRUE(second.IsConnected());
    EXPECT_EQ(second.GetBaudIndex(), 1);

    ASSERT_TRUE(pty->SendBurst("PING\r"));
    EXPECT_TRUE(first.Update());
    // The ready flag is shared and cleared by reading, so the second object takes it and the first
    // then finds it gone, although the first did the Update().
    EXPECT_TRUE(second.LineReady());
    EXPECT_FALSE(first.LineReady());
    EXPECT_EQ(second.GetLine(), "PING\r");

    EXPECT_TRUE(second.WriteString("PONG"));
    EXPECT_EQ(pty->Receive(4), "PONG");
    // Closing through either object closes the device for both.
    second.Disconnect();
    EXPECT_FALSE(first.IsConnected());
}

TEST_F(SerialPort, LineIsReadyOnlyWhenAPassEndsOnALineEnd)
{
    auto pty = Line(2);
    cCommRs232 port;
    ASSERT_TRUE(port.ConnectDefault());
    EXPECT_FALSE(port.Update()); // nothing came

    ASSERT_TRUE(pty->SendBurst("ABC\r\n"));
    EXPECT_TRUE(port.Update());
    EXPECT_TRUE(port.LineReady());
    // LineReady() clears its flag but does not touch the queue, so the text can still be fetched
    // afterwards.
    EXPECT_FALSE(port.LineReady());
    EXPECT_EQ(port.GetLine(), "ABC\r\n");
    EXPECT_FALSE(port.CharAvailable());
    EXPECT_EQ(port.GetChar(), '\n'); // empty queue

    // The pass ends on 'D', so the CR in the middle does not make a line ready. Once a later pass
    // ends on LF, GetLine() returns the whole queue, including the earlier CR, and not just the
    // text up to the first line end.
    ASSERT_TRUE(pty->SendBurst("AB\rCD"));
    EXPECT_TRUE(port.Update());
    EXPECT_FALSE(port.LineReady());
    ASSERT_TRUE(pty->SendBurst("\n"));
    EXPECT_TRUE(port.Update());
    EXPECT_TRUE(port.LineReady());
    EXPECT_EQ(port.GetLine(), "AB\rCD\n");
}

TEST_F(SerialPort, TrafficReachesTheRemoteLog)
{
    // The log is expected under media/sda1 in the temporary root. mkdir creates one level per
    // call, so the parent has to come first.
    mkdir((m_root.Path() + "/media").c_str(), 0755);
    mkdir((m_root.Path() + "/media/sda1").c_str(), 0755);
    ASSERT_TRUE(gRemoteLogFile.AppendFile("traffic.log"));
    auto pty = Line(4);
    cCommRs232 port;
    port.SetPortNumber(4);
    ASSERT_TRUE(port.ConnectDefault());
    ASSERT_TRUE(pty->SendBurst("*IDN?\n"));
    port.Update();
    port.GetLine();
    port.WriteN("OK\r\n", 4);
    // Closed before the file is read back, so that the records are complete on disk.
    gRemoteLogFile.Close();
    const std::vector<std::string> expected = {"RX RS232 *IDN?\n", "TX RS232 OK\r\n"};
    EXPECT_EQ(RemoteLogRecords(m_root.ReadFile(m_root.Path() + "/media/sda1/traffic.log")), expected);
}

TEST_F(SerialPort, RemoteStateFollowsLineEndsGoToLocalAndPurge)
{
    auto pty = Line(4);
    cCommRs232 port;
    port.SetPortNumber(4);
    ASSERT_TRUE(port.ConnectDefault());
    ASSERT_TRUE(pty->SendBurst("*IDN?"));
    port.Update();
    // Characters alone do not make the port remote; it takes a line end, here the CR sent next.
    EXPECT_FALSE(port.IsRemoteActive());

    ASSERT_TRUE(pty->SendBurst("\r"));
    port.Update();
    EXPECT_TRUE(port.IsRemoteActive());
    // The change is reported once per transition. Another line while the port is already active
    // raises nothing.
    EXPECT_TRUE(port.RemoteActivityChanged());
    EXPECT_FALSE(port.RemoteActivityChanged());
    ASSERT_TRUE(pty->SendBurst("X\n"));
    port.Update();
    EXPECT_FALSE(port.RemoteActivityChanged()); // already active

    EXPECT_TRUE(port.GoToLocal());
    EXPECT_FALSE(port.IsRemoteActive());
    EXPECT_TRUE(port.LineReady()); // GoToLocal leaves the line alone

    ASSERT_TRUE(pty->SendBurst("Y\n"));
    port.Update();
    EXPECT_TRUE(port.IsRemoteActive());
    // These bytes are sent but not yet read by an Update() when Purge() runs.
    ASSERT_TRUE(pty->SendBurst("more\r"));
    EXPECT_TRUE(port.Purge());
    EXPECT_FALSE(port.CharAvailable());
    EXPECT_FALSE(port.LineReady());
    EXPECT_FALSE(port.IsRemoteActive());
    // Activity came back with "Y" and nobody has read the change flag since, yet Purge() leaves no
    // change to report.
    EXPECT_FALSE(port.RemoteActivityChanged());
}

TEST_F(SerialPort, EchoSendsEveryByteBackAtOnce)
{
    auto pty = Line(4);
    cCommRs232 port;
    port.SetPortNumber(4);
    ASSERT_TRUE(port.ConnectDefault());
    // Uses up the change raised by connecting, so that the check after SetEcho() can only see a
    // reopen caused by SetEcho() itself.
    port.ConnectionChanged();
    ASSERT_TRUE(pty->SendBurst("quiet\r"));
    port.Update();

    EXPECT_TRUE(port.SetEcho(true));
    EXPECT_FALSE(port.ConnectionChanged()); // no reopen
    ASSERT_TRUE(pty->SendBurst("loud\r"));
    port.Update();
    // The first five bytes at the peer are "loud", which also shows that "quiet", read before echo
    // was on, was not sent back.
    EXPECT_EQ(pty->Receive(5), "loud\r");
    // Echoed bytes are queued as usual; echo is an addition to normal reception, not a
    // replacement.
    EXPECT_EQ(port.GetLine(), "quiet\rloud\r");

    port.SetEcho(false);
    ASSERT_TRUE(pty->SendBurst("w"));
    port.Update();
    EXPECT_TRUE(port.WriteString("!"));
    EXPECT_EQ(pty->Receive(1), "!"); // nothing echoed before it
}

TEST_F(SerialPort, QueueOverflowEmptiesTheQueueAndReportsOnce)
{
    // kept is the length GetLine() should return after both lines were sent, and errors the number
    // of entries in the global error list. With the 8 bytes of the next line, ports 4 and 5 keep
    // 300 + 1 + 8 = 309 bytes, the others just 8.
    struct sCase {
        int port;
        const char* end;  // of the line that overflows
        size_t kept;
        unsigned errors;
    };
    // Ports 1 and 2: the 256th byte empties the queue, and the remaining 44
    // are dropped to the line's end, a CR; the next line comes whole. Port
    // 3, the GPIB board's link, drops a reply to its end, CR LF whole: no
    // LF is left to pass for the next reply. Ports 4 and 5 keep everything.
    const std::string next = "UNITS?\r\n";
    const sCase cases[] = {{1, "\r", next.size(), 1},
                           {2, "\r", next.size(), 1},
                           {3, "\r\n", next.size(), 1},
                           {4, "\r", 301 + next.size(), 0},
                           {5, "\r", 301 + next.size(), 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.port);
        // The error list is global and would add up over the cases: port 2 would otherwise find
        // the entry of port 1 as well.
        cError::ClearAll();
        auto pty = Line(c.port);
        cCommRs232 port;
        port.SetPortNumber(c.port);
        ASSERT_TRUE(port.ConnectDefault());
        ASSERT_TRUE(pty->SendBurst(std::string(300, 'x') + c.end));
        // Updates until a pass brings no byte, so the long line and its end are fully handled
        // before the next line is sent.
        while (port.Update()) {
        }
        ASSERT_TRUE(pty->SendBurst(next));
        while (port.Update()) {
        }
        EXPECT_TRUE(port.LineReady());
        const std::string line = port.GetLine();
        EXPECT_EQ(line.size(), c.kept);
        EXPECT_EQ(line.substr(line.size() - next.size()), next);
        EXPECT_EQ(cError::Count(), c.errors);
        if (c.errors != 0) {
            EXPECT_EQ(cError::PeekCode(), 5);
            EXPECT_EQ(cError::PeekMessage(), "RS-232 Buffer Overflow. 255 character limit");
            EXPECT_TRUE(cError::HasHistory());
            EXPECT_EQ(port.GetError().GetCode(), 5);
        }
        port.Disconnect();
    }
}

TEST_F(SerialPort, RemoteInstallerPortsHoldSixtyFourKibibytes)
{
    auto pty = Line(5);
    cCommRs232 port;
    port.SetPortNumber(5);
    ASSERT_TRUE(port.ConnectDefault());
    const std::string chunk(1024, 'b');
    for (int i = 0; i < 64; ++i) {
        // 63 chunks of 1024 bytes and a last one of 1023 make 64512 + 1023 = 65535, exactly the
        // limit. Emptying the terminal after each chunk matters because it buffers far less than
        // the total.
        ASSERT_TRUE(pty->SendBurst(i < 63 ? chunk : chunk.substr(1)));
        while (port.Update()) {
        }
    }
    EXPECT_EQ(cError::Count(), 0u); // 65 535 queued
    // Byte 65536 is the first one too many; it empties the whole queue instead of just being
    // refused.
    ASSERT_TRUE(pty->SendBurst("b"));
    port.Update();
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekCode(), 5);
    EXPECT_EQ(cError::PeekMessage(), "RS-232 Buffer Overflow. 65535 character limit");
    EXPECT_FALSE(port.CharAvailable());
}

TEST_F(SerialPort, HoldStopsReadingAndSending)
{
    auto pty = Line(2);
    cCommRs232 port;
    ASSERT_TRUE(port.ConnectDefault());
    port.Hold();
    EXPECT_TRUE(port.IsHeld());
    ASSERT_TRUE(pty->SendBurst("held\n"));
    // Held bytes are not lost: they wait in the terminal and are read by the first Update() after
    // Release().
    EXPECT_FALSE(port.Update());
    EXPECT_FALSE(port.PutChar('a'));
    EXPECT_FALSE(port.WriteString("b"));
    port.Release();
    EXPECT_TRUE(port.Update());
    EXPECT_EQ(port.GetLine(), "held\n");
    EXPECT_TRUE(port.PutChar('c'));
    // Only 'c' arrives, so writes refused during the hold were dropped and not kept for later.
    EXPECT_EQ(pty->Receive(1), "c");
}

TEST_F(SerialPort, MissingDeviceFailsQuietly)
{
    cCommRs232 port;
    // No pty is created for this port, so opening its device fails with the system's "no such
    // file" error.
    port.SetPortNumber(7);
    EXPECT_FALSE(port.ConnectDefault());
    EXPECT_FALSE(port.IsConnected());
    EXPECT_EQ(port.GetError().Current().code, 1);
    EXPECT_EQ(port.GetError().Current().type, 4);
    EXPECT_EQ(port.GetError().Current().source, "rs232-posix.cpp");
    // The device number in the message is the port number less one: port 7 is reported as device
    // 6.
    EXPECT_EQ(port.GetError().Current().message, "Could not open device:6 No such file or directory");
    // The failure is kept in the port's own error object only; the global list and the history
    // stay empty, unlike with a queue overflow.
    EXPECT_EQ(cError::Count(), 0u);
    EXPECT_FALSE(cError::HasHistory());

    EXPECT_FALSE(port.Update());
    // A closed port answers '?', whereas an open port with an empty queue answers LF.
    EXPECT_EQ(port.GetChar(), '?');
    EXPECT_FALSE(port.PutChar('a'));
    EXPECT_FALSE(port.WriteN("ab", 2));
    EXPECT_FALSE(port.WriteString("ab"));
    EXPECT_FALSE(port.Drain());
    EXPECT_FALSE(port.FlushInput());
    // Closing a port that never opened counts as success.
    EXPECT_TRUE(port.Disconnect());
}

TEST_F(SerialPort, UnpluggedPeerNeverHangsTheLine)
{
    auto pty = Line(2);
    cCommRs232 port;
    ASSERT_TRUE(port.ConnectDefault());
    // The peer never reads these bytes, so output is still outstanding when the line is unplugged
    // and Drain() and Disconnect() are called.
    ASSERT_TRUE(port.WriteString(std::string(100, 'q')));
    ASSERT_TRUE(pty->SendBurst("kept"));
    port.Update();
    pty->Unplug();
    EXPECT_FALSE(port.Update()); // EIO or 0 reads as no byte
    // Writes to the vanished peer report success although the bytes go nowhere, so a true result
    // does not prove delivery.
    EXPECT_TRUE(port.PutChar('a'));
    EXPECT_TRUE(port.WriteString("lost"));
    EXPECT_TRUE(port.Drain());
    EXPECT_TRUE(port.Disconnect());
    EXPECT_FALSE(port.IsConnected());
    EXPECT_FALSE(port.ConnectDefault()); // the link is gone
    // While the port is closed the queue looks empty, but "kept" is still in it. Purge() returns
    // true here without discarding it, which is why "keptback" comes out after the reconnect.
    EXPECT_FALSE(port.CharAvailable());
    EXPECT_EQ(port.GetLine(), "");
    EXPECT_TRUE(port.Purge());

    ASSERT_TRUE(pty->Replug());
    ASSERT_TRUE(port.ConnectDefault());
    ASSERT_TRUE(pty->SendBurst("back\n"));
    EXPECT_TRUE(port.Update());
    EXPECT_EQ(port.GetLine(), "keptback\n");
}

TEST_F(SerialPort, ReadNTimesOutOnWholeSecondsOfTheClock)
{
    auto pty = Line(2);
    cCommRs232 port;
    ASSERT_TRUE(port.ConnectDefault());
    ASSERT_TRUE(pty->SendBurst("abc"));

    // Start at x.9 s: 0.1 s later the seconds field has advanced once
    // (1 s elapsed, not more than 1.0), the failure comes with the second.
    cManualClock clock(5000, 900000);
    // Each reading moves the time on, so the wait ends without real delay: some 1100 readings lead
    // from 5000.9 s to 5002.0 s.
    clock.SetAutoStep(1000); // 1 ms per reading
    std::string out;
    EXPECT_FALSE(port.ReadN(out, 5, 1.0f));
    // On a timeout the characters received so far are still handed over.
    EXPECT_EQ(out, "abc");
    const sTimeOfDay now = clock.Peek();
    EXPECT_EQ(now.seconds, 5002);
    EXPECT_EQ(port.GetError().GetCode(), 4);
    // rfind with position 0 matches only at the start, so this tests the prefix. Port 2 appears as
    // device 1, and "byte:3" is the number of characters that came.
    EXPECT_EQ(port.GetError().Current().message.rfind("ReadN timeout error device:1 ", 0), 0u);
    EXPECT_NE(port.GetError().Current().message.find(" byte:3"), std::string::npos);

    // Enough characters: the buffer form stops at the count, the rest stays.
    ASSERT_TRUE(pty->SendBurst("0123456789"));
    // Must have room for the count plus a terminating zero, here 4 + 1, because the string
    // comparison below relies on that zero.
    char buffer[8];
    EXPECT_TRUE(port.ReadN(buffer, 4, 1.0f));
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(port.GetLine(), "456789");
}

} // namespace

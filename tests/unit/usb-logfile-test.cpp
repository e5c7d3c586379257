// The data log and the remote-traffic log on a stick folder, with the
// instrument's values from a table and time from a manual clock.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "command/password-mask.h"
#include "hosted-board/board-path.h"
#include "support/sandbox.h"
#include "support/usb-log.h"
#include "utility/clock.h"
#include "utility/usb-logfile.h"

namespace {

using tLines = std::vector<std::string>;

// The instrument's values as the logs read them.
class cTableSource : public cLogDataSource {
public:
    // The commas go into the CSV header unquoted, so this one string fills four cells there.
    std::string Identity() override { return "ZENTAR,KTR4700,41KTR470,1.29.0"; }
    std::vector<sLogChannel> Channels() override { return channels; }
    std::vector<sDataRecord> Records() override { return records; }
    // Shows in the remote log as the port name GPIB5.
    int GpibAddress() override { return 5; }

    // Public, so that a test can empty both tables after SetUp has registered the source.
    std::vector<sLogChannel> channels = {{"A", "0.0000 ... 2.0000", "bar", "ABS", "PM1"},
                                         {"B", "-1.000 ... 7.000", "psi", "GAUGE", "PM2"}};
    // Value and rate are given both as number and as text. CSV files take the text (1.5000),
    // grapher files print the number with six decimals (1.500000).
    std::vector<sDataRecord> records = {{"A", 1.5, "1.5000", 0.25, "0.2500"}, {"B", -0.5, "-0.500", 0.0, "0.000"}};
};

// A sandbox with the stick mounted as /media/sda1, rooting the board paths.
class UsbLogFileTest : public ::testing::Test {
protected:
    // KTR_ROOT has to be set before ReloadBoardRoot. A failed ASSERT here makes the test body be
    // skipped, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.Ok());
        // The stick is a link to the sandbox's folder, so a test can take it away with unlink and
        // leave the files in place.
        ASSERT_EQ(symlink(m_sandbox.StickDir().c_str(), m_sandbox.Path("/media/sda1").c_str()), 0);
        setenv("KTR_ROOT", m_sandbox.Root().c_str(), 1);
        ReloadBoardRoot();
        USBLogFile::SetDataSource(&m_source);
        RemoteLogFile::SetTextMask(&MaskPasswords);
    }
    void TearDown() override
    {
        // The logs are global and outlive the fixture. They are closed first, while source and
        // mask are still set; then the pointer to m_source is taken back, since that member goes
        // with the fixture.
        USBLogFile::CloseAll();
        USBLogFile::SetDataSource(nullptr);
        RemoteLogFile::SetTextMask(nullptr);
        USBLogFile::SetWriteFailed(nullptr);
        unsetenv("KTR_ROOT");
        ReloadBoardRoot();
    }
    std::string OnStick(const std::string& name) const { return m_sandbox.StickDir() + "/" + name; }
    std::string Read(const std::string& name) const { return cSandbox::ReadFile(OnStick(name)); }

    cSandbox m_sandbox;
    // Time stands still unless a test advances it, which makes the stamps below exact.
    cManualClock m_clock;
    cTableSource m_source;
};

// Three parts parted by blank lines: the identity, a table of the channels, and the column titles,
// where a channel has two columns, its value and its rate.
const char* const kCsvHeader = "DEVICE_ID,ZENTAR,KTR4700,41KTR470,1.29.0\r\n"
                               "\r\n"
                               "CHANNEL,RANGE,UNITS,PTYPE,DEVICE_ID\r\n"
                               "A,0.0000 ... 2.0000,bar,ABS,PM1\r\n"
                               "B,-1.000 ... 7.000,psi,GAUGE,PM2\r\n"
                               "\r\n"
                               "TIME,A,A_RATE,B,B_RATE\r\n";

// Series and points follow directly after the [Data] line.
const char* const kGrapherHeader = "streaming-uncompressed-0.6.1394\r\n"
                                   "[Title]\r\nZENTAR,KTR4700,41KTR470,1.29.0\r\n"
                                   "[YAxis]\r\nPressure\r\n"
                                   "[Data]\r\n";

} // namespace

TEST(UsbLogFileFormat, ElapsedTimeReadsDaysHoursMinutesSecondsMilliseconds)
{
    // 90061.5 seconds are one day (86400), one hour (3600), one minute (60) and 1.5 seconds. The
    // day field has at least three digits and grows when needed, as the last row shows.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "000:00:00:00.000"},
        {1.5, "000:00:00:01.500"},
        {5400.0, "000:01:30:00.000"},
        {90061.5, "001:01:01:01.500"},
        // The day count floors to -1 and prints as 0; the rest counts on.
        {-0.5, "000:23:59:59.500"},
        {1000.0 * 86400.0 + 0.25, "1000:00:00:00.250"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(USBLogFile::FormatElapsed(c.seconds), c.text) << c.seconds;
}

TEST_F(UsbLogFileTest, TheTwoGlobalLogsAreRegisteredInOrder)
{
    const auto& files = USBLogFile::Files();
    // An ASSERT, since the lines below index the list. Further logs may follow the first two.
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0], &gGraphLogFile);
    EXPECT_EQ(files[1], &gRemoteLogFile);
}

TEST_F(UsbLogFileTest, OpenRefusesAnExistingFileAndAppendAddsAHeaderAfterTheOldRecords)
{
    ASSERT_TRUE(cSandbox::WriteFile(OnStick("old.csv"), "kept\r\n"));
    // The second argument is the selection that GetSelection gives back.
    ASSERT_TRUE(gGraphLogFile.OpenFile("new.csv", 2));
    EXPECT_FALSE(gGraphLogFile.OpenFile("old.csv", 1));
    // Refused at once: the open file stays open, the old one untouched.
    EXPECT_EQ(gGraphLogFile.GetFileName(), "new.csv");
    // The name stays but the selection does not: the log was opened with 2, and the refused call's
    // 1 is what remains.
    EXPECT_EQ(gGraphLogFile.GetSelection(), 1);
    EXPECT_EQ(Read("old.csv"), "kept\r\n");

    // Appending to another file ends the one that is open; new.csv is left with its header alone.
    EXPECT_TRUE(gGraphLogFile.AppendFile("old.csv", 3));
    EXPECT_EQ(gGraphLogFile.GetFileName(), "old.csv");
    gGraphLogFile.Close();
    EXPECT_EQ(Read("new.csv"), kCsvHeader);
    EXPECT_EQ(Read("old.csv"), std::string("kept\r\n") + kCsvHeader);
}

TEST_F(UsbLogFileTest, NamesOtherThanOnePlainFileNameAreRefused)
{
    // An open log shows whether a refused name disturbs it: its file name must be the same after
    // each attempt.
    ASSERT_TRUE(gRemoteLogFile.OpenFile("open.txt"));
    // The name with a null byte needs its length of 8 spelled out; as a plain literal it would end
    // after "nul" and be a valid name.
    const std::string refused[] = {"", ".", "..", "../escape.txt", "sub/x.txt", "/abs.txt", "line\nend.txt",
                                   std::string("nul\0.txt", 8), "tab\t.txt", "del\x7f.txt"};
    for (const std::string& name : refused) {
        EXPECT_FALSE(IsPlainLogName(name)) << name;
        EXPECT_FALSE(gRemoteLogFile.OpenFile(name)) << name;
        EXPECT_FALSE(gRemoteLogFile.AppendFile(name)) << name;
        EXPECT_EQ(gRemoteLogFile.GetFileName(), "open.txt") << name;
    }
    // Where "../escape.txt" would land when joined to /media/sda1 by text.
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.Root() + "/media/escape.txt"));
    // Leading dots, blanks and bytes above 0x7F, here a UTF-8 letter, are allowed.
    for (const char* name : {"A.csv", "...txt", "TRAFFIC.txt", "a b.dat", "\xC3\xA9.csv"})
        EXPECT_TRUE(IsPlainLogName(name)) << name;
}

TEST_F(UsbLogFileTest, CsvRecordsCountFromTheirFirstRecordAndAGrapherPointResetsThat)
{
    ASSERT_TRUE(gGraphLogFile.OpenFile("run.csv", 0));
    // These ten seconds between header and first record must not show: the first stamp is 0 and
    // the next one 2.25 seconds.
    m_clock.AdvanceMicroseconds(10000000);
    gGraphLogFile.WriteRecord();  // the run's first CSV record sets the mark
    m_clock.AdvanceMicroseconds(2250000);
    gGraphLogFile.WriteRecord();
    gGraphLogFile.Close();
    EXPECT_EQ(Read("run.csv"), std::string(kCsvHeader) + "000:00:00:00.000,1.5000,0.2500,-0.500,0.000\r\n" +
                                   "000:00:00:02.250,1.5000,0.2500,-0.500,0.000\r\n");

    // A later CSV file counts from its header...
    ASSERT_TRUE(gGraphLogFile.OpenFile("second.csv", 0));
    // The mark now comes from the header, so this record reads 3 seconds and not 0.
    m_clock.AdvanceMicroseconds(3000000);
    gGraphLogFile.WriteRecord();
    // ...until a grapher point has been written: then its first record restarts.
    ASSERT_TRUE(gGraphLogFile.OpenFile("between.dat", 0));
    // A point in a .dat file is enough to make the next CSV file start over.
    gGraphLogFile.WriteRecord();
    ASSERT_TRUE(gGraphLogFile.OpenFile("third.csv", 0));
    // Four seconds after the header of third.csv, yet its first record is expected at 0.
    m_clock.AdvanceMicroseconds(4000000);
    gGraphLogFile.WriteRecord();
    gGraphLogFile.Close();
    // The lines come without their LF but still with the CR, hence the "\r" at the end.
    EXPECT_EQ(cSandbox::ReadLines(OnStick("second.csv")).back(), "000:00:00:03.000,1.5000,0.2500,-0.500,0.000\r");
    EXPECT_EQ(cSandbox::ReadLines(OnStick("third.csv")).back(), "000:00:00:00.000,1.5000,0.2500,-0.500,0.000\r");
}

TEST_F(UsbLogFileTest, GrapherFilesAnnounceEachSeriesAndLineOnceThenWritePoints)
{
    ASSERT_TRUE(gGraphLogFile.OpenFile("run1.dat", 0));
    gGraphLogFile.WriteRecord();
    m_clock.AdvanceMicroseconds(500000);
    gGraphLogFile.WriteRecord();
    gGraphLogFile.Close();
    // Series are numbered as they first appear: A, A_RATE, B and B_RATE become 0 to 3. Each is
    // announced together with its line just before its first point, so the second record, half a
    // second later, consists of four points and nothing else.
    EXPECT_EQ(Read("run1.dat"), std::string(kGrapherHeader) +
                                    "ADD_DATAPOINT,0\r\nA\r\nADD_SINGLE_LINE,0,0\r\nPrimary\r\nPOINT,0,0.000000,1.500000\r\n"
                                    "ADD_DATAPOINT,1\r\nA_RATE\r\nADD_SINGLE_LINE,1,1\r\nPrimary\r\n"
                                    "POINT,1,0.000000,0.250000\r\n"
                                    "ADD_DATAPOINT,2\r\nB\r\nADD_SINGLE_LINE,2,2\r\nPrimary\r\n"
                                    "POINT,2,0.000000,-0.500000\r\n"
                                    "ADD_DATAPOINT,3\r\nB_RATE\r\nADD_SINGLE_LINE,3,3\r\nPrimary\r\n"
                                    "POINT,3,0.000000,0.000000\r\n"
                                    "POINT,0,0.500000,1.500000\r\nPOINT,1,0.500000,0.250000\r\n"
                                    "POINT,2,0.500000,-0.500000\r\nPOINT,3,0.500000,0.000000\r\n");

    // Only ".csv" exactly chooses the CSV form; a new header maps anew.
    for (const char* name : {"upper.CSV", "a.c"}) {
        // Both files start again with series 0 for X, although the log had numbered four series
        // before.
        ASSERT_TRUE(gGraphLogFile.OpenFile(name, 0));
        gGraphLogFile.WritePoint("X", "Primary", 2.0);
        gGraphLogFile.Close();
        EXPECT_EQ(Read(name), std::string(kGrapherHeader) +
                                  "ADD_DATAPOINT,0\r\nX\r\nADD_SINGLE_LINE,0,0\r\nPrimary\r\nPOINT,0,0.000000,2.000000\r\n")
            << name;
    }
}

TEST_F(UsbLogFileTest, WithoutChannelsCsvRecordsAreEmptyLinesAndTheGrapherHoldsItsHeader)
{
    // The source is asked again when a file is opened, so emptying the tables here is in time for
    // both headers.
    m_source.channels.clear();
    m_source.records.clear();
    ASSERT_TRUE(gGraphLogFile.OpenFile("empty.csv", 0));
    gGraphLogFile.WriteRecord();
    gGraphLogFile.WriteRecord();
    ASSERT_TRUE(gGraphLogFile.OpenFile("empty.dat", 0));
    gGraphLogFile.WriteRecord();
    gGraphLogFile.Close();
    // Five blank lines follow the identity. Three belong to the header, which has no titles
    // without channels, and two are the records.
    EXPECT_EQ(Read("empty.csv"), "DEVICE_ID,ZENTAR,KTR4700,41KTR470,1.29.0\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(Read("empty.dat"), kGrapherHeader);
}

TEST_F(UsbLogFileTest, RemoteRecordsCarryTagStampPortAndTheBytesWithPasswordsMasked)
{
    ASSERT_TRUE(gRemoteLogFile.OpenFile("remote.txt"));
    // The seven seconds since the header do not count: the first record is stamped 0.
    m_clock.AdvanceMicroseconds(7000000);
    gRemoteLogFile.LogReceived(4, "*IDN?\n");
    m_clock.AdvanceMicroseconds(1500000);
    gRemoteLogFile.LogReceived(4, "instpw 4711\r\n");
    // "instpw 4711\r\n" is 13 bytes long, so the OK behind it is not part of the record.
    gRemoteLogFile.LogSent(4, "instpw 4711\r\nOK", 13);  // the echo, sent on its own
    gRemoteLogFile.LogSent(2, "1.5\r\n", 5);
    // The length decides, not the end of the text: three bytes leave out the line end.
    gRemoteLogFile.LogSent(3, "2.5\r\n", 3);
    // Sending nothing still makes a record, with empty data.
    gRemoteLogFile.LogSent(6, "", 0);
    gRemoteLogFile.Close();

    const std::string log = Read("remote.txt");
    // rfind from position 0 can match at the start alone, so this tests that the log begins with
    // the header and goes straight on to the first record.
    EXPECT_EQ(log.rfind("\r\nREMOTE LOGGING STARTED for DEVICE_ID ZENTAR,KTR4700,41KTR470,1.29.0\r\n\r\n<RX>", 0), 0u);
    // Port 4 is named RS232, ports 2 and 3 carry the GPIB address, and port 6 is ETHERNET.
    EXPECT_EQ(RemoteLogRecords(log), (tLines{"RX RS232 *IDN?\n", "RX RS232 instpw ****\r\n",
                                             "TX RS232 instpw ****\r\n", "TX GPIB5 1.5\r\n", "TX GPIB5 2.5",
                                             "TX ETHERNET "}));
    // Time moved once between the records, by 1.5 seconds after the first, so the other five share
    // a stamp.
    EXPECT_EQ(RemoteLogStamps(log), (tLines{"000:00:00:00.000", "000:00:00:01.500", "000:00:00:01.500",
                                            "000:00:00:01.500", "000:00:00:01.500", "000:00:00:01.500"}));
    // The raw form once in full, as the two helpers above show the records already taken apart.
    EXPECT_NE(log.find("<RX>000:00:00:00.000 RS232<data>*IDN?\n</data></RX>\r\n"), std::string::npos);
}

TEST_F(UsbLogFileTest, WithoutTheInstrumentsMaskNoRemoteTextShows)
{
    RemoteLogFile::SetTextMask(nullptr);
    ASSERT_TRUE(gRemoteLogFile.OpenFile("remote.txt"));
    gRemoteLogFile.LogReceived(4, "instpw 4711\r\n");
    gRemoteLogFile.LogSent(4, "OK\r\n", 4);
    gRemoteLogFile.Close();
    // Without a mask each character becomes a star, the blank included: "instpw 4711" gives
    // eleven. Line ends stay, so the records keep their shape.
    EXPECT_EQ(RemoteLogRecords(Read("remote.txt")), (tLines{"RX RS232 ***********\r\n", "TX RS232 **\r\n"}));
}

TEST_F(UsbLogFileTest, CloseAllClosesBothLogsAndLaterRecordsWriteNothing)
{
    // Neither file exists yet; appending creates it.
    ASSERT_TRUE(gGraphLogFile.AppendFile("data.csv", 0));
    ASSERT_TRUE(gRemoteLogFile.AppendFile("remote.txt"));
    USBLogFile::CloseAll();
    EXPECT_FALSE(gGraphLogFile.IsOpen());
    EXPECT_FALSE(gRemoteLogFile.IsOpen());
    EXPECT_EQ(gRemoteLogFile.GetFileName(), "");
    // Both files are read after closing, so the comparisons below catch any byte that a late
    // record adds.
    const std::string data = Read("data.csv");
    const std::string remote = Read("remote.txt");
    gGraphLogFile.WriteRecord();
    gGraphLogFile.WritePoint("A", "Primary", 1.0);
    gRemoteLogFile.LogReceived(4, "late");
    EXPECT_EQ(Read("data.csv"), data);
    EXPECT_EQ(Read("remote.txt"), remote);
}

TEST_F(UsbLogFileTest, NothingOpensWithoutTheStick)
{
    // Removes the link and not the folder behind it, so the path the logs write to no longer
    // exists.
    ASSERT_EQ(unlink(m_sandbox.Path("/media/sda1").c_str()), 0);
    EXPECT_FALSE(gRemoteLogFile.AppendFile("remote.txt"));
    EXPECT_FALSE(gRemoteLogFile.IsOpen());
    EXPECT_FALSE(gGraphLogFile.OpenFile("data.csv", 0));
    EXPECT_FALSE(gGraphLogFile.IsOpen());
}

namespace {

// What the logs told of their failed writes.
struct sToldFailure {
    USBLogFile* log;
    int error;
};
// Shared by the tests below, which clear it right before the step whose failures they count.
std::vector<sToldFailure> g_toldFailures;
void RecordFailure(USBLogFile& log, int error) { g_toldFailures.push_back({&log, error}); }

} // namespace

// A stick that takes no more in the middle of a log: the record that does
// not fit goes (also the part of it that did), the file ends with its last
// whole record, the log closes and tells why; later records write nothing.
TEST_F(UsbLogFileTest, AStickThatTakesNoMoreEndsTheLogAfterItsLastWholeRecordAndSaysWhy)
{
    USBLogFile::SetWriteFailed(&RecordFailure);
    // The same call as for the grapher: the ending of the file's name decides which form is
    // written.
    auto csv = [] { gGraphLogFile.WriteRecord(); };
    auto grapher = [] { gGraphLogFile.WriteRecord(); };
    auto remote = [] { gRemoteLogFile.LogReceived(4, "UNITS?\r\n"); };
    // The free bytes are chosen to end inside a record. With 40, the first point line of 27 bytes
    // fits and the second does not, so a whole line has to be taken back too. A read-only stick
    // gives its own error, EROFS.
    const struct {
        const char* name;
        USBLogFile* log;
        std::function<void()> record;
        const char* state;
        int error;
    } cases[] = {
        {"data.csv", &gGraphLogFile, csv, "free 5", ENOSPC},
        {"data.csv", &gGraphLogFile, csv, "full", ENOSPC},
        {"data.dat", &gGraphLogFile, grapher, "free 40", ENOSPC},
        {"data.csv", &gGraphLogFile, csv, "read-only", EROFS},
        {"remote.txt", &gRemoteLogFile, remote, "free 7", ENOSPC},
        {"remote.txt", &gRemoteLogFile, remote, "read-only", EROFS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.state);
        ASSERT_TRUE(m_sandbox.SetMedium("stick", "writable"));
        // The graph log also takes a selection, so the two calls differ. Rows that share a file
        // name append to what earlier rows left.
        ASSERT_TRUE(c.log == &gGraphLogFile ? gGraphLogFile.AppendFile(c.name, 0) : gRemoteLogFile.AppendFile(c.name));
        c.record();
        c.record();
        // Read after two good records and compared in full later, so old content from earlier rows
        // does not matter.
        const std::string whole = Read(c.name);
        ASSERT_TRUE(m_sandbox.SetMedium("stick", c.state));
        g_toldFailures.clear();
        c.record();
        EXPECT_FALSE(c.log->IsOpen());
        EXPECT_EQ(Read(c.name), whole);
        // Told once for the failed record, however many lines it had. An ASSERT, as the entry is
        // read next.
        ASSERT_EQ(g_toldFailures.size(), 1u);
        EXPECT_EQ(g_toldFailures[0].log, c.log);
        EXPECT_EQ(g_toldFailures[0].error, c.error);
        // Even with room again the log stays closed: the next record changes nothing and no second
        // failure is told.
        ASSERT_TRUE(m_sandbox.SetMedium("stick", "writable"));
        c.record();
        EXPECT_EQ(Read(c.name), whole);
        EXPECT_EQ(g_toldFailures.size(), 1u);
    }
}

// A log that cannot write its header does not start, leaves the stick as it
// was (an appended file keeps what it held, a new one goes) and tells the
// stick's failure once for each start.
TEST_F(UsbLogFileTest, ALogWhoseHeaderDoesNotFitDoesNotStart)
{
    USBLogFile::SetWriteFailed(&RecordFailure);
    ASSERT_TRUE(cSandbox::WriteFile(OnStick("old.csv"), "kept\r\n"));
    // Twenty bytes do not hold even the first line of either header, so the part that was written
    // has to be undone.
    for (const auto& [state, error] : {std::pair{"free 20", ENOSPC}, std::pair{"read-only", EROFS}}) {
        SCOPED_TRACE(state);
        g_toldFailures.clear();
        ASSERT_TRUE(m_sandbox.SetMedium("stick", state));
        // The old file is longer than nothing and must come back to exactly its former bytes, not
        // be removed.
        EXPECT_FALSE(gGraphLogFile.AppendFile("old.csv", 0));
        EXPECT_FALSE(gGraphLogFile.IsOpen());
        EXPECT_EQ(Read("old.csv"), "kept\r\n");
        EXPECT_FALSE(gRemoteLogFile.OpenFile("new.txt"));
        EXPECT_FALSE(gRemoteLogFile.IsOpen());
        EXPECT_FALSE(cSandbox::Exists(OnStick("new.txt")));
        // One entry for each of the two starts, in the order of the calls.
        ASSERT_EQ(g_toldFailures.size(), 2u);
        EXPECT_EQ(g_toldFailures[0].log, &gGraphLogFile);
        EXPECT_EQ(g_toldFailures[1].log, &gRemoteLogFile);
        for (const sToldFailure& told : g_toldFailures)
            EXPECT_EQ(told.error, error);
    }
}

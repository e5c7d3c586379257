// The data log and the remote-traffic log reading the instrument through
// queries on the real bus: stand-in handlers answer them as the sensor,
// instrument and remote managers will, and record how they were asked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "command/command.h"
#include "command/password-mask.h"
#include "language/unit-texts.h"
#include "managers/datalog-queries.h"
#include "support/board-root.h"
#include "support/usb-log.h"
#include "utility/channels.h"
#include "utility/clock.h"
#include "utility/usb-logfile.h"

namespace {

using tLines = std::vector<std::string>;

// Answers the queries of channels A (0) and the computed channel (4); the
// others have no sensor.
class cInstrumentAnswers {
public:
    // Binds one handler to each of the queries on each channel. The bus keeps the address of this
    // object, so it must stay in place until the fixture's TearDown has deleted the registry.
    cInstrumentAnswers()
    {
        cCommand* bus = cCommand::Instance();
        for (int channel = 0; channel < kChannelCount; ++channel)
            for (int id : {QRY_PRESENT, QRY_CHAN_TO_TEXT, QRY_DECPT, QRY_RANGEMIN, QRY_RANGEMAX, QRY_MTYPE, QRY_MSID,
                           QRY_PRESSURE, QRY_RATE, QRY_ID, QRY_ADDR})
                bus->RegisterCmd(channel, id, this, &cInstrumentAnswers::Answer);
    }

    const cResponse* Answer(cMessage& message)
    {
        const int id = message.GetCommand();
        const int channel = message.GetChannel();
        // One line per query, such as "QRY_RANGEMIN 0 source 5 units 16>88 param A". The tests
        // compare these lines whole, so a change of layout here breaks them.
        asked.push_back(cCommand::GetName(id) + " " + std::to_string(channel) + " source " +
                        std::to_string(message.GetSource()) + " units " + std::to_string(message.GetUnitsFrom()) +
                        ">" + std::to_string(message.GetUnitsTo()) + " param " + message.GetParam());
        const bool computed = channel == kChannelComputed;
        m_response.Clear();
        m_response.SetOk(true);
        switch (id) {
        case QRY_PRESENT:
            m_response.SetText(channel == kChannelA || computed);
            break;
        case QRY_CHAN_TO_TEXT:
            m_response.SetText(computed ? "DELTA" : "A");
            break;
        case QRY_DECPT:
            // The decimals differ so that the log shows whose setting was used: 1.5 is logged as
            // 1.5000 for channel A and 3 as 3.00 for the computed one.
            m_response.SetText(computed ? 2 : 4);
            break;
        case QRY_MTYPE:
            // The type has more than one line for channel A. The CSV header is expected to keep
            // the first only, "ABS".
            m_response.SetText(computed ? "GAUGE\r\n" : "ABS\r\nwith a second line\r\n");
            break;
        case QRY_MSID:
            m_response.SetText("PM-A\r\nserial 7\r\n");
            break;
        case QRY_ID:
            m_response.SetText("ZENTAR,KTR4700,41KTR470,1.29.0");
            break;
        case QRY_ADDR:
            m_response.SetText(7);
            break;
        default: {
            // Only the four number queries get this far, because the other registered ids have
            // their own case. Another id added to the constructor alone would make at() throw. The
            // computed channel reports twice the values of channel A, so its range is -2 to 14.
            const std::map<int, double> values = {
                {QRY_RANGEMIN, -1.0}, {QRY_RANGEMAX, 7.0}, {QRY_PRESSURE, 1.5}, {QRY_RATE, -0.25}};
            m_response.SetValue(message.GetSource(), message.GetNumericFormat(), values.at(id) * (computed ? 2 : 1));
        }
        }
        return &m_response;
    }

    tLines asked;

private:
    cResponse m_response;
};

// Unit conversions recorded and left as they are.
tLines g_conversions;
// The value is returned unchanged, so the numbers in the logs are exactly the handler's. Only the
// channel and the pair of units are recorded.
double QueryRecordConvert(int channel, int from, int to, double value)
{
    g_conversions.push_back(std::to_string(channel) + " " + std::to_string(from) + ">" + std::to_string(to));
    return value;
}
int QueryActiveUnit(int, int) { return 2; }

class DataLogQueries : public ::testing::Test {
protected:
    // The bus is already there, since the m_answers member creates it when the fixture is built.
    // The directory made here is the one the logs are read back from.
    void SetUp() override
    {
        m_root.MakeDirectory(m_root.Path("/media/sda1"));
        cCommand::SetUnitServices({QueryRecordConvert, QueryActiveUnit});
        USBLogFile::SetDataSource(&m_queries);
        RemoteLogFile::SetTextMask(&MaskPasswords);
    }
    void TearDown() override
    {
        // The logs are closed while their data source and the bus still exist. The source is then
        // detached before the registry it asks is deleted.
        USBLogFile::CloseAll();
        USBLogFile::SetDataSource(nullptr);
        RemoteLogFile::SetTextMask(nullptr);
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
    }
    std::string Read(const std::string& name) const { return m_root.ReadFile(m_root.Path("/media/sda1/" + name)); }
    // Picks the lines of one query and cuts off its name. The space is part of the comparison, so
    // a query whose name merely begins the same does not match.
    tLines Asked(const std::string& name) const
    {
        tLines asked;
        for (const std::string& line : m_answers.asked)
            if (line.compare(0, name.size() + 1, name + " ") == 0)
                asked.push_back(line.substr(name.size() + 1));
        return asked;
    }

    cBoardRoot m_root;
    cManualClock m_clock;
    cInstrumentAnswers m_answers;
    cDataLogQueries m_queries;
};

} // namespace

TEST_F(DataLogQueries, CsvHeaderAndRecordsOfThePresentChannels)
{
    ASSERT_TRUE(gGraphLogFile.OpenFile("run.csv", 0));
    // Opening the file writes the header, so its queries are set aside here. Both records are then
    // cleared, and the counts below cover one data record only.
    const tLines headerAsked = m_answers.asked;
    g_conversions.clear();
    m_answers.asked.clear();
    gGraphLogFile.WriteRecord();
    gGraphLogFile.Close();

    // The unit texts depend on the active unit and the language, so the expected line is built
    // from the same lookup instead of fixed words.
    const std::string units0 = GetActiveUnitText(kChannelA, 0).ToBytes();
    const std::string units4 = GetActiveUnitText(kChannelComputed, 0).ToBytes();
    // Channels 1 to 3 report no sensor and are left out. The clock is never moved, so the record's
    // time is zero. The computed channel's last field is empty.
    EXPECT_EQ(Read("run.csv"), "DEVICE_ID,ZENTAR,KTR4700,41KTR470,1.29.0\r\n"
                               "\r\n"
                               "CHANNEL,RANGE,UNITS,PTYPE,DEVICE_ID\r\n"
                               "A,-1.0000 ... 7.0000," + units0 + ",ABS,PM-A\r\n"
                               "DELTA,-2.00 ... 14.00," + units4 + ",GAUGE,\r\n"
                               "\r\n"
                               "TIME,A,A_RATE,DELTA,DELTA_RATE\r\n"
                               "000:00:00:00.000,1.5000,-0.2500,3.00,-0.50\r\n");

    // The header asks as the USB port does, bar to the display unit; the
    // computed channel has no module to ask.
    tLines rows;
    // Keeps the range and module queries. QRY_MTYPE does not begin with "QRY_MS" and is passed
    // over.
    for (const std::string& line : headerAsked)
        if (line.compare(0, 9, "QRY_RANGE") == 0 || line.compare(0, 6, "QRY_MS") == 0)
            rows.push_back(line);
    EXPECT_EQ(rows, (tLines{"QRY_RANGEMIN 0 source 5 units 16>88 param A", "QRY_RANGEMAX 0 source 5 units 16>88 param A",
                            "QRY_MSID 0 source 5 units 16>88 param A",
                            "QRY_RANGEMIN 4 source 5 units 16>88 param DELTA",
                            "QRY_RANGEMAX 4 source 5 units 16>88 param DELTA"}));

    // Each value twice, as a number and then as the USB port reads it; the
    // source is given back before the next channel.
    EXPECT_EQ(Asked("QRY_PRESSURE"), (tLines{"0 source 1 units 91>88 param A", "0 source 5 units 91>88 param A",
                                             "4 source 1 units 91>88 param DELTA",
                                             "4 source 5 units 91>88 param DELTA"}));
    // Two present channels, each asked twice. Presence itself is asked once for each of the five
    // channels, absent ones included.
    EXPECT_EQ(Asked("QRY_RATE").size(), 4u);
    EXPECT_EQ(Asked("QRY_PRESENT").size(), 5u);
    // Pressure and rate are each asked twice and converted each time, which makes four entries per
    // channel, with channel 0 finished before channel 4 begins.
    EXPECT_EQ(g_conversions, (tLines{"0 91>88", "0 91>88", "0 91>88", "0 91>88", "4 91>88", "4 91>88", "4 91>88",
                                     "4 91>88"}));
}

TEST_F(DataLogQueries, GrapherRecordsWriteTheNumbersOfThePresentChannels)
{
    // The same log object is used as for the CSV file. The ending of the file name selects the
    // other layout.
    ASSERT_TRUE(gGraphLogFile.OpenFile("run1.dat", 0));
    gGraphLogFile.WriteRecord();
    gGraphLogFile.Close();
    const std::string log = Read("run1.dat");
    // The points are numbered across channels, value before rate, so DELTA is 2 and DELTA_RATE is
    // 3. The values have six decimals here, whatever the channel's own decimals are.
    EXPECT_EQ(log.substr(log.find("[Data]\r\n")), "[Data]\r\n"
                                                  "ADD_DATAPOINT,0\r\nA\r\nADD_SINGLE_LINE,0,0\r\nPrimary\r\n"
                                                  "POINT,0,0.000000,1.500000\r\n"
                                                  "ADD_DATAPOINT,1\r\nA_RATE\r\nADD_SINGLE_LINE,1,1\r\nPrimary\r\n"
                                                  "POINT,1,0.000000,-0.250000\r\n"
                                                  "ADD_DATAPOINT,2\r\nDELTA\r\nADD_SINGLE_LINE,2,2\r\nPrimary\r\n"
                                                  "POINT,2,0.000000,3.000000\r\n"
                                                  "ADD_DATAPOINT,3\r\nDELTA_RATE\r\nADD_SINGLE_LINE,3,3\r\nPrimary\r\n"
                                                  "POINT,3,0.000000,-0.500000\r\n");
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(log.rfind("streaming-uncompressed-0.6.1394\r\n[Title]\r\nZENTAR,KTR4700,41KTR470,1.29.0\r\n", 0), 0u);
}

TEST_F(DataLogQueries, RemoteLogNamesGpibPortsByTheInstrumentsAddress)
{
    ASSERT_TRUE(gRemoteLogFile.AppendFile("remote.txt"));
    // The first argument is the message source. Source 2 is written as GPIB followed by the
    // address the instrument gives, 7, and source 5 as USB without a number.
    gRemoteLogFile.LogReceived(2, "*IDN?\n");
    gRemoteLogFile.LogSent(5, "OK\r\n", 4);
    gRemoteLogFile.Close();
    const std::string log = Read("remote.txt");
    EXPECT_EQ(log.rfind("\r\nREMOTE LOGGING STARTED for DEVICE_ID ZENTAR,KTR4700,41KTR470,1.29.0\r\n\r\n", 0), 0u);
    EXPECT_EQ(RemoteLogRecords(log), (tLines{"RX GPIB7 *IDN?\n", "TX USB OK\r\n"}));
}

// The serial sensor finds its module: the speed scan, the command-set
// detection, identification and the identity reply, against the simulated
// module on a pseudo-terminal; the wire bytes come from its transcript.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "communications/comm.h"
#include "support/serial-sensor-line.h"

namespace {

using tFrames = std::vector<std::string>;

// The other fields keep the defaults of sConfig, so a test that needs another speed, channel or an
// open port changes the returned copy before it builds the line from it. The simulated module is
// set up from the config, so later changes to it go through Control().
cSerialSensorLine::sConfig Module(const std::string& family, std::vector<std::string> values = {},
                                  std::vector<std::string> extra = {})
{
    cSerialSensorLine::sConfig config;
    config.family = family;
    config.values = std::move(values);
    config.extra = std::move(extra);
    return config;
}

// A keyword module in a foreign command set answers the addressed identity
// request instead of refusing it.
const std::string kForeignIdentity = "ZENTAR, PTX100, 950123, V1.20\\r\\n";

TEST(PSensorSerialDetection, ConstructionOnAClosedPortSendsNothingAndSetsTheConversation)
{
    cSerialSensorLine line(Module("addressed"));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    EXPECT_FALSE(sensor.IsFound());
    EXPECT_EQ(sensor.GetProtocol(), &line.Addressed());
    EXPECT_EQ(sensor.GetReadingPeriod(), 32768u);
    EXPECT_EQ(sensor.GetModuleSpeed(), 7u);
    EXPECT_EQ(sensor.GetAddressChar(), '*');
    // Detection may move the sensor from the addressed to the keyword protocol, so both objects
    // must already hold the time-outs, in microseconds: half a second for a response, four seconds
    // for ready.
    for (cProtocol* protocol : {static_cast<cProtocol*>(&line.Addressed()), static_cast<cProtocol*>(&line.Keyword())}) {
        EXPECT_EQ(protocol->GetResponseTimeout(), 500000);
        EXPECT_EQ(protocol->GetReadyTimeout(), 4000000);
    }
    // The two counters are added, so a frame written through either protocol during construction
    // fails the test.
    EXPECT_EQ(line.Addressed().GetFramesWritten() + line.Keyword().GetFramesWritten(), 0u);
    // VIRTUAL is the model until an identity has been parsed; a failed identification leaves it
    // too.
    EXPECT_STREQ(sensor.GetModel(), "VIRTUAL");
}

TEST(PSensorSerialDetection, AChannelBeyondTheLastIsChannelZero)
{
    cSerialSensorLine::sConfig config = Module("addressed");
    config.channel = 7;
    cSerialSensorLine line(config);
    ASSERT_TRUE(line.Ok());
    EXPECT_EQ(line.Sensor().GetChannel(), 0u);
    // The whole list is compared, so the fallback to channel 0 must report itself with exactly
    // this one message.
    EXPECT_EQ(line.TakeDiagnostics(), std::vector<std::string>{"TRYING TO CREATE MORE SENSORS THAN CHANNELS!"});
}

TEST(PSensorSerialDetection, InitOnAnOpenPortConnects)
{
    cSerialSensorLine::sConfig config = Module("addressed", {"ID=ZENTAR, DPM100, 600123, V3.10"});
    // The test calls neither Identify() nor Connect(), so the module found below can come only
    // from the construction of the line.
    config.portOpenAtInit = true;
    cSerialSensorLine line(config);
    ASSERT_TRUE(line.Ok());
    EXPECT_TRUE(line.Sensor().IsFound());
    EXPECT_STREQ(line.Sensor().GetModel(), "DPM100");
    EXPECT_EQ(line.Sensor().GetModuleSeries(), 2);
}

// Identification and detection, each row a module and what crosses the line.
struct sDetection {
    const char* label;
    const char* family;
    std::vector<std::string> values;
    std::vector<std::string> extra;
    // Simulator commands given after construction and before Identify(); they replace single
    // replies or silence the module.
    std::vector<std::string> controls;
    // The exact frames Identify() must write, in order. Their framing also shows which protocol
    // was in use at each step.
    tFrames frames;
    bool found;
    // 0 is the addressed protocol, 1 the keyword one. This field and the series are compared only
    // when the module is found, so the zeros in the failing rows are never checked.
    int protocolType;
    int series;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// sDetection. Without it a failing row would be printed as raw bytes.
void PrintTo(const sDetection& row, std::ostream* out) { *out << row.label; }

class PSensorSerialIdentify : public ::testing::TestWithParam<sDetection> {};

// The first pass settles which command set the module speaks, a later one asks for its identity.
// An addressed module therefore sees ID? twice: once for the detection, and again for the reply
// that is parsed.
TEST_P(PSensorSerialIdentify, FindsTheModuleAtTheSecondPassAtTheEarliest)
{
    const sDetection& row = GetParam();
    cSerialSensorLine line(Module(row.family, row.values, row.extra));
    ASSERT_TRUE(line.Ok());
    // The replies must be in place before the first ID?, since the answer to that request already
    // steers the detection.
    for (const std::string& control : row.controls)
        ASSERT_TRUE(line.Sim().Control(control)) << control;
    // Taken after the set-up, so that the comparison covers the traffic of Identify() alone.
    const cSerialSensorLine::sMark mark = line.Mark();
    EXPECT_EQ(line.Sensor().Identify(), row.found);
    EXPECT_EQ(line.Sensor().IsFound(), row.found);
    EXPECT_EQ(line.FramesSince(mark), row.frames);
    if (row.found) {
        EXPECT_EQ(line.Sensor().GetProtocolType(), row.protocolType);
        EXPECT_EQ(line.Sensor().GetModuleSeries(), row.series);
        // Found: no further traffic.
        const cSerialSensorLine::sMark again = line.Mark();
        EXPECT_TRUE(line.Sensor().Identify());
        EXPECT_EQ(line.WrittenSince(again), 0u);
    }
}

// The longest row shows the full path: ID? is answered with an identity in a foreign set, CMD_SET?
// reports 2, CMD_SET 0 asks for the switch, and CMD_SET? in keyword framing must confirm it before
// *IDN? goes out. The rows that fail on the way stop at the unconfirmed step and never send *IDN?.
// A silent module gets a single ID? and no CMD_SET?, while an identity that does not parse is
// asked for once more before the sensor gives up.
INSTANTIATE_TEST_SUITE_P(
    Modules, PSensorSerialIdentify,
    ::testing::Values(
        sDetection{"addressed module silent on CMD_SET?", "addressed", {}, {}, {},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?"), AddressedFrame("ID?")}, true, 0, 2},
        sDetection{"addressed module that does not know CMD_SET?", "addressed", {}, {"--unknown", "reply"}, {},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?"), AddressedFrame("ID?")}, true, 0, 2},
        sDetection{"keyword module refusing ID? in mixed case", "keyword", {}, {},
                   {"keyword-reply ID? uNkNoWn CoMmAnD\\r\\n"},
                   {AddressedFrame("ID?"), KeywordFrame("*IDN?")}, true, 1, 18},
        sDetection{"keyword module in its own command set", "keyword", {}, {}, {"keyword-reply ID? " + kForeignIdentity},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?"), KeywordFrame("*IDN?")}, true, 1, 18},
        sDetection{"keyword module switched from command set 2", "keyword", {"CMD_SET=2"}, {},
                   {"keyword-reply ID? " + kForeignIdentity},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?"), AddressedFrame("CMD_SET 0"),
                    KeywordFrame("CMD_SET?"), KeywordFrame("*IDN?")},
                   true, 1, 18},
        sDetection{"keyword module that does not confirm the switch", "keyword", {"CMD_SET=2"}, {},
                   {"keyword-reply ID? " + kForeignIdentity, "keyword-reply CMD_SET silent"},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?"), AddressedFrame("CMD_SET 0")}, false, 0, 0},
        sDetection{"keyword module that confirms and stays in command set 2", "keyword", {"CMD_SET=2"}, {},
                   {"keyword-reply ID? " + kForeignIdentity, "keyword-reply CMD_SET Ready\\r\\n"},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?"), AddressedFrame("CMD_SET 0"),
                    KeywordFrame("CMD_SET?")},
                   false, 0, 0},
        sDetection{"CMD_SET? answered with four fields", "keyword", {}, {},
                   {"keyword-reply ID? " + kForeignIdentity, "keyword-reply CMD_SET? CMD_SET = 2 X\\r\\n"},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?")}, false, 0, 0},
        sDetection{"silent module", "addressed", {}, {}, {"silent on"}, {AddressedFrame("ID?")}, false, 0, 0},
        sDetection{"identity that never parses", "addressed", {"ID=NO COMMAS HERE"}, {}, {},
                   {AddressedFrame("ID?"), AddressedFrame("CMD_SET?"), AddressedFrame("ID?"), AddressedFrame("ID?")},
                   false, 0, 0}),
    [](const ::testing::TestParamInfo<sDetection>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique, so two labels must not differ merely in punctuation: "silent module"
        // becomes "silent_module", and "silent-module" would collide with it.
        std::string name;
        // The cast is needed because isalnum() is undefined for negative values, which a plain
        // char may hold.
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(PSensorSerialDetection, AFailedIdentificationKeepsTheIdentityButNotTheLastReply)
{
    cSerialSensorLine line(Module("addressed", {"ID=NO COMMAS HERE"}));
    ASSERT_TRUE(line.Ok());
    EXPECT_FALSE(line.Sensor().Identify());
    // The identity text is stored even though the parse then fails, so it can show what the module
    // really sent.
    EXPECT_STREQ(line.Sensor().GetIdentityText(), "NO COMMAS HERE");
    EXPECT_STREQ(line.Sensor().GetModel(), "VIRTUAL");
    // The reply names no maker, so this value does not come from it.
    EXPECT_STREQ(line.Sensor().GetManufacturer(), "ZENTAR");
}

TEST(PSensorSerialDetection, SpeedScanReportsTheFirstSpeedThatAnswers)
{
    cSerialSensorLine::sConfig config = Module("addressed");
    config.baud = 38400;  // speed index 2
    cSerialSensorLine line(config);
    ASSERT_TRUE(line.Ok());
    const cSerialSensorLine::sMark mark = line.Mark();
    // The scan walks indices 0 to 4: ID? goes out at 9600 and 19200 without an answer, then at
    // 38400, index 2, where the module replies. It stops there and detects the command set, but
    // does not ask for the identity again; that is left to a later Identify() or Connect().
    const sFindResult result = line.Sensor().FindAtSpeeds(0, 4);
    EXPECT_EQ(result.speedIndex, 2u);
    EXPECT_EQ(result.protocolType, 0u);
    EXPECT_TRUE(result.found);
    // Holds the frames received at the module's own speed; the two earlier attempts appear as SKIP
    // records instead.
    EXPECT_EQ(line.FramesSince(mark), (tFrames{AddressedFrame("ID?"), AddressedFrame("CMD_SET?")}));
    EXPECT_EQ(line.Sim().Records("SKIP"),
              (tFrames{"speed 9600 " + AddressedFrame("ID?"), "speed 19200 " + AddressedFrame("ID?")}));
}

TEST(PSensorSerialDetection, SpeedScanKeepsTheSpeedWhenTheDetectionFails)
{
    cSerialSensorLine::sConfig config = Module("keyword");
    config.baud = 38400;
    cSerialSensorLine line(config);
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sim().Control("keyword-reply ID? " + kForeignIdentity));
    // This reply has four fields, counting the equals sign, where a proper one has three, so the
    // detection fails although the module did answer.
    ASSERT_TRUE(line.Sim().Control("keyword-reply CMD_SET? CMD_SET = 1 2\\r\\n"));
    const sFindResult result = line.Sensor().FindAtSpeeds(0, 4);
    EXPECT_EQ(result.speedIndex, 2u);
    // Speed and protocol type are filled in despite the failure, so a caller must look at the
    // found flag before relying on them.
    EXPECT_EQ(result.protocolType, 1u);
    EXPECT_FALSE(result.found);
}

TEST(PSensorSerialDetection, SpeedScanOnAClosedPortIsTheDefaultResultWithoutTraffic)
{
    cSerialSensorLine line(Module("addressed"));
    ASSERT_TRUE(line.Ok());
    line.Port().Disconnect();
    const cSerialSensorLine::sMark mark = line.Mark();
    const sFindResult result = line.Sensor().FindAtSpeeds(0, 4);
    EXPECT_EQ(result.protocolType, 0u);
    // The default index 3 lies inside the scanned range 0 to 4, so the index alone does not tell
    // that a module answered there.
    EXPECT_EQ(result.speedIndex, 3u);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(line.WrittenSince(mark), 0u);
}

// ---------------------------------------------------------------------------
// The identity reply

struct sIdentity {
    const char* reply;
    const char* identity; // the identity text: the reply's value
    int protocolType;
    // When false, only the identity text is compared; the fields after this one are ignored.
    bool parsed;
    const char* manufacturer;
    const char* model;
    const char* serial;
    float version;
    int series;
};

TEST(PSensorSerialDetection, IdentityReplies)
{
    cSerialSensorLine line(Module("addressed"));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    // The lengths kept are 8 characters for the model and 11 for the serial number, as TESTMOD12
    // and 620123456789 show. The series depends on the serial number, 609999 giving 2 and 610000
    // giving 0, but the model can override it: DPM3B with 610000 gives 7.
    const sIdentity rows[] = {
        {"1ID ZENTAR, TESTMOD, 620123, V5.02\r\n", "ZENTAR, TESTMOD, 620123, V5.02", 0, true, "ZENTAR", "TESTMOD", "620123", 5.02f, 4},
        // Blanks about the keyword, as a query's reply may have them.
        {"1  ID   ZENTAR, TESTMOD, 620123, V5.02\r\n", "ZENTAR, TESTMOD, 620123, V5.02", 0, true, "ZENTAR", "TESTMOD", "620123", 5.02f, 4},
        // Four commas: no manufacturer or model; the serial number is the first field.
        {"620123, TESTMOD, X, Y, V5.02\r\n", "620123, TESTMOD, X, Y, V5.02", 0, true, "", "", "620123", 5.02f, 4},
        // Fields cut after their leading blanks are dropped.
        {"1ID ZENTAR, TESTMOD12,   620123456789, V1.5\r\n", "ZENTAR, TESTMOD12,   620123456789, V1.5", 0, true, "ZENTAR", "TESTMOD1", "62012345678", 1.5f, 0},
        // Two commas: the maker's name, and the version three after the 'V'.
        {"1ID Zentar DPM2X, #840001, Ver2.25\r\n", "Zentar DPM2X, #840001, Ver2.25", 0, true, "ZENTAR", "DPM2X", "840001", 2.25f, 7},
        {"1ID ZENTAR, TESTMOD, 609999, V5.02\r\n", "ZENTAR, TESTMOD, 609999, V5.02", 0, true, "ZENTAR", "TESTMOD", "609999", 5.02f, 2},
        {"1ID ZENTAR, TESTMOD, 610000, V5.02\r\n", "ZENTAR, TESTMOD, 610000, V5.02", 0, true, "ZENTAR", "TESTMOD", "610000", 5.02f, 0},
        {"1ID ZENTAR, DPM3B, 610000, V5.02\r\n", "ZENTAR, DPM3B, 610000, V5.02", 0, true, "ZENTAR", "DPM3B", "610000", 5.02f, 7},
        {"ZENTAR, PTX200, 123, V1.14\r\n", "ZENTAR, PTX200, 123, V1.14", 1, true, "ZENTAR", "PTX200", "123", 1.14f, 18},
        // No "ID" with the addressed protocol, no 'V', no comma after the serial.
        {"1XX ZENTAR, TESTMOD, 620123, V5.02\r\n", "1XX ZENTAR, TESTMOD, 620123, V5.02", 0, false, "", "", "", 0.0f, 0},
        {"1ID ZENTAR, TESTMOD, 620123, 5.02\r\n", "ZENTAR, TESTMOD, 620123, 5.02", 0, false, "", "", "", 0.0f, 0},
        {"1ID ZENTAR, TESTMOD 620123\r\n", "ZENTAR, TESTMOD 620123", 0, false, "", "", "", 0.0f, 0},
    };
    for (const sIdentity& row : rows) {
        // Must precede the parse, which reads the reply by the rules of the current protocol. One
        // sensor takes all rows, so the type left by the row before would otherwise apply.
        sensor.SetProtocolType(row.protocolType);
        EXPECT_EQ(sensor.ParseIdentity(row.reply), row.parsed) << row.reply;
        EXPECT_STREQ(sensor.GetIdentityText(), row.identity) << row.reply;
        if (!row.parsed)
            continue;
        EXPECT_STREQ(sensor.GetManufacturer(), row.manufacturer) << row.reply;
        EXPECT_STREQ(sensor.GetModel(), row.model) << row.reply;
        EXPECT_STREQ(sensor.GetSerialNumber(), row.serial) << row.reply;
        // Compared exactly, so the expected values are float literals: 5.02 as a double is a
        // different number from 5.02f.
        EXPECT_EQ(sensor.GetVersion(), row.version) << row.reply;
        EXPECT_EQ(sensor.GetModuleSeries(), row.series) << row.reply;
    }
}

TEST(PSensorSerialDetection, TheIdentityWindowIsEightyCharacters)
{
    cSerialSensorLine line(Module("addressed"));
    ASSERT_TRUE(line.Ok());
    // The 'V' lies beyond the window: no version, no parse.
    const std::string reply = "1ID ZENTAR, TESTMOD, 620123," + std::string(60, ' ') + "V5.02\r\n";
    // The text up to the last comma takes 28 characters and the blanks 60, which puts the 'V' at
    // offset 88, past the 80 that are searched.
    EXPECT_FALSE(line.Sensor().ParseIdentity(reply));
    // The text begins after "1ID " and is cut at 63 characters: the 24 up to the last comma and 39
    // of the blanks, which are not trimmed at the end.
    EXPECT_EQ(std::string(line.Sensor().GetIdentityText()), reply.substr(4, 63));
}

struct sCapabilityRow {
    const char* reply;
    int protocolType;
    // The rows fill these by position, so a new flag here must be added at the same place in each
    // row.
    bool accuracyText, moduleLinearity, linearityInPsi, driftCoefficients, cmValues, certificate;
};

TEST(PSensorSerialDetection, CapabilitiesFollowSeriesAndVersion)
{
    cSerialSensorLine line(Module("addressed"));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    const sCapabilityRow rows[] = {
        // Series 4 from version 5 on: linearity and certificate.
        {"1ID ZENTAR, TESTMOD, 620123, V5.02", 0, true, true, false, false, false, true},
        {"1ID ZENTAR, TESTMOD, 620123, V4.99", 0, true, false, false, false, false, false},
        // Series 7 below 1.03: no accuracy text; drift from 4.
        {"1ID ZENTAR, TESTMOD, 840123, V1.02", 0, false, false, false, false, false, true},
        {"1ID ZENTAR, TESTMOD, 840123, V4.00", 0, true, true, false, true, false, true},
        // Series 14: CM values.
        {"1ID ZENTAR, TESTMOD, 880123, V5.00", 0, true, true, false, false, true, true},
        // Keyword modules: linearity in psi up to 1.14.
        {"ZENTAR, PTX100, 950123, V1.14", 1, true, true, true, true, false, true},
        {"ZENTAR, PTX100, 950123, V1.15", 1, true, true, false, true, false, true},
    };
    for (const sCapabilityRow& row : rows) {
        sensor.SetProtocolType(row.protocolType);
        // A failed parse ends the test, as the flags read next would not belong to this row.
        ASSERT_TRUE(sensor.ParseIdentity(row.reply)) << row.reply;
        const cPSensorSerial::sCapabilities& can = sensor.GetCapabilities();
        EXPECT_EQ(can.accuracyText, row.accuracyText) << row.reply;
        EXPECT_EQ(can.moduleLinearity, row.moduleLinearity) << row.reply;
        EXPECT_EQ(sensor.HasModuleLinearity(), row.moduleLinearity) << row.reply;
        EXPECT_EQ(can.linearityInPsi, row.linearityInPsi) << row.reply;
        EXPECT_EQ(can.driftCoefficients, row.driftCoefficients) << row.reply;
        EXPECT_EQ(can.cmValues, row.cmValues) << row.reply;
        EXPECT_EQ(sensor.SupportsCertificate(), row.certificate) << row.reply;
        // Holds for every row, whatever the series, version or protocol.
        EXPECT_TRUE(sensor.SupportsCalibrationInterval()) << row.reply;
    }
    // The analog output stays once a module of series 9 from version 4 had it.
    EXPECT_FALSE(sensor.GetCapabilities().analogOutput);
    ASSERT_TRUE(line.Sim().Control("value FT 1"));
    // The last row left the keyword protocol set, while the identities below are in the addressed
    // form.
    sensor.SetProtocolType(0);
    ASSERT_TRUE(sensor.ParseIdentity("1ID ZENTAR, BPM3, 610000, V4.00"));
    EXPECT_EQ(sensor.GetModuleSeries(), 13);  // "FT?" answered
    EXPECT_FALSE(sensor.GetCapabilities().analogOutput);
    ASSERT_TRUE(line.Sim().Control("value FT "));
    // The same identity gave series 13 a moment ago. Parsing it involves a query to the module, so
    // the line must be connected and the text alone does not settle the series.
    ASSERT_TRUE(sensor.ParseIdentity("1ID ZENTAR, BPM3, 610000, V4.00"));
    EXPECT_EQ(sensor.GetModuleSeries(), 9);
    EXPECT_TRUE(sensor.GetCapabilities().analogOutput);
    // The same identity as the first row, after which the flag was still clear. The flag outlives
    // a change of module, so these steps must stay behind the check that it is false.
    ASSERT_TRUE(sensor.ParseIdentity("1ID ZENTAR, TESTMOD, 620123, V5.02"));
    EXPECT_TRUE(sensor.GetCapabilities().analogOutput);
}

} // namespace

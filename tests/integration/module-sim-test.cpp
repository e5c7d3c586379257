// The sensor protocols on a real serial port against the simulated module
// on a pseudo-terminal: wire bytes both ways, the speed gate and the faults
// the simulator plays. The simulator is another process, slow to answer on
// a loaded machine: the protocols wait patiently where an answer is
// expected, and keep their 50 ms and 100 ms defaults where nothing comes or
// the time-out itself is what is tested.

#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "communications/comm-rs232.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "hosted-board/board-path.h"
#include "support/module-sim.h"
#include "support/pty.h"
#include "support/wait.h"

namespace {

// Port 2 is the board's /dev/ttyO1.
constexpr int kPort = 2;
constexpr const char* kDevice = "/dev/ttyO1";
// Microseconds a protocol waits for an answer that is sure to come.
constexpr int kPatient = 3000000;

void Patient(cProtocol& protocol)
{
    protocol.SetResponseTimeout(kPatient);
    protocol.SetReadyTimeout(kPatient);
}

// Runs fn with the protocol's default time-outs, then makes it patient again.
template <class tFn>
auto WithDefaultTimeouts(cProtocol& protocol, tFn fn)
{
    protocol.SetResponseTimeout(cProtocol::kDefaultResponseTimeout);
    protocol.SetReadyTimeout(cProtocol::kDefaultReadyTimeout);
    auto result = fn();
    Patient(protocol);
    return result;
}

// A query that gets no answer: the short default wait is enough.
std::string Unanswered(cProtocol& protocol, const std::string& command)
{
    return WithDefaultTimeouts(protocol, [&] { return protocol.Query(command); });
}

class ModuleSimTest : public ::testing::Test {
protected:
    void Start(const std::string& family, long baud = 57600, std::vector<std::string> extra = {})
    {
        cModuleSim::sConfig config;
        config.device = kDevice;
        config.family = family;
        config.baud = baud;
        config.extra = std::move(extra);
        sim = std::make_unique<cModuleSim>(root.Path(), config);
        ASSERT_TRUE(sim->Ok());
        ASSERT_TRUE(port.SetPortNumber(kPort));
        cCommSettings settings;
        settings.addressChar = '1';
        ASSERT_TRUE(port.Connect(settings));
    }

    // The family's protocol on the port, patient.
    std::unique_ptr<cProtocol> Protocol(const std::string& family)
    {
        std::unique_ptr<cProtocol> protocol;
        if (family == "keyword")
            protocol = std::make_unique<cProtocolPell>(&port);
        else
            protocol = std::make_unique<cProtocolZentar>(&port);
        Patient(*protocol);
        return protocol;
    }

    bool LinkExists() const
    {
        struct stat info {};
        return lstat(BoardPath(kDevice).c_str(), &info) == 0;
    }

    // Milliseconds that fn took.
    static long Millis(const std::function<void()>& fn)
    {
        auto start = std::chrono::steady_clock::now();
        fn();
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
    }

    cTempBoardRoot root;
    cCommRs232 port;
    std::unique_ptr<cModuleSim> sim;
};

TEST_F(ModuleSimTest, AddressedModuleAnswersQueriesAndAcknowledgesSets)
{
    Start("addressed");
    cProtocolZentar zentar(&port);
    ASSERT_EQ(zentar.GetAddress(), '1');
    Patient(zentar);

    EXPECT_EQ(zentar.Query("ID?"), "ZENTAR, DPM100, 600123, V3.10");
    EXPECT_TRUE(zentar.Send("CI", 30u));
    EXPECT_EQ(zentar.QueryInt("CI?"), 30);
    EXPECT_TRUE(zentar.Send("ZC", 12.345));
    EXPECT_DOUBLE_EQ(zentar.QueryDouble("ZC?"), 12.345);
    EXPECT_TRUE(zentar.SendIndexed("LCC", 3, 2.5e-4));
    EXPECT_DOUBLE_EQ(zentar.QueryAtIndex("LCC%", 3), 2.5e-4);

    // Exactly these bytes crossed the line, and only the frames' own replies came back.
    const std::vector<std::string> received = {
        "#1ID?\\r", "#1CI 30\\r", "#1CI?\\r", "#1ZC 1.2345000e+01\\r", "#1ZC?\\r", "#1LCC 3 2.5000000e-04\\r",
        "#1LCC% 3?\\r",
    };
    EXPECT_EQ(sim->Records("RX"), received);
    const std::vector<std::string> sent = {
        "1 ID ZENTAR, DPM100, 600123, V3.10\\r\\n", "R", "1 CI 30\\r\\n", "R", "1 ZC 1.2345000e+01\\r\\n", "R",
        "1 LCC% 3 2.5000000e-04\\r\\n",
    };
    EXPECT_EQ(sim->Records("TX"), sent);

    // A module of another address stays silent; a broadcast reaches it.
    zentar.SetAddress('2');
    EXPECT_EQ(Unanswered(zentar, "ID?"), "");
    zentar.Broadcast("ID?");
    EXPECT_TRUE(zentar.WaitResponse(kPatient, true));
    EXPECT_EQ(zentar.GetResponse(), "1 ID ZENTAR, DPM100, 600123, V3.10\r\n");
}

// "CM?" and "VC?" answer raw lists of what "CM n d" and "VC n d" stored,
// so a saving and a later reading of the same values meet.
TEST_F(ModuleSimTest, ListRepliesCarryTheIndexedSets)
{
    Start("addressed");
    cProtocolZentar zentar(&port);
    Patient(zentar);
    EXPECT_TRUE(zentar.SetCm(3, -2.0));
    EXPECT_TRUE(zentar.SetAnalogCoefficient(4, 1.5));

    EXPECT_EQ(zentar.GetCmText(), "1CM 0 0.0,CM 1 0.0,CM 2 0.0,CM 3 -2.0000000e+00,CM 4 0.0,CM 5 0.0,CM 6 0.0,"
                                    "CM 7 0.0,CM 8 0.0,CM 9 0.0\r\n");
    // 1.5 is 0x3FC00000, sent least significant byte first.
    EXPECT_EQ(zentar.GetAnalogCoefficientText(), "100000000 00000000 00000000 00000000 0000C03F \r\n");
}

TEST_F(ModuleSimTest, KeywordModuleAnswersWholeLinesAndPrompts)
{
    Start("keyword");
    cProtocolPell pell(&port);
    Patient(pell);
    EXPECT_EQ(pell.Query("*IDN?"), "ZENTAR, PTX100, 950123, V1.20\r\n");
    EXPECT_TRUE(pell.Send("CAL_INTERVAL", 30u));
    EXPECT_EQ(pell.QueryInt("INTERVAL?"), 30);
    EXPECT_TRUE(pell.Send("CAL_LIN_COEFF", 3, -1.5));
    EXPECT_DOUBLE_EQ(pell.QueryAtIndex("LIN_COEFF?", 3), -1.5);

    // A refusal ends the wait as well, told apart after it; the value stays.
    ASSERT_TRUE(sim->Control("refuse Zentar Password Needed"));
    EXPECT_TRUE(pell.Send("CAL_INTERVAL", 99u));
    EXPECT_TRUE(pell.WasLastReadyRefused());
    EXPECT_TRUE(sim->WaitRecord("TX", "Zentar Password Needed\\r\\n"));
    EXPECT_EQ(pell.QueryInt("INTERVAL?"), 30);

    // A withheld acknowledgement costs the ready time-out.
    ASSERT_TRUE(sim->Control("withhold-ack on"));
    long spent = Millis([&] { EXPECT_FALSE(WithDefaultTimeouts(pell, [&] { return pell.Send("SAVE"); })); });
    EXPECT_GE(spent, 100);

    // An addressed frame to every device: the keyword module strips "#*"
    // and refuses the unknown identity query (detection's first question).
    cProtocolZentar zentar(&port);
    zentar.SetAddress('*');
    zentar.Write("ID?");
    EXPECT_TRUE(zentar.WaitResponse(kPatient, true));
    EXPECT_EQ(zentar.GetResponse(), "Unknown command\r\n");
    EXPECT_TRUE(sim->WaitRecord("NOTE", "broadcast unknown query ID"));
}

// What the instrument writes into a module is in its memory file at once,
// and the next simulator on the same file starts with it, as a module
// keeps its parameters over a power cycle; control commands are not kept.
TEST_F(ModuleSimTest, TheMemoryKeepsWhatTheInstrumentWroteForTheNextStart)
{
    const struct {
        const char* family;
        const char* zeroKey;        // the control command's key of the user zero
        const char* identityQuery;
        const char* identity;       // with the serial number written
    } cases[] = {
        {"addressed", "ZC", "ID?", "ZENTAR, DPM100, 600999, V3.10"},
        {"keyword", "ZERO", "*IDN?", "ZENTAR, PTX100, 600999, V1.20\r\n"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> memory = {"--memory", root.Path() + "/" + c.family + ".memory"};
        Start(c.family, 57600, memory);
        std::unique_ptr<cProtocol> module = Protocol(c.family);
        EXPECT_TRUE(module->SetUserZero(0.013)) << c.family;
        EXPECT_TRUE(module->SetUserLinearityCoefficient(3, 2.5e-4)) << c.family;
        EXPECT_TRUE(module->SetSerialNumber("600999")) << c.family;
        EXPECT_EQ(module->Query(c.identityQuery), c.identity) << c.family;
        ASSERT_TRUE(sim->Control(std::string("value ") + c.zeroKey + " 9.0"));
        // Ended as ./run ends it, and started again on the same memory.
        module.reset();
        sim.reset();
        port.Disconnect();
        Start(c.family, 57600, memory);
        module = Protocol(c.family);
        EXPECT_DOUBLE_EQ(module->GetUserZero(), 0.013) << c.family;
        EXPECT_DOUBLE_EQ(module->GetUserLinearityCoefficient(3), 2.5e-4) << c.family;
        EXPECT_EQ(module->Query(c.identityQuery), c.identity) << c.family;
        // A module without a memory starts new.
        module.reset();
        sim.reset();
        port.Disconnect();
        Start(c.family);
        module = Protocol(c.family);
        EXPECT_DOUBLE_EQ(module->GetUserZero(), 0.0) << c.family;
        module.reset();
        sim.reset();
        port.Disconnect();
    }
}

TEST_F(ModuleSimTest, ModuleAnswersOnlyAtItsOwnSpeedAndOnlyAfterTheCarriageReturn)
{
    Start("addressed", 19200);
    cProtocolZentar zentar(&port);
    Patient(zentar);
    EXPECT_EQ(Unanswered(zentar, "ID?"), ""); // the line runs at 57600
    EXPECT_TRUE(sim->WaitRecord("SKIP", "speed 57600 #1ID?\\r"));

    ASSERT_TRUE(port.SetBaudIndex(1));
    EXPECT_EQ(zentar.Query("ID?"), "ZENTAR, DPM100, 600123, V3.10");

    // The speed is read again for every frame.
    ASSERT_TRUE(sim->Control("speed 38400"));
    EXPECT_EQ(Unanswered(zentar, "ID?"), "");
    EXPECT_TRUE(sim->WaitRecord("SKIP", "speed 19200 #1ID?\\r"));
    ASSERT_TRUE(port.SetBaudIndex(2));
    EXPECT_EQ(zentar.Query("ID?"), "ZENTAR, DPM100, 600123, V3.10");

    // No answer before the CR.
    zentar.WriteLiteral("#1ID?");
    EXPECT_FALSE(zentar.WaitResponse(100000, false));
    zentar.WriteLiteral("\r");
    EXPECT_TRUE(zentar.WaitResponse(kPatient, false));
    EXPECT_EQ(zentar.GetResponse(), "1 ID ZENTAR, DPM100, 600123, V3.10\r\n");
}

// A pseudo-terminal delivers at once; the module answers when a real line
// would have carried the frame and the reply, ten bits a character at the
// line's speed. (Never sooner: a loaded machine may only make it later.)
TEST_F(ModuleSimTest, AnswersAfterTheWireTimeOfTheFrameAndTheReplyAtTheLineSpeed)
{
    const struct {
        long baud;
        int baudIndex;
    } cases[] = {{9600, 0}, {57600, 3}};
    const std::string frame = "#1ID?\r";
    const std::string reply = "1 ID ZENTAR, DPM100, 600123, V3.10\r\n";
    for (const auto& c : cases) {
        Start("addressed", c.baud);
        ASSERT_TRUE(port.SetBaudIndex(c.baudIndex));
        cProtocolZentar zentar(&port);
        Patient(zentar);
        const long wireMs = static_cast<long>((frame.size() + reply.size()) * 10 * 1000 / c.baud);
        std::string answer;
        const long took = Millis([&] { answer = zentar.Query("ID?"); });
        EXPECT_EQ(answer, "ZENTAR, DPM100, 600123, V3.10") << c.baud;
        EXPECT_GE(took, wireMs) << c.baud;
        sim.reset();
        port.Disconnect();
    }
}

// With a limit the transcript is rotated: the file and the one before it
// each stay within the limit and a line, and the newest records are in the
// file.
TEST_F(ModuleSimTest, ATranscriptWithALimitIsRotatedAndKeepsItsNewestRecords)
{
    Start("addressed", 57600, {"--transcript-limit", "2k"});
    cProtocolZentar zentar(&port);
    Patient(zentar);
    for (unsigned value = 1; value <= 40; ++value)
        ASSERT_TRUE(zentar.Send("CI", value));
    ASSERT_TRUE(sim->WaitRecord("RX", "#1CI 40\\r"));
    struct stat current {};
    struct stat older {};
    ASSERT_EQ(stat(sim->TranscriptPath().c_str(), &current), 0);
    ASSERT_EQ(stat((sim->TranscriptPath() + ".1").c_str(), &older), 0);
    constexpr off_t kLimit = 2000;
    constexpr off_t kLongestLine = 120;
    EXPECT_LT(current.st_size, kLimit + kLongestLine);
    EXPECT_GE(older.st_size, kLimit);
    EXPECT_LT(older.st_size, kLimit + kLongestLine);
}

TEST_F(ModuleSimTest, FaultsOfTheAddressedModule)
{
    Start("addressed");
    cProtocolZentar zentar(&port);
    Patient(zentar);

    // Silent: no number after the response time-out, and no answer.
    ASSERT_TRUE(sim->Control("silent on"));
    long spent = Millis([&] {
        EXPECT_TRUE(std::isnan(WithDefaultTimeouts(zentar, [&] { return zentar.QueryDouble("R+?"); })));
    });
    EXPECT_FALSE(zentar.WasAnswered());
    EXPECT_GE(spent, 50);
    EXPECT_TRUE(zentar.TestTimeout());
    ASSERT_TRUE(sim->Control("silent off"));

    // Wrong address: reported once and dropped; the next reply is clean.
    ASSERT_TRUE(sim->Control("wrong-address 7"));
    zentar.Write("ID?");
    EXPECT_TRUE(sim->WaitRecord("TX", "7 ID ZENTAR, DPM100, 600123, V3.10\\r\\n"));
    EXPECT_TRUE(WaitUntil([&] { return zentar.Update() || !zentar.IsExpectingResponse(); },
                          std::chrono::seconds(5)));
    EXPECT_TRUE(cProtocol::TestAddressError());
    EXPECT_EQ(zentar.GetError().GetCode(), ERR_COMMUNICATION);
    ASSERT_TRUE(sim->Control("wrong-address off"));
    EXPECT_EQ(zentar.Query("ID?"), "ZENTAR, DPM100, 600123, V3.10");

    // A line without LF never completes a reply. The next reply ends the
    // stray line too (whatever of it the protocol had not yet taken and
    // dropped at its time-out), and its value still reads cleanly.
    ASSERT_TRUE(sim->Control("no-lf on"));
    EXPECT_EQ(Unanswered(zentar, "ID?"), "");
    ASSERT_TRUE(sim->Control("no-lf off"));
    EXPECT_EQ(zentar.Query("ID?"), "ZENTAR, DPM100, 600123, V3.10");

    // Withheld acknowledgement.
    ASSERT_TRUE(sim->Control("withhold-ack on"));
    EXPECT_FALSE(WithDefaultTimeouts(zentar, [&] { return zentar.Send("SAVE"); }));
    ASSERT_TRUE(sim->Control("withhold-ack off"));
    EXPECT_TRUE(zentar.Send("SAVE"));

    // A refused set: no prompt in this family, no acknowledgement, the value
    // kept as it was.
    ASSERT_TRUE(sim->Control("refuse Invalid Data"));
    EXPECT_FALSE(WithDefaultTimeouts(zentar, [&] { return zentar.Send("CI", 99u); }));
    EXPECT_TRUE(sim->WaitRecord("NOTE", "refused CI"));
    ASSERT_TRUE(sim->Control("refuse off"));
    EXPECT_EQ(zentar.QueryInt("CI?"), 365);

    // A late answer misses the wait and arrives as an unexpected reply.
    ASSERT_TRUE(sim->Control("delay 150"));
    EXPECT_EQ(Unanswered(zentar, "CI?"), "");
    EXPECT_TRUE(WaitUntil([&] { return zentar.Update(); }, std::chrono::seconds(5)));
    EXPECT_EQ(zentar.GetResponse(), "1 CI 365\r\n");
    ASSERT_TRUE(sim->Control("delay 0"));

    // "CMD_SET?" is unknown to the family: silence, or the scenario's line.
    zentar.Write("CMD_SET?");
    EXPECT_FALSE(zentar.WaitResponse(100000, true));
    ASSERT_TRUE(sim->Control("unknown reply"));
    zentar.Write("CMD_SET?");
    EXPECT_TRUE(zentar.WaitResponse(kPatient, true));
    EXPECT_EQ(zentar.GetResponse(), "1 UNKNOWN COMMAND\r\n");
}

TEST_F(ModuleSimTest, UnplugRemovesTheDeviceAndPlugBringsItBack)
{
    Start("addressed", 57600, {"--value", "ID=ACME,X1,590001,V1.00"});
    cProtocolZentar zentar(&port);
    Patient(zentar);
    EXPECT_EQ(zentar.Query("ID?"), "ACME,X1,590001,V1.00");

    ASSERT_TRUE(sim->Control("unplug"));
    EXPECT_FALSE(LinkExists());
    EXPECT_EQ(Unanswered(zentar, "ID?"), "");

    ASSERT_TRUE(sim->Control("plug"));
    EXPECT_TRUE(LinkExists());
    ASSERT_TRUE(port.Reconnect());
    EXPECT_EQ(zentar.Query("ID?"), "ACME,X1,590001,V1.00");
}

// The reading moves: "1" and "pressure ,rate" from the motion at each request.
TEST_F(ModuleSimTest, ReadingsFollowARampOrALeakUntilAValueIsStored)
{
    Start("addressed", 57600, {"--pressure", "ramp 10 2"});
    cProtocolZentar zentar(&port);
    Patient(zentar);
    auto reading = [&] {
        zentar.Write("?");
        return zentar.WaitResponse(kPatient, true) ? zentar.GetResponse() : std::string("none");
    };
    auto pressure = [](const std::string& reply) { return strtod(reply.c_str() + 1, nullptr); };
    auto rate = [](const std::string& reply) { return strtod(reply.c_str() + reply.find(',') + 1, nullptr); };

    const std::string first = reading();
    const std::string second = reading();
    EXPECT_GT(pressure(first), 10.0) << first;
    EXPECT_GT(pressure(second), pressure(first)) << second;
    EXPECT_EQ(rate(second), 2.0) << second;
    EXPECT_EQ(second.substr(second.size() - 12), " ,+2.00000\r\n") << second;

    // A ramp held at its end; a leak whose rate is its distance to go over its time constant.
    ASSERT_TRUE(sim->Control("pressure ramp 10 1000 12"));
    EXPECT_TRUE(WaitUntil([&] { return reading() == "1  12.00000 ,+0.00000\r\n"; }));
    ASSERT_TRUE(sim->Control("pressure leak 30 10 1000"));
    const std::string leak = reading();
    EXPECT_GT(pressure(leak), 29.9) << leak;
    EXPECT_LE(pressure(leak), 30.0) << leak;
    EXPECT_NEAR(rate(leak), -(pressure(leak) - 10.0) / 1000.0, 1e-5) << leak;

    // A stored reading ends the motion; a malformed motion is refused.
    ASSERT_TRUE(sim->Control("value ?   1.00000 ,+0.00000"));
    EXPECT_EQ(reading(), "1  1.00000 ,+0.00000\r\n");
    for (const char* bad : {"pressure", "pressure x", "pressure ramp 1", "pressure ramp 1 2 3 4", "pressure leak 1 2 0",
                            "pressure leak 1 2 -1", "pressure 1e999"})
        EXPECT_FALSE(sim->Control(bad)) << bad;
    EXPECT_EQ(reading(), "1  1.00000 ,+0.00000\r\n");
}

// The user zero and span written into a module correct its moving pressure
// (span x pressure + zero), in either family.
TEST_F(ModuleSimTest, TheUserZeroAndSpanCorrectTheMovingPressure)
{
    const struct {
        const char* family;
        std::string reading;
    } modules[] = {
        {"addressed", "1  20.29100 ,+0.00000\r\n"},
        {"keyword", "20.29100,0.00000,0.00100,23.50,0\r\n"},
    };
    for (const auto& module : modules) {
        Start(module.family, 57600, {"--pressure", "20.5"});
        std::unique_ptr<cProtocol> protocol;
        if (module.family == std::string("addressed"))
            protocol = std::make_unique<cProtocolZentar>(&port);
        else
            protocol = std::make_unique<cProtocolPell>(&port);
        Patient(*protocol);
        EXPECT_TRUE(protocol->SetUserZero(-0.25)) << module.family;
        EXPECT_TRUE(protocol->SetUserSpan(1.002)) << module.family;
        protocol->RequestReading();
        EXPECT_TRUE(protocol->WaitResponse(kPatient, true)) << module.family;
        EXPECT_EQ(protocol->GetResponse(), module.reading) << module.family;
        protocol.reset();
        port.Disconnect();
        sim.reset();
    }
}

// The keyword module's reading: pressure and rate move, the other fields stay.
TEST_F(ModuleSimTest, KeywordReadingsCarryTheMovingPressureInTheirFirstFields)
{
    Start("keyword", 57600, {"--pressure", "21.5"});
    cProtocolPell pell(&port);
    Patient(pell);
    // A reading is the reply to a reading request, never a query's answer.
    pell.RequestReading();
    ASSERT_TRUE(pell.WaitResponse(kPatient, true));
    EXPECT_EQ(pell.GetResponse(), "21.50000,0.00000,0.00100,23.50,0\r\n");
}

} // namespace

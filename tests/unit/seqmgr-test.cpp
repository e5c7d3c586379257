// The sequence managers on the real bus: five managers in channel order,
// recording handlers for the commands their steps run, a manual clock for
// the delays, and the sequence files in a board root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/sequence.h"
#include "hosted-board/beeper-pin.h"
#include "managers/seqmgr.h"
#include "support/board-root.h"
#include "support/recording-bus.h"
#include "utility/clock.h"
#include "utility/error.h"
#include "utility/poweron.h"
#include "utility/system-call.h"

namespace {

// The display events the screens were given, forwarded or sent.
class cDisplayEvents {
public:
    const cResponse* Record(cMessage& message)
    {
        codes.push_back(message.GetIndex());
        return &RESPONSE_OK;
    }
    void Register()
    {
        for (int channel = 0; channel < kChannelCount; ++channel)
            cCommand::Instance()->RegisterCmd(channel, CMD_DCODE, this, &cDisplayEvents::Record);
    }
    std::vector<int> codes;
};

class SequenceMgr : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        cError::ClearAll();
        m_events.Register();
        for (int id : {CMD_RES, CMD_KLOCK, CMD_ZERO, CMD_CALDISABLE})
            m_bus.Answer(id, "");
        m_bus.Answer(QRY_CALDISABLE, "NO");
    }
    void TearDown() override
    {
        m_managers.clear();
        cCommand::DeleteInstance();
        cPowerOn::DeleteInstance();
        cError::ClearAll();
        SetBeepEnabled(false);
    }

    // The five managers, built in channel order.
    void Build()
    {
        for (int channel = 0; channel < kChannelCount; ++channel)
            m_managers.push_back(std::make_unique<cSequenceMgr>());
        m_bus.Clear();
        m_events.codes.clear();
    }

    // A command as a host sends it on channel A's port.
    cResponse Run(int id, const std::string& param = "", int channel = kChannelA, int index = 0)
    {
        cMessage message;
        message.SetSource(SOURCE_ETHERNET);
        message.SetChannel(channel);
        message.SetParam(param);
        message.SetIndex(index);
        return *cCommand::Instance()->Execute(id, message);
    }
    std::string Text(int id, int index = 0, int channel = kChannelA)
    {
        return Run(id, "", channel, index).GetText();
    }
    // A sequence of native command lines in record n.
    void Edit(int n, const std::vector<std::string>& lines)
    {
        ASSERT_TRUE(Run(CMD_SEQSEL, std::to_string(n)).IsOk());
        ASSERT_TRUE(Run(CMD_SEQNEW, std::to_string(n)).IsOk());
        for (const std::string& line : lines)
            ASSERT_TRUE(Run(CMD_SEQCMD, line).IsOk()) << line;
    }

    // One pass of channel A with a new reading, after the time given.
    void Pass(int64_t milliseconds = 100)
    {
        m_clock.AdvanceMicroseconds(milliseconds * 1000);
        m_managers[kChannelA]->Update();
        ++m_passes;
    }
    // Passes until the manager is no longer running (at most the count).
    int RunToEnd(int passes = 100, int64_t milliseconds = 100)
    {
        int n = 0;
        while (m_managers[kChannelA]->IsRunning() && n++ < passes)
            Pass(milliseconds);
        return n;
    }

    std::vector<std::string> Params(int id) const
    {
        std::vector<std::string> params;
        for (const cMessage& call : m_bus.CallsOf(id))
            params.push_back(call.GetParam());
        return params;
    }
    const std::vector<int>& DisplayCodes() const { return m_events.codes; }
    static int StoredSelection(int channel)
    {
        int value = -1;
        EXPECT_TRUE(cPowerOn::GetInstance()->GetUShort(SETTING_SELECTED_SEQUENCE, value, channel));
        return value;
    }
    std::string File(int n) const { return m_board.ReadFile(m_board.Path("/media/sdcard1/nvmem/seq/seq" + std::to_string(n) + ".txt")); }

    cBoardRoot m_board;
    cManualClock m_clock {1000, 0};
    cRecordingBus m_bus;
    cDisplayEvents m_events;
    std::vector<std::unique_ptr<cSequenceMgr>> m_managers;
    int m_passes = 0;
};

} // namespace

TEST_F(SequenceMgr, RunsOneCommandStepPerPassAndEndsADelayAfterMoreWholeSecondsThanIt)
{
    Build();
    Edit(2, {"RESOLUTION 4", "DELAY 2.7", "RESOLUTION 6"});
    m_events.codes.clear();
    ASSERT_TRUE(Run(CMD_SEQSTART).IsOk());
    EXPECT_EQ(DisplayCodes(), (std::vector<int>{cSequenceMgr::DCODE_STARTED}));

    // Passes on whole seconds of the clock (1000 s at the start).
    Pass(1000);  // 1001 s: RESOLUTION 4
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4"}));
    const cMessage step = m_bus.CallsOf(CMD_RES)[0];
    EXPECT_EQ(step.GetSource(), SOURCE_LOCAL);
    EXPECT_EQ(step.GetChannel(), kChannelA);
    Pass(1000);  // 1002 s: DELAY 2.7 runs, two whole seconds
    EXPECT_EQ(Text(QRY_SEQSTATE), "Delay");
    for (int64_t milliseconds : {1000, 1000, 999}) {
        Pass(milliseconds);
        EXPECT_EQ(Text(QRY_SEQSTATE), "Delay");
    }
    Pass(1);  // 1005 s: three whole seconds after the delay step
    EXPECT_EQ(Text(QRY_SEQSTATE), "Command");
    EXPECT_EQ(Params(CMD_RES).size(), 1u);
    Pass(1);
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4", "6"}));
    RunToEnd();
    EXPECT_EQ(Text(QRY_SEQSTATE), "Complete");

    // One display event at most per pass, the last one noted.
    const std::vector<int>& codes = DisplayCodes();
    for (int code : {cSequenceMgr::DCODE_STEP_MOVED, cSequenceMgr::DCODE_ELAPSED, cSequenceMgr::DCODE_COMPLETE})
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    EXPECT_EQ(codes.back(), cSequenceMgr::DCODE_COMPLETE);
    EXPECT_LE(codes.size(), static_cast<size_t>(m_passes) + 1);

    // Not running: passes send nothing; the elapsed time stops at 99:59:59.
    m_bus.Clear();
    m_events.codes.clear();
    Pass(400000 * 1000LL);
    EXPECT_TRUE(m_bus.Calls().empty());
    EXPECT_TRUE(DisplayCodes().empty());
    EXPECT_EQ(Text(QRY_SEQTIME), " 99:59:59");
}

TEST_F(SequenceMgr, AFailingStepSoundsTheErrorToneAndTheSequenceGoesOn)
{
    Build();
    SetBeepEnabled(true);
    ClearRecordedBeeperPulses();
    m_bus.Answer(CMD_RES, "", false);
    Edit(0, {"RESOLUTION 9", "RESOLUTION 4"});
    Run(CMD_SEQSTART);
    RunToEnd();
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"9", "4"}));
    ASSERT_EQ(RecordedBeeperPulses().size(), 2u);
    EXPECT_EQ(RecordedBeeperPulses()[0].halfPeriodMicroseconds, 222u);  // the error tone
}

TEST_F(SequenceMgr, WaitsAndPauses)
{
    m_bus.Answer(QRY_LEAK_STATE, "RUNNING");
    Build();
    const struct {
        const char* wait;
        int passesToRun;  // before the step after the wait runs
    } waits[] = {{"SEQWAIT STABLE", 3}, {"SEQWAIT PUMP", 3}, {"WAIT VACUUM", 3}};
    for (const auto& w : waits) {
        Edit(1, {"RESOLUTION 4", w.wait, "RESOLUTION 6"});
        m_bus.Clear();
        Run(CMD_SEQSTART);
        for (int n = 0; n < w.passesToRun; ++n)
            Pass();
        EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4"})) << w.wait;
        Pass();
        EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4", "6"})) << w.wait;
        RunToEnd();
    }

    // The leak test: the wait ends when the leak state reads COMPLETE.
    Edit(1, {"RESOLUTION 4", "SEQWAIT LEAK", "RESOLUTION 6"});
    m_bus.Clear();
    Run(CMD_SEQSTART);
    for (int n = 0; n < 6; ++n)
        Pass();
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4"}));
    m_bus.Answer(QRY_LEAK_STATE, "COMPLETE");
    Pass();
    Pass();
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4", "6"}));
    RunToEnd();

    // The operator: paused, and going on runs the step after the wait.
    Edit(1, {"RESOLUTION 4", "SEQWAIT OPERATOR", "RESOLUTION 6"});
    m_bus.Clear();
    Run(CMD_SEQSTART);
    for (int n = 0; n < 5; ++n)
        Pass();
    EXPECT_EQ(Text(QRY_SEQSTATE), "Paused");
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4"}));
    ASSERT_TRUE(Run(CMD_SEQUNPAUSE).IsOk());
    RunToEnd();
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4", "6"}));

    // A pause during a delay ends the delay; SEQSTART goes on as well.
    Edit(1, {"DELAY 60", "RESOLUTION 5", "RESOLUTION 6"});
    m_bus.Clear();
    Run(CMD_SEQSTART);
    Pass();
    ASSERT_TRUE(Run(CMD_SEQPAUSE).IsOk());
    for (int n = 0; n < 5; ++n)
        Pass(2000);
    EXPECT_TRUE(Params(CMD_RES).empty());
    ASSERT_TRUE(Run(CMD_SEQSTART).IsOk());
    RunToEnd();
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"5", "6"}));

    // A pause between command steps loses no step.
    Edit(1, {"RESOLUTION 4", "RESOLUTION 5", "RESOLUTION 6"});
    m_bus.Clear();
    Run(CMD_SEQSTART);
    Pass();
    Run(CMD_SEQPAUSE);
    Pass();
    Run(CMD_SEQUNPAUSE);
    RunToEnd();
    EXPECT_EQ(Params(CMD_RES), (std::vector<std::string>{"4", "5", "6"}));
}

TEST_F(SequenceMgr, AStopRunsTheLockStepsInOrder)
{
    Build();
    Edit(4, {"KEYLOCK ON", "DELAY 60", "KEYLOCK OFF"});
    Run(CMD_SEQSTART);
    Pass();
    Pass();
    EXPECT_EQ(Text(QRY_SEQSTATE), "Delay");
    ASSERT_TRUE(Run(CMD_SEQSTOP).IsOk());
    EXPECT_EQ(Params(CMD_KLOCK), (std::vector<std::string>{"ON", "ON", "OFF"}));
    EXPECT_EQ(Text(QRY_SEQSTATE), "Complete");
    EXPECT_EQ(Text(QRY_SEQSTEP), " 001:003");
    EXPECT_FALSE(m_managers[kChannelA]->IsRunning());
    // Stopped, a stop replays nothing.
    m_bus.Clear();
    Run(CMD_SEQSTOP);
    EXPECT_TRUE(m_bus.CallsOf(CMD_KLOCK).empty());
}

// An autozero stopped after it switched an absolute channel to gauge (an
// abort, a zero asked meanwhile) puts the user's measure type back as its
// end would have, on the channel, as a step runs; a user's sequence is
// stopped as it stands.
TEST_F(SequenceMgr, AStoppedAutozeroPutsTheMeasureTypeBack)
{
    m_bus.Answer(CMD_MTYPE, "");
    Build();
    cMessage message;
    message.SetSource(SOURCE_ETHERNET);
    message.SetChannel(kChannelA);
    cCommand* bus = cCommand::Instance();
    message.SetParam("20");
    ASSERT_TRUE(bus->Execute(CMD_SEQNEW, message)->IsOk());
    const struct {
        int id;
        const char* param;
    } steps[] = {{CMD_KLOCK, "ON"}, {CMD_MTYPE, "GAUGE"}, {CMD_SEQDELAY, "10"}, {CMD_MTYPE, "ABSOLUTE"},
                 {CMD_KLOCK, "FALSE"}};
    for (const auto& step : steps) {
        message.SetParserCode(step.id);
        message.SetParam(step.param);
        ASSERT_TRUE(bus->Execute(CMD_SEQADD, message)->IsOk());
    }
    bus->Execute(CMD_SEQSTART, message);
    for (int pass = 0; pass < 3; ++pass)
        Pass();
    ASSERT_EQ(Text(QRY_SEQSTATE), "Delay");
    ASSERT_TRUE(Run(CMD_SEQSTOP).IsOk());
    EXPECT_EQ(Params(CMD_MTYPE), (std::vector<std::string>{"GAUGE", "ABSOLUTE"}));
    EXPECT_EQ(m_bus.CallsOf(CMD_MTYPE).back().GetSource(), SOURCE_LOCAL);
    EXPECT_EQ(m_bus.CallsOf(CMD_MTYPE).back().GetChannel(), kChannelA);
    EXPECT_EQ(Params(CMD_KLOCK), (std::vector<std::string>{"ON", "ON", "FALSE"}));

    Edit(4, {"PTYPE GAUGE", "DELAY 60", "PTYPE ABSOLUTE"});
    m_bus.Clear();
    Run(CMD_SEQSTART);
    Pass();
    Pass();
    ASSERT_TRUE(Run(CMD_SEQSTOP).IsOk());
    EXPECT_EQ(Params(CMD_MTYPE), (std::vector<std::string>{"GAUGE"}));
}

TEST_F(SequenceMgr, ATemporarySequenceReturnsToTheUsersOneAndNeverStoresItself)
{
    m_bus.Answer(QRY_CALDISABLE, "YES");
    Build();
    ASSERT_TRUE(Run(CMD_SEQSEL, "3").IsOk());
    ASSERT_EQ(StoredSelection(kChannelA), 3);

    // Built as the zero procedure builds it: commands in the parser codes.
    cMessage message;
    message.SetChannel(kChannelA);
    cCommand* bus = cCommand::Instance();
    bus->Execute(CMD_SEQSTOP, message);
    message.SetParam("20");
    ASSERT_TRUE(bus->Execute(CMD_SEQNEW, message)->IsOk());
    message.SetParam("ZERO-INTERNAL");
    bus->Execute(CMD_SEQNAME, message);
    message.SetSensorSelected(true);
    for (int id : {CMD_KLOCK, CMD_ZERO_ONE}) {
        message.SetParserCode(id);
        message.SetParam(id == CMD_KLOCK ? "TRUE" : "0");
        ASSERT_TRUE(bus->Execute(CMD_SEQADD, message)->IsOk());
    }
    EXPECT_EQ(Text(QRY_SEQSEL), "20");
    EXPECT_EQ(StoredSelection(kChannelA), 3);
    m_bus.Clear();
    bus->Execute(CMD_SEQSTART, message);
    RunToEnd();

    // The zero ran as CMD_ZERO on the channel's own sensor, with
    // calibration enabled around it.
    ASSERT_EQ(m_bus.CallsOf(CMD_ZERO).size(), 1u);
    EXPECT_FALSE(m_bus.CallsOf(CMD_ZERO)[0].IsSensorSelected());
    EXPECT_EQ(Params(CMD_CALDISABLE), (std::vector<std::string>{"FALSE", "TRUE"}));
    EXPECT_EQ(Text(QRY_SEQSEL), "3");
    EXPECT_EQ(StoredSelection(kChannelA), 3);
    EXPECT_EQ(Text(QRY_SEQSPECNAME, 20), "ZERO-INTERNAL");
    EXPECT_EQ(Text(QRY_SEQSPECNAME, 29), "Seq index out of range");
}

TEST_F(SequenceMgr, EachManagerAnswersOnItsOwnChannelWithItsOwnSelection)
{
    Build();
    ASSERT_TRUE(Run(CMD_SEQSEL, "5", kChannelB).IsOk());
    ASSERT_TRUE(Run(CMD_SEQSEL, "7", kChannelComputed).IsOk());
    EXPECT_EQ(Text(QRY_SEQSEL, 0, kChannelA), "0");
    EXPECT_EQ(Text(QRY_SEQSEL, 0, kChannelB), "5");
    EXPECT_EQ(Text(QRY_SEQSEL, 0, kChannelComputed), "7");
    EXPECT_EQ(StoredSelection(kChannelB), 5);
    EXPECT_EQ(StoredSelection(kChannelComputed), 7);
    EXPECT_FALSE(Run(CMD_SEQSEL, "29", kChannelB).IsOk());
    EXPECT_EQ(Text(QRY_SEQSEL, 0, kChannelB), "5");

    // The selection comes back with the managers.
    m_managers.clear();
    cCommand::DeleteInstance();
    m_events.Register();
    Build();
    EXPECT_EQ(Text(QRY_SEQSEL, 0, kChannelB), "5");
}

TEST_F(SequenceMgr, EditingCommandsAndTheirQueries)
{
    Build();
    Edit(6, {"UNITS PSI", "TARE", "SEQWAIT OPERATOR"});
    EXPECT_EQ(Text(QRY_SEQSTEP), " 004:003");
    EXPECT_EQ(Text(QRY_SEQMAXIDX), "3");
    EXPECT_EQ(Text(QRY_SEQCMD, 1), "UNITS");
    EXPECT_EQ(Text(QRY_SEQCMDENUM, 1), std::to_string(CMD_UNITS));
    EXPECT_EQ(Run(QRY_SEQCMDENUM, "", kChannelA, 1).GetNumber(), CMD_UNITS);
    EXPECT_EQ(Text(QRY_SEQDATSTR, 1), "PSI");
    EXPECT_EQ(Text(QRY_SEQCMDSTR, 3), "WAIT");
    EXPECT_FALSE(Run(CMD_SEQCMD, "FOO 1").IsOk());
    EXPECT_FALSE(Run(CMD_SEQCMD, "").IsOk());

    ASSERT_TRUE(Run(CMD_SEQSTEP, "1").IsOk());
    ASSERT_TRUE(Run(CMD_SEQCHGDAT, "INHG").IsOk());
    EXPECT_EQ(Text(QRY_SEQDATSTR, 1), "INHG");
    EXPECT_EQ(Text(QRY_SEQCMD, 1), "UNITS");
    ASSERT_TRUE(Run(CMD_SEQCHG, "", kChannelA, CMD_RES).IsOk());
    EXPECT_EQ(Text(QRY_SEQCMD, 1), "RESOLUTION");
    ASSERT_TRUE(Run(CMD_SEQSTEP, "2").IsOk());
    ASSERT_TRUE(Run(CMD_SEQDEL).IsOk());
    EXPECT_EQ(Text(QRY_SEQCMD, 2), "SEQWAIT");
    ASSERT_TRUE(Run(CMD_SEQINS).IsOk());
    EXPECT_EQ(Text(QRY_SEQCMD, 2), "");
    EXPECT_EQ(Text(QRY_SEQCMD, 3), "SEQWAIT");
    EXPECT_EQ(Text(QRY_SEQMAXIDX), "3");

    // Moving: no step before the first; after the last the state is Complete.
    ASSERT_TRUE(Run(CMD_SEQSTEP, "1").IsOk());
    EXPECT_FALSE(Run(CMD_SEQBACK).IsOk());
    ASSERT_TRUE(Run(CMD_SEQSTEP, "3").IsOk());
    EXPECT_TRUE(Run(CMD_SEQNEXT).IsOk());
    EXPECT_EQ(Text(QRY_SEQSTATE), "Complete");
    EXPECT_FALSE(Run(CMD_SEQSTEP, "100").IsOk());

    ASSERT_TRUE(Run(CMD_SEQNAME, "My test").IsOk());
    ASSERT_TRUE(Run(CMD_SEQNOTES, "two bar").IsOk());
    EXPECT_EQ(Text(QRY_SEQNAME), "My test");
    EXPECT_EQ(Text(QRY_SEQNOTES), "two bar");
}

TEST_F(SequenceMgr, SavedFilesReadBackAsTheSameSteps)
{
    Build();
    Edit(3, {"RESOLUTION 5"});
    ASSERT_TRUE(Run(CMD_SEQNAME, "LEAK A").IsOk());
    ASSERT_TRUE(Run(CMD_SEQSAVE).IsOk());
    EXPECT_EQ(File(3), "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  LEAK A\r\nSEQNOTES  \r\nRESOLUTION 5\r\n");
    EXPECT_EQ(m_board.Mode(m_board.Path("/media/sdcard1/nvmem/seq")), 0700);

    // Zero steps (whose first keyword holds a blank) and custom steps are
    // written with keywords the parser reads back.
    Edit(4, {"ZERO", "AUXDISP 2 PEAK", "KEYLOCK ON", "ZERO 0.5"});
    ASSERT_TRUE(Run(CMD_SEQNOTES, "Mixed steps").IsOk());
    ASSERT_TRUE(Run(CMD_SEQSAVE).IsOk());
    EXPECT_EQ(File(4), "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  \r\nSEQNOTES  Mixed steps\r\nZERO \r\n"
                       "AUXDISP 2 PEAK\r\nKEYLOCK ON\r\nZERO 0.5\r\n");
    cSequenceMgr::Record(4).Clear();
    ASSERT_TRUE(Run(CMD_SEQLOAD).IsOk());
    EXPECT_EQ(Text(QRY_SEQMAXIDX), "4");
    EXPECT_EQ(Text(QRY_SEQNOTES), "MIXED STEPS");
    EXPECT_EQ(Text(QRY_SEQCMDENUM, 1), std::to_string(CMD_ZERO));
    EXPECT_EQ(Text(QRY_SEQCMDENUM, 2), std::to_string(CMD_PARSER_SPECIFIC));
    EXPECT_EQ(Text(QRY_SEQDATSTR, 2), "2 PEAK");
    EXPECT_EQ(Text(QRY_SEQDATSTR, 4), "0.5");
    EXPECT_EQ(Text(QRY_SEQCMDSTR, 4), "ZERO");

    // The first manager reads every file when it is built.
    m_managers.clear();
    cCommand::DeleteInstance();
    for (int n : {3, 4})
        cSequenceMgr::Record(n).Clear();
    m_events.Register();
    Build();
    ASSERT_TRUE(Run(CMD_SEQSEL, "3").IsOk());
    EXPECT_EQ(Text(QRY_SEQNAME), "LEAK A");
    EXPECT_EQ(Text(QRY_SEQMAXIDX), "1");
    EXPECT_EQ(Text(QRY_SEQCMD, 1), "RESOLUTION");
}

TEST_F(SequenceMgr, LoadSaveLoadSaveGivesTheSameFileAndTheSameSteps)
{
    // Native steps, steps of the emulation dialect (its own codes and one it
    // shares), a long label, notes beyond ASCII (one whose low byte is 0);
    // written as a save writes them, so the first save gives the file back.
    const std::string file = "ZENTAR TEST PROCEDURE FILE V1.0\r\n"
                             "SEQLABEL  LEAK TEST OF THE TEN-BAR MODULE, CHANNEL A, SECOND RUN OF 17\r\n"
                             "SEQNOTES  PR\xC3\x9C" "FUNG 2 BAR \xE2\x80\x93 \xE8\xA9\xA6\xE9\xA8\x93 \xC4\x80\r\n"
                             "RESOLUTION 5\r\n"
                             "ZERO \r\n"
                             "AUXDISP 2 PEAK\r\n"
                             "_TMQ7 RATEUNIT 9\r\n"
                             "_TMQ7 FUNC EMUL \r\n"
                             "_TMQ7 PEAKUNIT 1\r\n"
                             "_TMQ7 READING? \r\n"
                             "_TMQ7 CAL ATM \r\n"
                             "*AAD \r\n"
                             "UNITS BAR\r\n"
                             "DELAY 2\r\n";
    Build();
    m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem/seq"));
    m_board.WriteFile(m_board.Path("/media/sdcard1/nvmem/seq/seq5.txt"), file);
    auto steps = [] {
        std::vector<std::string> shown;
        cSequence& record = cSequenceMgr::Record(5);
        for (int n = 1; n <= record.GetCount(); ++n) {
            const cMessage* step = record.StepAt(n);
            shown.push_back(std::to_string(step->GetCommand()) + " " + std::to_string(step->GetParserCode()) + " " +
                            std::to_string(step->GetUnitsFrom()) + ">" + std::to_string(step->GetUnitsTo()) + " " +
                            std::to_string(step->GetIndex()) + " [" + step->GetParam() + "]");
        }
        return shown;
    };

    ASSERT_TRUE(Run(CMD_SEQSEL, "5").IsOk());
    ASSERT_TRUE(Run(CMD_SEQLOAD).IsOk());
    const std::vector<std::string> loaded = steps();
    EXPECT_EQ(loaded.size(), 11u);
    EXPECT_EQ(Text(QRY_SEQNAME).size(), 60u);
    ASSERT_TRUE(Run(CMD_SEQSAVE).IsOk());
    EXPECT_EQ(File(5), file);

    cSequenceMgr::Record(5).Clear();
    ASSERT_TRUE(Run(CMD_SEQLOAD).IsOk());
    EXPECT_EQ(steps(), loaded);
    ASSERT_TRUE(Run(CMD_SEQSAVE).IsOk());
    EXPECT_EQ(File(5), file);
}

// Files as a save writes them: loaded and saved again, each comes back
// byte for byte, and saving leaves no error behind.
TEST_F(SequenceMgr, ASavedFileLoadsAndSavesAsItWas)
{
    const std::string header = "ZENTAR TEST PROCEDURE FILE V1.0\r\n";
    const std::string blank = "SEQLABEL  \r\nSEQNOTES  \r\n";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        // A keyword's fixed parameter is the step's: the keyword that gives it.
        {"fixed parameters", header + blank + "A? A\r\nPS? PS\r\nPT? PT\r\nQC? QC\r\nD? DELTA\r\nB? B\r\n"},
        // A split row's index in front of its parameter where it took one.
        {"split parameters",
         header + blank + "DISPLAY_CHAN 2,B\r\nDISPLAY_CHAN 3\r\nLINEARITY_SEG 1,2,3\r\nLINEARITY_SEG 4, X\r\n"},
        {"native steps", header + "SEQLABEL  LEAK A\r\nSEQNOTES  TWO BAR\r\nRESOLUTION 5\r\nUNITS BAR\r\nTARE \r\n"
                         "KEYLOCK ON\r\nZERO \r\nZERO 0.5\r\nDELAY 2\r\nSEQWAIT LEAK\r\nSEQPAUSE \r\n"},
        {"custom steps", header + blank + "AUXDISP 2 PEAK\r\nCHAN? \r\nERRORNO? \r\n*AAD \r\n"},
        {"emulation steps", header + blank + "_TMQ7 RATEUNIT 9\r\n_TMQ7 FUNC EMUL \r\n_TMQ7 PEAKUNIT 1\r\n"
                            "_TMQ7 READING? \r\n_TMQ7 CAL ATM \r\n_TMQ7 RATEUNIT =9\r\n"},
        {"labels beyond ASCII", header + "SEQLABEL  PR\xC3\x9C" "FUNG \xE2\x80\x93 \xE8\xA9\xA6\xE9\xA8\x93\r\n"
                                "SEQNOTES  \xF0\x9F\x98\x80 \xC4\x80\r\nTARE \r\n"},
        // An ill-formed byte was read as U+FFFD, and is saved as one.
        {"labels that were no UTF-8", header + "SEQLABEL  \xEF\xBF\xBD" "A\r\nSEQNOTES  \xEF\xBF\xBD\xEF\xBF\xBD\r\n"},
        {"a control character held", header + "SEQLABEL  A\x01" "B\r\nSEQNOTES  \r\n"},
    };
    Build();
    m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem/seq"));
    cError::ClearAll();
    for (const auto& c : cases) {
        m_board.WriteFile(m_board.Path("/media/sdcard1/nvmem/seq/seq6.txt"), c.file);
        ASSERT_TRUE(m_managers[0]->Load(6)) << c.name;
        ASSERT_TRUE(m_managers[0]->Save(6)) << c.name;
        EXPECT_EQ(File(6), c.file) << c.name;
    }
    EXPECT_FALSE(cError::HasErrors()) << cError::PeekMessage();
}

// What a load makes of a file, saved, is a file that loads back as it was:
// a step keeps its parameter whatever its keyword's, and a label that held
// no UTF-8 is 8-bit text, saved in UTF-8 (an older file's "PR\xDCFUNG" keeps
// its letter).
TEST_F(SequenceMgr, WhatALoadMadeOfAFileSavesAsAFileThatLoadsBackAsItWas)
{
    const std::string header = "ZENTAR TEST PROCEDURE FILE V1.0\r\n";
    const struct {
        const char* name;
        std::string file;
        std::string saved;
    } cases[] = {
        {"a step whose keyword fixes its parameter", header + "SEQLABEL  \r\nSEQNOTES  \r\nPS?\r\n",
         header + "SEQLABEL  \r\nSEQNOTES  \r\nPS? PS\r\n"},
        {"a split step", header + "SEQLABEL  \r\nSEQNOTES  \r\nDISPLAY_CHAN 2,B\r\n",
         header + "SEQLABEL  \r\nSEQNOTES  \r\nDISPLAY_CHAN 2,B\r\n"},
        {"a label of an overlong lead and a letter", header + "SEQLABEL  \xC0\x41\r\nSEQNOTES  \xC0\x88X\r\n",
         header + "SEQLABEL  \xC3\x80" "A\r\nSEQNOTES  \xC3\x80\xC2\x88X\r\n"},
        {"Latin-1 text", header + "SEQLABEL  PR\xDC" "FUNG\r\nSEQNOTES  \r\n",
         header + "SEQLABEL  PR\xC3\x9C" "FUNG\r\nSEQNOTES  \r\n"},
    };
    Build();
    m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem/seq"));
    for (const auto& c : cases) {
        m_board.WriteFile(m_board.Path("/media/sdcard1/nvmem/seq/seq7.txt"), c.file);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(m_managers[0]->Load(7)) << c.name;
            ASSERT_TRUE(m_managers[0]->Save(7)) << c.name;
            EXPECT_EQ(File(7), c.saved) << c.name << " round " << round;
        }
    }
}

TEST_F(SequenceMgr, FilesThatEndEarlyOrHoldLinesTheParserRefuses)
{
    Build();
    m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem/seq"));
    std::string steps;
    for (int n = 0; n < 120; ++n)
        steps += "RESOLUTION " + std::to_string(n % 7) + "\r\n";
    const std::string header = "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  A\r\nSEQNOTES  B\r\n";
    const struct {
        const char* name;
        std::string file;
        std::string label;
        const char* notes;
        int count;
    } cases[] = {
        {"empty", "", "", "", 0},
        {"header and label only", "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  A\r\n", "", "", 0},
        {"120 steps", header + steps, "A", "B", 98},
        {"a blank line ends the steps", header + "RESOLUTION 1\r\n\r\nRESOLUTION 2\r\n", "A", "B", 1},
        {"an unknown keyword ends the steps", header + "RESOLUTION 1\r\nFOO\r\nRESOLUTION 2\r\n", "A", "B", 1},
        // Lines are read whole, however long.
        {"long label",
         "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  " + std::string(600, 'x') + "\r\nSEQNOTES N\r\nRESOLUTION 1\r\n",
         std::string(600, 'X'), "N", 1},
    };
    for (const auto& c : cases) {
        m_board.WriteFile(m_board.Path("/media/sdcard1/nvmem/seq/seq9.txt"), c.file);
        ASSERT_TRUE(Run(CMD_SEQSEL, "9").IsOk());
        ASSERT_TRUE(Run(CMD_SEQNAME, "old").IsOk());
        ASSERT_TRUE(Run(CMD_SEQLOAD).IsOk()) << c.name;
        EXPECT_EQ(Text(QRY_SEQNAME), c.label) << c.name;
        EXPECT_EQ(Text(QRY_SEQNOTES), c.notes) << c.name;
        EXPECT_EQ(Text(QRY_SEQMAXIDX), std::to_string(c.count)) << c.name;
    }
    // A missing file changes nothing.
    ASSERT_TRUE(Run(CMD_SEQSEL, "10").IsOk());
    ASSERT_TRUE(Run(CMD_SEQNAME, "kept").IsOk());
    EXPECT_FALSE(Run(CMD_SEQLOAD).IsOk());
    EXPECT_EQ(Text(QRY_SEQNAME), "kept");
    EXPECT_FALSE(m_managers[0]->Load(20));
    EXPECT_FALSE(m_managers[0]->Save(20));
}

TEST_F(SequenceMgr, WithoutACardTheFilesAreInTheWorkingDirectory)
{
    // No card: the settings folder of the working directory, made when missing.
    rmdir(m_board.Path("/media/sdcard1/nvmem").c_str());
    rmdir(m_board.Path("/media/sdcard1").c_str());
    Build();
    Edit(0, {"TARE"});
    ASSERT_TRUE(Run(CMD_SEQSAVE).IsOk());
    EXPECT_EQ(m_board.ReadFile(m_board.Path("nvmem/seq/seq0.txt")),
              "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  \r\nSEQNOTES  \r\nTARE \r\n");

    // A file that cannot be written: the save fails with its record (the
    // settings store's missing-card notice aside), and the old file stays.
    cError::ClearAll();
    m_board.MakeDirectory(m_board.Path("nvmem/seq/seq0.txt.new"));
    ASSERT_TRUE(Run(CMD_SEQCMD, "TARE").IsOk());
    EXPECT_FALSE(Run(CMD_SEQSAVE).IsOk());
    EXPECT_EQ(m_managers[0]->GetError().GetCode(), 1);
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_EQ(m_board.ReadFile(m_board.Path("nvmem/seq/seq0.txt")),
              "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL  \r\nSEQNOTES  \r\nTARE \r\n");
}

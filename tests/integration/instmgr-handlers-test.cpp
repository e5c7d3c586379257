// The instrument manager's handlers of identity, passwords and locks, zero
// and autozero, readings, instrument mode and channel lists, run on the bus
// of an instrument built on simulated modules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "command/command.h"
#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "modules/psensor.h"
#include "support/handler-bench.h"
#include "support/sensor-commands.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// The remote side of the tests. The same request can be answered differently by source: after
// "NONE" a local sales special query gets an empty line and this port gets a phrase, so tests name
// the source wherever it matters.
constexpr int kRemote = SOURCE_ETHERNET;

using Bench = cHandlerBench;

// The bytes of a text setting as stored.
std::string Stored(int setting, int width)
{
    // The buffer starts as 0xEE rather than zero, so that bytes GetData leaves unwritten cannot
    // pass for the zero padding that Padded expects. The one byte beyond the width is spare room.
    std::string bytes(static_cast<size_t>(width) + 1, '\xEE');
    EXPECT_TRUE(cPowerOn::GetInstance()->GetData(setting, &bytes[0], width));
    // Cuts by width, not at a terminator: a setting can fill its field completely, as the
    // six-character calibration password does, and the zeros behind a shorter one are part of the
    // comparison.
    bytes.resize(static_cast<size_t>(width));
    return bytes;
}

// The text must not be longer than the width, since the unsigned subtraction would wrap to a huge
// count. The sales special check therefore cuts its mark to 8 first. Padded("AB", 15) gives the
// two letters and 13 zero bytes.
std::string Padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), '\0'); }

// Keeps only the raw text, line end included, and drops the ok flag, DCode and error code. A check
// that needs those calls Bench::Run and holds on to the reply.
std::string Text(int id, const std::string& param = "", int source = SOURCE_LOCAL, int channel = 0)
{
    return Bench::Run(id, param, source, channel).GetRawText();
}

// Gauge modules on the channels, an absolute one on the channel given.
void StartWith(Bench& bench, std::initializer_list<int> channels, int absolute = -1)
{
    // The default absolute of -1 equals no channel, so all modules are then gauge. A failing
    // ASSERT returns from this helper only, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    for (int channel : channels)
        ASSERT_TRUE(bench.AddModule(channel, cSensorBench::BarModule(10.0, channel == absolute ? 'A' : 'G')));
    ASSERT_TRUE(bench.Start());
    SensorCommands::BuildTexts();
}

} // namespace

// ---- identity ---------------------------------------------------------------

TEST(InstMgrHandlers, IdentityMarksAndDates)
{
    Bench bench;
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {}));

    EXPECT_TRUE(Bench::Run(CMD_INSTSN, "41KTR470ABCD").IsOk());
    EXPECT_EQ(Text(QRY_SERIAL_NUMBER), "41KTR470ABCD\r\n");
    EXPECT_EQ(Text(QRY_ID), "ZENTAR,KTR4700,41KTR470ABCD,1.29.0\r\n");
    // Only the first 8 of the 12 characters are compared in the store, while the queries above
    // answer the full number from the same command.
    EXPECT_EQ(Stored(SETTING_INSTRUMENT_SERIAL_NUMBER, 8), "41KTR470");

    // The rows build on each other: a refused date must leave the one set before, so both refused
    // rows expect 03/04/1990 from the "3/4/90" row. The last row is accepted, yet the query then
    // answers 00/00/00.
    const struct {
        const char* param;
        bool ok;
        const char* date;
    } dates[] = {
        // A year of two digits is the one they name.
        {"5/3/2019", true, "05/03/2019\r\n"}, {"12/31/7", true, "12/31/2007\r\n"}, {"3/4/90", true, "03/04/1990\r\n"},
        {"12/31", false, "03/04/1990\r\n"},  {"2020-01-02", false, "03/04/1990\r\n"},
        {"13/32/10000", true, "00/00/00\r\n"},
    };
    for (const auto& c : dates) {
        EXPECT_EQ(Bench::Run(CMD_INSTDOM, c.param).IsOk(), c.ok) << c.param;
        EXPECT_EQ(Text(QRY_DOM), c.date) << c.param;
    }

    // Sales special: (parameter → ok, in memory, stored).
    const struct {
        const char* param;
        bool ok;
        // The mark in memory after the row; a refused row repeats the one before. The text is
        // taken as a number: "0042" becomes 42, and 2147483647, the largest signed 32-bit value,
        // passes where one more is refused. Only "NONE" in capitals clears the mark.
        const char* mark;
    } sales[] = {
        {"123456789", true, "123456789"}, {"12345678901", false, "123456789"}, {"2147483648", false, "123456789"},
        {"12A", false, "123456789"},      {"none", false, "123456789"},        {"0042", true, "42"},
        {"2147483647", true, "2147483647"}, {"NONE", true, ""},
    };
    // The info screen has to be shown for the loop, because an accepted mark answers DCode 1
    // there. With the measurement screen, as checked after the loop, the same command answers 0.
    bench.ShowScreen(CMD_APP_INFO);
    for (const auto& c : sales) {
        const cResponse reply = Bench::Run(CMD_SALES_SPECIAL, c.param);
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        EXPECT_EQ(reply.GetDCode(), c.ok ? 1 : 0) << c.param;
        EXPECT_EQ(Text(QRY_SALES_SPECIAL), std::string(c.mark) + "\r\n") << c.param;
        // The store is compared over 8 bytes although memory holds more: "123456789" is expected
        // as "12345678", and "42" as two digits and six zero bytes.
        EXPECT_EQ(Stored(SETTING_SALES_SPECIAL, 8), Padded(std::string(c.mark).substr(0, 8), 8)) << c.param;
    }
    // The last row cleared the mark. A local query then gets an empty line, as the loop checked,
    // while the remote port gets a phrase.
    EXPECT_EQ(Text(QRY_SALES_SPECIAL, "", kRemote), "NOT A SALES SPECIAL\r\n");
    bench.ShowScreen(CMD_APP_MEASURE);
    EXPECT_EQ(Bench::Run(CMD_SALES_SPECIAL, "7").GetDCode(), 0);

    // Rows again carry over. Lower-case "none" is an ordinary text that is raised to "NONE" and
    // kept, whereas "NONE" in capitals clears. Blanks around the text are trimmed, so " ab "
    // becomes "AB"; 15 letters are refused, and so is an empty text, which is no way to clear.
    const struct {
        const char* param;
        bool ok;
        const char* mark;
    } deviations[] = {
        {"none", true, "NONE"}, {"ABCDEFGHIJKLMNO", false, "NONE"}, {" ab ", true, "AB"},
        {"", false, "AB"},      {"NONE", true, ""},
    };
    for (const auto& c : deviations) {
        EXPECT_EQ(Bench::Run(CMD_DEVIATION, c.param).IsOk(), c.ok) << c.param;
        EXPECT_EQ(Text(QRY_DEVIATION), std::string(c.mark) + "\r\n") << c.param;
        EXPECT_EQ(Stored(SETTING_DEVIATION, 15), Padded(c.mark, 15)) << c.param;
    }
    EXPECT_EQ(Text(QRY_DEVIATION, "", kRemote), "NOT A DEVIATION\r\n");

    // The asset tag answers the constant ok and keeps 16 characters.
    EXPECT_TRUE(Bench::Run(CMD_ASSET_TAG, "TAG-0123456789ABCDEF").IsOk());
    EXPECT_EQ(Text(QRY_ASSET_TAG), "TAG-0123456789AB\r\n");

    const cResponse notBuilt = Bench::Run(CMD_INST);
    EXPECT_FALSE(notBuilt.IsOk());
    EXPECT_EQ(notBuilt.GetRawText(), "Instrument Command Error:Not Implemented\r\n");
}

TEST(InstMgrHandlers, VersionsCountersAndStick)
{
    Bench bench;
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {}));
    const std::string file = "nvmem/.osversion";
    // Asked before the test writes the file. The first row below shows that an empty file gives a
    // different answer, "V?.?".
    EXPECT_EQ(Text(QRY_OS_VERSION), "V0.0\r\n");
    // Only the first line counts, without its line end, and at most 8 characters of it:
    // "V2.7.123456789" is answered as "V2.7.123".
    for (const auto& c : std::vector<std::pair<std::string, std::string>>{
             {"", "V?.?\r\n"}, {"V2.6\r\nnext\r\n", "V2.6\r\n"}, {"V2.7.123456789\n", "V2.7.123\r\n"}}) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the query reads the file. Truncation keeps a longer earlier row from showing
        // behind a shorter one.
        std::ofstream(file, std::ios::trunc) << c.first;
        EXPECT_EQ(Text(QRY_OS_VERSION), c.second) << c.first;
    }
    EXPECT_EQ(Text(QRY_VERSION), "inst:1.29.0;gpib:not found\r\n");
    EXPECT_EQ(Text(QRY_STAT), " MEAS\r\n");

    cPowerOn* store = cPowerOn::GetInstance();
    // The counters are planted directly in the store with different values, so that the reset can
    // be seen to clear the 45 and leave the total at 120.
    ASSERT_TRUE(store->SetUShort(SETTING_TOTAL_OPERATING_TIME, 120));
    ASSERT_TRUE(store->SetUShort(SETTING_RESETTABLE_OPERATING_TIME, 45));
    EXPECT_EQ(Text(QRY_RESET_OPERATING_TIME), "45\r\n");
    const cResponse reset = Bench::Run(CMD_RESET_OPERATING_TIME);
    EXPECT_TRUE(reset.IsOk());
    EXPECT_EQ(reset.GetDCode(), 1);
    EXPECT_EQ(Text(QRY_RESET_OPERATING_TIME), "0\r\n");
    EXPECT_EQ(Text(QRY_TOTAL_OPERATING_TIME), "120\r\n");

    EXPECT_EQ(Text(QRY_LIST), "NO INSTALLED CHANNELS\r\n");

    // The negative answer comes as a reply that is not ok, so a caller can test the flag without
    // reading the text. The password checks below follow the same pattern; the client locks do
    // not.
    const cResponse stick = Bench::Run(QRY_USB_DETECTED);
    EXPECT_FALSE(stick.IsOk());
    EXPECT_EQ(stick.GetRawText(), "NO\r\n");
}

// ---- passwords and locks ------------------------------------------------------

TEST(InstMgrHandlers, PasswordsAccessCodesAndLocks)
{
    Bench bench;
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {}));
    // An empty password is accepted here, which is why the first row of the table below passes
    // with an empty candidate.
    EXPECT_TRUE(Bench::Run(CMD_MPASS, "").IsOk());
    EXPECT_TRUE(Bench::Run(CMD_CPASS, "Cal123").IsOk());
    EXPECT_TRUE(Bench::Run(CMD_SPASS, "srv").IsOk());
    // Longer than the 6-byte field: refused, nothing changes.
    EXPECT_FALSE(Bench::Run(CMD_CPASS, "1234567").IsOk());
    EXPECT_EQ(Stored(SETTING_CALIBRATION_PASSWORD, 6), "Cal123");

    // The rows try a code on more than one query, since what passes for one password can fail for
    // another. Stored passwords are compared exactly: a different case, a trailing blank or an
    // overlong candidate fails.
    const struct {
        int id;
        const char* candidate;
        bool passes;
    } checks[] = {
        {QRY_CKMPASS, "", true},        {QRY_CKMPASS, "9613", true},    {QRY_CKCPASS, "9613", true},
        {QRY_CKSPASS, "9613", false},   {QRY_CKSPASS, "9346", true},    {QRY_CKMPASS, "9346", false},
        {QRY_CKSPASS, "581073", false}, {QRY_CKSPASS, "148305", true},  {QRY_CKCPASS, "Cal123", true},
        {QRY_CKCPASS, "cal123", false}, {QRY_CKCPASS, "Cal123 ", false}, {QRY_CKSPASS, "srv", true},
        {QRY_CKCPASS, "1234567", false},
    };
    for (const auto& c : checks) {
        const cResponse reply = Bench::Run(c.id, c.candidate);
        EXPECT_EQ(reply.IsOk(), c.passes) << c.id << " " << c.candidate;
        EXPECT_EQ(reply.GetRawText(), c.passes ? "YES\r\n" : "NO\r\n") << c.id << " " << c.candidate;
    }

    for (const char* on : {"ON", "1", "YES"}) {
        // Unlocks before each word, so that the "YES" comes from this round's word and not from
        // the round before.
        EXPECT_TRUE(Bench::Run(CMD_KLOCK, "OFF").IsOk());
        const cResponse lock = Bench::Run(CMD_KLOCK, on);
        EXPECT_EQ(lock.GetDCode(), 20);
        EXPECT_EQ(Text(QRY_KLOCK), "YES\r\n") << on;
    }
    EXPECT_TRUE(Bench::Run(CMD_KLOCK, "OFF").IsOk());
    EXPECT_EQ(Text(QRY_KLOCK), "NO\r\n");
    // The keypad reads as locked while either KLOCK or LLO is on. With LLO on, turning KLOCK off
    // is accepted but the query stays at "YES" until LLO goes off too.
    EXPECT_TRUE(Bench::Run(CMD_LLO, "ON").IsOk());
    EXPECT_TRUE(Bench::Run(CMD_KLOCK, "FALSE").IsOk());
    EXPECT_EQ(Text(QRY_KLOCK), "YES\r\n");
    EXPECT_TRUE(Bench::Run(CMD_LLO, "OFF").IsOk());
    EXPECT_EQ(Text(QRY_KLOCK), "NO\r\n");

    // The order of the rows matters, as each starts from the owner the last one left. A second
    // client gets "NO" and the owner's name, whether it tries to acquire or to release. The forced
    // release frees the lock without naming a client, so HOST1 can take it right after HOST2 held
    // it.
    const struct {
        int id;
        const char* client;
        const char* reply;
    } locks[] = {
        {QRY_ACQUIRE_LOCK, "AVAILABLE", "YES,AVAILABLE"}, {QRY_ACQUIRE_LOCK, "HOST1", "YES,HOST1"},
        {QRY_ACQUIRE_LOCK, "HOST2", "NO,HOST1"},          {QRY_RELEASE_LOCK, "HOST2", "NO,HOST1"},
        {QRY_RELEASE_LOCK, "HOST1", "YES,AVAILABLE"},     {QRY_ACQUIRE_LOCK, "HOST2", "YES,HOST2"},
        {CMD_FORCE_RELEASE_LOCK, "", nullptr},            {QRY_ACQUIRE_LOCK, "HOST1", "YES,HOST1"},
    };
    for (const auto& c : locks) {
        const cResponse reply = Bench::Run(c.id, c.client);
        // A refusal is an ok reply here; the client has to read YES or NO from the text.
        EXPECT_TRUE(reply.IsOk()) << c.client;
        // A null reply in the table means no text at all, not even a line end.
        EXPECT_EQ(reply.GetRawText(), c.reply ? std::string(c.reply) + "\r\n" : "") << c.client;
    }

    EXPECT_EQ(Text(QRY_CALDISABLE), "YES\r\n");
    EXPECT_TRUE(Bench::Run(CMD_CALDISABLE, "FALSE").IsOk());
    EXPECT_EQ(Text(QRY_CALDISABLE), "NO\r\n");
}

// ---- zero and autozero --------------------------------------------------------

namespace {

// Steps the sequence of a channel until it completes; time moves by the
// given seconds before each step.
std::vector<std::string> RunSequence(Bench& bench, int channel, double secondsPerStep)
{
    // The limit of 100 makes a sequence that never completes fail in the caller's comparison
    // instead of hanging the test. It counts calls, not sequence positions: a wait or delay takes
    // more than one call.
    for (int step = 0; step < 100 && bench.Sequences().IsRunning(channel); ++step) {
        bench.Sequences().AdvanceSeconds(secondsPerStep);
        bench.Sequences().Step(channel);
    }
    // Taking the record also empties it. Commands executed earlier and not yet taken would stand
    // at the front of the result, so callers clear the record before a sequence they want to see
    // alone.
    return bench.Sequences().TakeExecuted();
}

} // namespace

TEST(InstMgrHandlers, AutozeroRefusalsAndSequences)
{
    Bench bench;
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {kChannelA, kChannelB, kChannelC}, kChannelC));

    // Calibration disabled: a native remote port is refused with an error
    // record; a local request and another command set run.
    bench.SetCommandSet(kRemote, 0);
    // Errors left from the start are dropped because the whole list is compared below, not just
    // searched.
    cError::ClearAll();
    // The refusal does not show in the reply, which is ok. It is seen only in the error record and
    // in the sequence that does not start.
    EXPECT_TRUE(Bench::Run(CMD_AZERO, "", kRemote, kChannelB).IsOk());
    EXPECT_EQ(SensorCommands::TakeErrors(),
              (std::vector<std::string>{"15 1 COMMAND ERROR: AUTOZERO. SEE CALDISABLE (lock)"}));
    EXPECT_FALSE(bench.Sequences().IsRunning(kChannelB));
    bench.SetCommandSet(kRemote, 1);
    EXPECT_TRUE(Bench::Run(CMD_AZERO, "", kRemote, kChannelB).IsOk());
    EXPECT_TRUE(bench.Sequences().IsRunning(kChannelB));
    // Frees channel B, which is needed idle for the one-shot zero further down.
    EXPECT_TRUE(Bench::Run(CMD_AZERO_ABORT, "", SOURCE_LOCAL, kChannelB).IsOk());

    // An absolute module needs the barometer.
    const cResponse noBarometer = Bench::Run(CMD_AZERO, "", SOURCE_LOCAL, kChannelC);
    EXPECT_FALSE(noBarometer.IsOk());
    EXPECT_EQ(noBarometer.GetErrorCode(), 15);
    EXPECT_EQ(noBarometer.GetRawText(), "Native absolute sensors require barometer for Autozero\r\n");
    EXPECT_FALSE(bench.Sequences().IsRunning(kChannelC));

    // One-shot zeros are refused while calibration is disabled.
    const cResponse refused = Bench::Run(CMD_ZERO_ONE, "0", SOURCE_LOCAL, kChannelA);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.GetErrorCode(), 15);
    EXPECT_EQ(refused.GetRawText(), "See: CALDISABLE\r\n");

    // A gauge module, keypad unlocked: 8 steps; the zero after the wait and
    // the first delay, before the second; the keypad ends unlocked.
    constexpr int kAbsolute = 0;
    constexpr int kGauge = 1;
    cPSensor* sensor = bench.Sensors().Manager(kChannelA).GetCurrentSensor();
    // Set explicitly because the measure type decides the length of the sequence: gauge needs 8
    // steps, absolute two more.
    ASSERT_TRUE(sensor->SetMeasureTypeMode(kGauge));
    // Discards what the aborted sequence on channel B may have left in the record.
    bench.Sequences().TakeExecuted();
    EXPECT_TRUE(Bench::Run(CMD_AZERO, "", SOURCE_LOCAL, kChannelA).IsOk());
    // The eight are keypad lock, tare off, wait, delay, zero, second delay, active and keypad
    // unlock.
    EXPECT_EQ(bench.Sequences().StepCount(kChannelA), 8u);
    // The position is counted from 1 and names the step about to run, so a sequence just started
    // shows 001.
    EXPECT_EQ(Text(QRY_AZERO, "", SOURCE_LOCAL, kChannelA), "AUTOZERO-INTERNAL: 001:008:Command\r\n");
    bench.Sequences().Step(kChannelA);  // keypad lock
    bench.Sequences().Step(kChannelA);  // tare off
    EXPECT_EQ(Text(QRY_KLOCK), "YES\r\n");
    bench.Sequences().Step(kChannelA);  // the wait begins
    bench.Sequences().Step(kChannelA);  // stable
    bench.Sequences().Step(kChannelA);  // the delay begins
    // 9.9 s falls just short of the delay and the 0.2 s added later just exceeds it. That brackets
    // its length between 9.9 and 10.1 s without relying on an exact comparison of doubles.
    bench.Sequences().AdvanceSeconds(9.9);
    bench.Sequences().Step(kChannelA);
    EXPECT_EQ(Text(QRY_AZERO, "", SOURCE_LOCAL, kChannelA), "AUTOZERO-INTERNAL: 004:008:Delay\r\n");
    // Only commands enter the record. The wait and the delay advance the position but leave no
    // entry, so the absence of CMD_ZERO here proves that the zero has not come early.
    EXPECT_EQ(bench.Sequences().TakeExecuted(), (std::vector<std::string>{"CMD_KLOCK ON", "CMD_TARE_EN FALSE"}));
    bench.Sequences().AdvanceSeconds(0.2);
    bench.Sequences().Step(kChannelA);  // the delay ends
    bench.Sequences().Step(kChannelA);  // the zero
    bench.Sequences().Step(kChannelA);  // the second delay begins
    EXPECT_EQ(bench.Sequences().TakeExecuted(), (std::vector<std::string>{"CMD_ZERO 0"}));
    // Ten seconds before each step are enough to end the remaining delay on the next call. The
    // closing unlock appears because the keypad was unlocked when the sequence began.
    EXPECT_EQ(RunSequence(bench, kChannelA, 10.0), (std::vector<std::string>{"CMD_ACTIVE 1", "CMD_KLOCK FALSE"}));
    EXPECT_EQ(Text(QRY_KLOCK), "NO\r\n");

    // An absolute measure type: 10 steps, gauge for the zero, "ABS" back.
    ASSERT_TRUE(sensor->SetMeasureTypeMode(kAbsolute));
    EXPECT_TRUE(Bench::Run(CMD_AZERO, "", SOURCE_LOCAL, kChannelA).IsOk());
    EXPECT_EQ(bench.Sequences().StepCount(kChannelA), 10u);
    // The two extra steps are the change to gauge before the zero and the return to absolute after
    // it. Both lie between lock and unlock, so the keypad is locked for as long as the temporary
    // type is in force.
    EXPECT_EQ(RunSequence(bench, kChannelA, 10.0),
              (std::vector<std::string>{"CMD_KLOCK ON", "CMD_MTYPE GAUGE", "CMD_TARE_EN FALSE", "CMD_ZERO 0",
                                        "CMD_ACTIVE 1", "CMD_MTYPE ABSOLUTE", "CMD_KLOCK FALSE"}));

    // Aborted in the delay: the lock steps are replayed, the keypad as before.
    EXPECT_TRUE(Bench::Run(CMD_AZERO, "", SOURCE_LOCAL, kChannelA).IsOk());
    // Time stands still, so seven calls end inside the first delay: lock, gauge, tare off, wait
    // begins, wait ends, delay begins, delay still pending.
    for (int step = 0; step < 7; ++step)
        bench.Sequences().Step(kChannelA);
    EXPECT_EQ(Text(QRY_KLOCK), "YES\r\n");
    EXPECT_TRUE(Bench::Run(CMD_AZERO_ABORT, "", SOURCE_LOCAL, kChannelA).IsOk());
    EXPECT_EQ(Text(QRY_KLOCK), "NO\r\n");
    // Drops the commands of the aborted run; the check of the one-shot zero compares the whole
    // record.
    bench.Sequences().TakeExecuted();

    // A one-shot zero asked on channel 1 runs there.
    EXPECT_TRUE(Bench::Run(CMD_CALDISABLE, "FALSE").IsOk());
    // The message is built by hand because the units have to be set on it. Bar on both sides
    // leaves the 0.5 in the unit it was given in.
    cMessage zero = Bench::Message("0.5", SOURCE_LOCAL, kChannelB);
    zero.SetUnitsFrom(UNIT_BAR);
    zero.SetUnitsTo(UNIT_BAR);
    EXPECT_TRUE(Bench::Run(CMD_ZERO_ONE, zero).IsOk());
    // Half the length of the gauge autozero: lock, delay, zero, unlock. There is no wait for
    // stability and no tare or active step.
    EXPECT_EQ(bench.Sequences().StepCount(kChannelB), 4u);
    EXPECT_EQ(Text(QRY_AZERO, "", SOURCE_LOCAL, kChannelB), "ZERO-INTERNAL: 001:004:Command\r\n");
    bench.Sequences().Step(kChannelB);  // lock
    bench.Sequences().Step(kChannelB);  // the delay begins
    bench.Sequences().Step(kChannelB);  // not yet half a second
    EXPECT_EQ(bench.Sequences().TakeExecuted(), (std::vector<std::string>{"CMD_KLOCK TRUE"}));
    // Only the command name is compared, so the check does not depend on how the value is written
    // as text.
    EXPECT_EQ(RunSequence(bench, kChannelB, 0.5).front().substr(0, 9), "CMD_ZERO ");
    EXPECT_EQ(Text(QRY_KLOCK), "NO\r\n");
    EXPECT_TRUE(Bench::Run(CMD_CLEAR_PROTOCOL_TIMEOUTS).IsOk());
}

// A second autozero asked while one runs (a PACE host's :CAL2:ZERO:AUTO 1
// again) is refused: it would take the first one's temporary state (keypad
// locked, gauge) for the user's and leave the channel in it.
TEST(InstMgrHandlers, ASecondAutozeroWhileOneRunsIsRefused)
{
    Bench bench;
    // An absolute module on B, zeroed in gauge emulation against the
    // barometer.
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {kChannelA, kChannelB, kChannelBarometric}, kChannelB));
    // Without a valid barometer the absolute module on B would be refused, as the test before
    // shows, and no sequence could run.
    bench.Sensors().Manager(kChannelBarometric).SetBarometerValid(true);
    constexpr int kPace = 12;
    // With command set 0 a remote autozero can be refused through CALDISABLE, so the port is given
    // another set.
    bench.SetCommandSet(kRemote, kPace);
    const std::string measureType = Text(QRY_MTYPE, "", SOURCE_LOCAL, kChannelB);
    ASSERT_EQ(measureType, "ABSOLUTE\r\n");
    ASSERT_EQ(Text(QRY_KLOCK), "NO\r\n");

    // Steps of the first, 10 s apart, before the second comes: at its
    // start, keypad locked and gauge, in the wait, in the delay before the
    // zero and in the one after it.
    const struct {
        // Calls to Step before the second request. In this ten-step sequence two calls run lock
        // and gauge, the fourth begins the wait, the sixth the first delay, the seventh ends it,
        // the eighth zeroes and the ninth begins the second delay.
        int steps;
        const char* state;
    } moments[] = {{0, "Command"}, {2, "Command"}, {4, "Wait"}, {6, "Delay"}, {9, "Delay"}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.steps);
        ASSERT_TRUE(Bench::Run(CMD_AZERO, "", kRemote, kChannelB).IsOk());
        for (int step = 0; step < m.steps; ++step) {
            bench.Sequences().AdvanceSeconds(10.0);
            bench.Sequences().Step(kChannelB);
        }
        // Kept whole, to show after the refusals that position, length and state are unchanged,
        // which means the running sequence was neither restarted nor replaced.
        const std::string progress = Text(QRY_AZERO, "", SOURCE_LOCAL, kChannelB);
        ASSERT_NE(progress.find(m.state), std::string::npos) << progress;

        // Refused as a failed command: the remote manager reports it in the
        // set's form (a remote caller's command text is cleared).
        const cResponse second = Bench::Run(CMD_AZERO, "", kRemote, kChannelB);
        EXPECT_FALSE(second.IsOk());
        EXPECT_EQ(second.GetErrorCode(), 15);
        // The request is repeated locally to see the text, so each round makes two refused
        // attempts before the progress is compared.
        EXPECT_EQ(Bench::Run(CMD_AZERO, "", SOURCE_LOCAL, kChannelB).GetRawText(), "Autozero already running\r\n");
        EXPECT_EQ(Text(QRY_AZERO, "", SOURCE_LOCAL, kChannelB), progress);

        // Running to the end frees the channel for the next round. It also shows that the first
        // sequence still knows the state it found: had a refused request saved its own, the
        // channel would end locked and in gauge.
        RunSequence(bench, kChannelB, 10.0);
        EXPECT_EQ(Text(QRY_KLOCK), "NO\r\n");
        EXPECT_EQ(Text(QRY_MTYPE, "", SOURCE_LOCAL, kChannelB), measureType);
    }
    // Another channel's autozero is its own.
    ASSERT_TRUE(Bench::Run(CMD_AZERO, "", kRemote, kChannelB).IsOk());
    // Neither sequence has stepped yet, so the keypad is still unlocked when the one on A begins.
    // Both therefore end by unlocking it, whichever finishes first.
    EXPECT_TRUE(Bench::Run(CMD_AZERO, "", kRemote, kChannelA).IsOk());
    EXPECT_TRUE(bench.Sequences().IsRunning(kChannelA));
    RunSequence(bench, kChannelA, 10.0);
    RunSequence(bench, kChannelB, 10.0);
    EXPECT_EQ(Text(QRY_KLOCK), "NO\r\n");
}

// ---- readings -------------------------------------------------------------------

TEST(InstMgrHandlers, ReadingsFollowTheRequestAndThePort)
{
    Bench bench;
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {kChannelA, kChannelB}));
    // Both channels get a reading before any query, since the difference needs A and B alike.
    ASSERT_TRUE(bench.Sensors().NextReading(kChannelA));
    ASSERT_TRUE(bench.Sensors().NextReading(kChannelB));

    // Differences in bar, converted by the dispatcher into psi.
    cMessage difference = Bench::Message("", kRemote);
    difference.SetUnitsFrom(UNIT_BAR);
    difference.SetUnitsTo(UNIT_PSI);
    // This request has no units set and yields the plain figure in bar, from which the expected
    // psi value is computed. The tolerance covers rounding between the two conversions.
    const double inBar = Bench::Run(QRY_AMINUSB, Bench::Message("", kRemote)).GetDouble();
    EXPECT_NEAR(Bench::Run(QRY_AMINUSB, difference).GetDouble(), ConvertUnits(0, UNIT_BAR, UNIT_PSI, inBar), 1e-6);

    EXPECT_EQ(Text(QRY_BARO, "", kRemote), "NO BAROMETER\r\n");
    EXPECT_EQ(Text(QRY_ACTIVE), "1\r\n");

    // QRY_SPECIFIC_RATE without a parameter reads channel 0, the specific
    // reading keeps the request's channel.
    cMessage specific = Bench::Message("", kRemote, kChannelB);
    specific.SetSensorSelected(true);
    EXPECT_NE(Text(QRY_SPECIFIC_READING, "", kRemote, kChannelB), "");
    EXPECT_EQ(Bench::Run(QRY_SPECIFIC_RATE, specific).GetRawText(), Text(QRY_AR, "A", kRemote));

    // The standard reading by the port's output format.
    const std::string reading = Bench::Run(QRY_STD, "", kRemote).GetText();
    const struct {
        int format;
        std::string starts;
    } formats[] = {{0, reading + "\r\n"}, {2, reading + ","}, {6, reading + ",NO BAROMETER\r\n"},
                   {4, reading + ",P,1\r\n"}};
    for (const auto& c : formats) {
        bench.SetOutputFormat(kRemote, c.format);
        // Compares only as many characters as the row gives. The format 2 row stops after the
        // comma and leaves open what follows.
        EXPECT_EQ(Text(QRY_STD, "", kRemote).substr(0, c.starts.size()), c.starts) << c.format;
    }
}

// ---- instrument mode --------------------------------------------------------------

TEST(InstMgrHandlers, InstrumentModeByName)
{
    Bench bench;
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {kChannelA, kChannelC}));
    cOption* options = cOption::GetInstance();
    const struct {
        std::vector<int> options;
        const char* param;
        int source;
        bool ok;
        unsigned mode;  // afterwards
    } cases[] = {
        {{}, "PRESSURE", SOURCE_LOCAL, true, 0},
        {{}, "NATIVE", SOURCE_LOCAL, true, 0},
        {{}, "ALTITUDE", SOURCE_LOCAL, false, 0},
        {{}, "ALTITUDE", kRemote, true, 0},
        {{}, "NOTHING", SOURCE_LOCAL, false, 0},
        {{OPTION_ADTS}, "NATIVE", SOURCE_LOCAL, true, 3},
        {{OPTION_ADTS, OPTION_VIRTUAL_QC}, "native", SOURCE_LOCAL, true, 2},
        {{OPTION_ADTS, OPTION_PSONLY}, "NATIVE", SOURCE_LOCAL, true, 4},
        {{OPTION_ADTS, OPTION_PSONLY}, "AIRSPEED", SOURCE_LOCAL, false, 4},
        {{OPTION_ADTS, OPTION_PSONLY}, "ALTITUDE", SOURCE_LOCAL, true, 7},
        {{OPTION_ADTS}, "PS/QC", SOURCE_LOCAL, true, 3},
        {{OPTION_ADTS}, "QC PRESSURE", SOURCE_LOCAL, true, 6},
        {{OPTION_ADTS}, "CABIN PRESSURE", SOURCE_LOCAL, true, 9},
    };
    cError::ClearAll();
    for (const auto& c : cases) {
        // Options persist in the shared cOption instance, so each row clears them and sets its
        // own.
        options->ClearAll();
        for (int option : c.options)
            options->Set(option);
        const cResponse reply = Bench::Run(CMD_INSTRUMENT_MODE, c.param, c.source);
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        // DCode 6 goes with an accepted change from the local side only. The remote request is ok
        // as well but answers 0.
        EXPECT_EQ(reply.GetDCode(), c.ok && c.source == SOURCE_LOCAL ? 6 : 0) << c.param;
        // Whether this query is ok depends on the options, not on the mode asked: it is ok for the
        // refused "AIRSPEED" and not ok for the accepted "PRESSURE" of the first row. The YES or
        // NO is in the text.
        EXPECT_EQ(Bench::Run(QRY_INSTRUMENT_MODE_BOOL, c.param).IsOk(), !c.options.empty()) << c.param;
    }
    // The single record belongs to the remote "ALTITUDE" row, whose reply is ok although the mode
    // is not available. The local refusals fail in the reply and leave no record.
    EXPECT_EQ(SensorCommands::TakeErrors(), (std::vector<std::string>{"15 0 NOT AN ADTS"}));

    // Mode 9 answers "PRESSURE" but not "CABIN".
    options->ClearAll();
    options->Set(OPTION_ADTS);
    EXPECT_TRUE(Bench::Run(CMD_INSTRUMENT_MODE, "CABIN").IsOk());
    EXPECT_EQ(Text(QRY_INSTRUMENT_MODE_BOOL, "CABIN"), "NO\r\n");
    EXPECT_EQ(Text(QRY_INSTRUMENT_MODE_BOOL, "PRESSURE"), "YES\r\n");

    // The mode the measurement screen shows; setting 48 keeps the last set.
    cAppMeasure* screen = cInstMgr::ScreenMgr()->GetAppMeasure();
    screen->SetDisplayFormat(1);
    screen->SetFrameChannel(1, kChannelA);
    screen->SetFrameChannel(2, kChannelB);
    // The units decide the name: feet in frame 1 and knots in frame 2 make "Air Data". Channel B
    // has no module, which does not matter here.
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_FEET));
    ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_KNOTS));
    const cResponse airData = Bench::Run(QRY_INSTRUMENT_MODE);
    EXPECT_EQ(airData.GetRawText(), "Air Data\r\n");
    EXPECT_EQ(airData.GetNumber(), 1);
    // The same units with display format 2 no longer count as air data, so the answer falls to
    // "Other", number 12.
    screen->SetDisplayFormat(2);
    const cResponse other = Bench::Run(QRY_INSTRUMENT_MODE);
    EXPECT_EQ(other.GetRawText(), "Other\r\n");
    EXPECT_EQ(other.GetNumber(), 12);
    uint8_t stored = 0;
    ASSERT_TRUE(cPowerOn::GetInstance()->GetByte(SETTING_INSTRUMENT_MODE, stored));
    // The 9 comes from the "CABIN" command above. The two queries answered 1 and 12 from the
    // screen and must not have written either into the setting.
    EXPECT_EQ(stored, 9);
    // Without the option the answer is "Pressure", whatever units the screen shows.
    options->ClearAll();
    EXPECT_EQ(Text(QRY_INSTRUMENT_MODE), "Pressure\r\n");

    // Calibration asked on channel B, which has no module: the answer
    // counts the channels with a sensor.
    const cResponse calibration = Bench::Run(CMD_ENTER_CAL_SCREEN, "", SOURCE_LOCAL, kChannelB);
    EXPECT_TRUE(calibration.IsOk());
    // Two channels have a sensor, A and C. The request is accepted although its own channel has
    // none.
    EXPECT_EQ(calibration.GetRawText(), "2\r\n");
}

// ---- channel lists ------------------------------------------------------------------

TEST(InstMgrHandlers, ChannelListsAndHeadPressureChannels)
{
    Bench bench;
    ASSERT_NO_FATAL_FAILURE(StartWith(bench, {kChannelA, kChannelC, kChannelBarometric}));
    EXPECT_EQ(Text(QRY_LIST), "A;C;BARO\r\n");

    cMessage ranges = Bench::Message("", kRemote, kChannelA);
    const std::string list = Bench::Run(QRY_LISTRNG, ranges).GetRawText();
    EXPECT_EQ(list.substr(0, 6), "Pri,1,") << list;
    // The default format is a static of cResponse, so a value left changed by the range list could
    // reach unrelated replies after it.
    EXPECT_EQ(cResponse::DefaultNumericFormat(), 10);
    // A channel without a module answers with its own phrase about sensors, distinct from the "NO
    // INSTALLED CHANNELS" of an instrument without modules.
    EXPECT_EQ(Text(QRY_LISTRNG, "", kRemote, kChannelB), "NO INSTALLED SENSORS\r\n");
    EXPECT_EQ(Text(QRY_LISTSN, "", kRemote, kChannelB), "NO INSTALLED SENSORS\r\n");
    EXPECT_EQ(Text(QRY_LISTSN, "", kRemote, kChannelA).substr(0, 6), "Pri,1,");

    EXPECT_EQ(Text(QRY_CHAN_TO_TEXT, "", SOURCE_LOCAL, kChannelBarometric), "BAROMETER\r\n");
    EXPECT_EQ(Text(QRY_CHAN_TO_TEXT, "", SOURCE_LOCAL, kChannelComputed), "DELTA\r\n");
    EXPECT_EQ(Text(QRY_CHAN_ENUM, "BAR"), "3\r\n");
    // Names are taken in lower case too, and the number of C is 2.
    EXPECT_EQ(Bench::Run(QRY_NAME_TO_CHAN, "c").GetNumber(), 2);

    // Selections per source: (source, parameter → ok, local, remote setting).
    const struct {
        int source;
        const char* param;
        bool ok;
        const char* local;
        // Both columns hold what is stored after the row. A local source changes only the local
        // setting; the remote port and the internal source share the remote one. B and D are
        // refused and change neither, B having no module here. " c " is trimmed and raised to "C".
        const char* remote;
    } selections[] = {
        // At start-up each empty selection became "ALL".
        {SOURCE_LOCAL, "all", true, "ALL", "ALL"}, {SOURCE_LOCAL, "D", false, "ALL", "ALL"},
        {kRemote, "BAR", true, "ALL", "BAR"},    {kRemote, "B", false, "ALL", "BAR"},
        {SOURCE_INTERNAL, " c ", true, "ALL", "C"},
    };
    for (const auto& c : selections) {
        const cResponse reply = Bench::Run(CMD_HEADPRESS_CHAN, c.param, c.source);
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        EXPECT_EQ(reply.GetDCode(), c.ok ? 24 : 0) << c.param;
        EXPECT_EQ(Stored(SETTING_HEAD_PRESSURE_CHANNEL_LOCAL, 16), Padded(c.local, 16)) << c.param;
        EXPECT_EQ(Stored(SETTING_HEAD_PRESSURE_CHANNEL_REMOTE, 16), Padded(c.remote, 16)) << c.param;
    }
    // The remote port sees the "C" chosen by the internal source, as both use the same setting,
    // while the local selection is still "ALL".
    EXPECT_EQ(Text(QRY_HEADPRESS_CHAN, "", kRemote), "C\r\n");
    EXPECT_EQ(Bench::Run(QRY_HEADPRESS_CHAN, "", kRemote).GetNumber(), 2);
    EXPECT_EQ(Text(QRY_HEADPRESS_CHAN_ALL, "", SOURCE_LOCAL), "YES\r\n");

    // "ALL" asked again writes nothing; false takes the port's channel.
    ASSERT_TRUE(cPowerOn::GetInstance()->SetString(SETTING_HEAD_PRESSURE_CHANNEL_LOCAL, "MARK", 16));
    EXPECT_TRUE(Bench::Run(CMD_HEADPRESS_CHAN_ALL, "TRUE", SOURCE_LOCAL).IsOk());
    EXPECT_EQ(Stored(SETTING_HEAD_PRESSURE_CHANNEL_LOCAL, 16), Padded("MARK", 16));
    bench.SetPortChannel(kRemote, "a");
    // The remote selection was "C", so it is first moved to "ALL"; FALSE then has something to
    // leave. It falls back to the port's channel, given as "a" and answered as "A", not to the
    // earlier "C".
    EXPECT_TRUE(Bench::Run(CMD_HEADPRESS_CHAN_ALL, "TRUE", kRemote).IsOk());
    EXPECT_EQ(Text(QRY_HEADPRESS_CHAN, "", kRemote), "ALL\r\n");
    EXPECT_TRUE(Bench::Run(CMD_HEADPRESS_CHAN_ALL, "FALSE", kRemote).IsOk());
    EXPECT_EQ(Text(QRY_HEADPRESS_CHAN, "", kRemote), "A\r\n");
    EXPECT_EQ(Text(QRY_HEADEN_ANY_CHAN), "NO\r\n");
}

// The instrument manager's commands of language and configurations, error
// queries and log routing, options and data logging, run on the real bus
// of an instrument built in a sandbox; the stand-ins of the managers not
// built yet record what they were asked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "command/command.h"
#include "hosted-board/board-facts.h"
#include "language/language.h"
#include "managers/chanmgr.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "managers/senmgr.h"
#include "modules/touchscreen.h"
#include "support/instmgr-loop.h"
#include "support/pending-errors.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"

namespace {

// The measurement screen's reload of the auxiliary lines, recorded in the
// journal among the screen manager's calls.
class cReloadRecorder {
public:
    // Registers for each channel, so the reload is recorded whichever channel sends it. Build the
    // recorder before the journal is cleared and the command under test runs, since a reload sent
    // earlier goes unrecorded here.
    cReloadRecorder()
    {
        for (int channel = 0; channel < kChannelCount; ++channel)
            cCommand::Instance()->RegisterCmd(channel, CMD_AUXDISP_RELOAD, this, &cReloadRecorder::Reload);
    }
    // The registrations hold this object's address, so they have to go before it does. The
    // defaults test relies on this: it builds a new recorder in each pass of its loop.
    ~cReloadRecorder() { cCommand::Forget(this); }

private:
    // The entry names no channel, so a test can check how many reloads came and where they fell
    // among the other calls, but not which channel sent them.
    const cResponse* Reload(cMessage&)
    {
        StandInJournal::Record("cAppMeasure::AuxiliaryReload");
        return &RESPONSE_OK;
    }
};

// The fixture's helpers come in pairs: one side sets up a state (SetByte, SetChannelByte,
// Install), the other reads it back (Byte, ChannelByte, Flags). Those that select a configuration
// slot put the selection back to 0, the live one, because the commands under test work from there.
class InstMgrCommands : public InstMgrLoop {
protected:
    static cMessage Message(const std::string& param = "", int index = 0, int source = SOURCE_LOCAL)
    {
        cMessage message;
        message.SetParam(param);
        message.SetIndex(index);
        message.SetSource(source);
        return message;
    }
    // Returns a copy of the reply, not the pointer Execute gives, since a handler may answer from
    // one response object it fills again on the next command. The copy lets a test keep an earlier
    // reply and compare it after running more commands.
    static cResponse Run(int id, const cMessage& message = cMessage())
    {
        return *cCommand::Instance()->Execute(id, message);
    }

    // The display codes the dispatcher passed on to the screens.
    static tEntries DisplayCodes()
    {
        // Calls hands back what follows the given prefix, so "cScreenMgr::OnDcode 47 3" arrives as
        // "47 3" and is cut at the space to "47". The second number is dropped here; the defaults
        // test compares whole entries where it matters.
        tEntries codes;
        for (const std::string& call : Calls("cScreenMgr::OnDcode "))
            codes.push_back(call.substr(0, call.find(' ')));
        return codes;
    }

    static uint8_t Byte(int setting, int slot = 0)
    {
        cPowerOn* store = cPowerOn::GetInstance();
        // Preset to a value the tests don't expect, so that a failed read can't pass for a stored
        // 0.
        uint8_t value = 0xEE;
        store->SetConfiguration(slot);
        // EXPECT rather than ASSERT: the function returns a value, which ASSERT doesn't allow, and
        // the line that selects slot 0 again has to run after a failure as well.
        EXPECT_TRUE(store->GetByte(setting, value));
        store->SetConfiguration(0);
        return value;
    }
    // A channel's byte setting in a slot.
    static int ChannelByte(int setting, int channel, int slot)
    {
        cPowerOn* store = cPowerOn::GetInstance();
        uint8_t value = 0xEE;
        store->SetConfiguration(slot);
        EXPECT_TRUE(store->GetByte(setting, value, channel));
        store->SetConfiguration(0);
        return value;
    }
    // Writes straight into the slot's store and sends no command, so the channel's handlers don't
    // see the new value. The load test depends on that: the replays it finds must come from
    // CMD_LOAD.
    static void SetChannelByte(int setting, int channel, int slot, uint8_t value)
    {
        cPowerOn* store = cPowerOn::GetInstance();
        store->SetConfiguration(slot);
        EXPECT_TRUE(store->SetByte(setting, value, channel));
        store->SetConfiguration(0);
    }
    static cMessage OnChannel(int channel, const std::string& param)
    {
        cMessage message = Message(param);
        message.SetChannel(channel);
        return message;
    }

    // The sensor managers' replays of their settings through their
    // handlers while alive, "NAME PARAM" per channel (their diagnostics).
    class cReplays {
    public:
        // The recorder set here captures this object's address, and there is one recorder at a
        // time. Keep one cReplays alive at once and don't copy it. It hears what is sent while it
        // exists, so it is built after the test's own setup commands.
        cReplays()
        {
            SetDroppedDiagnosticRecorder([this](const std::string& text) {
                int channel = -1;
                int id = -1;
                int consumed = 0;
                // sscanf doesn't count %n, so a full match returns 2. It also returns 2 when the
                // text differs after the id, and then consumed is still 0; the test for consumed >
                // 0 tells the two apart. The channel check keeps the index inside m_replays.
                if (std::sscanf(text.c_str(), "senmgr replay ch:%d id:%d param:%n", &channel, &id, &consumed) == 2 &&
                    consumed > 0 && channel >= 0 && channel < kChannelCount) {
                    // The parameter is all that follows "param:", spaces included, less one
                    // closing newline. A line for CMD_FIXFILT ending in "param:NORMAL\n" is kept
                    // as "CMD_FIXFILT NORMAL".
                    std::string param = text.substr(static_cast<size_t>(consumed));
                    if (!param.empty() && param.back() == '\n')
                        param.pop_back();
                    m_replays[channel].push_back(cCommand::GetName(id) + " " + param);
                }
            });
        }
        // The recorder still points at this object and has to be taken out before m_replays is
        // gone.
        ~cReplays() { SetDroppedDiagnosticRecorder(nullptr); }
        // Compares the whole text, name and parameter, so "CMD_FIXFILT HIGH" isn't met by a replay
        // with another preset. Order and repeats don't count.
        bool Has(int channel, const std::string& replay) const
        {
            for (const std::string& entry : m_replays[channel])
                if (entry == replay)
                    return true;
            return false;
        }
        bool Empty() const
        {
            for (const tEntries& entries : m_replays)
                if (!entries.empty())
                    return false;
            return true;
        }

    private:
        tEntries m_replays[kChannelCount];
    };

    static void SetByte(int setting, uint8_t value, int slot = 0)
    {
        cPowerOn* store = cPowerOn::GetInstance();
        store->SetConfiguration(slot);
        EXPECT_TRUE(store->SetByte(setting, value));
        store->SetConfiguration(0);
    }

    // The 66 option flags as the option file writes them.
    static std::string Flags()
    {
        // The character at position n stands for option n, in the same form as the file, so this
        // string, FlagsOf and OptionFile can be compared directly.
        std::string flags;
        for (int option = 0; option < cOption::kOptions; ++option)
            flags += cOption::GetInstance()->IsSet(option) ? '1' : '0';
        return flags;
    }
    static std::string FlagsOf(const std::set<int>& options)
    {
        // Starts with all options off and sets the listed ones: {2} gives "001" followed by zeros.
        // The numbers aren't checked and must be below kOptions.
        std::string flags(cOption::kOptions, '0');
        for (int option : options)
            flags[static_cast<size_t>(option)] = '1';
        return flags;
    }
    // Clears first, so nothing the case before installed is left over and the rows of a table
    // don't depend on their order.
    static void Install(const std::set<int>& options)
    {
        cOption::GetInstance()->ClearAll();
        for (int option : options)
            cOption::GetInstance()->Set(option);
    }
    static std::string OptionFile() { return cSandbox::ReadFile(cOption::FilePath()); }

    // An option command on the options installed before: the options
    // installed after, in memory and in the file; ok, no text, display code 1.
    struct sOptionCase {
        int id;
        const char* param;
        std::set<int> before;
        // The complete set expected, not the change. Adding "GPIB" to {3} expects {}, because that
        // command takes option 3 away.
        std::set<int> after;
    };
    static void ExpectOptionCases(const std::vector<sOptionCase>& cases)
    {
        for (const sOptionCase& c : cases) {
            Install(c.before);
            // Cleared after Install, so that the display code checked below is the command's own.
            StandInJournal::Clear();
            const cResponse reply = Run(c.id, Message(c.param));
            EXPECT_EQ(Flags(), FlagsOf(c.after)) << c.param;
            EXPECT_EQ(OptionFile(), FlagsOf(c.after)) << c.param;
            EXPECT_TRUE(reply.IsOk()) << c.param;
            EXPECT_EQ(reply.GetRawText(), "") << c.param;
            EXPECT_EQ(DisplayCodes(), (tEntries{"1"})) << c.param;
        }
    }
};

} // namespace

// ---- language, locale and number format ---------------------------------

TEST_F(InstMgrCommands, LanguageNamesAndLocalesSelectAndStoreTheLanguage)
{
    // The rows run in order on one instrument. A refused row expects the language the last
    // accepted row left: "klingon" expects LANGUAGE_SPANISH_MX, set by "Espanol mex" just before
    // it.
    const struct {
        int id;
        const char* param;
        bool ok;
        int language;  // the current language afterwards
    } cases[] = {
        {CMD_LANGUAGE, "english gb", true, LANGUAGE_ENGLISH_GB},
        // Neither "SZ" nor "SU" in the text: German (DE).
        {CMD_LANGUAGE, "Deutsch Schweiz", true, LANGUAGE_GERMAN},
        {CMD_LANGUAGE, "Espanol mex", true, LANGUAGE_SPANISH_MX},
        {CMD_LANGUAGE, "klingon", false, LANGUAGE_SPANISH_MX},
        {CMD_LOCALE, "DE_DE", true, LANGUAGE_GERMAN},
        {CMD_LOCALE, "fr_CH", true, LANGUAGE_FRENCH_CH},
        // Only the first two letters are lowered: "de_de" is no locale.
        {CMD_LOCALE, "DE_de", false, LANGUAGE_FRENCH_CH},
        {CMD_LOCALE, "xx_YY", false, LANGUAGE_FRENCH_CH},
        {CMD_LOCALE, "ko_KR", true, LANGUAGE_KOREAN},
    };
    for (const auto& c : cases) {
        StandInJournal::Clear();
        const cResponse reply = Run(c.id, Message(c.param));
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        // The reply carries code 4 even when the command is refused; whether the code reaches the
        // screens depends on the reply being ok. That is why the reply and the journal are checked
        // separately.
        EXPECT_EQ(reply.GetDCode(), 4) << c.param;
        // A failed command passes no display code on.
        EXPECT_EQ(DisplayCodes(), c.ok ? tEntries{"4"} : tEntries{}) << c.param;
        EXPECT_EQ(cLanguage::GetLanguage(), c.language) << c.param;
        // The stored byte has to follow the language in memory, also after a refused name, or the
        // next start would come up in another language.
        EXPECT_EQ(Byte(SETTING_LANGUAGE), c.language) << c.param;
    }
}

TEST_F(InstMgrCommands, LanguageQueriesAnswerTheCurrentLanguage)
{
    ASSERT_TRUE(Run(CMD_LANGUAGE, Message("ENGLISH GB")).IsOk());
    // TRUE asks for the English form of the name and FALSE for the name as the language writes it.
    // The number in the reply is the same for both.
    const cResponse english = Run(QRY_LANGUAGE, Message("TRUE"));
    EXPECT_TRUE(english.IsOk());
    EXPECT_EQ(english.GetRawText(), "ENGLISH (GB)\r\n");
    EXPECT_EQ(english.GetNumber(), 18);
    const cResponse own = Run(QRY_LANGUAGE, Message("FALSE"));
    EXPECT_EQ(own.GetRawText(), cLanguage::CurrentLanguageName(false).ToBytes() + "\r\n");
    EXPECT_EQ(own.GetNumber(), 18);
    EXPECT_EQ(Run(QRY_LANGUAGE_ENUM).GetNumber(), LANGUAGE_ENGLISH_GB);
    EXPECT_EQ(Run(QRY_LOCALE).GetRawText(), "en_GB\r\n");

    // A host reads the reply a byte a character: the name as the language
    // writes it where its letters fit (ISO 8859-1), else in English.
    const struct {
        const char* language;
        // The French literal is split after \xE7 because a hex escape takes in all hex digits that
        // follow it, and the "a" of "ais" is one. The byte E7 is the c with a cedilla in ISO
        // 8859-1.
        const char* own;
        const char* english;
    } names[] = {
        {"FRENCH", "Fran\xE7" "ais (FR)", "FRENCH (FR)"}, {"GERMAN", "Deutsch (DE)", "DEUTSCH (DE)"},
        {"RUSSIAN", "Russian", "RUSSIAN"},                 {"CHINESE", "Chinese", "CHINESE"},
        {"JAPANESE", "Japanese", "JAPANESE"},              {"KOREAN", "Korean", "KOREAN"},
    };
    for (const auto& name : names) {
        ASSERT_TRUE(Run(CMD_LANGUAGE, Message(name.language)).IsOk()) << name.language;
        EXPECT_EQ(Run(QRY_LANGUAGE, Message("FALSE")).GetRawText(), std::string(name.own) + "\r\n");
        // The form for TRUE is in capitals and isn't always a translation: German answers "DEUTSCH
        // (DE)".
        EXPECT_EQ(Run(QRY_LANGUAGE, Message("TRUE")).GetRawText(), std::string(name.english) + "\r\n");
    }
}

TEST_F(InstMgrCommands, NumberFormatIsKeptAndStoredInItsOwnByteOnly)
{
    cPowerOn* store = cPowerOn::GetInstance();
    // A witness in the store: if the number format were written wider than its one byte, it could
    // spill into another setting, and this name is read back at the end to show it didn't.
    ASSERT_TRUE(store->SetString(SETTING_USER_UNIT_1_NAME, "MYUNIT", 8));
    // 4 has to come first. It is accepted and stored, and the refused 5 and -1 then expect to find
    // it unchanged in the store and in the query.
    for (int index : {4, 5, -1}) {
        StandInJournal::Clear();
        const cResponse reply = Run(CMD_LOCALE_AREA, Message("", index));
        EXPECT_EQ(reply.IsOk(), index == 4) << index;
        EXPECT_EQ(reply.GetDCode(), 0) << index;
        EXPECT_EQ(Byte(SETTING_NUMBER_FORMAT), 4) << index;
        EXPECT_EQ(Run(QRY_LOCALE_AREA).GetNumber(), 4) << index;
    }
    std::string name;
    ASSERT_TRUE(store->GetString(SETTING_USER_UNIT_1_NAME, name, 8));
    EXPECT_EQ(name, "MYUNIT");
}

// ---- factory defaults and stored configurations -------------------------

TEST_F(InstMgrCommands, DefaultsResetIntervalChannelsLayoutTunnelAndUnderAdtsTheMode)
{
    for (bool adts : {false, true}) {
        adts ? cOption::GetInstance()->Set(OPTION_ADTS) : cOption::GetInstance()->Clear(OPTION_ADTS);
        // The interval, the mode and the dwells are first moved off their defaults, so that 100, 1
        // and 0 afterwards can only come from the reset. Mode 6 also shows the other case: without
        // ADTS it has to survive.
        ASSERT_TRUE(Run(CMD_LOG_GRAPH_TIME_INTERVAL, Message("2500")).IsOk());
        SetByte(SETTING_INSTRUMENT_MODE, 6);
        for (int channel = 0; channel < kChannelCount; ++channel)
            ASSERT_TRUE(Run(CMD_LEAK_DWELL, OnChannel(channel, "25")).IsOk()) << channel;
        cReloadRecorder reloads;
        // Cleared after the setup commands, whose display codes would otherwise stand in front of
        // the expected calls.
        StandInJournal::Clear();
        cReplays replays;
        const cResponse reply = Run(CMD_DEFAULT);
        EXPECT_TRUE(reply.IsOk());
        EXPECT_EQ(reply.GetDCode(), 2);
        // This query runs before the journal is read, and the list below still ends with the
        // display code of CMD_DEFAULT. It must therefore pass no code of its own to the screens.
        EXPECT_EQ(Run(QRY_LOG_GRAPH_TIME_INTERVAL).GetRawText(), "100\r\n");
        int32_t interval = 0;
        ASSERT_TRUE(cPowerOn::GetInstance()->GetInt(SETTING_LOG_INTERVAL, interval));
        EXPECT_EQ(interval, 100);
        // Each channel: leak dwell 0 and the sensor manager's defaults.
        for (int channel = 0; channel < kChannelCount; ++channel) {
            float dwell = -1.0f;
            ASSERT_TRUE(cPowerOn::GetInstance()->GetFloat(SETTING_LEAK_DWELL, dwell, channel));
            EXPECT_EQ(dwell, 0.0f) << channel;
            EXPECT_TRUE(replays.Has(channel, "CMD_FIXFILT NORMAL")) << channel;
        }
        // Each channel's defaults set its resolution: the auxiliary displays
        // follow.
        tEntries expected(kChannelCount, "cAppMeasure::AuxiliaryReload");
        // Comes after the reloads of all channels: the list compares order as well as content, so
        // laying out the screens before the channels have their defaults would fail.
        expected.push_back("cScreenMgr::DefaultLayout");
        // No module: the layout keeps its frames and resets the measurement
        // screen on show (with the channel it asked last).
        // Under ADTS the measurement screen takes the air-data frames as well,
        // each reset on show.
        if (adts)
            expected.insert(expected.end(), 3, "cScreenMgr::OnDcode 47 0");
        else
            expected.push_back("cScreenMgr::OnDcode 47 3");
        if (adts) {
            // The mode sets the resolution of A, B and the computed channel
            // again, and the auxiliary displays follow.
            for (int channel : {kChannelA, kChannelB, kChannelComputed}) {
                // The two calls alternate channel by channel: reload and code 13 for A, then for
                // B, then for the computed channel. Three reloads followed by three codes would
                // not match.
                expected.push_back("cAppMeasure::AuxiliaryReload");
                expected.push_back("cScreenMgr::OnDcode 13 " + std::to_string(channel));
            }
            expected.push_back("cScreenMgr::ApplyInstrumentMode 1");
        }
        // The dispatcher passes the command's own code on once the handler has returned, so it
        // closes the list.
        expected.push_back("cScreenMgr::OnDcode 2 0");
        // Keeps the calls whose order matters here and drops the other entries of the journal.
        // Calls of the remote manager are kept though none is expected, so one made during the
        // reset fails the test. The space after 24 in the filter keeps longer codes that begin
        // with 24 from being left out too.
        tEntries calls;
        for (const std::string& entry : StandInJournal::Entries())
            // Left out: the frames given channels put those channels' tare
            // off (code 24).
            if ((entry.find("cScreenMgr::") == 0 || entry.find("cRemoteMgr::") == 0 ||
                 entry.find("cAppMeasure::") == 0) &&
                entry.find("cScreenMgr::OnDcode 24 ") != 0)
                calls.push_back(entry);
            else if (entry.find("cAppMeasure::AuxiliaryReload") == 0)
                calls.push_back("cAppMeasure::AuxiliaryReload");
        EXPECT_EQ(calls, expected) << adts;
        EXPECT_EQ(Byte(SETTING_INSTRUMENT_MODE), adts ? 1 : 6) << adts;
    }
}

TEST_F(InstMgrCommands, LoadAppliesTheSlotsModeThenScreenChannelAndRemoteSettings)
{
    const struct {
        bool adts;
        uint8_t slotMode;
        tEntries mode;  // what the instrument mode did to the screens
        uint8_t liveMode;
    } cases[] = {
        // Without ADTS mode 0 with the screen flag, whatever the slot holds.
        {false, 7, {"cScreenMgr::ApplyInstrumentMode 0"}, 0},
        // With ADTS the slot's mode without the screen flag...
        {true, 7, {}, 7},
        // ...unless it is 12: the live mode stays.
        {true, 12, {}, 9},
    };
    for (const auto& c : cases) {
        c.adts ? cOption::GetInstance()->Set(OPTION_ADTS) : cOption::GetInstance()->Clear(OPTION_ADTS);
        // Slot 3 and the live slot 0 get different values for mode and command set, so the value
        // found in slot 0 afterwards tells where it came from. With ADTS, slot mode 7 replaces the
        // live 9; slot mode 12 leaves the 9; without ADTS the result is 0, which neither slot
        // held.
        SetByte(SETTING_INSTRUMENT_MODE, c.slotMode, 3);
        SetByte(SETTING_INSTRUMENT_MODE, 9, 0);
        SetByte(SETTING_COMMAND_SET, KIND_SCPI, 3);
        SetByte(SETTING_COMMAND_SET, KIND_ZENTAR, 0);
        // Preset 3 in the slot has to come back as the replay "CMD_FIXFILT HIGH". This ties what
        // is stored to what the channel's handler is told.
        for (int channel = 0; channel < kChannelCount; ++channel)
            SetChannelByte(SETTING_FILTER_PRESET, channel, 3, 3);
        StandInJournal::Clear();
        cReplays replays;
        const cResponse reply = Run(CMD_LOAD, Message("", 3));
        EXPECT_TRUE(reply.IsOk());
        EXPECT_EQ(reply.GetDCode(), 1);
        tEntries expected = c.mode;
        // The mode comes before the screens load their configuration; the list compares that
        // order.
        expected.push_back("cScreenMgr::LoadConfig 3");
        tEntries calls;
        for (const std::string& entry : StandInJournal::Entries())
            if (entry.find("cScreenMgr::ApplyInstrumentMode") == 0 || entry.find("cScreenMgr::LoadConfig") == 0)
                calls.push_back(entry);
        // The cast makes the message show a number, since a uint8_t is printed as a character.
        EXPECT_EQ(calls, expected) << c.adts << int(c.slotMode);
        // Every channel recalls slot 3's setup through its handlers.
        for (int channel = 0; channel < kChannelCount; ++channel)
            EXPECT_TRUE(replays.Has(channel, "CMD_FIXFILT HIGH")) << channel;
        EXPECT_EQ(Byte(SETTING_INSTRUMENT_MODE), c.liveMode) << c.adts << int(c.slotMode);
        // The remote ports take the slot's command set.
        EXPECT_EQ(Byte(SETTING_COMMAND_SET), KIND_SCPI);
        // The stored byte alone wouldn't show that a running port has changed over, so the parser
        // manager is asked for the kind it uses now.
        EXPECT_EQ(GetParserMgr()->GetKind(REMOTE_ETHERNET), KIND_SCPI);
        // The load has to select slot 0 again, or later settings would be written into slot 3.
        EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
    }
}

TEST_F(InstMgrCommands, SaveUnderAdtsCopiesTheModeIntoTheSlotAndSlotsAbove4DoNothing)
{
    cOption::GetInstance()->Set(OPTION_ADTS);
    SetByte(SETTING_INSTRUMENT_MODE, 5, 0);
    SetByte(SETTING_INSTRUMENT_MODE, 0, 2);
    SetByte(SETTING_COMMAND_SET, KIND_SCPI, 0);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // A different value for each channel, 10 for channel 0 and 12 for channel 2, so that a
        // copy to the wrong channel shows. Slot 2 is zeroed first, so that an old value can't pass
        // for a copied one.
        SetChannelByte(SETTING_FILTER_PRESET, channel, 0, static_cast<uint8_t>(channel + 10));
        SetChannelByte(SETTING_FILTER_PRESET, channel, 2, 0);
    }
    StandInJournal::Clear();
    const cResponse reply = Run(CMD_SAVE, Message("", 2));
    EXPECT_TRUE(reply.IsOk());
    EXPECT_EQ(reply.GetDCode(), 0);
    EXPECT_EQ(Byte(SETTING_INSTRUMENT_MODE, 2), 5);
    EXPECT_EQ(Calls("cScreenMgr::SaveConfig "), (tEntries{"2"}));
    for (int channel = 0; channel < kChannelCount; ++channel)
        EXPECT_EQ(ChannelByte(SETTING_FILTER_PRESET, channel, 2), channel + 10) << channel;
    EXPECT_EQ(Byte(SETTING_COMMAND_SET, 2), KIND_SCPI);
    // Saving copies the mode into the slot without applying it: the running instrument must not
    // change.
    EXPECT_TRUE(Calls("cScreenMgr::ApplyInstrumentMode").empty());

    for (int id : {CMD_SAVE, CMD_LOAD}) {
        // 5 is the first number above the range, and -1 checks the lower end. The reply is still
        // ok, so a host can't tell from it that nothing was saved or loaded.
        for (int slot : {7, 5, -1}) {
            StandInJournal::Clear();
            cReplays replays;
            const cResponse nothing = Run(id, Message("", slot));
            EXPECT_TRUE(nothing.IsOk()) << slot;
            EXPECT_EQ(nothing.GetDCode(), id == CMD_LOAD ? 1 : 0) << slot;
            EXPECT_TRUE(Calls("cScreenMgr::").size() <= 1u) << slot;  // the display code alone
            EXPECT_TRUE(replays.Empty()) << slot;
        }
    }
    EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
}

TEST_F(InstMgrCommands, ConfigurationCommandsFailWhenASettingsCopyFails)
{
    // Slot 1 saved first: a slot never saved holds nothing to load.
    for (int id : {CMD_SAVE, CMD_LOAD, CMD_DEFAULT})
        EXPECT_TRUE(Run(id, Message("", 1)).IsOk()) << id;

    // The settings store itself: slot 2's image cannot be written.
    cOption::GetInstance()->Set(OPTION_ADTS);
    const std::string image = m_sandbox.Path(std::string(kCardSettings) + "/.poweron-2");
    // The result isn't checked, since it doesn't matter whether the image was there; the mkdir
    // below is the step that has to work.
    unlink(image.c_str());
    // A directory in the file's place makes the write fail even for root, whom missing write
    // permission wouldn't stop.
    ASSERT_EQ(mkdir(image.c_str(), 0700), 0) << image;
    EXPECT_FALSE(Run(CMD_SAVE, Message("", 2)).IsOk());
    EXPECT_FALSE(Run(CMD_LOAD, Message("", 2)).IsOk());
    // Slot 1 still saves, so the failures belong to slot 2's image and not to the store as a
    // whole.
    EXPECT_TRUE(Run(CMD_SAVE, Message("", 1)).IsOk());
    // The failed commands must select slot 0 again too, not just those that succeed.
    EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
}

// ---- error queries, log routing, remote touch ---------------------------

TEST_F(InstMgrCommands, ErrorQueriesTakeThePendingErrorsOneByOne)
{
    cError reporter;
    reporter.SetCode(15);
    reporter.SetMessage("Pump failed");
    reporter.Push();

    const cResponse first = Run(QRY_ERROR);
    EXPECT_TRUE(first.IsOk());
    EXPECT_EQ(first.GetRawText(), "Pump failed\r\n");
    EXPECT_EQ(first.GetNumber(), 15);
    const cResponse second = Run(QRY_ERROR);
    EXPECT_EQ(second.GetRawText(), "No Error Occurred\r\n");
    EXPECT_EQ(second.GetNumber(), 15);  // an empty list leaves the number

    StandInJournal::Clear();
    // Sent straight after QRY_ERROR on purpose. The answer depends on the manager's last reply, as
    // the en_US lines below show, so another command of the manager placed in between would change
    // it.
    const cResponse numbered = Run(QRY_ERRORNO);
    EXPECT_TRUE(numbered.IsOk());
    EXPECT_EQ(numbered.GetRawText(), "E00-NO ERROR OCCURRED\r\n");
    EXPECT_EQ(DisplayCodes(), (tEntries{"19"}));

    // After any other reply of the manager, that reply again.
    ASSERT_EQ(Run(QRY_LOCALE).GetRawText(), "en_US\r\n");
    EXPECT_EQ(Run(QRY_ERRORNO).GetRawText(), "en_US\r\n");
}

TEST_F(InstMgrCommands, ClearingTheErrorsEmptiesBothLists)
{
    cError reporter;
    reporter.SetMessage("one");
    reporter.Push();
    // Pushed twice, so that the clear has more to do than take one error, as QRY_ERROR does. Count
    // looks at the pending errors and HasHistory at the second list; one check alone would miss
    // the other.
    reporter.Push();
    const cResponse reply = Run(CMD_CERR);
    EXPECT_TRUE(reply.IsOk());
    EXPECT_EQ(cError::Count(), 0u);
    EXPECT_FALSE(cError::HasHistory());
}

TEST_F(InstMgrCommands, LogRoutingTakesTheLastModeAndSourceOfItsTables)
{
    // The return type is written out because a lambda would otherwise return a copy of the log,
    // and the routing would be checked on that copy.
    const auto sensorLog = [](int channel) -> cLog& {
        return cInstMgr::ChannelMgr(channel)->GetSensorMgr()->GetCurrentSensor()->GetLog();
    };
    // The word order in the text doesn't matter: "NONE FILE" and "FILE NONE" both give LOG_FILE,
    // and "QUEUE BARO_SENSOR SENSOR1" goes to the barometer at index 3, not to sensor 1. Names are
    // matched in capitals: "file SENSOR1" finds the source but no mode, and turns off the log the
    // row before had set to a file.
    const struct {
        const char* param;
        bool ok;
        // Called after the command has run, so it finds the log as it is then. std::cref keeps the
        // lambdas from returning a copy, which would leave this reference pointing at a dead
        // object.
        std::function<const cLog&()> log;
        int mode;
    } cases[] = {
        {"FILE SENSOR2", true, [&] { return std::cref(sensorLog(1)); }, LOG_FILE},
        {"NONE FILE SENSOR1", true, [&] { return std::cref(sensorLog(0)); }, LOG_FILE},
        {"FILE NONE SENSOR1", true, [&] { return std::cref(sensorLog(0)); }, LOG_FILE},
        {"file SENSOR1", true, [&] { return std::cref(sensorLog(0)); }, LOG_OFF},
        {"STDERR SENSOR3", true, [&] { return std::cref(sensorLog(2)); }, LOG_STDERR},
        {"QUEUE BARO_SENSOR SENSOR1", true, [&] { return std::cref(sensorLog(3)); }, LOG_QUEUE},
        {"STDERR TOUCHSCREEN", true, [] { return std::cref(cInstMgr::TouchScreen()->GetLog()); }, LOG_STDERR},
        {"QUEUE REMOTE_USB", true, [] { return std::cref(cRemoteMgr::PortOf(REMOTE_USB)->GetLog()); }, LOG_QUEUE},
        {"REMOTE_GPIB SENSOR1 FILE", true, [] { return std::cref(cRemoteMgr::PortOf(REMOTE_GPIB)->GetLog()); },
         LOG_FILE},
    };
    for (const auto& c : cases) {
        StandInJournal::Clear();
        const cResponse reply = Run(CMD_LOG, Message(c.param));
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        EXPECT_EQ(reply.GetDCode(), 0) << c.param;
        EXPECT_EQ(c.log().GetMode(), c.mode) << c.param;
        EXPECT_EQ(c.log().GetFileName(), "hvb6113.log") << c.param;
    }

    const auto portLogModes = [] {
        std::vector<int> modes;
        for (int port : cRemoteMgr::kPollOrder)
            modes.push_back(cRemoteMgr::PortOf(port)->GetLog().GetMode());
        return modes;
    };
    // Taken after the accepted rows, so it holds the modes they left, and a refused command has to
    // keep those and not some default.
    const std::vector<int> before = portLogModes();
    // Refused for want of a source: none is given, "sensor1" is not in capitals, or "REMOTE" names
    // no port. A mode alone isn't enough.
    for (const char* param : {"FILE", "", "FILE sensor1", "FILE REMOTE"}) {
        StandInJournal::Clear();
        EXPECT_FALSE(Run(CMD_LOG, Message(param)).IsOk()) << param;
        EXPECT_EQ(portLogModes(), before) << param;
        EXPECT_TRUE(Calls("cSensorMgr::").empty()) << param;
    }
}

// A host's tap presses at once and is released on a later pass (or by the
// next tap); its numbers are read by the one number reader: whole numbers
// within int's range, two of them, nothing else.
TEST_F(InstMgrCommands, RemoteTouchPressesNowAndReleasesOnALaterPass)
{
    // The rows depend on their order, since a tap stays pressed until the next accepted one. "-3
    // 1e2" first releases 400,240, where the row before pressed. 1e2 is taken because its value,
    // 100, is whole; 12.5 isn't. 2147483648 and -2147483649 lie one beyond the ends of a 32-bit
    // int.
    const struct {
        const char* param;
        tEntries touches;
    } cases[] = {
        {"12 470", {"Down 12,470"}},
        // A new tap first releases the one pending.
        {"  400\t240 ", {"Up 12,470", "Down 400,240"}},
        {"-3 1e2", {"Up 400,240", "Down -3,100"}},
        // Refused: no touch; the pending release waits for its pass.
        {"12,470", {}},
        {"12", {}},
        {"", {}},
        {"x 4", {}},
        {"12 470 5", {}},
        {"12.5 470", {}},
        {"0x10 5", {}},
        {"2147483648 0", {}},
        {"0 -2147483649", {}},
        {"99999999999999999999 5", {}},
    };
    for (const auto& c : cases) {
        StandInJournal::Clear();
        const cResponse reply = Run(CMD_TOUCH, Message(c.param));
        EXPECT_EQ(reply.IsOk(), !c.touches.empty()) << c.param;
        EXPECT_EQ(reply.GetRawText(), "\r\n") << c.param;
        EXPECT_EQ(Calls("cScreenMgr::OnTouch"), c.touches) << c.param;
    }
    StandInJournal::Clear();
    EXPECT_FALSE(RunPasses(1));
    // The refused rows in between neither released nor replaced the tap at -3,100, so its release
    // is still due and comes with this pass.
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{"Up -3,100"}));
}

// ---- options ------------------------------------------------------------

TEST_F(InstMgrCommands, OptionRowsRunInTheirOrderWithTheirFurtherEffects)
{
    // Some rows show what a name does beyond its own option. DELTA (17) and BARATRON_ZERO (64)
    // push each other out when added, but deleting DELTA leaves 64 alone. Adding TOVOEM doesn't
    // bring TOVO's 27, though the text begins with TOVO. Deleting needn't undo adding: "7010"
    // can't be deleted, SV510 loses 35 but keeps 33 and 34, and SINGLEOUT goes only by the name
    // SINGLEOUTPUT. A name that isn't known, such as "baroa", changes nothing and is still
    // answered ok.
    ExpectOptionCases({
        {CMD_OPTADD, "BAROA,BAROB", {}, {52, 53}},
        {CMD_OPTADD, "ADTS AVIONIC_UNITS", {}, {62}},
        {CMD_OPTADD, "AVIONIC_UNITS ADTS", {}, {62}},
        {CMD_OPTADD, "PSONLY", {58, 44, 17}, {11, 57}},
        {CMD_OPTADD, "PTQCONLY", {57, 17, 44}, {11, 58, 44}},
        {CMD_OPTADD, "GPIB", {3}, {}},
        {CMD_OPTADD, "GPIB_DISABLE", {}, {3}},
        {CMD_OPTDEL, "GPIB", {3}, {}},
        {CMD_OPTDEL, "GPIB_DISABLE", {3}, {}},
        {CMD_OPTADD, "SCPI_GE", {}, {63}},
        {CMD_OPTADD, "SCPI", {}, {26}},
        {CMD_OPTDEL, "SCPI GE", {26, 63}, {26}},
        {CMD_OPTADD, "TOVOEM", {}, {31, 26, 30}},
        {CMD_OPTADD, "TOVO", {}, {27}},
        {CMD_OPTDEL, "TOVOEM", {31, 26, 30, 27}, {27}},
        {CMD_OPTADD, "5230 BRAYNE REPAIR", {}, {40, 41}},
        {CMD_OPTADD, "SINGLEOUT", {}, {19}},
        {CMD_OPTDEL, "SINGLEOUT", {19}, {19}},
        {CMD_OPTDEL, "SINGLEOUTPUT", {19}, {}},
        {CMD_OPTADD, "7010", {}, {32, 26, 30}},
        {CMD_OPTDEL, "7010", {32, 26, 30}, {32, 26, 30}},
        {CMD_OPTADD, "K+W", {}, {9, 5, 8, 13, 22}},
        {CMD_OPTDEL, "K+W", {9, 5, 8, 13, 22, 1}, {1}},
        {CMD_OPTADD, "LATEST FIRMWARE", {}, {12}},
        {CMD_OPTADD, "DPI510", {}, {14, 30}},
        {CMD_OPTADD, "DELTA", {64}, {17}},
        {CMD_OPTDEL, "DELTA", {17, 64}, {64}},
        {CMD_OPTADD, "BARATRON_ZERO", {17}, {64}},
        {CMD_OPTDEL, "ADTS", {11, 57, 58, 44, 62}, {62}},
        {CMD_OPTADD, "SV510", {}, {35, 33, 34}},
        {CMD_OPTDEL, "SV510", {35, 33, 34}, {33, 34}},
        {CMD_OPTADD, "baroa", {2}, {2}},
        {CMD_OPTADD, "", {2}, {2}},
    });
}

TEST_F(InstMgrCommands, OptionsByNumberActAsTheirNames)
{
    // A number has the further effects of its name: 9 brings 5, 8, 13 and 22 as "K+W" does, and
    // deleting 41 takes 40 with it, while deleting 40 leaves 41. 18 and 30 are accepted without
    // effect. Text that is no number counts as 0 and installs option 0; "65,12" is read up to the
    // comma.
    ExpectOptionCases({
        {CMD_OPTADD_ENUM, "18", {}, {}},
        {CMD_OPTADD_ENUM, "30", {}, {}},
        {CMD_OPTDEL_ENUM, "30", {30}, {30}},
        {CMD_OPTADD_ENUM, "53", {}, {53}},
        {CMD_OPTADD_ENUM, "9", {}, {9, 5, 8, 13, 22}},
        {CMD_OPTDEL_ENUM, "41", {40, 41}, {}},
        {CMD_OPTDEL_ENUM, "40", {40, 41}, {41}},
        {CMD_OPTADD_ENUM, "not a number", {}, {0}},
        {CMD_OPTADD_ENUM, "65,12", {}, {65}},
    });

    // Above 65, negatives too: refused, nothing changed or written.
    Install({4});
    const std::string file = OptionFile();
    for (int id : {CMD_OPTADD_ENUM, CMD_OPTDEL_ENUM}) {
        // 66 is the first number past the last option, 65. 4294967295 is what -1 becomes as a
        // 32-bit unsigned number, so both spellings have to be refused.
        for (const char* param : {"66", "-1", "4294967295"}) {
            StandInJournal::Clear();
            const cResponse reply = Run(id, Message(param));
            EXPECT_FALSE(reply.IsOk()) << param;
            EXPECT_EQ(reply.GetDCode(), 0) << param;
            EXPECT_EQ(Flags(), FlagsOf({4})) << param;
            EXPECT_EQ(OptionFile(), file) << param;
        }
    }
    EXPECT_EQ(cInstMgr::OptionName(41), "5230 BRAYNE REPAIR");
    // An option without a name and a number out of range both give an empty name, so the caller
    // can't tell them apart.
    EXPECT_EQ(cInstMgr::OptionName(18), "");
    EXPECT_EQ(cInstMgr::OptionName(66), "");
}

// A recording sensor side: which channels allow 7 digits, and CMD_RES.
class cResolutionRecorder {
public:
    const cResponse* HighAllowed(cMessage& message)
    {
        m_response.Clear();
        // Channels 1 and 3 may keep seven digits. The expected calls are therefore those of
        // channels 0, 2 and 4.
        m_response.SetText(message.GetChannel() == 1 || message.GetChannel() == 3 ? "YES" : "NO");
        m_response.SetOk(true);
        // The reply is returned by address, so it is a member: a local one would be gone before
        // the caller reads it.
        return &m_response;
    }
    const cResponse* Resolution(cMessage& message)
    {
        // Kept as channel and parameter, so "0 6" means that channel 0 was told to use six digits.
        calls.push_back(std::to_string(message.GetChannel()) + " " + message.GetParam());
        return &RESPONSE_OK;
    }
    tEntries calls;

private:
    cResponse m_response;
};

TEST_F(InstMgrCommands, DeletingHighResolutionSetsSixDigitsWhereSevenAreNotAllowed)
{
    cResolutionRecorder recorder;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        cCommand::Instance()->RegisterCmd(channel, QRY_RES_HIGH_ALLOWED, &recorder, &cResolutionRecorder::HighAllowed);
        cCommand::Instance()->RegisterCmd(channel, CMD_RES, &recorder, &cResolutionRecorder::Resolution);
    }
    // Option 5 is there to show that the deletion takes out 16 alone.
    Install({16, 5});
    EXPECT_TRUE(Run(CMD_OPTDEL, Message("HIGHRES")).IsOk());
    EXPECT_EQ(Flags(), FlagsOf({5}));
    EXPECT_EQ(recorder.calls, (tEntries{"0 6", "2 6", "4 6"}));

    // Neither adding HIGHRES nor deleting another option may touch the resolutions. METRIC is
    // deleted while HIGHRES is installed, so a check made on each deletion would show up here.
    recorder.calls.clear();
    EXPECT_TRUE(Run(CMD_OPTADD, Message("HIGHRES")).IsOk());
    EXPECT_TRUE(Run(CMD_OPTDEL, Message("METRIC")).IsOk());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(InstMgrCommands, OptionListFollowsTheVisitingOrderAndLeavesOutUnlistedOptions)
{
    // The set is sorted by number, but the reply isn't: {1, 14, 31} lists TOVOEM (31) before
    // DPI510 EMUL (14). Options 18, 30 and 47 have no entry in the list; when nothing else is
    // installed the reply is the same as with no options.
    const struct {
        std::set<int> installed;
        const char* reply;
    } cases[] = {
        {{}, " NO OPTIONS\r\n"},
        {{18, 30, 47}, " NO OPTIONS\r\n"},
        {{1, 14, 31}, "BAROMETER,TOVOEM,DPI510 EMUL\r\n"},
        {{12, 13, 14, 31, 32, 33, 18}, "TESTMODE,CFFCALC,TOVOEM,7010 EMUL,DPI510 EMUL,CHANEN\r\n"},
        {{0, 65, 47, 48}, "SECONDARY,3READ,RATE_MIN15S\r\n"},
    };
    for (const auto& c : cases) {
        Install(c.installed);
        const cResponse reply = Run(QRY_OPTION);
        EXPECT_TRUE(reply.IsOk());
        EXPECT_EQ(reply.GetRawText(), c.reply);
    }
}

// An option that cannot be stored is not installed: what is listed is
// what the next start finds, and the error says why.
TEST_F(InstMgrCommands, AnUnwritableOptionFileInstallsNothingAndSaysWhy)
{
    const std::string file = cOption::FilePath();
    ASSERT_EQ(unlink(file.c_str()), 0);
    // With a directory in its place the option file can't be written, even by root. The unlink
    // before it has to succeed, as mkdir fails on a name still in use.
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
    Install({OPTION_METRIC});
    StandInJournal::Clear();
    // Comes after Install, which works on the blocked file as well, so that the one error counted
    // below belongs to the command.
    cError::ClearAll();
    const cResponse reply = Run(CMD_OPTADD, Message("BAROA"));
    EXPECT_FALSE(reply.IsOk());
    EXPECT_TRUE(DisplayCodes().empty());
    EXPECT_FALSE(cOption::GetInstance()->IsSet(OPTION_BAROA));
    // The refusal takes back the new option and leaves those set before in memory.
    EXPECT_TRUE(cOption::GetInstance()->IsSet(OPTION_METRIC));
    const std::vector<sPendingError> pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].message, "SETTING NOT SAVED: SD CARD WRITE FAILED");
}

// ---- data logging -------------------------------------------------------

TEST_F(InstMgrCommands, IntervalTakesWholeMillisecondsUpTo10000)
{
    // A refused row expects the interval of the last accepted one: 10000 up to " 50", then 250.
    // The reader is strict, so a leading space is refused, unlike in CMD_TOUCH.
    const struct {
        const char* param;
        bool ok;
        unsigned interval;  // afterwards
    } cases[] = {
        {"0", true, 0},       {"10000", true, 10000}, {"10001", false, 10000}, {"-5", false, 10000},
        {"12.5", false, 10000}, {"", false, 10000},   {" 50", false, 10000},   {"250", true, 250},
        {"99999999999999999999", false, 250},
    };
    for (const auto& c : cases) {
        StandInJournal::Clear();
        const cResponse reply = Run(CMD_LOG_GRAPH_TIME_INTERVAL, Message(c.param));
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        EXPECT_EQ(DisplayCodes(), c.ok ? tEntries{"24"} : tEntries{}) << c.param;
        EXPECT_EQ(Run(QRY_LOG_GRAPH_TIME_INTERVAL).GetRawText(), std::to_string(c.interval) + "\r\n") << c.param;
        int32_t stored = -1;
        ASSERT_TRUE(cPowerOn::GetInstance()->GetInt(SETTING_LOG_INTERVAL, stored));
        EXPECT_EQ(stored, static_cast<int32_t>(c.interval)) << c.param;
    }
    // A refused interval shows in the reply alone; no error is left pending for QRY_ERROR.
    EXPECT_EQ(cError::Count(), 0u);
}

TEST_F(InstMgrCommands, StartUpTakesTheStoredIntervalUpTo10000)
{
    const struct {
        int32_t stored;
        const char* interval;
    } cases[] = {{500, "500\r\n"}, {10000, "10000\r\n"}, {10001, "100\r\n"}, {20000, "100\r\n"}, {-5, "100\r\n"}};
    for (const auto& c : cases) {
        // Written straight to the store, since the command would refuse 10001 and -5. A value out
        // of range isn't cut to the limit at start-up: 10001 gives the default 100, not 10000.
        ASSERT_TRUE(cPowerOn::GetInstance()->SetInt(SETTING_LOG_INTERVAL, c.stored));
        // The old instrument is taken down before the next is built; the interval in the store is
        // what carries over between them.
        m_instMgr.reset();
        BuildInstrument();
        EXPECT_EQ(Run(QRY_LOG_GRAPH_TIME_INTERVAL).GetRawText(), c.interval) << c.stored;
    }
}

TEST_F(InstMgrCommands, StartsWithoutAStickAnswerOkAndReportTheMissingStick)
{
    const struct {
        int id;
        int source;
        const char* error;
    } cases[] = {
        {CMD_LOG_REMOTE_START, 6, "NO USB DETECTED: UNABLE TO REMOTE LOG"},
        {CMD_LOG_GRAPH_START, 4, "NO USB DETECTED: UNABLE TO LOG DATA"},
        {CMD_LOG_GRAPH_START, SOURCE_LOCAL, "NO USB DETECTED: UNABLE TO LOG DATA"},
    };
    for (const auto& c : cases) {
        cError::ClearAll();
        StandInJournal::Clear();
        const cResponse reply = Run(c.id, Message("", 0, c.source));
        // The reply is ok although no log was started. The pending error is the one sign of the
        // failure, and its type carries the source of the command.
        EXPECT_TRUE(reply.IsOk());
        EXPECT_EQ(reply.GetDCode(), 0);
        // ASSERT, because the checks on the error's fields mean nothing unless there is exactly
        // one to read.
        ASSERT_EQ(cError::Count(), 1u);
        cError reader;
        ASSERT_TRUE(reader.Peek());
        EXPECT_EQ(reader.Current().message, c.error);
        EXPECT_EQ(reader.Current().code, 15);
        EXPECT_EQ(reader.Current().type, c.source);
        EXPECT_TRUE(Calls("cAppLogging::").empty());
    }

    // Stopping a closed log changes nothing.
    cError::ClearAll();
    for (int id : {CMD_LOG_GRAPH_STOP, CMD_LOG_REMOTE_STOP}) {
        StandInJournal::Clear();
        EXPECT_TRUE(Run(id).IsOk());
        EXPECT_TRUE(Calls("cAppLogging::").empty());
    }
    EXPECT_EQ(cError::Count(), 0u);
    EXPECT_EQ(Run(QRY_LOG_GRAPH).GetRawText(), "NO\r\n");
    EXPECT_EQ(Run(QRY_LOG_REMOTE).GetRawText(), "NO\r\n");
}

// The channel words of command texts and the channel labels, under the
// options that change them; the access-code configuration; the hot plug's
// speed cycle; the count of channel managers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "support/board-root.h"
#include "utility/access-codes.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/installer.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

// A board with a card; the options of each case set in memory.
class ChannelNames : public ::testing::Test {
protected:
    // The board's files are laid down before the first cOption::GetInstance(), whose result is
    // dropped: the call is there so that the store exists when a test begins.
    void SetUp() override
    {
        board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
        board.WriteFile(board.Path("/media/sdcard1/ktr4700ii"), "program");
        cOption::GetInstance();
    }
    // Runs before the fixture's members are destroyed, so both singletons go while the board is
    // still there, and no options carry over to the next test.
    void TearDown() override
    {
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
    }
    // Clears the store first, so a case gets exactly the options it lists and an empty list means
    // none at all.
    static void Install(std::initializer_list<int> options)
    {
        cOption* store = cOption::GetInstance();
        store->ClearAll();
        for (int option : options)
            store->Set(option);
    }

    cBoardRoot board;
};

} // namespace

// A place earlier in the text does not decide: "vac" holds an A before its C and still gives 2.
// Text without a match gives 0, the same answer as "A", so 0 alone does not prove that a channel
// was named.
TEST_F(ChannelNames, TheFirstWordFoundNamesTheChannel)
{
    const struct {
        const char* text;
        std::initializer_list<int> options;
        int channel;
    } cases[] = {
        {"ch b", {}, 2},  // the C of CH comes before B
        {"pt", {}, 4},
        {"pt", {OPTION_VIRTUAL_QC}, 1},
        {"Qc", {}, 1},
        {"qc", {OPTION_VIRTUAL_QC}, 4},
        {"baro", {}, 3},
        {"PS", {}, 0},
        {"vac", {}, 2},  // through its C without BARATRON_ZERO
        {"vac", {OPTION_BARATRON_ZERO}, 0},
        {"dut", {}, 4},  // through its D
        {"dut", {OPTION_BARATRON_ZERO}, 2},
        {"A", {}, 0},
        {"", {}, 0},
        {"xyz", {}, 0},
    };
    // The message gives the text but not the options; rows that share a text, such as "pt", are
    // told apart by their expected channel, 4 or 1.
    for (const auto& c : cases) {
        Install(c.options);
        EXPECT_EQ(ChannelFromName(c.text), c.channel) << c.text;
    }
}

// Having a channel number does not make a word a name on offer: without options "pt" maps to
// channel 4 above, yet is refused here until OPTION_ADTS is set, and OPTION_PSONLY takes it away
// again.
TEST_F(ChannelNames, NamesOfferedByTheOptions)
{
    const struct {
        const char* text;
        std::initializer_list<int> options;
        bool name;
    } cases[] = {
        {"dut", {}, true},  // through its D
        {"dut", {OPTION_BARATRON_ZERO}, true},
        {"A", {OPTION_BARATRON_ZERO}, false},
        {"vac", {OPTION_BARATRON_ZERO}, true},
        {"a", {}, true},
        {"baro", {OPTION_BARATRON_ZERO}, true},
        {"ps", {OPTION_ADTS}, true},
        {"ps", {OPTION_ADTS, OPTION_PTQCONLY}, false},
        {"qc", {OPTION_ADTS, OPTION_PSONLY}, true},  // through its C
        {"pt", {OPTION_ADTS, OPTION_PSONLY}, false},
        {"pt", {OPTION_ADTS}, true},
        {"pt", {}, false},
        {"xyz", {}, false},
    };
    for (const auto& c : cases) {
        Install(c.options);
        EXPECT_EQ(IsChannelName(c.text), c.name) << c.text;
    }
}

TEST_F(ChannelNames, LabelsFollowTheChannelAssignment)
{
    const struct {
        std::initializer_list<int> options;
        // OPTION_VIRTUAL_QC swaps 72 and 71 between channels 1 and 4, but only together with
        // OPTION_ADTS; alone it changes nothing. OPTION_BARATRON_ZERO changes channels 0 and 2,
        // though under OPTION_ADTS channel 0 keeps 70.
        int ids[6];  // channels 0 to 4, then 5
    } cases[] = {
        {{}, {53, 54, 55, 65, 63, 1}},
        {{OPTION_ADTS}, {70, 72, 55, 65, 71, 1}},
        {{OPTION_ADTS, OPTION_VIRTUAL_QC}, {70, 71, 55, 65, 72, 1}},
        {{OPTION_BARATRON_ZERO}, {69, 54, 759, 65, 63, 1}},
        {{OPTION_ADTS, OPTION_BARATRON_ZERO}, {70, 72, 759, 65, 71, 1}},
        {{OPTION_VIRTUAL_QC}, {53, 54, 55, 65, 63, 1}},
    };
    for (const auto& c : cases) {
        Install(c.options);
        // Goes one past the last channel to pin the answer for a number out of range, so the bound
        // must match the six entries of ids.
        for (int channel = 0; channel <= 5; ++channel)
            EXPECT_EQ(ChannelNameTextId(channel), c.ids[channel]) << channel;
    }
    // Runs once, under the options the last case left set; -1 and 5 check both sides of the range.
    for (int channel = -1; channel <= 5; ++channel)
        EXPECT_EQ(IsHeadPressureChannel(channel), channel >= 0 && channel <= 2) << channel;
}

TEST(AccessCodes, AConfigurationReplacesOnlyTheCodesItNames)
{
    const sAccessCodes defaults = AccessCodes::Parse("");
    EXPECT_EQ(defaults.masterPassword, "148305");
    EXPECT_EQ(defaults.calibrationPassword, "860417");
    EXPECT_EQ(defaults.servicePassword, "205938");
    EXPECT_EQ(defaults.masterAccess1, "581073");
    EXPECT_EQ(defaults.masterAccess2, "9613");
    EXPECT_EQ(defaults.universalAccess, "148305");
    EXPECT_EQ(defaults.serviceAccess, "9346");
    EXPECT_EQ(defaults.screenshotServiceCode, "9061735");
    EXPECT_EQ(defaults.remoteViewServiceCode, "5190472613");

    // A value runs from the first equals sign to the line end, so "a=b" survives whole and a
    // carriage return is dropped. A line without the sign is skipped, while an empty value does
    // replace the default.
    const sAccessCodes codes = AccessCodes::Parse(
        "service-access=77 12\r\nnonsense\nmaster-password=a=b\nuniversal-access=\nscreenshot-service-code=4455\n");
    EXPECT_EQ(codes.screenshotServiceCode, "4455");
    EXPECT_EQ(codes.remoteViewServiceCode, "5190472613");
    EXPECT_EQ(codes.serviceAccess, "77 12");
    EXPECT_EQ(codes.masterPassword, "a=b");
    EXPECT_EQ(codes.universalAccess, "");
    EXPECT_EQ(codes.masterAccess1, "581073");
}

TEST(AccessCodes, LoadReadsTheSettingsFolder)
{
    cBoardRoot board;
    board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
    // With the folder there but no file in it, Load falls back to the defaults; the second Load
    // below sees the new file, so nothing is kept from this one.
    EXPECT_EQ(AccessCodes::Load().serviceAccess, "9346");
    board.WriteFile(board.Path("/media/sdcard1/nvmem/.accesscodes"), "service-access=4321\n");
    EXPECT_EQ(AccessCodes::FilePath(), board.Path("/media/sdcard1/nvmem/.accesscodes"));
    EXPECT_EQ(AccessCodes::Load().serviceAccess, "4321");
}

TEST(HotPlugSpeeds, TheCycleRuns9600To38400Then115200And57600)
{
    // Port speed index: 0 9600, 1 19200, 2 38400, 3 57600, 4 115200.
    const struct {
        int port;
        // From 0 the steps go 1, 2, 4, 3 and back to 0, so no speed is left out. Indexes outside 0
        // to 4 give 2.
        int next;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {4, 3}, {3, 0}, {5, 2}, {-1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(cInstMgr::NextHotPlugSpeed(c.port, 2), c.next) << c.port;
}

// The five channel managers take channels 0 to 4 in their order; a sixth
// ends the program with status -1 after its error record.
TEST(ChannelManagers, ASixthEndsTheProgram)
{
    cBoardRoot board;
    board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
    board.WriteFile(board.Path("/media/sdcard1/ktr4700ii"), "program");
    std::vector<int> exits;
    // The recorder returns instead of ending the process, so the constructor of the sixth manager
    // finishes and the test can go on.
    SetProgramExit([&exits](int status) { exits.push_back(status); });
    cError::ClearAll();
    // All five must exist before the sixth is built, as the limit is met only then.
    for (int channel = 0; channel < kChannelCount; ++channel)
        EXPECT_EQ(cInstMgr::ChannelMgr(channel)->GetChannel(), channel);
    EXPECT_TRUE(exits.empty());
    {
        cChannelMgr sixth;
        EXPECT_EQ(exits, (std::vector<int>{-1}));
    }
    // The recorder refers to the local exits, so it is taken out before that vector goes.
    SetProgramExit(nullptr);
    ASSERT_EQ(cError::Count(), 1u);
    cError reader;
    ASSERT_TRUE(reader.Peek());
    EXPECT_EQ(reader.Current().message, "Too many channel managers");
    // There is no fixture here to do this, so the singletons are dropped by hand while the board
    // still exists.
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}

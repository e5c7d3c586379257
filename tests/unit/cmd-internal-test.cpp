#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include "command/cmd-internal.h"

namespace {

// The numbers just past each block of the list, and -1: ids without a row.
std::vector<int> NumbersWithoutARow()
{
    const std::set<int> listed = {
#define KTR_CMD(number, name, flag) number,
#include "command/cmd-ids.def"
#undef KTR_CMD
    };
    std::vector<int> numbers = {-1};
    for (int id : listed)
        if (listed.count(id + 1) == 0)
            numbers.push_back(id + 1);
    return numbers;
}

} // namespace

TEST(InternalCommand, NamesByNumber)
{
    cInternalCommand& table = cInternalCommand::GetInstance();
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {0, "CMD_NONE"},           {7, "CMD_DCODE"},
        {29, "CMD_SETUP_APP_CHAN"}, {358, "CMD_APP_TUNNEL_SET_STRING"},
        {1446, "CMD_SAVE_SETTINGS_AND_EXEC_TO_PERMANENT"},
        {1505, "QRY_GUI_AUXILIARY_DISPLAY"},
        {3000, "QRY_START"},       {3008, "QRY_INPUT_LANGUAGE_PG"},
        {3302, "CMD_LOCALE_AREA"}, {3303, "QRY_LANGUAGE"},
        {3989, "QRY_ZERO_LOG"},    {CMD_END, "CMD_END"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.GetName(c.id), c.name) << c.id;
    const std::vector<int> unlisted = NumbersWithoutARow();
    EXPECT_GT(unlisted.size(), 2u);
    for (int id : unlisted)
        EXPECT_EQ(table.GetName(id), "") << id;
    EXPECT_EQ(table.FindId("QRY_PRESSURE"), 3109);
    EXPECT_EQ(table.FindId("CMD_END"), CMD_END);
    EXPECT_EQ(table.FindId("CMD_NOTHING"), -1);
    EXPECT_EQ(table.FindId(""), -1);
}

// The table is the list of command/cmd-ids.def, no id more, each with its
// name and flag, and a rebuild gives it again.
TEST(InternalCommand, TheTableIsTheListAndARebuildKeepsIt)
{
    struct sListed {
        int id;
        const char* name;
        bool flagged;
    };
    const sListed listed[] = {
#define KTR_CMD(number, name, flag) {number, #name, (flag) != 0},
#include "command/cmd-ids.def"
#undef KTR_CMD
    };
    cInternalCommand& table = cInternalCommand::GetInstance();
    for (const char* when : {"built", "rebuilt"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(table.Size(), std::size(listed));
        size_t named = 0;
        for (int id = -10; id <= 5000; ++id)
            named += table.GetName(id).empty() ? 0 : 1;
        EXPECT_EQ(named, std::size(listed));
        for (const sListed& row : listed) {
            EXPECT_EQ(table.GetName(row.id), row.name);
            EXPECT_EQ(table.IsUnitsConversion(row.id), row.flagged) << row.name;
        }
        table.BuildTable();
    }
    EXPECT_EQ(table.GetName(3008), "QRY_INPUT_LANGUAGE_PG");
}

TEST(InternalCommand, UnitConversionFlags)
{
    cInternalCommand& table = cInternalCommand::GetInstance();
    table.BuildTable();  // as the program's start built it: no unmapped lookup yet
    // Flagged: the ends of each listed range; unflagged: their neighbours.
    for (int id : {290, 604, 611, 1012, 1109, 1112, 1153, 1162, 3013, 3039, 3103, 3109, 3114, 3119, 3506, 3510,
                   3801, 3806, 3810, 3923, 3953, 3970, 3977, 3983})
        EXPECT_TRUE(table.IsUnitsConversion(id)) << id;
    // The module's span (3901) is a factor, no pressure.
    for (int id : {0, 7, 289, 1113, 1163, 3000, 3012, 3100, 3102, 3115, 3507, 3800, 3901, 3984, int{CMD_END}})
        EXPECT_FALSE(table.IsUnitsConversion(id)) << id;
    EXPECT_EQ(table.GetError().GetCode(), 0);

    // An id without an entry: unflagged, reported on the table's error object
    // without reaching the pending list.
    EXPECT_FALSE(table.IsUnitsConversion(NumbersWithoutARow().back()));
    EXPECT_EQ(table.GetError().GetCode(), 6);
    EXPECT_EQ(table.GetError().Current().message, "Unmapped internal command units conversion");
    EXPECT_EQ(table.GetError().Current().source, "cmd-internal");
    EXPECT_FALSE(cError::HasErrors());
}

TEST(InternalCommand, PasswordBearingIds)
{
    for (int id : {12, 13, 14, 26, 3213, 3214, 3215, 257, 258, 259})
        EXPECT_TRUE(cInternalCommand::IsPasswordBearing(id)) << id;
    for (int id : {0, 11, 15, 25, 27, 3210, 3212, 3216, 254, 256})
        EXPECT_FALSE(cInternalCommand::IsPasswordBearing(id)) << id;
}

// The sensor manager's command table: five managers register every id of
// the table on their own channels, and each id runs there without harm.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "command/command.h"
#include "managers/senmgr.h"
#include "support/board-root.h"
#include "utility/channels.h"
#include "utility/clock.h"

namespace {

const std::vector<int>& TableIds()
{
    static const std::vector<int> ids = {
#define KTR_SENMGR_CMD(id, handler) id,
#include "managers/senmgr-commands.def"
#undef KTR_SENMGR_CMD
    };
    return ids;
}

} // namespace

TEST(SensorMgrTable, HoldsEachOf322IdsOnce)
{
    const std::set<int> distinct(TableIds().begin(), TableIds().end());
    EXPECT_EQ(TableIds().size(), 322u);
    EXPECT_EQ(distinct.size(), TableIds().size());
}

TEST(SensorMgrTable, EveryIdRunsOnEveryChannel)
{
    // An instrument without modules: the managers initialised in their
    // order on ports that never open. The handlers that wait for a module's
    // answer sit out their time-outs on a clock that moves as it is read.
    cBoardRoot root;
    cManualClock clock;
    clock.SetAutoStep(1000);
    cSensorMgr managers[kChannelCount];
    for (int channel : {kChannelA, kChannelB, kChannelC, kChannelComputed, kChannelBarometric})
        managers[channel].Init(0);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        EXPECT_EQ(managers[channel].GetChannel(), channel);
        for (int id : TableIds()) {
            ASSERT_TRUE(cCommand::IsRegistered(channel, id)) << channel << " " << cCommand::GetName(id);
            cMessage message;
            message.SetChannel(channel);
            message.SetParam("1");
            EXPECT_NE(cCommand::Instance()->Execute(id, message), nullptr);
        }
    }
    cCommand::DeleteInstance();
}

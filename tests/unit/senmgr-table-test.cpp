// The sensor manager's command table: five managers register every id of
// the table on their own channels, each id runs there without harm, and a
// channel's ids reach that channel's manager only.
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

TEST(SensorMgrTable, HoldsEachIdOnce)
{
    const std::set<int> distinct(TableIds().begin(), TableIds().end());
    EXPECT_FALSE(TableIds().empty());
    EXPECT_EQ(distinct.size(), TableIds().size());
}

TEST(SensorMgrTable, EachChannelsIdsRunOnItsOwnManagerOnly)
{
    // An instrument without modules: the managers initialised in their
    // order on ports that never open. Every id runs on every channel
    // (the sanitizers watch it). The handlers that wait for a module's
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
            cMessage message;
            message.SetChannel(channel);
            message.SetParam("1");
            cCommand::Instance()->Execute(id, message);
        }
    }
    // Each slot of a channel is bound to that channel's manager: once it is
    // forgotten, its channel has none of the ids and every later channel
    // still has them all.
    for (int forgotten = 0; forgotten < kChannelCount; ++forgotten) {
        cCommand::Forget(&managers[forgotten]);
        for (int channel = 0; channel < kChannelCount; ++channel)
            for (int id : TableIds())
                ASSERT_EQ(cCommand::IsRegistered(channel, id), channel > forgotten)
                    << "forgot " << forgotten << ", channel " << channel << " " << cCommand::GetName(id);
    }
    cCommand::DeleteInstance();
}

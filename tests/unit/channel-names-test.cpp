// Channel labels: the text id of each channel's label under the options
// that rename the channels.
#include <gtest/gtest.h>

#include <vector>

#include "support/board-root.h"
#include "utility/channel-names.h"
#include "utility/option.h"
#include "utility/poweron.h"

TEST(ChannelNames, LabelTextIdsFollowTheOptions)
{
    cBoardRoot board;
    board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
    const struct {
        std::vector<int> options;
        std::vector<int> ids;  // channels 0 to 5
    } cases[] = {
        {{}, {53, 54, 55, 65, 63, 1}},
        {{OPTION_ADTS}, {70, 72, 55, 65, 71, 1}},
        {{OPTION_ADTS, OPTION_VIRTUAL_QC}, {70, 71, 55, 65, 72, 1}},
        {{OPTION_BARATRON_ZERO}, {69, 54, 759, 65, 63, 1}},
        {{OPTION_ADTS, OPTION_BARATRON_ZERO}, {70, 72, 759, 65, 71, 1}},
        {{OPTION_VIRTUAL_QC}, {53, 54, 55, 65, 63, 1}},
    };
    for (const auto& c : cases) {
        cOption::GetInstance()->ClearAll();
        for (int option : c.options)
            cOption::GetInstance()->Set(option);
        std::vector<int> ids;
        for (int channel = 0; channel <= 5; ++channel)
            ids.push_back(ChannelNameTextId(channel));
        EXPECT_EQ(ids, c.ids) << c.options.size();
    }
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}

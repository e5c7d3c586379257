// The service screen drawn in the test's process: the password row as the
// locked screen shows it.
#include <gtest/gtest.h>

#include "screens/app/app-service.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"

namespace {

using AppService = cScreenBench;

} // namespace

TEST_F(AppService, GoldenPasswordRow)
{
    cAppService screen(StyleAppArea());
    screen.Activate();
    screen.Draw(false);
    EXPECT_TRUE(MatchesGolden("service-password-row", {0, 256}, {540, 52}));
}

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

// The program binary is built beside the tests.
TEST(Program, BinaryExists)
{
    EXPECT_EQ(access(KTR_BINARY_DIR "/ktr4700ii", X_OK), 0);
}

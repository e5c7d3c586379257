// The toolkit's fatal paths: the statement run in a child process (a death
// test) with its standard output on the standard error the test reads; the
// child must end with status -1 (255) after the message.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#define EXPECT_ENDS_PROGRAM(statement, message)                                                                     \
    EXPECT_EXIT(                                                                                                    \
        {                                                                                                           \
            dup2(STDERR_FILENO, STDOUT_FILENO);                                                                     \
            statement;                                                                                              \
        },                                                                                                          \
        ::testing::ExitedWithCode(255), message)

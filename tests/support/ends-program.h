// The toolkit's fatal paths: the statement run in a child process (a death
// test) with its standard output on the standard error the test reads; the
// child must end with status -1 (255) after the message.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

// In a death test's child, before its statement: the child's exit ends it
// with its status once its streams are flushed, without the exit handlers
// of the test process it was forked from. Those are the leak check of the
// sanitizer, a scan of the whole test process's heap (the test process's
// own end checks that heap once), and the destructors of its statics. It
// was most of a death test's processor time.
inline void EndChildAtItsExit()
{
    on_exit(
        [](int status, void*) {
            fflush(nullptr);
            _exit(status);
        },
        nullptr);
}

#define EXPECT_ENDS_PROGRAM(statement, message)                                                                     \
    EXPECT_EXIT(                                                                                                    \
        {                                                                                                           \
            EndChildAtItsExit();                                                                                    \
            dup2(STDERR_FILENO, STDOUT_FILENO);                                                                     \
            statement;                                                                                              \
        },                                                                                                          \
        ::testing::ExitedWithCode(255), message)

// The main of every test program: GoogleTest's, with the process put back
// after each test (support/process-reset.h).
#include <gtest/gtest.h>

#include "support/process-reset.h"

namespace {

class cProcessReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { PutProcessBack(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    NoteProcessStart();
    ::testing::UnitTest::GetInstance()->listeners().Append(new cProcessReset);
    return RUN_ALL_TESTS();
}

// The sequence record: 1-based positions over 100 slots, a count kept by
// the operations, steps stored as copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/sequence.h"

namespace {

cMessage Step(int id, const std::string& param = "")
{
    cMessage step;
    step.SetCommand(id);
    step.SetParam(param);
    return step;
}

// The commands of the slots from position 1 on, up to the first empty one.
std::vector<int> Commands(cSequence& record)
{
    std::vector<int> ids;
    for (int n = 1; n <= cSequence::kSlots && record.StepAt(n)->GetCommand() != 0; ++n)
        ids.push_back(record.StepAt(n)->GetCommand());
    return ids;
}

// Positions 1..100 all holding a step: 1000 + the position.
void Fill(cSequence& record)
{
    for (int n = 1; n < cSequence::kSlots; ++n)
        ASSERT_TRUE(record.ReplaceAt(n, Step(n < 99 ? 1000 + n : 1100)));
    ASSERT_TRUE(record.InsertAt(99, Step(1099)));  // 1100 moves on to 100
}

} // namespace

TEST(Sequence, AddStepFills98SlotsAndStops)
{
    cSequence record;
    for (int n = 0; n < 98; ++n)
        ASSERT_TRUE(record.AddStep(Step(CMD_RES, std::to_string(n)))) << n;
    EXPECT_FALSE(record.AddStep(Step(CMD_RES)));
    EXPECT_EQ(record.GetCount(), 98);
    EXPECT_EQ(record.GetPosition(), 99);
    EXPECT_EQ(record.StepAt(99)->GetCommand(), 0);
    EXPECT_EQ(record.StepAt(100)->GetCommand(), 0);

    // After Clear it fails at the 99th again.
    record.Clear();
    int added = 0;
    while (record.AddStep(Step(CMD_RES)))
        ++added;
    EXPECT_EQ(added, 98);

    // AddStep after SetPosition overwrites that slot; the count still grows.
    record.Clear();
    for (int id : {1, 2, 3, 4, 5, 6})
        record.AddStep(Step(id));
    ASSERT_TRUE(record.SetPosition(5));
    ASSERT_TRUE(record.AddStep(Step(50)));
    EXPECT_EQ(Commands(record), (std::vector<int>{1, 2, 3, 4, 50, 6}));
    EXPECT_EQ(record.GetPosition(), 6);
    EXPECT_EQ(record.GetCount(), 7);
}

TEST(Sequence, InsertAndDeleteShiftTheSlotsAndKeepACount)
{
    cSequence record;
    Fill(record);
    ASSERT_EQ(record.StepAt(100)->GetCommand(), 1100);

    // Inserting first on a full record drops the step at 100.
    ASSERT_TRUE(record.InsertAt(1, Step(7)));
    EXPECT_EQ(record.StepAt(1)->GetCommand(), 7);
    EXPECT_EQ(record.StepAt(2)->GetCommand(), 1001);
    EXPECT_EQ(record.StepAt(100)->GetCommand(), 1099);
    EXPECT_EQ(record.GetPosition(), 1);
    for (int bad : {0, 100, -1})
        EXPECT_FALSE(record.InsertAt(bad, Step(8))) << bad;

    // Deleting moves the rest down; the last slot keeps its step.
    ASSERT_TRUE(record.DeleteAt(1));
    EXPECT_EQ(record.StepAt(1)->GetCommand(), 1001);
    EXPECT_EQ(record.StepAt(99)->GetCommand(), 1099);
    EXPECT_EQ(record.StepAt(100)->GetCommand(), 1099);
    for (int bad : {0, 100})
        EXPECT_FALSE(record.DeleteAt(bad)) << bad;

    // The count is never recounted: it goes below 0 on an empty record.
    cSequence empty;
    EXPECT_TRUE(empty.DeleteAt(1));
    EXPECT_EQ(empty.GetCount(), -1);

    // A blank step goes in at the position; Delete takes it out again.
    cSequence edited;
    for (int id : {1, 2, 3})
        edited.AddStep(Step(id));
    ASSERT_TRUE(edited.SetPosition(2));
    ASSERT_TRUE(edited.InsertBlank());
    EXPECT_EQ(Commands(edited), (std::vector<int>{1}));
    EXPECT_EQ(edited.StepAt(3)->GetCommand(), 2);
    EXPECT_EQ(edited.GetCount(), 4);
    ASSERT_TRUE(edited.Delete());
    EXPECT_EQ(Commands(edited), (std::vector<int>{1, 2, 3}));
}

TEST(Sequence, StepsAreCopiesAndTheBlankStepStaysEmpty)
{
    cSequence record;
    cMessage step = Step(CMD_RES, "4");
    record.AddStep(step);
    step.SetParam("6");
    EXPECT_EQ(record.StepAt(1)->GetParam(), "4");

    // Inserting a step of the record itself keeps what it was.
    record.AddStep(Step(CMD_UNITS, "PSI"));
    ASSERT_TRUE(record.InsertAt(1, *record.StepAt(2)));
    EXPECT_EQ(record.StepAt(1)->GetParam(), "PSI");
    EXPECT_EQ(record.StepAt(2)->GetParam(), "4");

    ASSERT_TRUE(record.ReplaceAt(3, Step(CMD_KLOCK, "ON")));
    EXPECT_EQ(record.CurrentStep()->GetCommand(), CMD_KLOCK);
    ASSERT_TRUE(record.SetPosition(1));
    ASSERT_TRUE(record.Replace(Step(CMD_TARE)));
    EXPECT_EQ(record.StepAt(1)->GetCommand(), CMD_TARE);
    EXPECT_FALSE(record.ReplaceAt(100, Step(CMD_TARE)));

    for (int outside : {0, 101, -5})
        EXPECT_EQ(record.StepAt(outside)->GetCommand(), 0) << outside;
    EXPECT_NE(record.StepAt(100), record.StepAt(101));
}

TEST(Sequence, MovingStopsAtTheEndsAndTheFirstEmptySlot)
{
    cSequence record;
    for (int id : {1, 2})
        record.AddStep(Step(id));
    ASSERT_TRUE(record.Rewind());
    EXPECT_FALSE(record.Previous());
    EXPECT_TRUE(record.Next());
    EXPECT_FALSE(record.Next());
    EXPECT_EQ(record.GetPosition(), 2);
    EXPECT_TRUE(record.Previous());
    EXPECT_EQ(record.GetPosition(), 1);

    Fill(record);
    ASSERT_TRUE(record.SetPosition(99));
    EXPECT_TRUE(record.Next());
    EXPECT_EQ(record.GetPosition(), 100);
    EXPECT_FALSE(record.Next());
    EXPECT_EQ(record.GetPosition(), 100);
    // At 100 there is no place to insert or delete.
    EXPECT_FALSE(record.InsertBlank());
    EXPECT_FALSE(record.Delete());
    for (int bad : {0, 100})
        EXPECT_FALSE(record.SetPosition(bad)) << bad;

    ASSERT_TRUE(record.SetLabel("Leak A \xC3\xA9"));
    EXPECT_EQ(record.GetLabelText(), "Leak A \xE9");
    record.Clear();
    EXPECT_EQ(record.GetLabelText(), "");
    EXPECT_EQ(record.GetPosition(), 1);
    EXPECT_EQ(record.GetCount(), 0);
    EXPECT_EQ(record.StepAt(100)->GetCommand(), 0);
}

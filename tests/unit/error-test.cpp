/*
 * Checks the error record and the two program-wide lists behind it, the pending errors and the
 * history. A record holds a current and a history half; the setters fill both, and a push adds an
 * entry to both lists. Popping takes the oldest entry of one list into the matching half, while
 * the static calls read the lists without any record. Because the lists outlive every record, the
 * fixture empties them before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "utility/error.h"

namespace {

// The record dies on return but its entries stay in the lists, so tests can push without keeping a
// reporter.
void PushError(int code, const std::string& message)
{
    cError error;
    error.SetSource("test");
    error.SetType(1);
    error.SetCode(code);
    error.SetMessage(message);
    error.Push();
}

// Both lists are program-wide: each test starts with them empty.
class Error : public ::testing::Test {
protected:
    void SetUp() override { cError::ClearAll(); }
    void TearDown() override { cError::ClearAll(); }
};

} // namespace

// One record serves all rows, so the empty text at the end also shows that a message replaces the
// one before it.
TEST_F(Error, MessagesAreCutAt70AndAtTheFirstLineEnd)
{
    const struct {
        std::string text;
        std::string stored;
    } cases[] = {
        {std::string(100, 'x'), std::string(70, 'x')},
        // CR at 10, LF at 5: the first 5 characters.
        {"01234\n6789\rabc", "01234"},
        {"0123456789\rabc\n", "0123456789"},
        // The cut to 70 comes first: a line end beyond it does not count.
        {std::string(75, 'y') + "\n", std::string(70, 'y')},
        {"", ""},
    };
    cError error;
    for (const auto& c : cases) {
        error.SetMessage(c.text);
        EXPECT_EQ(error.Current().message, c.stored);
        EXPECT_EQ(error.History().message, c.stored);
    }
}

// Codes 0 to 249 are pushed and the first 50 fall out, which leaves 50 as the oldest and 249 as
// the newest.
TEST_F(Error, BothListsKeepTheNewest200)
{
    for (int i = 0; i < 250; ++i)
        PushError(i, "error " + std::to_string(i));
    EXPECT_EQ(cError::Count(), 200u);
    EXPECT_EQ(cError::PeekMessage(), "error 50");
    EXPECT_EQ(cError::PeekHistoryLine(), "error 50");
    EXPECT_EQ(cError::PeekCode(), 249);

    // With a full list, SetMessage alone drops the oldest entry of each.
    cError error;
    // Room is made as soon as the message is set, so a record that is never pushed still costs an
    // entry: "error 50" goes and 200 become 199.
    error.SetMessage("not pushed");
    EXPECT_EQ(cError::Count(), 199u);
    EXPECT_EQ(cError::PeekMessage(), "error 51");
    EXPECT_EQ(cError::PeekHistoryLine(), "error 51");
}

TEST_F(Error, PeekCodeIsTheNewestAndPeekMessageTheOldest)
{
    EXPECT_EQ(cError::PeekCode(), 0);
    EXPECT_EQ(cError::PeekMessage(), "No error");
    PushError(7, "syntax");
    PushError(8, "parameter");
    EXPECT_EQ(cError::PeekCode(), 8);
    EXPECT_EQ(cError::PeekMessage(), "syntax");

    cError reader;
    // Peek copies the oldest entry and leaves it in the list, so the count stays 2 and the Pop
    // that follows delivers code 7 once more before removing it.
    EXPECT_TRUE(reader.Peek());
    EXPECT_EQ(reader.GetCode(), 7);
    EXPECT_EQ(cError::Count(), 2u);
    reader.Pop();
    EXPECT_EQ(reader.GetCode(), 7);
    EXPECT_EQ(cError::PeekMessage(), "parameter");
    reader.Pop();
    EXPECT_EQ(cError::PeekMessage(), "No error");
    EXPECT_FALSE(reader.Peek());

    // Popping the pending list leaves the history alone.
    EXPECT_TRUE(cError::HasHistory());
    EXPECT_TRUE(reader.PeekHistory());
    EXPECT_EQ(reader.GetHistoryCode(), 7);
    reader.PopHistory();
    reader.PopHistory();
    EXPECT_FALSE(cError::HasHistory());
    EXPECT_EQ(cError::PeekHistoryLine(), "");
}

TEST_F(Error, PopOnAnEmptyListKeepsTheChannel)
{
    cError error;
    EXPECT_FALSE(error.Current().channelValid);
    error.SetSource("instmgr");
    error.SetType(1);
    error.SetCode(15);
    // Channel 0 is a real channel, which is why a separate flag tells whether one was set. Popping
    // an empty list resets source, type, code and message but leaves channel and flag alone.
    error.SetChannel(0);
    EXPECT_TRUE(error.Current().channelValid);
    error.Pop();
    EXPECT_EQ(error.Current().source, "unknown");
    EXPECT_EQ(error.Current().type, 9);
    EXPECT_EQ(error.Current().code, 0);
    EXPECT_EQ(error.Current().message, "?");
    EXPECT_EQ(error.Current().channel, 0);
    EXPECT_TRUE(error.Current().channelValid);

    error.SetChannel(3);
    error.PopHistory();
    EXPECT_EQ(error.GetHistoryChannel(), 3);
    EXPECT_TRUE(error.HasHistoryChannel());
    EXPECT_EQ(error.History().message, "?");
}

TEST_F(Error, PeekMessageReadsTheListNotTheRecord)
{
    PushError(4, "first");
    cError error;
    error.SetMessage("just set");
    EXPECT_EQ(cError::PeekMessage(), "first");
    cError::ClearAll();
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_FALSE(cError::HasHistory());
}

// The third refusal still has code 8 from the second, yet it is marked as the lock's. The mark
// thus follows the kind of push, not the code, and a plain Push in between doesn't inherit it.
TEST_F(Error, ARefusalOfTheCalibrationLockIsToldByItsRecordAlone)
{
    // One reporter: the lock's refusal, a refusal of another cause, the
    // lock's again.
    cError reporter;
    reporter.SetCode(15);
    reporter.SetMessage("locked");
    reporter.PushCalibrationLocked();
    reporter.SetCode(8);
    reporter.SetMessage("out of range");
    reporter.Push();
    reporter.SetMessage("locked again");
    reporter.PushCalibrationLocked();

    cError reader;
    for (const bool locked : {true, false, true}) {
        reader.Pop();
        EXPECT_EQ(reader.Current().calibrationLocked, locked) << reader.Current().message;
        reader.PopHistory();
        EXPECT_EQ(reader.History().calibrationLocked, locked) << reader.History().message;
    }
    // Nothing pending: no refusal of the lock.
    reader.Pop();
    // The reader last held a marked entry, so this shows that popping an empty list clears the
    // mark.
    EXPECT_FALSE(reader.Current().calibrationLocked);
}

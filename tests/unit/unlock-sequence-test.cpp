// The module unlock sequence: one configuration value, never shown in logs.
#include <gtest/gtest.h>

#include "communications/unlock-sequence.h"

namespace {

// The values are program-wide: each test starts with the defaults (the
// fixture's name hides the function's, which the tests call as ::UnlockSequence).
class UnlockSequence : public ::testing::Test {
protected:
    void SetUp() override { PutBackDefaults(); }
    void TearDown() override { PutBackDefaults(); }
    static void PutBackDefaults()
    {
        ASSERT_TRUE(SetUnlockSequence(kDefaultUnlockSequence));
        ASSERT_TRUE(SetBootloaderEntry(kDefaultBootloaderEntry));
    }
};

} // namespace

TEST_F(UnlockSequence, DefaultsToCaretBarAndIsMaskedWherever)
{
    EXPECT_EQ(::UnlockSequence(), "^|");
    struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"^|", "<unlock>"},
        {"#1^|\r", "#1<unlock>\r"},
        {"^|^|SAVE ^|", "<unlock><unlock>SAVE <unlock>"},
        {"^ | |^", "^ | |^"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskUnlockSequence(c.text), c.shown) << c.text;
}

TEST_F(UnlockSequence, SettingReplacesItAndRefusesEmptyOrControlText)
{
    EXPECT_FALSE(SetUnlockSequence(""));
    EXPECT_FALSE(SetUnlockSequence("^\r"));
    EXPECT_FALSE(SetUnlockSequence(std::string("^\0", 2)));
    EXPECT_FALSE(SetUnlockSequence("^\x7f"));
    EXPECT_EQ(::UnlockSequence(), "^|");
    ASSERT_TRUE(SetUnlockSequence("#!"));
    EXPECT_EQ(::UnlockSequence(), "#!");
    EXPECT_EQ(MaskUnlockSequence("#1#!\r ^|"), "#1<unlock>\r ^|");
}

// The language-table checker itself: a small made-up table passes, and each
// kind of fault in it is caught.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "support/language-check.h"
#include "support/language-hook.h"

namespace {

constexpr int kLanguage = 16;  // its fallback is English

// The ids stand in English's order, and each row serves a part of the baseline: 18 brings the
// allowed letter U+00EB, 22 repeats the English text and 830 carries the line feed.
const sTextEntry kRows[] = {
    {18, "T\u00EBst"},
    {22, "English (GB)"},
    {830, "two\nlines"},
};
const sTextBlock kBlock{kRows, std::size(kRows)};

// Builds a descriptor that agrees with kRows. Each fault case starts from a fresh copy, so a row
// changed above must be changed here too, or MadeUpTablePasses fails.
sLanguageSpec Spec()
{
    sLanguageSpec spec;
    spec.name = "made-up";
    spec.language = kLanguage;
    spec.block = &kBlock;
    spec.entries = 3;
    spec.distinct = 3;
    spec.listedInFull = true;
    spec.quoted = {{18, "T\u00EBst"}, {22, "English (GB)"}, {830, "two\nlines"}};
    // Id 13 is not among the rows, so this lookup gets its answer from the English fallback.
    spec.reads = {{13, "Channels"}};
    spec.sameAsParent = {{22}};
    spec.sameCount = 1;
    spec.allowed = {{u'\u00EB'}};
    spec.lineBreaks = {{830}};
    spec.forbidden = {"..."};
    return spec;
}

// The failure messages of one run of the checker.
std::string Failures(const sLanguageSpec& spec)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The fake reporter lives for this block alone. While it does, failed checks land in
        // results instead of failing the running test; its destructor puts the former reporter
        // back before the messages are read.
        CheckLanguageTable(spec);
    }
    std::string all;
    for (int i = 0; i < results.size(); ++i)
        all += std::string(results.GetTestPartResult(i).message()) + "\n";
    return all;
}

// Replaces the texts of language 16 with the three rows before each test, so that HeldIds returns
// 18, 22 and 830 and nothing left over is reported as an id too many.
class LanguageCheck : public LanguageTables {
protected:
    void SetUp() override
    {
        LanguageTables::SetUp();
        for (TextId id : HeldIds(kLanguage))
            cLanguageTestHook::EraseText(kLanguage, id);
        for (const sTextEntry& row : kRows)
            cLanguageTestHook::PutText(kLanguage, row.id, row.text);
    }
};

} // namespace

TEST_F(LanguageCheck, MadeUpTablePasses) { EXPECT_EQ(Failures(Spec()), ""); }

TEST_F(LanguageCheck, EachFaultIsCaught)
{
    // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it. The fault sits in the block
    // alone; the stored text of id 18 stays whole.
    const sTextEntry badBytes[] = {{18, "T\xC3"}, {22, "English (GB)"}, {830, "two\nlines"}};
    const sTextBlock badBlock{badBytes, std::size(badBytes)};
    const sTextEntry reordered[] = {{22, "English (GB)"}, {18, "T\u00EBst"}, {830, "two\nlines"}};
    const sTextBlock reorderedBlock{reordered, std::size(reordered)};

    const struct {
        const char* what;
        sTextEntry put;  // a map entry changed first (id -1: none)
        std::function<void(sLanguageSpec&)> change;
        const char* message;
    } cases[] = {
        {"an id too many", {13, "x"}, nullptr, "ids held"},
        {"an id missing", {-1, ""}, [](sLanguageSpec& s) { s.quoted.push_back({14, "y"}); }, "ids held"},
        {"a quoted text", {18, "T\u00EBsd"}, nullptr, "quoted id 18"},
        {"a lookup", {-1, ""}, [](sLanguageSpec& s) { s.reads = {{13, "Kan\u00E4le"}}; }, "lookup of id 13"},
        {"a text equal to the parent's", {18, "English (U.S.A.)"}, nullptr, "must differ"},
        {"a repeat that differs", {22, "English (UK)"}, nullptr, "must equal the parent"},
        {"an empty text", {18, ""}, nullptr, "id 18 empty"},
        {"a character not allowed", {18, "T\u00E9st"}, nullptr, "U+00E9 in id 18"},
        {"an allowed character unused", {18, "Test"}, nullptr, "U+00EB listed but never used"},
        {"a character out of place", {-1, ""},
         [](sLanguageSpec& s) { s.confined = {{u'\u00EB', {{22}}}}; }, "U+00EB in id 18"},
        {"a tab", {18, "T\u00EBst\t"}, nullptr, "control character U+0009"},
        {"a line feed out of place", {18, "T\u00EB\nst"}, nullptr, "holding a line feed"},
        {"a carriage return", {18, "T\u00EBst\r"}, nullptr, "holding a carriage return"},
        {"three full stops", {18, "T\u00EBst..."}, nullptr, "\"...\" in id 18"},
        {"the entry count", {-1, ""}, [](sLanguageSpec& s) { s.entries = 4; }, "entries of the block"},
        {"the order of entry", {-1, ""},
         [&reorderedBlock](sLanguageSpec& s) { s.block = &reorderedBlock; }, "order of entry"},
        {"malformed bytes", {-1, ""}, [&badBlock](sLanguageSpec& s) { s.block = &badBlock; },
         "cut short"},
        {"a miscounted list", {-1, ""}, [](sLanguageSpec& s) { s.sameCount = 2; }, "descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sLanguageSpec spec = Spec();
        // A nullptr in the table becomes an empty std::function, which tests false; calling it
        // would throw.
        if (c.change)
            c.change(spec);
        if (c.put.id >= 0)
            cLanguageTestHook::PutText(kLanguage, c.put.id, c.put.text);
        // One fault may set off several messages, so the expected words are searched for among
        // them. The second run of the checker happens just when the search fails, and it still
        // sees the faulty text because the repair comes after it.
        EXPECT_NE(Failures(spec).find(c.message), std::string::npos) << Failures(spec);
        // Erasing removes an id the rows do not have, such as 13; ids 18 and 22 are erased as well
        // and come back in the loop that follows. Without this the next case would start with the
        // last one's fault.
        if (c.put.id >= 0)
            cLanguageTestHook::EraseText(kLanguage, c.put.id);
        for (const sTextEntry& row : kRows)
            cLanguageTestHook::PutText(kLanguage, row.id, row.text);
    }
}

// A full table is checked against English's ids and order; the fallback
// must give the very English string.
TEST_F(LanguageCheck, FullTableAgainstEnglish)
{
    const sTextEntry rows[] = {{9, "Men\u00FC"}, {63, "Delta"}, {64, "Verh\u00E4ltnis"}, {461, "Sek"}};
    const sTextBlock block{rows, std::size(rows)};
    for (TextId id : HeldIds(kLanguage))
        cLanguageTestHook::EraseText(kLanguage, id);
    for (const sTextEntry& row : rows)
        cLanguageTestHook::PutText(kLanguage, row.id, row.text);

    sLanguageSpec spec;
    spec.name = "full";
    spec.language = kLanguage;
    spec.block = &block;
    spec.entries = 4;
    spec.distinct = 4;
    // Every English id but 9, 63 and 461 is lacking.
    for (TextId id : HeldIds(0))
        if (id != 9 && id != 63 && id != 461)
            spec.lacking.push_back({id});
    // The third value names the id that the extra entry must directly follow: here 64 stands
    // behind 63.
    spec.extra = {{64, "Verh\u00E4ltnis", 63}};
    spec.sameAsParent = {{63}};
    spec.allowed = {{u'\u00E4'}, {u'\u00FC'}};
    spec.carriageReturns = {};
    EXPECT_EQ(Failures(spec), "");

    spec.extra = {{64, "Verh\u00E4ltnis", 9}};
    EXPECT_NE(Failures(spec).find("not entered after 9"), std::string::npos);
    // Put right again, so that the next failure comes from the order of the block alone.
    spec.extra = {{64, "Verh\u00E4ltnis", 63}};

    const sTextEntry outOfOrder[] = {{63, "Delta"}, {64, "Verh\u00E4ltnis"}, {9, "Men\u00FC"}, {461, "Sek"}};
    const sTextBlock outOfOrderBlock{outOfOrder, std::size(outOfOrder)};
    spec.block = &outOfOrderBlock;
    EXPECT_NE(Failures(spec).find("out of English's order"), std::string::npos);

    // The same order with 9 named as moved behind 64.
    spec.moved = {{9, 64}};
    EXPECT_EQ(Failures(spec), "");
    // The block runs 63, 64, 9, 461, so the entry right before 9 is 64 and naming 63 is refused.
    spec.moved = {{9, 63}};
    EXPECT_NE(Failures(spec).find("id 9 not entered after 63"), std::string::npos);
}

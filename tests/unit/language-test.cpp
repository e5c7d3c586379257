/*
 * Tests the language catalogue: selecting a language, looking texts up with fallback, names,
 * locale conventions, number format, and the settings image behind them. Each test prepares a
 * board whose card holds that image, then constructs a cLanguage, which fills the text maps if
 * they are not built yet and applies the stored language and number format. From then on the tests
 * work through static functions, and through a hook that looks into the maps or plants texts in
 * them. This state outlives the object and the test, so TearDown has to clear it. Start-up tests
 * use a derived fixture that leaves construction to the test, because the image must be written
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "language/language.h"
#include "support/board-root.h"
#include "support/language-check.h"
#include "support/language-hook.h"
#include "utility/poweron.h"

namespace {

// Byte offsets of settings 3 (language) and 59 (number format) in the image.
constexpr size_t kLanguageByte = 16;
constexpr size_t kFormatByte = 174;

// A board whose card holds a settings image (so the store's card check does
// nothing); the catalogue reads its language and number format from there.
class Language : public ::testing::Test {
protected:
    // The order matters: construction reads the language and format from the image, so the image
    // has to be on the card before Construct runs.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no file is written below an
        // empty root.
        ASSERT_FALSE(board.Root().empty());
        board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
        board.WriteFile(board.Path("/media/sdcard1/ktr4700ii"), "program");
        WriteImage(0, 0);
        // Called from SetUp and not from a constructor, so the virtual call reaches the override
        // in LanguageStartUp.
        Construct();
    }
    // The catalogue is static and would carry over into the next test.
    // FirstConstructionBuildsLaterOnesDoNot needs an unbuilt catalogue with empty maps, and
    // FirstConstructionWithStoredFormatFiveKeepsZero needs the format to start at 0, whichever
    // tests ran before them.
    void TearDown() override
    {
        cPowerOn::DeleteInstance();
        cLanguageTestHook::Reset();
    }

    // The object dies at once; what it built and applied stays and is read through the static
    // functions.
    virtual void Construct() { cLanguage language; }

    std::string ImagePath() const { return board.Path("/media/sdcard1/nvmem/.poweron"); }
    // Writes a whole new image in which all bytes but the two given are zero. The 400 bytes must
    // stay above kFormatByte, 174, for the indexing to be valid. Values are not checked, so a test
    // can store ones out of range.
    void WriteImage(uint8_t language, uint8_t format) const
    {
        std::string image(400, '\0');
        image[kLanguageByte] = static_cast<char>(language);
        image[kFormatByte] = static_cast<char>(format);
        board.WriteFile(ImagePath(), image);
    }
    std::string Image() const { return board.ReadFile(ImagePath()); }
    // Reads the file anew, so it shows what was really stored. The cast keeps a byte of 255 as 255
    // where a signed char would give -1.
    int StoredLanguage() const { return static_cast<unsigned char>(Image().at(kLanguageByte)); }

    // Destroyed with the fixture, after TearDown, so the board is still there when the power-on
    // instance is deleted.
    cBoardRoot board;
};

// Start-up cases: the fixture's own construction is left out.
class LanguageStartUp : public Language {
protected:
    // SetUp has already stored language 0 and format 0; a test that wants other values must call
    // WriteImage before it constructs a cLanguage.
    void Construct() override {}
};

} // namespace

// A selected language shows its own conventions; the rows are those whose
// conventions differ from their neighbours'. Every record is reached by its
// locale and names itself with an English text.
TEST_F(Language, EachLanguageShowsItsOwnConventions)
{
    const struct Row {
        int language;
        const char* locale;
        char16_t decimal, group;
        const char* currency;
        char16_t dateSeparator;
        int order;
        int flag;
        const char* name;  // in English capitals
    } rows[] = {
        {LANGUAGE_ENGLISH_US, "en_US", '.', ',', "$", '/', 0, 97, "ENGLISH (USA)"},
        {LANGUAGE_ENGLISH_GB, "en_GB", '.', ',', "\u00A3", '.', 1, 98, "ENGLISH (GB)"},
        {LANGUAGE_GERMAN_CH, "de_CH", ',', ' ', "\u20AC", '.', 1, 109, "GERMAN (CH)"},
        {LANGUAGE_FRENCH_CA, "fr_CA", '.', ',', "$", '.', 1, 99, "FRENCH (CA)"},
        {LANGUAGE_PORTUGUESE_BR, "pt_BR", ',', ' ', "R$", '.', 1, 107, "PORTUGUESE (BR)"},
        {LANGUAGE_RUSSIAN, "ru_RU", ',', ' ', "\u20BD", '.', 1, 112, "RUSSIAN"},
        {LANGUAGE_CHINESE, "zh_CN", '.', ',', "\u00A5", '.', 2, 117, "CHINESE"},
        {LANGUAGE_KOREAN, "ko_KR", '.', ',', "\u20A9", '.', 2, 116, "KOREAN"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        // The getters below mostly take no index and read the current record, so the row means
        // nothing unless the selection succeeded.
        ASSERT_TRUE(cLanguage::SetLanguage(row.language));
        EXPECT_EQ(Utf8(cLanguage::GetLocale()), row.locale);
        EXPECT_EQ(cLanguage::GetDecimalSeparator(), row.decimal);
        EXPECT_EQ(cLanguage::GetGroupSeparator(), row.group);
        EXPECT_EQ(Utf8(cLanguage::GetLanguageInfo(row.language).currency), row.currency);
        EXPECT_EQ(cLanguage::GetDateSeparator(), row.dateSeparator);
        EXPECT_EQ(cLanguage::GetDateOrder(), row.order);
        EXPECT_EQ(cLanguage::GetFlagIcon(), row.flag);
        EXPECT_EQ(cLanguage::CurrentLanguageName(true), cMString(row.name));
    }
    for (int language = 0; language < cLanguage::kLanguages; ++language) {
        SCOPED_TRACE(language);
        // Moves to another language first, so that a selection that did nothing cannot pass:
        // language 0 starts from 1, the others from 0.
        ASSERT_TRUE(cLanguage::SetLanguage(language == 0 ? 1 : 0));
        // A round trip from a record's locale back to its index. Two records with the same locale
        // would fail here, since one of them would select the other's index.
        EXPECT_TRUE(cLanguage::SetLanguageByLocale(cLanguage::GetLanguageInfo(language).locale.ToBytes().c_str()));
        EXPECT_EQ(cLanguage::GetLanguage(), language);
        EXPECT_NE(cLanguage::CurrentLanguageName(false), cMString("Not Translated"));
    }
    // Entered en_GB before en_CA and ja_JP before ko_KR, kept by index.
    EXPECT_EQ(cLanguageTestHook::RecordKeys(),
              std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    // Compares addresses: an index outside 0 to 17 yields the English record itself, not an equal
    // copy.
    for (int outside : {-3, 18, 25, 40})
        EXPECT_EQ(&cLanguage::GetLanguageInfo(outside), &cLanguage::GetLanguageInfo(0)) << outside;
}

// Italian differs from English in each value checked here, for instance flag 104 against 97 and
// date order 1 against 0, so a getter stuck on record 0 would fail.
TEST_F(Language, CurrentRecordGettersFollowTheLanguage)
{
    EXPECT_TRUE(cLanguage::SetLanguage(10));
    EXPECT_EQ(cLanguage::GetLanguage(), 10);
    EXPECT_EQ(cLanguage::GetCurrentLanguage(), 10);
    EXPECT_EQ(Utf8(cLanguage::GetLocale()), "it_IT");
    EXPECT_EQ(cLanguage::GetDecimalSeparator(), ',');
    EXPECT_EQ(cLanguage::GetGroupSeparator(), ' ');
    EXPECT_EQ(cLanguage::GetDateSeparator(), '.');
    EXPECT_EQ(cLanguage::GetDateOrder(), 1);
    EXPECT_EQ(cLanguage::GetFlagIcon(), 104);
    EXPECT_EQ(cLanguage::GetNameTextId(), 28);

    // An index outside 0..17 is refused and changes nothing.
    for (int outside : {-1, 18, 255}) {
        EXPECT_FALSE(cLanguage::SetLanguage(outside)) << outside;
        EXPECT_EQ(cLanguage::GetLanguage(), 10);
    }
}

TEST_F(Language, LookupsAndNotTranslated)
{
    EXPECT_EQ(Utf8(cLanguage::GetText(0, 2)), "KTR4700");
    // Ids 0 and 1 are held with an empty text. That is not the same as a missing id, which gives
    // the 14 characters of "Not Translated".
    EXPECT_EQ(cLanguage::GetText(0, 0).Length(), 0u);
    EXPECT_EQ(cLanguage::GetText(0, 1).Length(), 0u);

    // Ids that are not held share one "Not Translated" object, so the loop below compares
    // addresses. Its ids cover a negative one, gaps inside the range, the first after LastTextId
    // and one far beyond.
    const cMString& missing = cLanguage::GetText(0, 196);
    EXPECT_EQ(Utf8(missing), "Not Translated");
    for (TextId id : {-1, 3, 64, 192, 477, 809, 854, cLanguage::LastTextId() + 1, 5000})
        EXPECT_EQ(&cLanguage::GetText(0, id), &missing) << id;

    // A language outside 0..17 reads as English.
    EXPECT_EQ(&cLanguage::GetText(-1, 2), &cLanguage::GetText(0, 2));
    EXPECT_EQ(&cLanguage::GetText(18, 2), &cLanguage::GetText(0, 2));

    // A text planted in language 10 alone lets Text() tell the two languages apart: it gives
    // "KTR4700 it" while 10 is selected and "KTR4700" once 0 is selected again.
    cLanguageTestHook::PutText(10, 2, "KTR4700 it");
    EXPECT_EQ(&cLanguage::TextIn(10, 2), &cLanguage::GetText(10, 2));
    ASSERT_TRUE(cLanguage::SetLanguage(10));
    EXPECT_EQ(Utf8(cLanguage::Text(2)), "KTR4700 it");
    ASSERT_TRUE(cLanguage::SetLanguage(0));
    EXPECT_EQ(Utf8(cLanguage::Text(2)), "KTR4700");
}

// An id that neither the language's table nor its fallback's holds shows
// English's own text.
TEST_F(Language, IdsOutsideALanguagesTablesShowEnglish)
{
    for (int language = 0; language < cLanguage::kLanguages; ++language)
        for (TextId id : {2, 58, 92, 461, 825, 859}) {
            const int fallback = cLanguage::FallbackLanguage(language);
            // An id held by either map would show that map's text, so the comparison is left to
            // ids absent from both.
            if (cLanguageTestHook::TextMap(language).count(id) ||
                cLanguageTestHook::TextMap(fallback).count(id))
                continue;
            EXPECT_EQ(&cLanguage::GetText(language, id), &cLanguage::GetText(0, id))
                << language << " " << id;
        }
}

TEST_F(Language, FallbackChain)
{
    // English must hold this id and the languages asked below must not, or a text of their own
    // would hide the one planted in the holder.
    const TextId id = 120;  // "Pressure"
    const struct {
        int asked;
        int holder;  // the one other map holding the id
        bool seen;   // its text shows; else English's
    } cases[] = {
        {9, 8, true},    // Latin American Spanish to Spanish
        {9, 9, true},    // its own entry first
        {7, 5, true},    // Swiss French to French
        {6, 5, true},    // Canadian French to French
        {6, 7, false},   // never a sibling
        {4, 3, true},    // Swiss German to German
        {12, 11, false}, // Brazilian Portuguese straight to English
        {1, 2, false},
        {3, 4, false},   // never downwards
    };
    for (const auto& c : cases) {
        // The text names its holder, so a failure shows which map answered. Asking 9 with 8 as
        // holder finds nothing in 9, goes on to 8 and gives "L8". Asking 6 with 7 as holder goes
        // to 5, finds nothing there and ends at English with "Pressure".
        const std::string own = "L" + std::to_string(c.holder);
        cLanguageTestHook::PutText(c.holder, id, own.c_str());
        EXPECT_EQ(Utf8(cLanguage::GetText(c.asked, id)), c.seen ? own : "Pressure")
            << c.asked << " with " << c.holder;
        // Keeps one planted text at a time. Without this, "L5" from the row for 6 and 5 would
        // still be in French and would show in the next row, which expects "Pressure".
        cLanguageTestHook::EraseText(c.holder, id);
    }

    // An empty text held by the language is found, not fallen through.
    cLanguageTestHook::PutText(5, id, "fr");
    // French, the fallback of 6, now holds "fr", so an empty result proves that the search stopped
    // at the language's own entry.
    cLanguageTestHook::PutText(6, id, "");
    EXPECT_EQ(cLanguage::GetText(6, id).Length(), 0u);

    // Chain ends in "Not Translated" only when English lacks the id too.
    cLanguageTestHook::PutText(5, 196, "fr 196");
    // Language 7 passes through French and finds the planted text; language 10 falls straight back
    // to English, which has none.
    EXPECT_EQ(Utf8(cLanguage::GetText(7, 196)), "fr 196");
    EXPECT_EQ(Utf8(cLanguage::GetText(10, 196)), "Not Translated");

    // Indexed by language. Swiss German goes to 3, both French variants to 5 and Latin American
    // Spanish to 8; the rest go to English. Each of those three targets has 0 as its own fallback,
    // so there is at most one stop before English.
    const int fallback[cLanguage::kLanguages] = {0, 0, 0, 0, 3, 0, 5, 5, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int language = 0; language < cLanguage::kLanguages; ++language)
        EXPECT_EQ(cLanguage::FallbackLanguage(language), fallback[language]) << language;
    EXPECT_EQ(cLanguage::FallbackLanguage(-1), 0);
    EXPECT_EQ(cLanguage::FallbackLanguage(18), 0);
}

TEST_F(Language, EnglishAndCapitals)
{
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, the C would become part of the escape.
    EXPECT_STREQ(cLanguage::EnglishText(825), "\xB0" "C");
    EXPECT_STREQ(cLanguage::EnglishText(470), "Command Set");

    // Capitals change ASCII letters only: the degree byte stays.
    const char* upper = cLanguage::EnglishTextUpper(781);
    EXPECT_STREQ(upper, "PASCAL");
    // EXPECT_EQ on two char pointers compares addresses. The second call has overwritten the first
    // text, as the next check shows, so a caller that wants to keep a result must copy it before
    // calling again.
    EXPECT_EQ(cLanguage::EnglishTextUpper(768), upper);  // one shared buffer
    EXPECT_STREQ(upper, "IN HG 0\xB0" "C");
    EXPECT_STREQ(cLanguage::EnglishTextUpper(476), "SCPI GE (PACE)");
    EXPECT_STREQ(cLanguage::EnglishTextUpper(196), "NOT TRANSLATED");

    const std::string longText(100, 'x');
    cLanguageTestHook::PutText(0, 196, longText.c_str());
    // Capitals are cut at 79 characters: the 100 letters planted above come back as 79. Wrapping
    // the pointer in a std::string makes the check compare contents.
    EXPECT_EQ(std::string(cLanguage::EnglishTextUpper(196)), std::string(79, 'X'));
    EXPECT_EQ(cLanguage::EnglishTextUpperString(196), cMString(std::string(79, 'X')));

    // The string form reuses one object in the same way: after the call for 471, the reference
    // taken for 768 reads "ZENTAR".
    const cMString& first = cLanguage::EnglishTextUpperString(768);
    EXPECT_EQ(first, cMString(std::string("IN HG 0\xB0" "C")));
    EXPECT_EQ(&cLanguage::EnglishTextUpperString(471), &first);
    EXPECT_EQ(first, cMString("ZENTAR"));
}

TEST_F(Language, LanguageNames)
{
    EXPECT_EQ(cLanguage::LanguageName(true, 10), cMString("ITALIAN"));
    EXPECT_EQ(cLanguage::LanguageName(false, 13), cMString("Polish"));
    EXPECT_EQ(cLanguage::LanguageName(true, 4), cMString("GERMAN (CH)"));

    // Id 31 is the name of language 13, just as 28 is the name of language 10. Names are looked up
    // in the current language, so Polish reads "Polnisch" once German is selected.
    cLanguageTestHook::PutText(3, 31, "Polnisch");
    ASSERT_TRUE(cLanguage::SetLanguage(3));
    EXPECT_EQ(cLanguage::LanguageName(false, 13), cMString("Polnisch"));
    EXPECT_EQ(cLanguage::CurrentLanguageName(true), cMString("DEUTSCH (DE)"));
    EXPECT_EQ(cLanguage::CurrentLanguageName(false), cMString("Deutsch (DE)"));
}

TEST_F(Language, SelectionByName)
{
    // Case does not matter, and a language may answer to several names, such as its own and its
    // English one. For German, both forms ending in (CH) select 3, while "GERMAN SZ" selects 4.
    const struct {
        const char* text;
        int language;
    } cases[] = {
        {"english (gb)", 2}, {"english (ca)", 1}, {"ENGLISH (USA)", 0},
        {"Fran\u00E7ais (CA)", 6}, {"FRENCH (CH)", 7}, {"FRENCH (FR)", 5}, {"FRENCH (CA)", 6},
        {"ESPA\u00D1OL (MX)", 9}, {"SPANISH (LA)", 9}, {"SPANISH", 8},
        {"italian", 10}, {"Polish", 13}, {"russian", 14}, {"japanese", 17}, {"KOREAN", 16},
        {"CHINESE", 15}, {"Portuguese", 11}, {"PORTUGUESE (BR)", 12},
        {"GERMAN SZ", 4}, {"DEUTSCH (CH)", 3}, {"German (CH)", 3},
    };
    for (const auto& c : cases) {
        // Starts from French, or from English when French is expected, so each row has to change
        // the language to pass.
        ASSERT_TRUE(cLanguage::SetLanguage(c.language == 5 ? 0 : 5));
        EXPECT_TRUE(cLanguage::SetLanguageByName(c.text)) << c.text;
        EXPECT_EQ(cLanguage::GetLanguage(), c.language) << c.text;
    }
    ASSERT_TRUE(cLanguage::SetLanguage(13));
    // A locale code is no name: "en_US" is refused here although SetLanguageByLocale works with
    // such codes. A refusal leaves Polish selected.
    for (const char* unknown : {"Klingon", "", "en_US"}) {
        EXPECT_FALSE(cLanguage::SetLanguageByName(unknown)) << unknown;
        EXPECT_EQ(cLanguage::GetLanguage(), 13);
    }
    EXPECT_FALSE(cLanguage::SetLanguageByName(nullptr));
}

TEST_F(Language, SelectionByLocale)
{
    // The language letters match in either case, the country letters as capitals: DE_CH gives 4,
    // en_gb is refused. The code may stand inside a longer text, but must end by the 19th
    // character: 13 characters, an underscore and ja_JP make 19 and are found, one more is
    // refused.
    const struct {
        const char* text;
        int language;  // -1 refused
    } cases[] = {
        {"DE_CH", 4},       {"EN_GB", 2},           {"pt_br", -1},
        {"en_gb", -1},      {"lang=ko_KR", 16},     {"fr_CA.UTF-8", 6},
        {"xx", -1},         {"", -1},               {"0123456789abcd_ja_JP", -1},
        {"0123456789abc_ja_JP", 17},  // the code's last letter is the 19th character
    };
    for (const auto& c : cases) {
        // No row expects 9, so a refusal shows as 9 staying and a success as 9 being replaced.
        ASSERT_TRUE(cLanguage::SetLanguage(9));
        EXPECT_EQ(cLanguage::SetLanguageByLocale(c.text), c.language >= 0) << c.text;
        EXPECT_EQ(cLanguage::GetLanguage(), c.language >= 0 ? c.language : 9) << c.text;
    }
    EXPECT_FALSE(cLanguage::SetLanguageByLocale(nullptr));
}

TEST_F(Language, NumberFormat)
{
    // Codes 0 and 4 are the ends of the accepted range. The loop finishes on 2, the value the
    // refused codes below must leave in place.
    for (unsigned code : {0u, 4u, 2u}) {
        EXPECT_TRUE(cLanguage::SetNumberFormat(code));
        EXPECT_EQ(cLanguage::GetNumberFormat(), static_cast<int>(code));
    }
    for (unsigned code : {5u, 255u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(cLanguage::SetNumberFormat(code)) << code;
        EXPECT_EQ(cLanguage::GetNumberFormat(), 2);
    }
    // A negative code is a large unsigned one.
    EXPECT_FALSE(cLanguage::SetNumberFormat(static_cast<unsigned>(-1)));
}

// The English map against the list kept beside the tests.
TEST_F(Language, EnglishMapMatchesTheGoldenList)
{
    std::ifstream file(KTR_SOURCE_DIR "/tests/unit/data/english-texts.tsv");
    ASSERT_TRUE(file.is_open());
    std::map<TextId, std::string> expected;
    std::string line;
    int entries = 0;
    while (std::getline(file, line)) {
        // Blank lines and lines starting with # are skipped; the others hold an id, a tab and the
        // text.
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string text;
        for (size_t i = tab + 1; i < line.size(); ++i) {
            // A backslash followed by n or r stands for a newline or carriage return; before
            // another character it stands for that character, so a doubled backslash gives one.
            // Stepping past the second character keeps it from starting another escape. A lone
            // backslash at the end of the line is kept.
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char e = line[++i];
                text += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
            } else {
                text += line[i];
            }
        }
        expected[std::stoi(line.substr(0, tab))] = text;  // a later entry stands
        ++entries;
    }
    // Counts the lines read, 487, and not the distinct ids, so a shortened list is noticed even
    // where its remaining texts all match.
    EXPECT_EQ(entries, 491 - 4);

    // Every listed text stands as listed; a text added since is no change.
    std::map<TextId, std::string> built;
    for (const auto& [id, text] : cLanguageTestHook::TextMap(0))
        if (expected.count(id))
            built[id] = Utf8(text);
    // Comparing whole maps catches a changed text and also a listed id that the catalogue lacks,
    // because such an id is never put into built.
    EXPECT_EQ(built, expected);
    EXPECT_EQ(built[461], "Sec");
}

TEST_F(Language, ServiceContactsLayout)
{
    const struct {
        TextId id;
        int lines;
    } contacts[] = {{728, 4}, {729, 4}, {730, 5}, {731, 5}};
    for (const auto& c : contacts) {
        const std::string text = Utf8(cLanguage::GetText(0, c.id));
        SCOPED_TRACE(text);
        // Must come before the check of the last character, since back() on an empty string is
        // undefined.
        ASSERT_FALSE(text.empty());
        // Lines are counted as newlines plus one, so four lines have three newlines. The next two
        // checks rule out a newline at the end and blank lines, which would otherwise count as
        // lines.
        EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1, c.lines);
        EXPECT_NE(text.back(), '\n');
        EXPECT_EQ(text.find("\n\n"), std::string::npos);
        EXPECT_TRUE(text.find("example.com") != std::string::npos ||
                    text.find(".invalid") != std::string::npos);
    }
}

TEST_F(LanguageStartUp, FirstConstructionBuildsLaterOnesDoNot)
{
    EXPECT_TRUE(cLanguageTestHook::NeedsBuild());
    EXPECT_EQ(cLanguageTestHook::TextMap(0).size(), 0u);
    // Before the build, two different ids give the very same object. Afterwards id 2 has its own
    // text while id 3 stays untranslated.
    EXPECT_EQ(&cLanguage::GetText(0, 2), &cLanguage::GetText(0, 3));  // nothing yet
    {
        cLanguage first;
    }
    EXPECT_FALSE(cLanguageTestHook::NeedsBuild());
    // Each map holds its own table's distinct ids; nothing
    // was copied from one language into another.
    const struct {
        int language;
        const sTextBlock* block;
    } tables[] = {
        {LANGUAGE_ENGLISH_US, &kEnglishTexts},      {LANGUAGE_ENGLISH_CA, &kEnglishCaTexts},
        {LANGUAGE_ENGLISH_GB, &kEnglishGbTexts},    {LANGUAGE_GERMAN, &kGermanTexts},
        {LANGUAGE_GERMAN_CH, &kSwissGermanTexts},   {LANGUAGE_FRENCH, &kFrenchTexts},
        {LANGUAGE_FRENCH_CA, &kCanadianFrenchTexts}, {LANGUAGE_FRENCH_CH, &kSwissFrenchTexts},
        {LANGUAGE_SPANISH, &kSpanishTexts},         {LANGUAGE_SPANISH_MX, &kLatinSpanishTexts},
        {LANGUAGE_ITALIAN, &kItalianTexts},         {LANGUAGE_PORTUGUESE, &kPortugueseTexts},
        {LANGUAGE_PORTUGUESE_BR, &kBrazilianPortugueseTexts}, {LANGUAGE_POLISH, &kPolishTexts},
        {LANGUAGE_RUSSIAN, &kRussianTexts},         {LANGUAGE_CHINESE, &kChineseTexts},
        {LANGUAGE_KOREAN, &kKoreanTexts},           {LANGUAGE_JAPANESE, &kJapaneseTexts},
    };
    // One row for each language, so a language added without a row here stops the test.
    ASSERT_EQ(std::size(tables), static_cast<size_t>(cLanguage::kLanguages));
    for (const auto& table : tables) {
        // A table may list an id more than once while its map keeps one entry, so distinct ids are
        // counted. Had French texts been copied into Canadian French, for example, that map would
        // be larger than its own table allows.
        std::set<TextId> ids;
        for (size_t i = 0; i < table.block->count; ++i)
            ids.insert(table.block->entries[i].id);
        EXPECT_EQ(cLanguageTestHook::TextMap(table.language).size(), ids.size()) << table.language;
    }

    // A later construction builds nothing and re-applies the settings.
    cLanguageTestHook::PutText(0, 2, "changed");
    WriteImage(16, 2);
    cLanguage second;
    EXPECT_EQ(Utf8(cLanguage::GetText(0, 2)), "changed");
    EXPECT_EQ(cLanguageTestHook::RecordKeys().size(), 18u);
    EXPECT_EQ(cLanguage::GetLanguage(), 16);
    EXPECT_EQ(cLanguage::GetNumberFormat(), 2);
}

TEST_F(LanguageStartUp, StoredLanguageAndFormatApply)
{
    WriteImage(10, 2);
    // Although selecting a language stores it, start-up with values in range must leave each byte
    // of the image as it was.
    const std::string before = Image();
    cLanguage language;
    EXPECT_EQ(cLanguage::GetLanguage(), 10);
    EXPECT_EQ(Utf8(cLanguage::GetLocale()), "it_IT");
    EXPECT_EQ(cLanguage::GetDecimalSeparator(), ',');
    EXPECT_EQ(cLanguage::GetDateOrder(), 1);
    EXPECT_EQ(cLanguage::GetNumberFormat(), 2);
    EXPECT_EQ(Image(), before);
}

TEST_F(LanguageStartUp, StoredValuesOutOfRange)
{
    // Language above 17: English, and the setting is corrected.
    for (uint8_t stored : {18, 255}) {
        WriteImage(stored, 0);
        cLanguage language;
        // The cast prints the value as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(cLanguage::GetLanguage(), 0) << int(stored);
        EXPECT_EQ(StoredLanguage(), 0) << int(stored);
    }
    // The highest valid index must be taken as it is, which fixes the limit between 17 and 18.
    WriteImage(17, 0);
    { cLanguage language; }
    EXPECT_EQ(cLanguage::GetLanguage(), 17);

    // Number formats, each construction after one that left format 3: 0-4
    // select, 5 keeps the format, above 5 gives 0. Setting 59 stays as stored.
    const struct {
        uint8_t stored;
        int format;
    } formats[] = {{0, 0}, {4, 4}, {5, 3}, {6, 0}, {255, 0}};
    for (const auto& f : formats) {
        // Format 3 is stored in none of the rows, so reading 3 after a stored 5 can only mean that
        // the earlier format was kept.
        ASSERT_TRUE(cLanguage::SetNumberFormat(3));
        WriteImage(1, f.stored);
        cLanguage language;
        EXPECT_EQ(cLanguage::GetNumberFormat(), f.format) << int(f.stored);
        // Unlike an invalid language, an invalid format is not corrected in the image: a stored
        // 255 gives format 0 but stays 255.
        EXPECT_EQ(static_cast<unsigned char>(Image().at(kFormatByte)), f.stored);
    }
}

TEST_F(LanguageStartUp, FirstConstructionWithStoredFormatFiveKeepsZero)
{
    // The same stored 5 as in the test above, but on a fresh catalogue: the format that is kept is
    // the initial 0. The language beside it is still applied.
    WriteImage(3, 5);
    cLanguage language;
    EXPECT_EQ(cLanguage::GetNumberFormat(), 0);
    EXPECT_EQ(cLanguage::GetLanguage(), 3);
}

TEST_F(LanguageStartUp, UnreadableSettingsGiveEnglishAndKeepTheFormat)
{
    WriteImage(10, 2);
    { cLanguage language; }
    ASSERT_EQ(cLanguage::GetLanguage(), 10);

    // An image that cannot be opened: nothing is read.
    std::filesystem::remove(ImagePath());
    // A directory with the image's name makes opening it as a file fail. The file has to be
    // removed first, since both cannot have the same path.
    board.MakeDirectory(ImagePath());
    cLanguage again;
    // The two settings part ways here: the language drops from 10 to English, while the format
    // keeps the 2 applied by the first construction.
    EXPECT_EQ(cLanguage::GetLanguage(), 0);
    EXPECT_EQ(cLanguage::GetNumberFormat(), 2);
}

TEST_F(Language, EverySelectionStoresTheLanguage)
{
    // The baseline from SetUp; each stored value below differs from the one before, so a selection
    // that failed to write would be seen.
    ASSERT_EQ(StoredLanguage(), 0);
    EXPECT_TRUE(cLanguage::SetLanguage(14));
    EXPECT_EQ(StoredLanguage(), 14);
    EXPECT_TRUE(cLanguage::SetLanguageByName("Polish"));
    EXPECT_EQ(StoredLanguage(), 13);
    EXPECT_TRUE(cLanguage::SetLanguageByLocale("ja_JP"));
    EXPECT_EQ(StoredLanguage(), 17);
    EXPECT_FALSE(cLanguage::SetLanguageByName("Klingon"));
    EXPECT_FALSE(cLanguage::SetLanguage(18));
    // Neither refusal has written anything: the value is still the one stored by the locale
    // selection.
    EXPECT_EQ(StoredLanguage(), 17);
    EXPECT_TRUE(cLanguage::SetNumberFormat(4));
    // SetNumberFormat changes the running format without storing it, so the byte still holds the 0
    // written by SetUp.
    EXPECT_EQ(static_cast<unsigned char>(Image().at(kFormatByte)), 0);
}

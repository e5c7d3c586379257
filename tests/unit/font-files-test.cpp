// The generated font files: their layout, and that they draw what the
// instrument shows: every character of the catalogue and the language
// records, Latin, Greek and Cyrillic in fonts 0 to 27, Chinese, Korean and
// Japanese (with the English fallback texts) in the CJK fonts 28 and 29.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/gfont.h"
#include "language/language.h"
#include "support/font-files.h"
#include "support/language-check.h"
#include "support/language-hook.h"
#include "support/sandbox.h"
#include "utility/log.h"

namespace {

// Both ends are included, and a first above last gives an empty list. It also serves for language
// numbers, which works only while the languages in question are numbered without gaps.
std::vector<int> FontRange(int first, int last)
{
    std::vector<int> fonts;
    for (int font = first; font <= last; ++font)
        fonts.push_back(font);
    return fonts;
}

// The characters of the languages' own texts and records.
std::set<uint16_t> CharactersOf(const std::vector<int>& languages)
{
    // A set, so a character used in many texts is checked once per font.
    std::set<uint16_t> characters;
    for (int language : languages) {
        for (const auto& entry : cLanguageTestHook::TextMap(language))
            AddCharacters(characters, entry.second);
        const cLanguageInfo& record = cLanguage::GetLanguageInfo(language);
        AddCharacters(characters, record.name);
        AddCharacters(characters, record.currency);
    }
    return characters;
}

// Collects the diagnostics that the font code reports, so a test can demand that loading and
// drawing raise none.
class FontFiles : public LanguageTables {
protected:
    void SetUp() override
    {
        LanguageTables::SetUp();
        // Installed before the fonts are loaded, so that reports made during construction are
        // caught too. The recorder captures this fixture and must be removed before it dies.
        SetDroppedDiagnosticRecorder([this](const std::string& text) { m_reports.push_back(text); });
        LinkGeneratedFonts();
        m_fonts = std::make_unique<cGFont>();
        ASSERT_TRUE(m_reports.empty()) << m_reports[0];
    }

    void TearDown() override
    {
        // The fonts go while the recorder is still in place, and the recorder goes while m_reports
        // still exists.
        m_fonts.reset();
        SetDroppedDiagnosticRecorder(nullptr);
        LanguageTables::TearDown();
    }

    std::vector<std::string> m_reports;

private:
    std::unique_ptr<cGFont> m_fonts;
};

} // namespace

// Reads each file as raw bytes beside the font class, so the layout and its reader are checked
// against each other. After 96 bytes comes one 9-byte record per 16-bit code: code 65 is at 96 + 9
// x 65 = 681.
TEST_F(FontFiles, EveryFileHoldsItsRecordsAndEveryGlyphWhole)
{
    cGFont font;
    for (int index = 0; index < kFontCount; ++index) {
        SCOPED_TRACE(FontFilePath(index));
        const std::string file = cSandbox::ReadFile(GeneratedFontPath(index));
        // The records alone reach to 96 + 9 x 65536 = 589920 bytes, and the loop below indexes the
        // file without further size checks.
        ASSERT_GE(static_cast<long>(file.size()), kFontFileMinimum);
        const auto byte = [&file](size_t at) { return static_cast<uint8_t>(file[at]); };
        font.SetFont(index);
        int glyphs = 0;
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            const size_t at = 96 + 9 * static_cast<size_t>(code);
            // A record of nine zero bytes means that the font has no glyph for this code.
            if (file.compare(at, 9, std::string(9, '\0')) == 0)
                continue;
            ++glyphs;
            // The offset is stored low byte first. The top byte is widened before its shift, since
            // shifting a value of 0x80 or more by 24 would not fit an int.
            const size_t offset = byte(at + 5) | byte(at + 6) << 8 | byte(at + 7) << 16 | static_cast<size_t>(byte(at + 8)) << 24;
            // Each row is padded to whole bytes: a glyph 12 wide and 20 high takes 20 x 2 = 40
            // bytes.
            const size_t bitmap = static_cast<size_t>(byte(at + 1)) * ((byte(at) + 7u) / 8u);
            ASSERT_LE(offset + bitmap, file.size()) << code;
            ASSERT_TRUE(font.HasRealGlyph(code)) << code;
        }
        // Without this a file of empty records would pass, as the loop would skip them all.
        EXPECT_GT(glyphs, 2000);
    }
}

// Having a glyph and drawing it are tested apart: the first check asks the fonts, then each
// character is rendered in every font, and any report made on the way fails the test.
TEST_F(FontFiles, EveryFontDrawsTheEnglishCatalogue)
{
    std::set<uint16_t> characters = CharactersOf({LANGUAGE_ENGLISH_US});
    EXPECT_TRUE(FontsDrawEveryCharacter(FontRange(0, kFontCount - 1), characters));
    cGFont font;
    for (int index = 0; index < kFontCount; ++index) {
        font.SetFont(index);
        for (uint16_t character : characters)
            font.RenderGlyph(character);
    }
    EXPECT_TRUE(m_reports.empty()) << m_reports[0];
}

TEST_F(FontFiles, LatinFontsDrawEveryLanguageButChineseKoreanAndJapanese)
{
    // Takes in every language numbered from US English to Russian, so a language added between
    // them is covered without a change here.
    std::set<uint16_t> characters = CharactersOf(FontRange(LANGUAGE_ENGLISH_US, LANGUAGE_RUSSIAN));
    // The unit names' 8-bit glyphs: subscript two, degree, superscript two.
    characters.insert({0x91, 0xB0, 0xB2});
    EXPECT_TRUE(FontsDrawEveryCharacter(FontRange(0, 27), characters));
}

TEST_F(FontFiles, CjkFontsDrawChineseKoreanJapaneseAndTheEnglishFallback)
{
    // The texts are merged, so each of the two fonts must draw the characters of all four
    // languages.
    const std::set<uint16_t> characters =
        CharactersOf({LANGUAGE_CHINESE, LANGUAGE_KOREAN, LANGUAGE_JAPANESE, LANGUAGE_ENGLISH_US});
    EXPECT_TRUE(FontsDrawEveryCharacter({kFontCjkSmall, kFontCjkLarge}, characters));
}

TEST_F(FontFiles, ReadingsHaveCharactersOfOneWidth)
{
    // The monospaced fonts: every character of a reading one width; the
    // other Latin fonts: every digit one width.
    cGFont font;
    for (int index = 0; index <= 27; ++index) {
        font.SetFont(index);
        // Fonts 15 to 27 must keep signs, point, comma, blank and "E" as wide as a digit; in fonts
        // 0 to 14 only the digits are compared. Measuring each against "0" is enough to show that
        // they all agree.
        const bool monospaced = index >= 15;
        for (char character : std::string(monospaced ? "0123456789+-., E" : "0123456789"))
            EXPECT_EQ(font.GetCharWidth(static_cast<unsigned char>(character)), font.GetCharWidth('0'))
                << "font " << index << " '" << character << "'";
    }
}

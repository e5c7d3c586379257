/*
 * Resolves text ids and language records through a fallback chain, and picks the current language
 * from an index, a name or a locale. The first construction fills the records and marks the text
 * tables pending; a lookup converts a pending table when it first reaches it. A text lookup made
 * before that construction finds empty tables and gives "Not Translated". Changes of language end
 * in Select, which also sets the style of the unit names, while SetLanguage adds the write to the
 * settings store.
 */
#include "language/language.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "language/text-tables.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// One language's record and fallback, by language index.
struct sLanguageRow {
    // SetLanguageByLocale searches for this code as a substring, so its case counts: language
    // letters small, region letters capital.
    const char* locale;
    const char* name;
    int32_t flagIcon;
    TextId nameTextId;
    uint16_t decimalSeparator;
    uint16_t groupSeparator;
    const char* currency;
    uint16_t dateSeparator;
    int32_t dateOrder;
    int fallback;  // the language whose table completes this one
};

// Swiss German falls back to German: its table holds only the Swiss words.
const sLanguageRow kLanguageRows[cLanguage::kLanguages] = {
    {"en_US", "English (U.S.A.)", 97, 20, '.', ',', "$", '/', 0, LANGUAGE_ENGLISH_US},
    {"en_CA", "English (CA)", 99, 21, '.', ',', "$", '.', 1, LANGUAGE_ENGLISH_US},
    {"en_GB", "English (GB)", 98, 22, '.', ',', "£", '.', 1, LANGUAGE_ENGLISH_US},
    {"de_DE", "Deutsch (DE)", 102, 26, ',', ' ', "€", '.', 1, LANGUAGE_ENGLISH_US},
    {"de_CH", "Deutsch (CH)", 109, 27, ',', ' ', "€", '.', 1, LANGUAGE_GERMAN},
    {"fr_FR", "Français", 101, 23, ',', ' ', "€", '.', 1, LANGUAGE_ENGLISH_US},
    {"fr_CA", "Français (CA)", 99, 24, '.', ',', "$", '.', 1, LANGUAGE_FRENCH},
    {"fr_CH", "Français", 110, 25, ',', ' ', "€", '.', 1, LANGUAGE_FRENCH},
    {"es_ES", "Español", 105, 35, ',', ' ', "€", '.', 1, LANGUAGE_ENGLISH_US},
    {"es_MX", "Español", 114, 36, '.', ',', "$", '.', 1, LANGUAGE_SPANISH},
    {"it_IT", "Italiano", 104, 28, ',', ' ', "€", '.', 1, LANGUAGE_ENGLISH_US},
    {"pt_PT", "Português", 106, 32, ',', ' ', "€", '.', 1, LANGUAGE_ENGLISH_US},
    {"pt_BR", "Português", 107, 33, ',', ' ', "R$", '.', 1, LANGUAGE_ENGLISH_US},
    {"pl_PL", "Polskie", 113, 31, ',', ' ', "€", '.', 1, LANGUAGE_ENGLISH_US},
    {"ru_RU", "Русский", 112, 34, ',', ' ', "₽", '.', 1, LANGUAGE_ENGLISH_US},
    {"zh_CN", "中国", 117, 19, '.', ',', "¥", '.', 2, LANGUAGE_ENGLISH_US},
    {"ko_KR", "한국어", 116, 30, '.', ',', "₩", '.', 2, LANGUAGE_ENGLISH_US},
    {"ja_JP", "ほうぶん", 118, 29, '.', ',', "¥", '.', 2, LANGUAGE_ENGLISH_US},
};

// Does not check the index; the callers pass 0 or an index from kBuildOrder.
cLanguageInfo RecordOf(int language)
{
    const sLanguageRow& r = kLanguageRows[language];
    return cLanguageInfo(r.name, r.locale, r.flagIcon, r.nameTextId, r.decimalSeparator,
                         r.groupSeparator, r.currency, r.dateSeparator, r.dateOrder);
}

// The blocks in the order of entry: each language's record, then its texts.
// The other languages' tables slot in here as they are added.
struct sBuildBlock {
    int language;
    const sTextBlock* texts;  // null: no table yet, every lookup falls back
};

// This order differs from that of the indices (GB comes before CA, Japanese before Korean), so a
// row is found by its language field and never by its position.
const sBuildBlock kBuildOrder[cLanguage::kLanguages] = {
    {LANGUAGE_ENGLISH_US, &kEnglishTexts},
    {LANGUAGE_ENGLISH_GB, &kEnglishGbTexts},
    {LANGUAGE_ENGLISH_CA, &kEnglishCaTexts},
    {LANGUAGE_GERMAN, &kGermanTexts},
    {LANGUAGE_GERMAN_CH, &kSwissGermanTexts},
    {LANGUAGE_FRENCH, &kFrenchTexts},
    {LANGUAGE_FRENCH_CA, &kCanadianFrenchTexts},
    {LANGUAGE_FRENCH_CH, &kSwissFrenchTexts},
    {LANGUAGE_SPANISH, &kSpanishTexts},
    {LANGUAGE_SPANISH_MX, &kLatinSpanishTexts},
    {LANGUAGE_ITALIAN, &kItalianTexts},
    {LANGUAGE_PORTUGUESE, &kPortugueseTexts},
    {LANGUAGE_PORTUGUESE_BR, &kBrazilianPortugueseTexts},
    {LANGUAGE_POLISH, &kPolishTexts},
    {LANGUAGE_RUSSIAN, &kRussianTexts},
    {LANGUAGE_CHINESE, &kChineseTexts},
    {LANGUAGE_JAPANESE, &kJapaneseTexts},
    {LANGUAGE_KOREAN, &kKoreanTexts},
};

// Guards the indexing of kLanguageRows and of the tables, which check no bounds themselves.
bool IsLanguage(int language) { return language >= 0 && language < cLanguage::kLanguages; }

// Capitals of ASCII letters only, byte by byte; never the locale's rules.
char AsciiUpper(char c)
{
    // The bytes of a UTF-8 letter beyond ASCII are 0x80 or above and pass unchanged: "Français"
    // becomes "FRANçAIS", which still holds the rule word "FRAN".
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') ? static_cast<char>(b - ('a' - 'A')) : c;
}

char AsciiLower(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? static_cast<char>(b + ('a' - 'A')) : c;
}

// The English 8-bit text of an id, cut to 79 characters and capitalised,
// into an 80-byte buffer.
void CapitaliseEnglish(TextId id, char (&buffer)[cLanguage::kTextLimit + 1])
{
    // strncpy leaves a text of 79 bytes or more unterminated, hence the zero set after it. A
    // shorter text is padded with zeros, so the loop over the whole buffer meets no unset byte.
    strncpy(buffer, cLanguage::EnglishText(id), cLanguage::kTextLimit);
    buffer[cLanguage::kTextLimit] = '\0';
    for (char& c : buffer)
        c = AsciiUpper(c);
}

// Selection by name: the first rule whose word occurs in the capitalised
// text decides; its region words then pick the variant.
struct sRegionRule {
    const char* words[5];  // any of them; unused slots null
    int language;
};

struct sNameRule {
    const char* words[2];
    bool dropFrench;  // the region tests skip the first "FRENCH" (its "CH" is no region)
    // Tried in order. An unused slot has only null words, so it never matches and its language of
    // 0 is never given.
    sRegionRule regions[2];
    int otherwise;
};

// Tried from the top: a text holding words of two rules goes to the upper one.
const sNameRule kNameRules[] = {
    {{"ENGL"}, false, {{{"CA"}, LANGUAGE_ENGLISH_CA}, {{"GB"}, LANGUAGE_ENGLISH_GB}}, LANGUAGE_ENGLISH_US},
    {{"GERM", "DEUT"}, false, {{{"SZ", "SU"}, LANGUAGE_GERMAN_CH}}, LANGUAGE_GERMAN},
    {{"FREN", "FRAN"}, true, {{{"CA"}, LANGUAGE_FRENCH_CA}, {{"SZ", "CH"}, LANGUAGE_FRENCH_CH}}, LANGUAGE_FRENCH},
    {{"SPAN", "ESPA"}, false, {{{"MX", "MEX", "LAT", "LA", "AL"}, LANGUAGE_SPANISH_MX}}, LANGUAGE_SPANISH},
    {{"PORTU"}, false, {{{"BZ", "BR"}, LANGUAGE_PORTUGUESE_BR}}, LANGUAGE_PORTUGUESE},
    {{"ITAL"}, false, {}, LANGUAGE_ITALIAN},
    {{"POL"}, false, {}, LANGUAGE_POLISH},
    {{"RUS"}, false, {}, LANGUAGE_RUSSIAN},
    {{"CHI"}, false, {}, LANGUAGE_CHINESE},
    {{"JAP"}, false, {}, LANGUAGE_JAPANESE},
    {{"KOR"}, false, {}, LANGUAGE_KOREAN},
};

// Null slots are skipped, so a short word list can leave the rest of its array empty.
template <size_t N>
bool HoldsAny(const std::string& text, const char* const (&words)[N])
{
    for (const char* word : words)
        if (word && text.find(word) != std::string::npos)
            return true;
    return false;
}

// The language a rule gives for a capitalised name.
int RegionOf(const sNameRule& rule, std::string text)
{
    // The text is a copy, so the erasure does not reach the caller's name. "FRENCH (CH)" is cut to
    // " (CH)" and gives Swiss French; plain "FRENCH" is cut to nothing and gives French, where its
    // own "CH" would otherwise have matched.
    if (rule.dropFrench) {
        const size_t at = text.find("FRENCH");
        if (at != std::string::npos)
            text.erase(at, strlen("FRENCH"));
    }
    for (const sRegionRule& region : rule.regions)
        if (HoldsAny(text, region.words))
            return region.language;
    return rule.otherwise;
}

} // namespace

// US English until a constructor applies the stored setting.
int cLanguage::s_current = 0;
int cLanguage::s_numberFormat = 0;
bool cLanguage::s_needsBuild = true;

cLanguageInfo::cLanguageInfo(const char* name_, const char* locale_, int32_t flagIcon_,
                             TextId nameTextId_, uint16_t decimalSeparator_,
                             uint16_t groupSeparator_, const char* currency_,
                             uint16_t dateSeparator_, int32_t dateOrder_)
    : name(name_), locale(locale_), flagIcon(flagIcon_), nameTextId(nameTextId_),
      decimalSeparator(decimalSeparator_), groupSeparator(groupSeparator_), currency(currency_),
      dateSeparator(dateSeparator_), dateOrder(dateOrder_)
{
}

// A local static is constructed at the first call, so the map exists even for a caller that runs
// during the program's static initialisation.
std::map<int, cLanguageInfo>& cLanguage::Records()
{
    static std::map<int, cLanguageInfo> records;
    return records;
}

cLanguage::sTextTable& cLanguage::Table(int language)
{
    static sTextTable tables[kLanguages];
    return tables[language];
}

// A language's texts are entered at their first use: a start converts only
// the languages it reads.
cLanguage::tTextMap& cLanguage::Texts(int language)
{
    sTextTable& table = Table(language);
    // The flag is cleared as the entries go in, so later calls go straight to the map. A language
    // without a block is never pending; its map stays empty and lookups move on to the fallback.
    // An id that occurs twice in a block keeps its later text.
    if (table.pending) {
        table.pending = false;
        for (const sBuildBlock& block : kBuildOrder)
            if (block.language == language && block.texts)
                for (size_t i = 0; i < block.texts->count; ++i)
                    table.texts[block.texts->entries[i].id] = cMString(block.texts->entries[i].text);
    }
    return table.texts;
}

cLanguage::cLanguage()
{
    if (s_needsBuild) {
        // Emptied first, so a build never mixes with entries of an earlier one. References given
        // out by GetText and GetLanguageInfo point into these maps and do not survive a rebuild.
        Records().clear();
        for (int language = 0; language < kLanguages; ++language)
            Table(language) = sTextTable();
        BuildTables();
        s_needsBuild = false;
    }
    ApplyStoredSettings();
}

bool cLanguage::BuildTables()
{
    for (const sBuildBlock& block : kBuildOrder) {
        Records()[block.language] = RecordOf(block.language);
        // Only marks the table; Texts does the conversion.
        Table(block.language).pending = block.texts != nullptr;
    }
    return true;
}

// The store is taken afresh at each use: it is deleted when the main loop ends.
void cLanguage::ApplyStoredSettings()
{
    uint8_t language = 0;
    // An index above 17 becomes 0. SetLanguage also writes the result back, so a stored 20 is
    // replaced by 0 in the store.
    if (cPowerOn::GetInstance()->GetByte(SETTING_LANGUAGE, language, 0, 0, 0))
        SetLanguage(language > kLanguages - 1 ? 0 : language);
    else
        Select(LANGUAGE_ENGLISH_US);  // unreadable: English, and the setting is left alone

    // 5 passes this clamp and is then refused by the setter: the format stays.
    uint8_t format = 0;
    // An unreadable format keeps the one in force; a stored 9 becomes 0.
    if (cPowerOn::GetInstance()->GetByte(SETTING_NUMBER_FORMAT, format, 0, 0, 0))
        SetNumberFormat(format > 5 ? 0 : format);
}

// English is its own fallback, and an index out of range gives 0, so following the fallbacks ends
// at English.
int cLanguage::FallbackLanguage(int language)
{
    return IsLanguage(language) ? kLanguageRows[language].fallback : 0;
}

TextId cLanguage::LastTextId()
{
    // Scanned once, at the first call. The whole table is searched, so its entries need not be
    // sorted by id.
    static const TextId last = [] {
        TextId largest = 0;
        for (size_t i = 0; i < kEnglishTexts.count; ++i)
            largest = std::max(largest, kEnglishTexts.entries[i].id);
        return largest;
    }();
    return last;
}

const cMString& cLanguage::GetText(int language, TextId id)
{
    if (!IsLanguage(language))
        language = 0;
    // Swiss German (4) tries 4, then German (3), then 0. German tries 3, 0 and 0 again, which only
    // repeats a miss. A fallback's table is converted only when the chain gets that far.
    for (int chain : {language, FallbackLanguage(language), 0}) {
        const tTextMap& texts = Texts(chain);
        const auto found = texts.find(id);
        if (found != texts.end())
            return found->second;
    }
    // Static because the caller receives a reference that must outlive the call.
    static const cMString notTranslated("Not Translated");
    return notTranslated;
}

const char* cLanguage::EnglishText(TextId id) { return GetText(0, id).c_str(); }

const char* cLanguage::EnglishTextUpper(TextId id)
{
    static char upper[kTextLimit + 1];
    CapitaliseEnglish(id, upper);
    return upper;
}

const cMString& cLanguage::EnglishTextUpperString(TextId id)
{
    static cMString upper;
    // A local buffer, so that a text still held from EnglishTextUpper is not overwritten.
    char work[kTextLimit + 1];
    CapitaliseEnglish(id, work);
    upper = cMString(std::string(work));
    return upper;
}

// Returned by value, so the name stays intact when the shared capitals string is overwritten. An
// index out of range names US English, whose record GetLanguageInfo then supplies.
cMString cLanguage::LanguageName(bool capitals, int language)
{
    const TextId nameId = GetNameTextIdOf(language);
    return capitals ? EnglishTextUpperString(nameId) : Text(nameId);
}

const cLanguageInfo& cLanguage::GetLanguageInfo(int language)
{
    const std::map<int, cLanguageInfo>& records = Records();
    // An index out of range needs no check here: the map has no such key, and the chain goes on to
    // 0.
    for (int chain : {language, FallbackLanguage(language), 0}) {
        const auto found = records.find(chain);
        if (found != records.end())
            return found->second;
    }
    // Not built yet: language 0's record all the same.
    static const cLanguageInfo english = RecordOf(0);
    return english;
}

bool cLanguage::SetLanguage(int language)
{
    if (!IsLanguage(language))
        return false;
    // Made current before it is stored, so a failed write does not hold back the change.
    Select(language);
    cPowerOn::GetInstance()->SetByte(SETTING_LANGUAGE, static_cast<uint8_t>(language), 0, 0, 0);
    return true;  // whatever the store reports
}

// Expects a checked index and leaves the stored setting alone. The test below relies on Chinese,
// Korean and Japanese being neighbours in eLanguage (15, 16, 17); a language inserted between them
// would get plain glyphs too.
void cLanguage::Select(int language)
{
    s_current = language;
    // The Chinese, Korean and Japanese fonts lack the unit glyphs.
    SetUnitNamesPlainGlyphs(language >= LANGUAGE_CHINESE && language <= LANGUAGE_JAPANESE);
}

bool cLanguage::SetLanguageByName(const char* text)
{
    if (!text)
        return false;
    std::string upper(text);
    for (char& c : upper)
        c = AsciiUpper(c);
    // The first rule that matches ends the search, and its result is also stored by SetLanguage.
    // An empty text matches no rule.
    for (const sNameRule& rule : kNameRules)
        if (HoldsAny(upper, rule.words))
            return SetLanguage(RegionOf(rule, upper));
    return false;
}

bool cLanguage::SetLanguageByLocale(const char* text)
{
    if (!text)
        return false;
    // Zeroed and filled with at most 19 bytes, so it is always terminated.
    char buffer[20] = {};
    strncpy(buffer, text, sizeof buffer - 1);
    buffer[0] = AsciiLower(buffer[0]);
    if (buffer[0] != '\0')
        buffer[1] = AsciiLower(buffer[1]);
    // The code may stand anywhere in the buffer: "DE_CH.UTF-8" has become "de_CH.UTF-8" and
    // selects index 4. The region keeps its case, so "de_ch" selects nothing.
    for (int language = 0; language < kLanguages; ++language)
        if (strstr(buffer, GetLanguageInfo(language).locale.ToBytes().c_str()))
            return SetLanguage(language);
    return false;
}

bool cLanguage::SetNumberFormat(unsigned code)
{
    // The code is unsigned, so a caller's -1 arrives as a huge value and this one test refuses it
    // too.
    if (code > 4)
        return false;
    s_numberFormat = static_cast<int>(code);
    return true;
}

// The text catalogue: 18 language records and one text map per language.
//
// Every text the instrument shows is a text id resolved in the current
// language, falling back to the language's parent and then to English. The
// English texts double as words of the remote command sets. All data is
// class-level and built once, by the first cLanguage object; each further
// construction only re-applies the stored language and number format.
#pragma once

#include <cstdint>
#include <map>

#include "utility/mstring.h"

using TextId = int32_t;

// The language indices: the rows of the catalogue's record table.
enum eLanguage {
    LANGUAGE_ENGLISH_US,
    LANGUAGE_ENGLISH_CA,
    LANGUAGE_ENGLISH_GB,
    LANGUAGE_GERMAN,
    LANGUAGE_GERMAN_CH,
    LANGUAGE_FRENCH,
    LANGUAGE_FRENCH_CA,
    LANGUAGE_FRENCH_CH,
    LANGUAGE_SPANISH,
    LANGUAGE_SPANISH_MX,
    LANGUAGE_ITALIAN,
    LANGUAGE_PORTUGUESE,
    LANGUAGE_PORTUGUESE_BR,
    LANGUAGE_POLISH,
    LANGUAGE_RUSSIAN,
    LANGUAGE_CHINESE,
    LANGUAGE_KOREAN,
    LANGUAGE_JAPANESE,
    LANGUAGE_COUNT
};

// The record of one language.
class cLanguageInfo {
public:
    cLanguageInfo() = default;
    cLanguageInfo(const char* name, const char* locale, int32_t flagIcon, TextId nameTextId,
                  uint16_t decimalSeparator, uint16_t groupSeparator, const char* currency,
                  uint16_t dateSeparator, int32_t dateOrder);
    cLanguageInfo(const cLanguageInfo& other) = default;
    cLanguageInfo& operator=(const cLanguageInfo& other) = default;

    cMString name;               // the language's own name (not shown)
    cMString locale;             // "de_CH"
    int32_t flagIcon = 0;        // flag picture in the icon set
    TextId nameTextId = 0;       // text naming the language, shown in lists
    uint16_t decimalSeparator = '.';
    uint16_t groupSeparator = ',';
    cMString currency;
    uint16_t dateSeparator = '/';
    int32_t dateOrder = 0;       // 0 month-day-year, 1 day-month-year, 2 year-month-day
};

class cLanguage {
public:
    static constexpr int kLanguages = LANGUAGE_COUNT;
    static constexpr int kTextLimit = 79;  // longest capitalised English text

    // Builds the catalogue on the first construction; every construction
    // applies the stored language and number format (SETTING_LANGUAGE,
    // SETTING_NUMBER_FORMAT) through the settings store (tests give it a
    // board root).
    cLanguage();
    ~cLanguage() {}
    cLanguage(const cLanguage&) = delete;
    cLanguage& operator=(const cLanguage&) = delete;

    // Enters every record, and each language's texts at their first use; true.
    static bool BuildTables();

    // The text of an id: the language's map, its fallback's, English's, else
    // "Not Translated" (one shared string). A language outside 0..17 reads as 0.
    static const cMString& GetText(int language, TextId id);
    static const cMString& TextIn(int language, TextId id) { return GetText(language, id); }
    static const cMString& Text(TextId id) { return GetText(s_current, id); }

    // The largest id of the English table, the reference every language
    // falls back to.
    static TextId LastTextId();

    // The English text as 8 bits, in cMString's shared conversion buffer.
    static const char* EnglishText(TextId id);
    // The English text cut to 79 characters, ASCII letters capitalised, in
    // one static 80-byte buffer that the next call overwrites.
    static const char* EnglishTextUpper(TextId id);
    // The same capitals in one static string that the next call overwrites.
    static const cMString& EnglishTextUpperString(TextId id);

    // A language's name: in capitals the English one, else in the current language.
    static cMString LanguageName(bool capitals, int language);
    static cMString CurrentLanguageName(bool capitals) { return LanguageName(capitals, s_current); }

    // The record of a language, else of its fallback, else of language 0.
    static const cLanguageInfo& GetLanguageInfo(int language);
    static int FallbackLanguage(int language);

    // Fields of the current language's record.
    static int32_t GetFlagIcon() { return Current().flagIcon; }
    static TextId GetNameTextId() { return Current().nameTextId; }
    static uint16_t GetDecimalSeparator() { return Current().decimalSeparator; }
    static uint16_t GetGroupSeparator() { return Current().groupSeparator; }
    static uint16_t GetDateSeparator() { return Current().dateSeparator; }
    static int32_t GetDateOrder() { return Current().dateOrder; }
    static const cMString& GetLocale() { return Current().locale; }
    static TextId GetNameTextIdOf(int language) { return GetLanguageInfo(language).nameTextId; }
    static int32_t GetFlagIconOf(int language) { return GetLanguageInfo(language).flagIcon; }

    static int GetLanguage() { return s_current; }
    static int GetCurrentLanguage() { return GetLanguage(); }

    // Makes the language current and stores it as SETTING_LANGUAGE. An index
    // outside 0..17 is refused: false, nothing changes.
    static bool SetLanguage(int language);
    // Selects by a language word ("GERMAN (CH)", "Français (CA)"); false
    // when no word matches, the language then stays.
    static bool SetLanguageByName(const char* text);
    // Selects the first language whose locale code occurs in the text's
    // first 19 characters, its first two lowered; false when none does.
    static bool SetLanguageByLocale(const char* text);

    // Keeps a number-format code of 0..4 (nothing formats by it); refuses
    // the rest with false. Stores no setting.
    static bool SetNumberFormat(unsigned code);
    static int GetNumberFormat() { return s_numberFormat; }

private:
    friend class cLanguageTestHook;  // tests only: tests/support/language-hook.h

    using tTextMap = std::map<TextId, cMString>;

    static const cLanguageInfo& Current() { return GetLanguageInfo(s_current); }
    static std::map<int, cLanguageInfo>& Records();
    // A language's texts, and whether they are still to be entered (BuildTables).
    struct sTextTable {
        tTextMap texts;
        bool pending = false;
    };
    static sTextTable& Table(int language);
    static tTextMap& Texts(int language);
    static void ApplyStoredSettings();
    // Makes the language current (the one place that changes it).
    static void Select(int language);

    static int s_current;
    static int s_numberFormat;
    static bool s_needsBuild;  // set at program load, cleared by the first build
};

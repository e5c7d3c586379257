// The language tables as data: one block of (text id, UTF-8 text) entries
// per language, in the order the catalogue enters them.
#pragma once

#include <cstddef>
#include <cstdint>

struct sTextEntry {
    int32_t id;
    const char* text;
};

struct sTextBlock {
    const sTextEntry* entries;
    size_t count;
};

// English (U.S.A.), the reference table and last fallback.
extern const sTextBlock kEnglishTexts;

// English (GB), English (CA), German, Swiss German, Swiss French, Italian.
extern const sTextBlock kEnglishGbTexts;
extern const sTextBlock kEnglishCaTexts;
extern const sTextBlock kGermanTexts;
extern const sTextBlock kSwissGermanTexts;
extern const sTextBlock kSwissFrenchTexts;
extern const sTextBlock kItalianTexts;

// Portuguese (Portugal) and Brazilian Portuguese, its twin but for id 18.
extern const sTextBlock kPortugueseTexts;
extern const sTextBlock kBrazilianPortugueseTexts;
// Polish.
extern const sTextBlock kPolishTexts;
// Russian.
extern const sTextBlock kRussianTexts;
// French (5) and Canadian French (6: the French table with two rows of its own).
extern const sTextBlock kFrenchTexts;
extern const sTextBlock kCanadianFrenchTexts;
// Spanish (8) and Latin American Spanish (9).
extern const sTextBlock kSpanishTexts;
extern const sTextBlock kLatinSpanishTexts;

// Chinese (15), Japanese (17) and Korean (16).
extern const sTextBlock kChineseTexts;
extern const sTextBlock kJapaneseTexts;
extern const sTextBlock kKoreanTexts;

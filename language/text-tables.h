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
extern const sTextBlock kEnglishGbTexts;
extern const sTextBlock kEnglishCaTexts;
extern const sTextBlock kGermanTexts;
extern const sTextBlock kSwissGermanTexts;
extern const sTextBlock kSwissFrenchTexts;
extern const sTextBlock kItalianTexts;

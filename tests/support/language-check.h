// The shared checker of the language tables: one descriptor per language,
// transcribed from the table's description, run over the built catalogue.
//
// Everything is read through the catalogue's public lookups; what a map holds
// is told by the lookup itself: a language holds an id when its lookup finds
// another string than its fallback's. The data block is read only for what
// the maps cannot show: the number of entries, their order and their bytes.
//
// Usage: build the catalogue (construct a cLanguage), then
//   CheckLanguageTable(spec);
// Failures are reported as gtest failures naming the language and the id.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/language.h"
#include "language/text-tables.h"
#include "support/board-root.h"

// The last English id the descriptors know: each language's descriptor
// lists what its table lacks of the English texts up to it. A later English
// text is held or falls back, as the language's table has it.
constexpr TextId kLastDescribedEnglishId = 889;

// Ids first..last; a single id when last is left out.
struct sIdRange {
    TextId first;
    TextId last = -1;
};

// Characters first..last (16-bit code units); one character when last is
// left out.
struct sCharRange {
    char16_t first;
    char16_t last = 0;
};

// One id and its exact UTF-8 text.
struct sTextRow {
    TextId id;
    const char* text;
};

// An id English lacks, entered right after the id `after`.
struct sExtraRow {
    TextId id;
    const char* text;
    TextId after;
};

// An English id entered elsewhere than in English's order: right after `after`.
struct sMovedId {
    TextId id;
    TextId after;
};

// A character allowed only in the texts of these ids.
struct sCharPlaces {
    char16_t character;
    std::vector<sIdRange> ids;
};

struct sLanguageSpec {
    const char* name;               // for failure messages
    int language;                   // language index
    const sTextBlock* block;        // its data block
    int entries = 0;                // entries the block makes, repeats counted
    int distinct = 0;               // ids the table holds

    // A table listed in full (the regional variants): `quoted` is the whole
    // table in its order of entry, and the language holds exactly its ids.
    bool listedInFull = false;
    // Otherwise: every English id less `lacking`, plus `extra`, in English's
    // order of entry but for the `moved` ids.
    std::vector<sIdRange> lacking;
    std::vector<sExtraRow> extra;
    std::vector<sMovedId> moved;

    // Own texts given exactly (the table must hold each id); only a quoted
    // empty text may stand where the parent's is not empty.
    std::vector<sTextRow> quoted;
    // What a lookup in this language gives, from whichever table.
    std::vector<sTextRow> reads;

    // Own ids whose text is byte for byte the parent's (the fallback
    // language's, English for a full table); every other own id that the
    // parent holds must differ from the parent's text.
    std::vector<sIdRange> sameAsParent;
    int sameCount = -1;             // ids in sameAsParent, where stated
    // Own ids whose text is English's with exactly one letter changed.
    std::vector<TextId> oneLetterFromEnglish;

    // Characters beyond ASCII the own texts may use; with `allowedAllUsed`,
    // every single character listed is used somewhere.
    std::vector<sCharRange> allowed;
    bool allowedAllUsed = true;
    // Allowed characters confined to a few ids.
    std::vector<sCharPlaces> confined;
    // The own ids holding a line feed, and those holding a carriage return:
    // exactly these (ids the table does not hold are left out of the match).
    std::vector<sIdRange> lineBreaks;
    std::vector<sIdRange> carriageReturns = {{417}};
    // Substrings no own text may hold.
    std::vector<std::string> forbidden;
};

// Runs every check of the descriptor.
void CheckLanguageTable(const sLanguageSpec& spec);

// Whether a language's own table holds an id (for English: defines it).
bool HoldsText(int language, TextId id);
// The ids a language's own table holds, ascending.
std::vector<TextId> HeldIds(int language);

// UTF-8 of a catalogue string, encoded apart from the decoder under test.
std::string Utf8(const cMString& text);
// The UTF-8 text a lookup gives.
std::string TextUtf8(int language, TextId id);

// A fixture whose board's card holds a zeroed settings image (language 0),
// with the catalogue built; the settings store is deleted at the end.
class LanguageTables : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    cBoardRoot board;
};

/*
 * Checks a language's text table against a hand-written description of it. CheckLanguageTable runs
 * the checks in turn: the raw block, the ids held and their order of entry, quoted texts, fallback
 * lookups, likeness to the parent language, and the characters used. They rest on HoldsText, which
 * tells a language's own text from a borrowed one by the address that the lookup returns, not by
 * its wording. The LanguageTables fixture builds the tables on a small board and resets them after
 * each case.
 */
#include "support/language-check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "support/language-hook.h"
#include "tools/common/utf8.h"
#include "utility/poweron.h"

namespace {

// Ids outside the tables' 0..885 are scanned too: a stray id must show.
constexpr TextId kFirstScanned = -16;
// Part of the scan: HeldIds covers -16 to 1023, both ends included.
constexpr TextId kLastScanned = 1023;

// The one "Not Translated" string every failed lookup gives.
const cMString& NotTranslated() { return cLanguage::GetText(0, std::numeric_limits<TextId>::min()); }

// A range whose last is below its first stands for one id: {5, 0} gives 5, while {5, 7} gives 5, 6
// and 7. Overlapping ranges merge, so the size of the result counts distinct ids.
std::set<TextId> Expand(const std::vector<sIdRange>& ranges)
{
    std::set<TextId> ids;
    for (const sIdRange& r : ranges)
        for (TextId id = r.first; id <= std::max(r.first, r.last); ++id)
            ids.insert(id);
    return ids;
}

// Reads a range as Expand does: a last below the first means the single character. An empty list
// allows nothing.
bool Allowed(const std::vector<sCharRange>& ranges, char16_t c)
{
    for (const sCharRange& r : ranges)
        if (c >= r.first && c <= std::max(r.first, r.last))
            return true;
    return false;
}

std::string Hex(unsigned unit)
{
    char text[16];
    snprintf(text, sizeof text, "U+%04X", unit);
    return text;
}

// Why a byte string is not well-formed UTF-8 of BMP characters; empty when
// it is. Overlong forms, surrogates and four-byte forms are refused.
std::string Utf8Fault(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length. Zero stands for a byte that cannot lead here: a stray
        // continuation byte such as 0x80, or 0xF0 and above.
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
        if (n == 0)
            return "lead byte at " + std::to_string(i);
        // Must come before the inner loop, which reads up to n - 1 bytes further on.
        if (i + n > bytes.size())
            return "cut short at " + std::to_string(i);
        // The lead byte's payload bits, to which each continuation byte adds six. For C3 A9 the
        // point starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        unsigned point = n == 1 ? b : n == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
        for (size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return "continuation byte at " + std::to_string(i + k);
            point = (point << 6) | (d & 0x3Fu);
        }
        // C0 80 would decode to 0, which fits in one byte, so the two-byte form is refused.
        if ((n == 2 && point < 0x80) || (n == 3 && point < 0x800))
            return "overlong form at " + std::to_string(i);
        // ED A0 80 is well formed by its bits but decodes to 0xD800, half of a UTF-16 pair.
        if (point >= 0xD800 && point <= 0xDFFF)
            return "surrogate at " + std::to_string(i);
        i += n;
    }
    return "";
}

// The block: entry count, well-formed bytes, and each id's last entry is
// what the map holds.
void CheckBlock(const sLanguageSpec& spec)
{
    // A missing block ends this check alone; the later ones still run, and CheckIdsAndOrder tests
    // for the null itself.
    ASSERT_NE(spec.block, nullptr);
    EXPECT_EQ(spec.block->count, static_cast<size_t>(spec.entries)) << "entries of the block";
    // An id may be entered more than once; a later entry replaces the earlier one here, as the
    // table is expected to do.
    std::map<TextId, std::string> last;
    for (size_t i = 0; i < spec.block->count; ++i) {
        const sTextEntry& entry = spec.block->entries[i];
        EXPECT_EQ(Utf8Fault(entry.text), "") << "entry " << i << ", id " << entry.id;
        last[entry.id] = entry.text;
    }
    for (const auto& [id, text] : last) {
        EXPECT_TRUE(HoldsText(spec.language, id)) << "entered but not held: " << id;
        EXPECT_EQ(TextUtf8(spec.language, id), text) << "id " << id;
    }
}

std::vector<TextId> BlockIds(const sTextBlock& block)
{
    std::vector<TextId> ids;
    for (size_t i = 0; i < block.count; ++i)
        ids.push_back(block.entries[i].id);
    return ids;
}

// Held ids and the order of entry.
void CheckIdsAndOrder(const sLanguageSpec& spec)
{
    // A table listed in full must hold exactly its quoted ids. Other tables must hold the English
    // ids without the lacking ones, plus the extras.
    std::set<TextId> expected;
    if (spec.listedInFull) {
        for (const sTextRow& row : spec.quoted)
            expected.insert(row.id);
    } else {
        const std::set<TextId> lacking = Expand(spec.lacking);
        for (TextId id : lacking)
            EXPECT_TRUE(HoldsText(0, id)) << "lacking id " << id << " is no English id";
        // An English text newer than the descriptions is held or falls
        // back, as the language's table has it.
        for (TextId id : HeldIds(0))
            if (!lacking.count(id) && (id <= kLastDescribedEnglishId || HoldsText(spec.language, id)))
                expected.insert(id);
        for (const sExtraRow& extra : spec.extra) {
            EXPECT_FALSE(HoldsText(0, extra.id)) << "extra id " << extra.id << " is an English id";
            expected.insert(extra.id);
        }
    }
    EXPECT_EQ(expected.size(), static_cast<size_t>(spec.distinct)) << "descriptor: ids held";
    // HeldIds scans upwards and a set iterates upwards, so the two lists can be compared directly.
    const std::vector<TextId> held = HeldIds(spec.language);
    EXPECT_EQ(held, std::vector<TextId>(expected.begin(), expected.end())) << "ids held";

    if (spec.block == nullptr)
        return;
    const std::vector<TextId> order = BlockIds(*spec.block);
    if (spec.listedInFull) {
        std::vector<TextId> listed;
        for (const sTextRow& row : spec.quoted)
            listed.push_back(row.id);
        EXPECT_EQ(order, listed) << "order of entry";
        return;
    }
    // English's order, with each extra and each moved id right after its
    // neighbour.
    std::vector<sMovedId> placed(spec.moved);
    for (const sExtraRow& extra : spec.extra)
        placed.push_back({extra.id, extra.after});
    for (const sMovedId& place : placed) {
        const auto at = std::find(order.begin(), order.end(), place.id);
        // The test against begin must come first, since an id entered first has no neighbour to
        // read.
        EXPECT_TRUE(at != order.begin() && at != order.end() && *(at - 1) == place.after)
            << "id " << place.id << " not entered after " << place.after;
    }
    const std::vector<TextId> english = BlockIds(kEnglishTexts);
    // This position moves forward alone. With English entered as 1, 2, 3, 4, the order 1, 3, 4
    // passes because lacking ids are skipped over, but 1, 3, 2 fails at 2.
    auto from = english.begin();
    for (TextId id : order) {
        if (std::any_of(placed.begin(), placed.end(),
                        [id](const sMovedId& place) { return place.id == id; }))
            continue;
        from = std::find(from, english.end(), id);
        if (from == english.end()) {
            ADD_FAILURE() << "id " << id << " out of English's order of entry";
            // The search has used up English's list, so going on would report all the remaining
            // unplaced ids as well.
            return;
        }
        ++from;
    }
}

// Quoted ids must be the language's own. The reads are compared by wording alone, so they can also
// describe a text that comes from the fallback.
void CheckTexts(const sLanguageSpec& spec)
{
    for (const sTextRow& row : spec.quoted) {
        EXPECT_TRUE(HoldsText(spec.language, row.id)) << "quoted id " << row.id << " not held";
        EXPECT_EQ(TextUtf8(spec.language, row.id), row.text) << "quoted id " << row.id;
    }
    for (const sExtraRow& row : spec.extra)
        EXPECT_EQ(TextUtf8(spec.language, row.id), row.text) << "extra id " << row.id;
    for (const sTextRow& row : spec.reads)
        EXPECT_EQ(TextUtf8(spec.language, row.id), row.text) << "lookup of id " << row.id;
}

// Lookups of what the table lacks go to the fallback; nothing English holds
// ever reads "Not Translated".
void CheckFallback(const sLanguageSpec& spec)
{
    const int parent = cLanguage::FallbackLanguage(spec.language);
    for (TextId id : HeldIds(0)) {
        // Compares addresses: a text that merely reads the same as the "Not Translated" string
        // would pass.
        EXPECT_NE(&cLanguage::GetText(spec.language, id), &NotTranslated()) << "id " << id;
        if (!HoldsText(spec.language, id)) {
            EXPECT_EQ(&cLanguage::GetText(spec.language, id), &cLanguage::GetText(parent, id))
                << "id " << id << " not read from the fallback";
        }
    }
}

// Sorts the held ids into three kinds: those listed as equal to the parent must match it, those
// listed as one letter off from English are left to the last loop, and the rest must differ. A
// text copied from the parent without being listed therefore shows up.
void CheckAgainstParent(const sLanguageSpec& spec)
{
    const int parent = cLanguage::FallbackLanguage(spec.language);
    const std::set<TextId> same = Expand(spec.sameAsParent);
    // A negative count means that the description gives none.
    if (spec.sameCount >= 0) {
        EXPECT_EQ(same.size(), static_cast<size_t>(spec.sameCount)) << "descriptor: equal ids";
    }
    for (TextId id : same)
        EXPECT_TRUE(HoldsText(spec.language, id)) << "id " << id << " listed equal but not held";
    const std::vector<TextId>& oneLetter = spec.oneLetterFromEnglish;
    for (TextId id : HeldIds(spec.language)) {
        if (!HoldsText(parent, id) && !HoldsText(0, id))
            continue;  // no text to compare with
        const cMString& own = cLanguage::GetText(spec.language, id);
        const cMString& theirs = cLanguage::GetText(parent, id);
        if (same.count(id)) {
            EXPECT_EQ(Utf8(own), Utf8(theirs)) << "id " << id << " must equal the parent's";
        } else if (std::find(oneLetter.begin(), oneLetter.end(), id) == oneLetter.end()) {
            EXPECT_NE(Utf8(own), Utf8(theirs)) << "id " << id << " must differ from the parent's";
        }
        // An empty text passes if the parent's is empty too or if the description quotes it as
        // empty.
        const bool quotedEmpty =
            std::any_of(spec.quoted.begin(), spec.quoted.end(),
                        [id](const sTextRow& row) { return row.id == id && !*row.text; });
        EXPECT_TRUE(theirs.Length() == 0 || own.Length() > 0 || quotedEmpty)
            << "id " << id << " empty";
    }

    // Exactly one letter changed, on the last line.
    for (TextId id : oneLetter) {
        const std::vector<uint16_t>& own = cLanguage::GetText(spec.language, id).Units();
        const std::vector<uint16_t>& english = cLanguage::GetText(0, id).Units();
        // Equal lengths are needed before the texts can be compared unit by unit.
        ASSERT_EQ(own.size(), english.size()) << "id " << id;
        std::vector<size_t> changed;
        for (size_t i = 0; i < own.size(); ++i)
            if (own[i] != english[i])
                changed.push_back(i);
        ASSERT_EQ(changed.size(), 1u) << "id " << id;
        // Setting bit 0x20 turns an ASCII capital into its small letter: 'A' (0x41) becomes 0x61.
        // A unit such as 0xE9 stays outside a to z and is no letter here.
        const auto isLetter = [](uint16_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
        EXPECT_TRUE(isLetter(own[changed[0]]) && isLetter(english[changed[0]])) << "id " << id;
        // No line feed may follow the changed unit, which puts it on the last line.
        EXPECT_EQ(std::find(english.begin() + changed[0], english.end(), '\n'), english.end())
            << "id " << id << ": the change is not on the last line";
    }
}

void CheckCharacters(const sLanguageSpec& spec)
{
    const std::vector<TextId> held = HeldIds(spec.language);
    const std::set<TextId> heldSet(held.begin(), held.end());
    std::set<TextId> withLineFeed, withReturn;
    std::set<char16_t> used;
    for (TextId id : held) {
        for (uint16_t c : cLanguage::GetText(spec.language, id).Units()) {
            if (c == '\n') {
                withLineFeed.insert(id);
            } else if (c == '\r') {
                withReturn.insert(id);
            } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
                ADD_FAILURE() << "control character " << Hex(c) << " in id " << id;
            } else if (c >= 0x80) {
                // Printable ASCII does not get this far and needs no entry in the allowed list.
                used.insert(c);
                EXPECT_TRUE(Allowed(spec.allowed, c)) << Hex(c) << " in id " << id;
                // A confined character must be allowed and, beyond that, stand in one of the ids
                // named for it.
                for (const sCharPlaces& places : spec.confined)
                    EXPECT_TRUE(c != places.character || Expand(places.ids).count(id))
                        << Hex(c) << " in id " << id;
            }
        }
        const std::string text = TextUtf8(spec.language, id);
        for (const std::string& bad : spec.forbidden)
            EXPECT_EQ(text.find(bad), std::string::npos) << "\"" << bad << "\" in id " << id;
    }
    // Cuts the described ranges down to the ids held, so a range may run across ids that the table
    // lacks.
    const auto heldOf = [&heldSet](const std::vector<sIdRange>& ranges) {
        std::set<TextId> ids;
        for (TextId id : Expand(ranges))
            if (heldSet.count(id))
                ids.insert(id);
        return ids;
    };
    // Equality works both ways: a line feed in an unlisted id fails, and so does a listed id
    // without one.
    EXPECT_EQ(withLineFeed, heldOf(spec.lineBreaks)) << "ids holding a line feed";
    EXPECT_EQ(withReturn, heldOf(spec.carriageReturns)) << "ids holding a carriage return";
    for (const sCharRange& r : spec.allowed) {
        // A single character that is listed must be used when allowedAllUsed is set. A wider range
        // is exempt, since a language may use just part of it.
        const bool single = r.last == 0 || r.last == r.first;
        EXPECT_TRUE(!spec.allowedAllUsed || !single || used.count(r.first))
            << Hex(r.first) << " listed but never used";
    }
}

} // namespace

// An id that the language lacks gives the very object its fallback gives, so equal addresses mean
// not held, while an own text with the same wording still counts as held. An id unknown to both
// gives "Not Translated" twice and is not held either. Language 0 is compared with that string
// directly.
bool HoldsText(int language, TextId id)
{
    const cMString& found = cLanguage::GetText(language, id);
    if (language == 0)
        return &found != &NotTranslated();
    return &found != &cLanguage::GetText(cLanguage::FallbackLanguage(language), id);
}

std::vector<TextId> HeldIds(int language)
{
    std::vector<TextId> ids;
    for (TextId id = kFirstScanned; id <= kLastScanned; ++id)
        if (HoldsText(language, id))
            ids.push_back(id);
    return ids;
}

std::string Utf8(const cMString& text) { return Utf8FromUnits(text.Units()); }

std::string TextUtf8(int language, TextId id) { return Utf8(cLanguage::GetText(language, id)); }

void CheckLanguageTable(const sLanguageSpec& spec)
{
    // Adds the language's name to failures from the checks below, which otherwise tell just the
    // id.
    SCOPED_TRACE(spec.name);
    CheckBlock(spec);
    CheckIdsAndOrder(spec);
    CheckTexts(spec);
    CheckFallback(spec);
    CheckAgainstParent(spec);
    CheckCharacters(spec);
}

void LanguageTables::SetUp()
{
    ASSERT_FALSE(board.Root().empty());
    // The directory must exist before the power-on file can be written into it.
    board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
    board.WriteFile(board.Path("/media/sdcard1/ktr4700ii"), "program");
    board.WriteFile(board.Path("/media/sdcard1/nvmem/.poweron"), std::string(400, '\0'));
    cLanguageTestHook::PutBuiltTables();
    // This object ends with the function; the checks read the tables through static lookups.
    cLanguage language;
}

void LanguageTables::TearDown()
{
    // Dropped here so that the next case does not meet an instance made on this one's board.
    cPowerOn::DeleteInstance();
    // Cases write texts into the catalogue: the next one starts from a new build.
    cLanguageTestHook::Reset();
}

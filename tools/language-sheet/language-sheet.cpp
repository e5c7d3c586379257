// language-sheet: one language of the text catalogue beside English, for
// review. A tool, never a command of the product; see README.md.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "language/language.h"
#include "language/text-tables.h"
#include "tools/common/number-text.h"
#include "tools/common/utf8.h"
#include "tools/language-sheet/language-sheet-options.h"

namespace {

// Bounds, both included, of the search for ids that English lacks. Such an id outside them does
// not appear in the sheet.
constexpr TextId kFirstScanned = -16;
constexpr TextId kLastScanned = 1023;

// Returns the exit status for a mistake, so main can return the call itself; for --help main
// ignores it and returns 0.
int Usage(FILE* out = stderr)
{
    fprintf(out, "usage: language-sheet LANGUAGE [--own]\n"
                    "  LANGUAGE: an index 0-17 or a locale code such as de_CH\n");
    return 2;
}

// Text that reads as a number is taken as an index only: out of range it gives -1 and is not tried
// as a locale. Otherwise the locale must match exactly.
int FindLanguage(const std::string& text)
{
    int index = 0;
    if (ReadNumberText(text, index))
        return index >= 0 && index < cLanguage::kLanguages ? index : -1;
    for (int language = 0; language < cLanguage::kLanguages; ++language)
        if (cLanguage::GetLanguageInfo(language).locale.ToBytes() == text)
            return language;
    return -1;
}

std::string Locale(int language) { return cLanguage::GetLanguageInfo(language).locale.ToBytes(); }

// The language whose table gives a lookup's text; -1 for "Not Translated".
int Source(int language, TextId id)
{
    // Works on addresses, not contents: equal texts in two tables still count as different
    // sources. This relies on GetText returning a reference to the stored string.
    const cMString* found = &cLanguage::GetText(language, id);
    const int parent = cLanguage::FallbackLanguage(language);
    // The smallest id stands for one that no table has, so its lookup yields the address of the
    // "Not Translated" text.
    if (found == &cLanguage::GetText(0, std::numeric_limits<TextId>::min()))
        return -1;
    // An address other than the parent's means the language has its own entry. If they agree, the
    // same comparison between parent and English settles which of those two supplied it.
    if (language != 0 && found != &cLanguage::GetText(parent, id))
        return language;
    return parent != 0 && found != &cLanguage::GetText(0, id) ? parent : 0;
}

// Characters of the longest line.
size_t LongestLine(const cMString& text)
{
    // Counts UTF-16 units and starts again at each newline: "ab\ncde" gives 3.
    size_t longest = 0, line = 0;
    for (uint16_t c : text.Units()) {
        line = c == '\n' ? 0 : line + 1;
        longest = line > longest ? line : longest;
    }
    return longest;
}

// The text with control characters escaped, then its characters beyond
// ASCII as U+ codes.
std::string Shown(const cMString& text)
{
    std::vector<uint16_t> plain;
    std::string codes;
    std::set<uint16_t> listed;
    std::string shown;
    // Plain units are gathered and converted as a run, so both halves of a surrogate pair reach
    // Utf8FromUnits together. Each escape flushes first, to keep the order.
    const auto flush = [&]() {
        shown += Utf8FromUnits(plain);
        plain.clear();
    };
    for (uint16_t c : text.Units()) {
        char escape[8] = "";
        if (c == '\n')
            strcpy(escape, "\\n");
        else if (c == '\r')
            strcpy(escape, "\\r");
        else if (c == '\t')
            strcpy(escape, "\\t");
        else if (c == '\\')
            strcpy(escape, "\\\\");
        else if (c < 0x20 || c == 0x7F)
            snprintf(escape, sizeof escape, "\\x%02X", c);
        if (*escape) {
            flush();
            shown += escape;
            continue;
        }
        plain.push_back(c);
        // insert reports true only the first time, so a text with two U+00E9 lists that code once,
        // in order of first appearance.
        if (c >= 0x80 && listed.insert(c).second) {
            char code[12];
            snprintf(code, sizeof code, " U+%04X", c);
            codes += code;
        }
    }
    flush();
    return "\"" + shown + "\"" + (codes.empty() ? "" : "  [" + codes.substr(1) + "]");
}

// Prints one row of the sheet. The second row of a pair gets an empty head, which the field width
// pads to keep the columns aligned.
void PrintLine(const char* head, int source, const cMString& text, const char* mark)
{
    const std::string from = source < 0 ? "none" : Locale(source);
    printf("%5s  %-5s %3zu  %s%s\n", head, from.c_str(), LongestLine(text), Shown(text).c_str(), mark);
}

} // namespace

int main(int argc, char** argv)
{
    static constexpr auto kOptions = GetoptRows(LanguageSheetOptions::kRows);
    bool ownOnly = false;
    for (int option; (option = getopt_long(argc, argv, "h", kOptions.data(), nullptr)) != -1;) {
        if (option == 'h') {
            Usage(stdout);
            return 0;
        }
        if (option != 'o')
            return Usage();
        ownOnly = true;
    }
    // Exactly one word must remain. getopt_long moves options ahead of it, so --own may also
    // follow the language.
    if (optind != argc - 1)
        return Usage();
    const std::string asked = argv[optind];
    cLanguage::BuildTables();
    const int language = FindLanguage(asked);
    if (language < 0) {
        fprintf(stderr, "language-sheet: no language %s\n", asked.c_str());
        return Usage();
    }

    // English's order of entry, then the ids English lacks that the language reads.
    std::vector<TextId> ids;
    std::set<TextId> seen;
    // An id entered twice in the English table is listed once, at its first place.
    for (size_t i = 0; i < kEnglishTexts.count; ++i)
        if (seen.insert(kEnglishTexts.entries[i].id).second)
            ids.push_back(kEnglishTexts.entries[i].id);
    // Ids that resolve to no table are left out.
    for (TextId id = kFirstScanned; id <= kLastScanned; ++id)
        if (!seen.count(id) && Source(language, id) >= 0)
            ids.push_back(id);

    printf("# %s (%d) beside en_US; fallback %s. Columns: id, table, longest line, text\n",
           Locale(language).c_str(), language, Locale(cLanguage::FallbackLanguage(language)).c_str());
    int own = 0;
    for (TextId id : ids) {
        const int source = Source(language, id);
        // Counted before the --own filter, so the total is the same with and without it.
        if (source == language)
            ++own;
        if (ownOnly && source != language)
            continue;
        const cMString& english = cLanguage::GetText(0, id);
        const cMString& text = cLanguage::GetText(language, id);
        PrintLine(std::to_string(id).c_str(), Source(0, id), english, "");
        // Marks an entry of the language's own table that merely repeats the English text; a text
        // inherited from English is not marked.
        const bool same = language != 0 && source == language && text == english;
        PrintLine("", source, text, same ? "  same" : "");
    }
    printf("# own texts: %d\n", own);
    return 0;
}

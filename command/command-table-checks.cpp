// Compile-time checks of the command tables against each other: each row
// that breaks one fails the build with a message that names it.
//   - A native keyword's code lies in the space of its kind
//     (command/zentar-codes.h): a query's in the query space, a command's
//     in the command space; no native code in the emulation's own space.
//   - An emulation keyword's code is its dialect's own or a native one.
//   - A simple row that maps a keyword's or header's code gives a query an
//     id of a query (IsQueryId) and a command the id of a command.
#include "command/cmd-internal.h"
#include "command/zentar-codes.h"

namespace {

constexpr bool EndsInQuery(const char* text)
{
    if (*text == '\0')
        return false;
    while (text[1] != '\0')
        ++text;
    return *text == '?';
}

struct sCodedKeyword {
    int code;
    const char* keyword;
};

constexpr sCodedKeyword kNativeKeywords[] = {
#define KTR_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-keywords.def"
#undef KTR_KEYWORD
};

constexpr sCodedKeyword kEmulationKeywords[] = {
#define KTR_EMULATION_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-emulation-keywords.def"
#undef KTR_EMULATION_KEYWORD
};

constexpr bool InCodeRange(int code, int first, int last) { return code >= first && code <= last; }

constexpr bool NativeCodeFits(int code, const char* keyword)
{
    if (code == 0)
        return true;
    if (EndsInQuery(keyword))
        return InCodeRange(code, kZentarFirstQueryCode, kZentarLastQueryCode) || code == kZentarErrorQueryCode;
    return InCodeRange(code, kZentarFirstCommandCode, kZentarLastCommandCode);
}

constexpr bool IsNativeCode(int code)
{
    for (const sCodedKeyword& row : kNativeKeywords)
        if (row.code == code)
            return true;
    return false;
}

constexpr bool EmulationCodeFits(int code)
{
    return code == 0 || InCodeRange(code, kEmulationFirstCode, kEmulationLastCode) ||
           (code < kEmulationFirstCode && IsNativeCode(code));
}

// Every keyword of either dialect with this code is a query exactly when
// the id answers one.
constexpr bool KeywordsAgreeWithId(int code, int id)
{
    for (const sCodedKeyword& row : kNativeKeywords)
        if (row.code == code && EndsInQuery(row.keyword) != IsQueryId(id))
            return false;
    for (const sCodedKeyword& row : kEmulationKeywords)
        if (row.code == code && EndsInQuery(row.keyword) != IsQueryId(id))
            return false;
    return true;
}

#define KTR_KEYWORD(code, keyword) \
    static_assert(NativeCodeFits(code, keyword), "native keyword " keyword ": its code is outside its space");
#include "command/zentar-keywords.def"
#undef KTR_KEYWORD

#define KTR_EMULATION_KEYWORD(code, keyword) \
    static_assert(EmulationCodeFits(code), "emulation keyword " keyword ": neither its own code nor a native one");
#include "command/zentar-emulation-keywords.def"
#undef KTR_EMULATION_KEYWORD

#define KTR_SIMPLE(code, id, ...) \
    static_assert(KeywordsAgreeWithId(code, id),                                                   \
                  "native simple row of " #id ": a query keyword needs a query id, a command a command id");
#include "command/cmd-zentar-map.def"
#undef KTR_SIMPLE

// The PACE tree's rows by code, and whether the header asks.
struct sCodedHeader {
    int code;
    bool query;
};

constexpr sCodedHeader kPaceHeaders[] = {
#define KTR_SCPI_GE_NODE(l0, l1, l2, l3, l4, l5, longKeyword, shortKeyword, flags, kinds, code) \
    {code, EndsInQuery(longKeyword)},
#include "command/scpi-ge-tree.def"
#undef KTR_SCPI_GE_NODE
};

constexpr bool PaceHeadersAgreeWithId(int code, int id)
{
    for (const sCodedHeader& row : kPaceHeaders)
        if (row.code == code && row.query != IsQueryId(id))
            return false;
    return true;
}

#define KTR_PACE_SIMPLE(code, id) \
    static_assert(PaceHeadersAgreeWithId(code, id),                                                \
                  "PACE simple row of " #id ": a query header needs a query id, a command header a command id");
#include "command/cmd-scpi-ce-map.def"
#undef KTR_PACE_SIMPLE

constexpr sCodedHeader kScpiHeaders[] = {
#define KTR_SCPI_NODE(l0, l1, l2, l3, longKeyword, shortKeyword, isDefault, code) {code, EndsInQuery(longKeyword)},
#include "command/scpi-tree.def"
#undef KTR_SCPI_NODE
};

constexpr bool ScpiHeadersAgreeWithId(int code, int id)
{
    for (const sCodedHeader& row : kScpiHeaders)
        if (row.code == code && row.query != IsQueryId(id))
            return false;
    return true;
}

#define KTR_SCPI_SIMPLE(code, id, ...) \
    static_assert(ScpiHeadersAgreeWithId(code, id),                                                \
                  "SCPI simple row of " #id ": a query header needs a query id, a command header a command id");
#include "command/cmd-scpi-map.def"
#undef KTR_SCPI_SIMPLE

} // namespace

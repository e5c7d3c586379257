// Test access to the text catalogue's maps: fallback cases and over-long
// texts go in here, never through the program's own code.
#pragma once

#include <map>
#include <vector>

#include "language/language.h"

class cLanguageTestHook {
public:
    static void PutText(int language, TextId id, const char* utf8);
    static void EraseText(int language, TextId id);
    static const std::map<TextId, cMString>& TextMap(int language);
    // Replaces a language's record (a date format no language has, say).
    static void PutRecord(int language, const cLanguageInfo& record);
    // The record map's keys in its own order.
    static std::vector<int> RecordKeys();
    static bool NeedsBuild() { return cLanguage::s_needsBuild; }
    // The catalogue as at program load: no records or texts, English and
    // number format 0, the next construction builds.
    static void Reset();
    // The records and texts as the first construction builds them, copied
    // from a build kept for the process (a sanitized build takes a tenth of
    // a second a build); the next construction only applies the settings.
    static void PutBuiltTables();
};

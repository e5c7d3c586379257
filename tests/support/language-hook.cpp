/*
 * Gives tests direct write access to the catalogue's static maps, one entry at a time or as a
 * whole. Reset empties them and asks for a build, while PutBuiltTables fills them from tables kept
 * for the process. The state is shared by the whole process, so an edit lasts until something
 * overwrites it.
 */
#include "support/language-hook.h"

void cLanguageTestHook::PutText(int language, TextId id, const char* utf8)
{
    cLanguage::Texts(language)[id] = cMString(utf8);
}

void cLanguageTestHook::EraseText(int language, TextId id) { cLanguage::Texts(language).erase(id); }

const std::map<TextId, cMString>& cLanguageTestHook::TextMap(int language)
{
    return cLanguage::Texts(language);
}

void cLanguageTestHook::PutRecord(int language, const cLanguageInfo& record)
{
    cLanguage::Records()[language] = record;
}

std::vector<int> cLanguageTestHook::RecordKeys()
{
    std::vector<int> keys;
    for (const auto& record : cLanguage::Records())
        keys.push_back(record.first);
    return keys;
}

void cLanguageTestHook::PutBuiltTables()
{
    struct sTables {
        std::map<int, cLanguageInfo> records;
        cLanguage::tTextMap texts[cLanguage::kLanguages];
    };
    // Runs on the first call only. The live maps are swapped out, BuildTables fills the empty ones
    // left behind, and the second round of swaps keeps the result here and gives the live maps
    // their old contents back.
    static const sTables built = [] {
        sTables tables;
        std::swap(tables.records, cLanguage::Records());
        for (int language = 0; language < cLanguage::kLanguages; ++language)
            std::swap(tables.texts[language], cLanguage::Texts(language));
        cLanguage::BuildTables();
        for (int language = 0; language < cLanguage::kLanguages; ++language)
            std::swap(tables.texts[language], cLanguage::Texts(language));
        std::swap(tables.records, cLanguage::Records());
        return tables;
    }();
    cLanguage::Records() = built.records;
    for (int language = 0; language < cLanguage::kLanguages; ++language)
        cLanguage::Table(language) = {built.texts[language], false};
    cLanguage::s_needsBuild = false;
}

void cLanguageTestHook::Reset()
{
    cLanguage::Records().clear();
    for (int language = 0; language < cLanguage::kLanguages; ++language)
        cLanguage::Table(language) = cLanguage::sTextTable();
    cLanguage::s_current = 0;
    cLanguage::s_numberFormat = 0;
    cLanguage::s_needsBuild = true;
}

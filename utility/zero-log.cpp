/*
 * Holds a bounded queue of text lines in memory and mirrors it to a file through ReplaceFile. New
 * and loaded lines both pass through Append, which keeps the size limit; Add and Clear then save,
 * Load does not.
 */
#include "utility/zero-log.h"

#include <fstream>

#include "utility/whole-file.h"

namespace {

constexpr const char* kOutOfRange = "Zero log index out of range";
constexpr const char* kNoData = "No data at this index";
constexpr mode_t kFileMode = 0644;

} // namespace

cZeroLog::cZeroLog() { Load(); }

void cZeroLog::Append(const std::string& text)
{
    if (m_entries.size() >= kEntries)
        m_entries.pop_front();
    // "a\nb" is kept as "a"; stored whole, it would come back from Load as two entries. Without a
    // line feed, find gives npos and substr takes all.
    m_entries.push_back(text.substr(0, text.find('\n')));
}

void cZeroLog::Add(const std::string& text)
{
    Append(text);
    Save();
}

const std::string& cZeroLog::GetEntry(size_t index)
{
    if (index >= kEntries)
        m_entry = kOutOfRange;
    else if (index < m_entries.size())
        m_entry = m_entries[index];
    else
        m_entry = kNoData;
    return m_entry;
}

void cZeroLog::Clear()
{
    m_entries.clear();
    Save();
}

bool cZeroLog::Save() const
{
    std::string content;
    for (const std::string& entry : m_entries)
        content += entry + '\n';
    return ReplaceFile(kFileName, content, kFileMode);
}

void cZeroLog::Load()
{
    m_entries.clear();
    std::ifstream file(kFileName);
    std::string line;
    while (std::getline(file, line))
        Append(line);
}

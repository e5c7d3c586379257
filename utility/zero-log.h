// The zero log: the last 32 zero operations as text lines, oldest first,
// kept in "zerolog.txt" in the working directory so that they survive a
// restart. Its owner adds a line after each zero and pages through the log.
//
// The file holds one entry per line, each ended by a line feed; every Add
// and Clear rewrites it whole. Loading and destruction never write it.
#pragma once

#include <deque>
#include <string>

class cZeroLog {
public:
    static constexpr size_t kEntries = 32;
    static constexpr const char* kFileName = "zerolog.txt";

    // Loads the file.
    cZeroLog();
    cZeroLog(const cZeroLog&) = delete;
    cZeroLog& operator=(const cZeroLog&) = delete;

    // Appends an entry (a line feed in it ends it), dropping the oldest when
    // the log is full, and saves.
    void Add(const std::string& text);
    // Entry index (0 the oldest); past the end a text saying so.
    const std::string& GetEntry(size_t index);
    size_t GetCount() const { return m_entries.size(); }
    // Removes every entry and saves: the file is left empty.
    void Clear();
    // The file replaced by the entries; false when it could not be written
    // (the entries stay as they are).
    bool Save() const;
    // The entries read from the file: its last 32 lines; none when it is
    // missing or unreadable.
    void Load();

private:
    void Append(const std::string& text);

    std::deque<std::string> m_entries;
    std::string m_entry;  // what GetEntry hands out
};

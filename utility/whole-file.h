// Whole-file writes that a power cut or a killed process cannot leave half
// done: the new content goes to "<path>.new" in the same folder, is forced
// to the medium, renamed over the old file, and the folder is forced after
// the rename. A reader finds the old file or the new one, never a short one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

class cFileReplacement {
public:
    // Opens "<path>.new", created or emptied, with the given permissions.
    explicit cFileReplacement(const std::string& path, mode_t mode = 0600);
    // Removes the temporary file unless Commit put it in place.
    ~cFileReplacement();
    cFileReplacement(const cFileReplacement&) = delete;
    cFileReplacement& operator=(const cFileReplacement&) = delete;

    // True when the temporary file could be opened.
    bool IsOpen() const { return m_fd >= 0; }
    // Writes all bytes, forces them to the medium and closes the temporary
    // file; false when any step fails. Called once.
    bool Write(const void* data, size_t length);
    // Renames the written file over the old one and forces the folder.
    bool Commit();

    // Why the file could not be written: the errno of the first step that
    // failed (ENOSPC on a full medium, EROFS on a read-only one); 0 while
    // nothing failed.
    int Error() const { return m_error; }

    // The temporary file beside a path.
    static std::string TemporaryPath(const std::string& path) { return path + ".new"; }

private:
    // Keeps errno as the failure's error (EIO without one); false.
    bool Failed();

    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_written = false;
    bool m_committed = false;
};

// Replaces the file with the bytes; false leaves the old file as it was.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode = 0600);

// Reads a whole file of at most limit bytes; false when it cannot be opened
// or read, or is longer.
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t limit = 65536);

// The file steps of the remote installer, behind one seam: unpacking and
// packing gzip data (zlib, in the process), mode changes, copies, moves,
// removal, the marker file, flushing the file systems and running an
// installed program (execv, no shell, no PATH search).
//
// Paths are taken as given (the installer roots them). Tests derive from
// the class and fail a chosen step.
#pragma once

#include <sys/types.h>

#include <string>

class cInstallFiles {
public:
    enum class eCopy { Copied, Missing, Failed };

    virtual ~cInstallFiles() = default;

    // Unpacks gzip data into a new file; a body that is not gzip data, a
    // damaged or short one fails. Nothing of the output stays on failure.
    virtual bool Unpack(const std::string& compressed, const std::string& unpacked);
    // Packs a file as gzip data into a new file; nothing stays on failure.
    virtual bool Compress(const std::string& source, const std::string& compressed);
    virtual bool SetMode(const std::string& path, mode_t mode);
    // Replaces the copy as a whole with the source's bytes and mode.
    // Missing: the source is not there (nothing done).
    virtual eCopy Copy(const std::string& source, const std::string& copy);
    // Puts the file's bytes in place of the target with the mode and removes
    // the file. Copies into the target's folder and renames there, so it
    // works across file systems and the target is never half written.
    virtual bool Move(const std::string& file, const std::string& target, mode_t mode);
    // True when the path is gone (also when it was never there).
    virtual bool Remove(const std::string& path);
    // Replaces a small file as a whole.
    virtual bool WriteFile(const std::string& path, const std::string& text);
    virtual void Sync();
    // Runs the program at the path with no arguments and waits for it: its
    // raw wait status, -1 when it could not be started.
    virtual int Run(const std::string& path);

    // A new file for writing (an old file or link of that name is removed
    // first, never followed); -1 on failure.
    static int CreateNew(const std::string& path);
    // Writes every byte; false when the file takes fewer.
    static bool WriteAll(int fd, const char* data, size_t length);
};

// A fresh sandbox board for one test: made by tools/sandbox/make-sandbox in
// a unique temporary folder, removed with everything in it (the USB-stick
// folder under /dev/shm included) by the destructor.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

class cSandbox {
public:
    // Flags of make-sandbox: "--no-card", "--fresh-card", "--no-display",
    // "--stick". The capture stand-in runs the build's fb-png; the build's
    // font files are linked into the working directory's fonts/.
    explicit cSandbox(const std::vector<std::string>& flags = {});
    ~cSandbox();
    cSandbox(const cSandbox&) = delete;
    cSandbox& operator=(const cSandbox&) = delete;

    bool Ok() const { return !m_root.empty(); }
    const std::string& Root() const { return m_root; }
    // The sandbox path of a board path ("/dev/http_xy" → ROOT/dev/http_xy).
    std::string Path(const std::string& boardPath) const;
    // The program's working directory, ROOT/zentar.
    std::string WorkDir() const { return m_root + "/zentar"; }
    // The environment of a program started in the sandbox: the test's own
    // with KTR_ROOT set and the sandbox's bin/ first on PATH.
    std::vector<std::string> Environment() const;
    // Options to start a program in the sandbox (environment and working
    // directory set, standard input a pipe).
    cProcess::sOptions Launch(const std::vector<std::string>& argv) const;

    // The stand-in tools' log: one line per call, "name arguments".
    std::vector<std::string> ToolLog() const;

    // The USB stick: its folder (on another file system), insertion and removal.
    const std::string& StickDir() const { return m_stickDir; }
    bool InsertStick() const;
    bool RemoveStick() const;
    // Makes the medium ("card" or "stick") "full", "read-only", "free N"
    // or "writable" for the program (hosted-board/board-media.h).
    bool SetMedium(const std::string& medium, const std::string& state) const;

    // Small file helpers for tests.
    static bool WriteFile(const std::string& path, const std::string& content);
    static std::string ReadFile(const std::string& path);
    // The file's lines, without their line ends; none when it is not there.
    static std::vector<std::string> ReadLines(const std::string& path);
    static bool Exists(const std::string& path);
    // The permission bits, -1 when the path is not there.
    static int Mode(const std::string& path);

private:
    void Remove();
    std::string m_root;
    std::string m_stickDir;
};

// Runs code of the test in the sandbox as the program would: KTR_ROOT and
// the working directory set while the object lives (the fonts of fonts/,
// rooted board paths).
class cInSandbox {
public:
    explicit cInSandbox(const cSandbox& sandbox);
    ~cInSandbox();
    cInSandbox(const cInSandbox&) = delete;
    cInSandbox& operator=(const cInSandbox&) = delete;

private:
    std::filesystem::path m_oldDirectory;
};

// The test's own environment with KTR_ROOT=root in place of its KTR_ROOT,
// for a simulator started on a board root.
std::vector<std::string> EnvironmentWithRoot(const std::string& root);

// Path of the program and of a tool under the build folder.
std::string ProgramPath();
std::string ToolPath(const std::string& name);

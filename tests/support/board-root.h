// A temporary board root for unit tests: KTR_ROOT points at a fresh folder
// and the working directory is its "zentar" folder while the object lives;
// both are restored and the folder removed at the end.
#pragma once

#include <string>
#include <vector>

class cBoardRoot {
public:
    cBoardRoot();
    ~cBoardRoot();
    cBoardRoot(const cBoardRoot&) = delete;
    cBoardRoot& operator=(const cBoardRoot&) = delete;

    const std::string& Root() const { return m_root; }
    // The rooted form of a board path; relative paths lie under zentar/.
    std::string Path(const std::string& boardPath) const;

    // Small file helpers (rooted paths in).
    void MakeDirectory(const std::string& path) const;
    void WriteFile(const std::string& path, const std::string& content) const;
    std::string ReadFile(const std::string& path) const;
    bool Exists(const std::string& path) const;
    // The permission bits, -1 when the path is not there.
    int Mode(const std::string& path) const;
    // Lines of ROOT/tool.log.
    std::vector<std::string> ToolLog() const;

private:
    std::string m_root;
    std::string m_oldDirectory;
    std::string m_oldRoot;
    bool m_hadRoot = false;
};

/*
 * Keeps a seven-digit code in a file of its own and falls back to a built-in default when no valid
 * one is stored. Matches reads the file on every call, so a code written by Set counts at once.
 */
#include "utility/calibration-code.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/whole-file.h"

namespace CalibrationEnableCode {

namespace {

constexpr size_t kDigits = 7;

bool IsCode(const std::string& text)
{
    return text.size() == kDigits &&
           std::all_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

// The stored code; the default when the file is missing or holds no code.
std::string Stored()
{
    const int fd = open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kDefault;
    char bytes[kDigits + 1] = {};
    // Only seven bytes are read, so a trailing newline does no harm: "1234567" plus a newline
    // still gives 1234567. A failed read leaves an empty text, and thus the default.
    const ssize_t n = read(fd, bytes, kDigits);
    close(fd);
    const std::string code(bytes, n > 0 ? static_cast<size_t>(n) : 0);
    return IsCode(code) ? code : kDefault;
}

} // namespace

std::string FilePath() { return BoardPath(SettingsFolder()) + "/" + kFileName; }

bool Matches(const std::string& text) { return text == Stored(); }

bool Set(const std::string& code)
{
    if (!IsCode(code))
        return false;
    const std::string folder = BoardPath(SettingsFolder());
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        // Clearing the mask gives the folder exactly mode 0700. The mask belongs to the whole
        // process, so it is put back straight away.
        const mode_t old = umask(0);
        mkdir(folder.c_str(), 0700);
        umask(old);
    }
    return ReplaceFile(FilePath(), code);
}

} // namespace CalibrationEnableCode

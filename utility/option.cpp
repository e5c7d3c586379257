#include "utility/option.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "hosted-board/board-path.h"
#include "utility/poweron.h"

namespace {

constexpr const char* kCardBase = "/media/sdcard1/";
constexpr const char* kOptionFile = "nvmem/.options";

cOption*& Instance()
{
    static cOption* instance = nullptr;
    return instance;
}

bool CardPresent()
{
    struct stat info;
    return stat(BoardPath(kCardBase).c_str(), &info) == 0;
}

// Writes all bytes, then forces them to the medium; false when any step fails.
bool WriteFile(int fd, const char* data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, data + done, length - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0;
}

int CreateFile(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0600);
}

} // namespace

uint8_t cOption::s_flags[cOption::kOptions] = {};

cOption* cOption::GetInstance()
{
    cPowerOn::GetInstance();
    if (!Instance())
        Instance() = new cOption();
    return Instance();
}

bool cOption::DeleteInstance()
{
    delete Instance();
    Instance() = nullptr;
    return true;
}

std::string cOption::FilePath()
{
    return (CardPresent() ? BoardPath(kCardBase) : std::string()) + kOptionFile;
}

cOption::cOption()
{
    KTR_DIAG(stderr, 0, "cOption constructor...\r\n");
    m_log.SetSource("option");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Construct option object...");
    m_error.SetSource("option");
    m_error.SetType(5);
    m_error.SetCode(0);
    ClearAll();

    const std::string path = FilePath();
    int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        char bytes[kOptions];
        const ssize_t n = read(fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i)
            s_flags[i] = bytes[i] == '1' ? 1 : 0;
    } else {
        KTR_DIAG(stderr, 0, "no opt file!\r\n");
        char zeros[kOptions];
        std::memset(zeros, '0', sizeof zeros);
        fd = CreateFile(path);
        if (fd < 0 || !WriteFile(fd, zeros, sizeof zeros))
            KTR_DIAG(stderr, 0, "Could not open option file:%s\n", kOptionFile);
    }

    // Option 50 is listed before 49.
    m_log.Write("Installed options:");
    for (int n = 0; n < kOptions; ++n) {
        const int option = n == 49 ? 50 : n == 50 ? 49 : n;
        if (s_flags[option])
            m_log.Printf("option %d", option);
    }
    m_log.Write("\n");
    if (fd >= 0)
        close(fd);
}

cOption::~cOption()
{
    m_log.Write("cOption destructor\n");
    KTR_DIAG(stderr, 0, "cOption destructor...");
}

bool cOption::IsSet(int option) const { return IsInstalled(option); }

bool cOption::IsInstalled(int option) { return Valid(option) && s_flags[option] != 0; }

bool cOption::IsNotSet(int option) const { return !IsSet(option); }

void cOption::Set(int option)
{
    if (Valid(option))
        s_flags[option] = 1;
}

void cOption::Clear(int option)
{
    if (Valid(option))
        s_flags[option] = 0;
}

void cOption::ClearAll() { std::memset(s_flags, 0, sizeof s_flags); }

bool cOption::Save()
{
    m_log.Write("save...");
    if (!CardPresent())
        KTR_DIAG(stderr, 1, "SD card not found, changes will not be saved.");
    const int fd = CreateFile(FilePath());
    if (fd < 0) {
        m_log.Write("Option file create error");
        return false;
    }
    char bytes[kOptions];
    for (int n = 0; n < kOptions; ++n)
        bytes[n] = s_flags[n] ? '1' : '0';
    const bool written = WriteFile(fd, bytes, sizeof bytes);
    close(fd);
    if (!written)
        m_log.Write("Option file write error");
    return written;
}

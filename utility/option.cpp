/*
 * Keeps the installed options as flags in memory and as a file with one character per option. The
 * first GetInstance builds the single object, whose constructor clears the flags and loads the
 * file, or creates one with all options off. Set and Clear change only the shared flags; Save
 * writes them out, and a failure there goes through NotStored into an error record.
 */
#include "utility/option.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/medium-errors.h"
#include "utility/poweron.h"
#include "utility/whole-file.h"

namespace {

constexpr const char* kOptionFile = ".options";

// What the store logs for each installed option, by number.
constexpr const char* kLogTexts[] = {
#define KTR_OPTION(number, id, name, logText, listed) logText,
#include "utility/option-ids.def"
#undef KTR_OPTION
};

// The option list expands to one check per entry, run at compile time. The numbers index both
// kLogTexts and s_flags, so a gap or swap would pair an option with another's text.
constexpr bool NumberedInOrder()
{
    int expected = 0;
#define KTR_OPTION(number, id, name, logText, listed) \
    if ((number) != expected++)                       \
        return false;
#include "utility/option-ids.def"
#undef KTR_OPTION
    return true;
}
static_assert(NumberedInOrder(), "the option list runs 0, 1, 2 ... without a gap");
static_assert(sizeof kLogTexts / sizeof kLogTexts[0] == cOption::kOptions, "one log text per option");

cOption*& Instance()
{
    static cOption* instance = nullptr;
    return instance;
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
    // With the pointer cleared, the next GetInstance builds a new object that rereads the file;
    // flags changed but not saved are lost.
    Instance() = nullptr;
    return true;
}

std::string cOption::FilePath() { return BoardPath(OptionFolder()) + kOptionFile; }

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
        // A file shorter than kOptions leaves the remaining flags at 0 from ClearAll, and a failed
        // read gives -1, so the loop does not run.
        for (ssize_t i = 0; i < n; ++i)
            s_flags[i] = bytes[i] == '1' ? 1 : 0;
    } else {
        KTR_DIAG(stderr, 0, "no opt file!\r\n");
        if (!ReplaceFile(path, std::string(kOptions, '0')))
            KTR_DIAG(stderr, 0, "Could not open option file:%s/%s\n", kSettingsFolderName, kOptionFile);
    }

    // "SMOOTH" is logged before "VENT RATE DISABLE".
    m_log.Write("Installed options:");
    for (int n = 0; n < kOptions; ++n) {
        const int option = n == OPTION_VENT_RATE_DISABLE ? OPTION_SMOOTH
                           : n == OPTION_SMOOTH          ? OPTION_VENT_RATE_DISABLE
                                                         : n;
        if (s_flags[option])
            m_log.Write(kLogTexts[option]);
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

// Static, as the flags belong to the class: it can be asked without an object, but every flag is 0
// until the constructor has loaded the file or Set is called.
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
    if (!SdCardPresent())
        KTR_DIAG(stderr, 1, "SD card not found, changes will not be saved.");
    cFileReplacement file(FilePath());
    if (!file.IsOpen()) {
        m_log.Write("Option file create error");
        return NotStored(file.Error());
    }
    char bytes[kOptions];
    // Writes the characters '1' and '0', not the flag values, because the constructor compares
    // with '1'.
    for (int n = 0; n < kOptions; ++n)
        bytes[n] = s_flags[n] ? '1' : '0';
    // Commit runs only after a complete write; either failure takes the path below.
    if (file.Write(bytes, sizeof bytes) && file.Commit())
        return true;
    m_log.Write("Option file write error");
    return NotStored(file.Error());
}

// Always gives false, so Save can return its result directly.
bool cOption::NotStored(int error)
{
    m_error.SetCode(ERR_FAILED_COMMAND);
    m_error.SetMessage(MediumFailureText(kSettingNotSaved, SettingsMedium(), error));
    m_error.PushUnlessPending();
    return false;
}

// The installed-option store: 66 on/off flags, one program-wide table, kept
// in "nvmem/.options" as 66 bytes of '1' (installed) or '0', no line end.
// The file is read once, when the store is created; only Save writes it.
#pragma once

#include <cstdint>
#include <string>

#include "utility/error.h"
#include "utility/log.h"

// The option numbers, from the one list of options.
enum eOptionId : int {
#define KTR_OPTION(number, id, name, logText, listed) id = number,
#include "utility/option-ids.def"
#undef KTR_OPTION
};

class cOption {
public:
    static constexpr int kOptions = OPTION_RATE_MIN15S + 1;

    // The store; creates the settings store first, on every call, then the
    // option store when there is none yet (reading the option file).
    static cOption* GetInstance();
    // Destroys the store without saving; true.
    static bool DeleteInstance();

    // Option numbers outside 0..65 read as not installed and are never set.
    bool IsSet(int option) const;
    // The same flag read from the class-wide table without creating the
    // store (every flag reads 0 until the option file is loaded): for
    // callers that may run among the start-up statics.
    static bool IsInstalled(int option);
    bool IsNotSet(int option) const;
    void Set(int option);
    void Clear(int option);
    void ClearAll();

    // Writes all 66 flags, whole or not at all; false, and the error lists
    // told why, when they did not reach the medium.
    bool Save();

    // The option file's path: "/media/sdcard1/nvmem/.options" (rooted) with a
    // card, "nvmem/.options" in the working directory without one.
    static std::string FilePath();

private:
    cOption();
    ~cOption();
    cOption(const cOption&) = delete;
    cOption& operator=(const cOption&) = delete;

    static bool Valid(int option) { return option >= 0 && option < kOptions; }
    // The flags did not reach the medium, for the errno: told; false.
    bool NotStored(int error);

    static uint8_t s_flags[kOptions];
    cLog m_log;
    cError m_error;
};

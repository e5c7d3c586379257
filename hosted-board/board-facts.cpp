/*
 * Chooses the settings folders by looking for the card's mount point anew on every call, so
 * answers can change while the program runs. The paths returned are unrooted.
 */
#include "hosted-board/board-facts.h"

#include <sys/stat.h>

#include "hosted-board/board-path.h"

bool SdCardPresent()
{
    struct stat info;
    return stat(BoardPath(kCardMount).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const char* SettingsBase() { return SdCardPresent() ? kCardMount : kWorkDir; }

std::string SettingsFolderOf(const std::string& base) { return base + "/" + kSettingsFolderName; }

std::string SettingsFolder() { return SettingsFolderOf(SettingsBase()); }

std::string OptionFolder() { return (SdCardPresent() ? std::string(kCardSettings) : kSettingsFolderName) + "/"; }

// The SD card and its permanent copy on the NAND flash.
//
// The card (/media/sdcard1) holds the settings directory "nvmem" and the
// program file "ktr4700ii"; the flash partition /dev/nand2, mounted at
// /media/nand2, keeps a permanent copy of both in its "zentar" directory.
#pragma once

#include <string>

// The start-up check of the card: a card without "nvmem/" gets the flash's
// settings, a card without the program file gets /zentar/ktr4700ii. False
// when there is no card (nothing done).
bool SeedSdCard();

// Creates a directory with mode 0700 exactly (the creation mask cleared
// around the call); true when it exists afterwards. Rooted path in.
bool MakePrivateDirectory(const std::string& path);

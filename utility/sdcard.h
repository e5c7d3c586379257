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

enum class ePermanentCopy { Copied, Failed, NoCard };

struct sPermanentCopyResult {
    ePermanentCopy outcome = ePermanentCopy::NoCard;
    // The first step that failed: "mount" or the name of a file.
    std::string failedStep;
};

// Copies the program file and the settings files from the card to the flash
// (the settings images with their maps of written bytes, utility/written-map.h).
// Copied only when the flash was mounted and "ktr4700ii", ".options",
// ".poweron" and every other listed file the card holds were copied; a
// failure pushes a code-15 record naming the step. The flash is unmounted
// at the end in every case. Without a card nothing is mounted or copied.
sPermanentCopyResult CopyToPermanentStorage();

// Creates a directory with mode 0700 exactly (the creation mask cleared
// around the call); true when it exists afterwards. Rooted path in.
bool MakePrivateDirectory(const std::string& path);

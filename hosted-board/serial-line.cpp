/*
 * Sets a serial line's attributes and, when hosted, leaves a one-line text record of the flag
 * words that can be parsed back into a termios.
 */
#include "hosted-board/serial-line.h"

#include <cstdio>

#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"

std::string SerialAttributesRecordPath(const std::string& boardDevice) { return BoardPath(boardDevice) + ".termios"; }

bool ApplySerialAttributes(int fd, const std::string& boardDevice, const struct termios& attributes)
{
    FlushOutput(fd);
    const bool applied = tcsetattr(fd, TCSANOW, &attributes) == 0;
    // The record is written even when tcsetattr failed, and a record that cannot be opened does
    // not change the result.
    if (IsHostedBoard()) {
        if (FILE* record = fopen(SerialAttributesRecordPath(boardDevice).c_str(), "we")) {
            fprintf(record, "%x %x %x %x\n", static_cast<unsigned>(attributes.c_iflag),
                    static_cast<unsigned>(attributes.c_oflag), static_cast<unsigned>(attributes.c_cflag),
                    static_cast<unsigned>(attributes.c_lflag));
            fclose(record);
        }
    }
    return applied;
}

bool ReadSerialAttributesRecord(const std::string& boardDevice, struct termios& attributes)
{
    FILE* record = fopen(SerialAttributesRecordPath(boardDevice).c_str(), "re");
    if (record == nullptr)
        return false;
    // Scanned into locals first, so a short or malformed record leaves the caller's attributes
    // untouched.
    unsigned flags[4] = {};
    const bool complete = fscanf(record, "%x %x %x %x", &flags[0], &flags[1], &flags[2], &flags[3]) == 4;
    fclose(record);
    if (!complete)
        return false;
    // Only these four words are replaced; the control characters keep the caller's values.
    attributes.c_iflag = flags[0];
    attributes.c_oflag = flags[1];
    attributes.c_cflag = flags[2];
    attributes.c_lflag = flags[3];
    return true;
}

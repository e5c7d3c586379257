// Line attributes of a serial device.
//
// On the board the attributes go to the UART. A hosted board's serial
// lines are pseudo-terminals, which keep the speed and stop bits but always
// report 8 data bits without parity; so when hosted, the attributes asked
// for are also recorded beside the device link, where a test peer or a
// simulator reads the line's true format.
#pragma once

#include <string>

#include <termios.h>

// tcsetattr (TCSANOW) on the descriptor; the result is tcsetattr's.
bool ApplySerialAttributes(int fd, const std::string& boardDevice, const struct termios& attributes);

// The record's file: the rooted device path + ".termios". It holds one line,
// the input, output, control and local flags in hex: "%x %x %x %x\n".
std::string SerialAttributesRecordPath(const std::string& boardDevice);

// Reads a record into the four flag words of attributes; false without one.
bool ReadSerialAttributesRecord(const std::string& boardDevice, struct termios& attributes);

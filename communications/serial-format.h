// Line format rules shared by the serial port classes (on-board and
// USB-serial): the raw terminal attributes of a settings record and the
// parity words of the remote manager's parity setting.
#pragma once

#include <string>

#include <termios.h>

#include "communications/comm.h"

// Raw, non-blocking-read attributes of a record: IGNPAR, the record's speed,
// character size, stop bits and parity, CLOCAL | CREAD, VMIN = VTIME = 0.
// No flow control, whatever the record's flowControl holds. The record's
// speed index must be 0..4.
struct termios SerialAttributesOf(const cCommSettings& settings);

// Upper-cases the text in place; the parity index of the first of EVEN,
// ODD, NONE found in it, -1 when it holds none of them.
int ParityIndexOfText(std::string& text);

// The forms of the parameters that carry numbers, and of the texts a host
// leaves in the instrument.
//
// The command bus checks a command's parameter against the form its id has
// in command/number-forms.def before any handler runs: a parameter that
// should carry numbers and does not (no digits, text after the number, a
// hexadecimal form, "nan", "inf", a value beyond the double range) is
// refused there, so no handler acts on it, no module is written and no
// setting changes. Numbers are read by cMessage::ReadNumber. A text a host
// leaves to be kept (a label, notes, a sequence step, an asset tag) is
// refused there when it holds a control byte: no file a person reads and no
// screen gets one from a host.
#pragma once

#include <cstdint>

#include "command/message.h"

enum class eNumberForm : uint8_t {
    NONE,             // not checked: the handler reads its parameter itself
    NUMBER,           // field 0 a number
    WHOLE,            // field 0 a whole number within an int (no fraction)
    WHOLE_FROM_ZERO,  // field 0 a whole number from 0 within an int: no sign (the field is read unsigned)
    NUMBER_OR_RESET,  // "?" anywhere (the reset form), or field 0 a number
    ZERO_TARGET,      // as NUMBER_OR_RESET, or nothing at all (a zero at 0)
    NUMBER_OR_NAME,   // field 0 a number, or a name: no digit, sign or point first
    INDEX_AND_NUMBER, // field 0 an index (a whole number from 0, no sign), field 1 a number
    TWO_NUMBERS,      // fields 0 and 1 numbers
    FOUR_NUMBERS,     // fields 0 to 3 numbers
    WHOLES,           // every given field a whole number from 0, no sign (none at all too)
    HOST_TEXT,        // a text kept and shown again (a label, a step): a host's holds no control byte
};

// The form of an id's parameter; NONE for an id not listed.
eNumberForm NumberFormOf(int32_t id);

// True when the message's parameter has the form of its id; the fields
// taken as whole numbers are then rewritten as plain decimals, so that a
// handler reading them as integers reads the number that was given.
bool TakeNumbers(int32_t id, cMessage& message);

// Screen events: the display codes that commands answer and the screen
// manager hands to the screen and the dialog on show (HandleEvent, with the
// command's channel as argument), and the new-reading event it sends itself.
#pragma once

enum eDisplayCode : int {
    DCODE_NONE = 0,
    DCODE_REDRAW = 1,           // settings loaded, options, touch calibration: full redraw
    DCODE_DEFAULTS = 2,         // defaults restored
    DCODE_CHANNEL = 3,          // a channel was chosen or plugged in
    DCODE_LANGUAGE = 4,         // language or locale changed: full redraw
    DCODE_INSTRUMENT_MODE = 6,  // instrument mode changed
    DCODE_UNITS = 10,           // units or measure type changed
    DCODE_FILTER = 11,          // a filter setting changed
    DCODE_NEW_READING = 12,     // a new reading of the channel
    DCODE_RESOLUTION = 13,      // display resolution changed
    DCODE_REMOTE_SETTING = 17,  // a remote-interface setting changed
    DCODE_COMMAND_FAILED = 18,  // a sensor or remote-port command failed
    DCODE_ERROR_READ = 19,      // an error query answered
    DCODE_KEYPAD_LOCK = 20,     // keypad lock or local lockout changed
    DCODE_LINEARIZE = 23,       // linearisation set-up steps
    DCODE_SETTING = 24,         // a logging, calibration or head-pressure setting changed
    DCODE_DISPLAY_SETTING = 26, // an auxiliary, calibration or display enable changed
    DCODE_DELTA_FUNCTION = 27,  // the computed channel's function changed
    DCODE_SEQUENCE_SELECT = 31,
    DCODE_SEQUENCE_EDIT = 32,
    DCODE_SEQUENCE_CHANGE = 33,
    DCODE_SEQUENCE_STEP = 34,
    DCODE_SEQUENCE_MESSAGE = 35,
    DCODE_SEQUENCE_START = 36,
    DCODE_SEQUENCE_STOP = 37,
    DCODE_SEQUENCE_PAUSE = 38,
    DCODE_USER_UNIT = 46,       // a head-pressure medium or user-unit setting changed
    DCODE_RESET = 47,           // a screen's reset ran: refresh
    DCODE_PAGE = 48,            // a dialog's page changed
    DCODE_BUTTONS = 49,         // dialog buttons to redraw
    DCODE_MESSAGE = 50,         // a dialog's message text and buttons to redraw
    DCODE_LINEARITY_POINT = 51, // a linearisation point changed
    DCODE_STICK_MOUNTED = 52,   // a USB stick was mounted
};

// The state of a text being typed on the numeric keypad or the alphanumeric
// keyboard: empty (cleared), editing, or refused by the opener (shown in
// amber; the next character replaces it).
#pragma once

enum eEntryState : int { ENTRY_EMPTY = 0, ENTRY_EDITING = 1, ENTRY_REFUSED = 2 };

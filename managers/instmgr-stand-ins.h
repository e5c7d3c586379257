// Stand-ins of instrument-manager handlers that the remote road answers
// with before the instrument commands are built: the identity (QRY_ID) and
// the keypad lock (CMD_KLOCK, QRY_KLOCK), which flushes the touch panel when
// it is switched off.
// Each is registered only on channels where no handler is, so the real
// handler wins whichever registers first; calls go to the stand-in journal.
#pragma once

void RegisterInstrumentStandIns();

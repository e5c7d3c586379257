// Stand-ins of instrument-manager handlers that the remote road and the
// sensor managers use before the instrument commands are built: the
// identity (QRY_ID), the calibration lock (CMD_CALDISABLE sets it,
// QRY_CALDISABLE answers it; off until set) and the keypad lock (CMD_KLOCK,
// QRY_KLOCK), which flushes the touch panel when it is switched off.
// Each is registered only on channels where no handler is, so the real
// handler wins whichever registers first; calls go to the stand-in journal.
#pragma once

void RegisterInstrumentStandIns();

// Stand-ins of instrument-manager handlers that the remote road, the
// sequences and the sensor managers reach before the instrument commands
// are built: the identity (QRY_ID), the channel a name gives
// (QRY_CHAN_ENUM), the protocol time-outs' reset
// (CMD_CLEAR_PROTOCOL_TIMEOUTS), the one-shot zero as a temporary sequence
// (CMD_ZERO_ONE), the calibration lock (CMD_CALDISABLE sets it,
// QRY_CALDISABLE answers it; off until set) and the keypad lock (CMD_KLOCK,
// QRY_KLOCK), which flushes the touch panel when it is switched off.
// Each is registered only on channels where no handler is, so the real
// handler wins whichever registers first; calls go to the stand-in journal.
#pragma once

void RegisterInstrumentStandIns();

// Stand-ins of instrument-manager handlers that the remote road and the
// sensor managers use before the instrument commands are built: the
// identity (QRY_ID) and the calibration lock (CMD_CALDISABLE sets it,
// QRY_CALDISABLE answers it; off until set).
// Each is registered only on channels where no handler is, so the real
// handler wins whichever registers first; calls go to the stand-in journal.
#pragma once

void RegisterInstrumentStandIns();

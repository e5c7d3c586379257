// What the data log and the remote-traffic log read of the instrument,
// through internal queries on the command bus: the identity, the present
// channels with their range, units, measure type and module, their
// pressures and rates, and the GPIB address. The instrument manager hands
// it to the log files.
#pragma once

#include "utility/usb-logfile.h"

class cDataLogQueries : public cLogDataSource {
public:
    // The first line of QRY_ID.
    std::string Identity() override;
    // Per present channel: units bar to the display unit, in its numeric
    // format, texts as a remote port reads them.
    std::vector<sLogChannel> Channels() override;
    // Per present channel: pressure and rate from the base unit to the
    // display unit, as numbers and as a remote port reads them.
    std::vector<sDataRecord> Records() override;
    // QRY_ADDR.
    int GpibAddress() override;
};

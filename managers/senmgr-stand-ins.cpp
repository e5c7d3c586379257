// Stand-ins of the sensor manager's unit selection for an instrument mode,
// until the measure-type family (senmgr-measure-type.cpp) brings them: they
// record their calls in the stand-in journal and change nothing.
#include <string>

#include "managers/senmgr.h"
#include "utility/stand-in-journal.h"

bool cSensorMgr::SelectAirdataUnits()
{
    StandInJournal::Record("cSensorMgr::SelectAirdataUnits " + std::to_string(m_channel));
    return true;
}

bool cSensorMgr::SelectPressureUnits()
{
    StandInJournal::Record("cSensorMgr::SelectPressureUnits " + std::to_string(m_channel));
    return true;
}

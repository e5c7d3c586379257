// cPSensor: the reading pipeline every module reading passes, the computed
// channel, and the display values converted when a getter asks.
#include "modules/psensor.h"

bool cPSensor::ProcessReading()
{
    m_pressure.reading = m_reply.rawReading;
    m_pressure.unfiltered = m_pressure.reading;
    UpdateRate();
    ApplyMeasureTypeEmulation();
    UpdateAirdata();
    return true;
}

bool cPSensor::UpdateTurndownRange() { return true; }
bool cPSensor::ApplyHeadCorrection() { return true; }

bool cPSensor::ApplyMeasureTypeEmulation()
{
    m_pressure.native = m_pressure.reading;
    m_pressure.nativeUnfiltered = m_pressure.unfiltered;
    return true;
}

bool cPSensor::ComputeChannel(bool, bool, bool, double, double, double, double, double, double, double, double,
                              double)
{
    return true;
}

bool cPSensor::UpdateDisplayValues()
{
    if (m_flags.dirty)
        ProcessReading();
    return true;
}

double cPSensor::GetBaseReading() { UpdateDisplayValues(); return m_pressure.reading; }
double cPSensor::GetDisplayReading() { UpdateDisplayValues(); return m_display.pressure.value[0]; }
double cPSensor::GetSecondaryDisplayReading() { UpdateDisplayValues(); return m_display.pressure.value[1]; }
double cPSensor::GetReadingInDisplayUnits(int) { UpdateDisplayValues(); return m_display.pressure.value[0]; }

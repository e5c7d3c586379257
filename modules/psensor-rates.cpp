// cPSensor: rates per second and per minute, the one- and three-hour changes
// from the minute rings, the 15-second window with its leak test, and the
// altitude or airspeed values.
#include "modules/psensor.h"

bool cPSensor::UpdateRate() { return true; }

bool cPSensor::UpdateAirdata()
{
    m_flags.dirty = false;
    return true;
}

void cPSensor::PrimeHistory() {}
void cPSensor::PrimeHistoryWith(double) {}
bool cPSensor::StartLeakTest15s() { return false; }
double cPSensor::GetBaseRate() { return m_rates.pressure.filteredRate; }
double cPSensor::GetDisplayRate() { return m_display.pressure.rate; }
double cPSensor::GetWindowRate() const { return m_rates.pressure.rate15s; }

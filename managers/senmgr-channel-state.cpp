// Sensor-manager handlers: channel state.
// QRY_TARE_EN lives with the tare handlers (senmgr-calibration.cpp).
#include "managers/senmgr.h"

#include "managers/senmgr-replies.h"
#include "utility/units.h"

// CMD_ACTIVE: a channel has one sensor; nothing to switch.
const cResponse* cSensorMgr::OnActive(cMessage&) { return AnswerResult(m_response, true); }

// CMD_RANGE: ranges are not switched by command.
const cResponse* cSensorMgr::OnRange(cMessage&) { return AnswerResult(m_response, true); }

// CMD_PEAKRESET
const cResponse* cSensorMgr::OnPeakReset(cMessage&)
{
    ResetPeaks();
    return AnswerResult(m_response, true);
}

// CMD_XDEFAULT: the defaults replayed through the handlers, then a lone line end.
const cResponse* cSensorMgr::OnChannelDefaults(cMessage&)
{
    ApplyDefaultSettings();
    AnswerResult(m_response, true, kDisplayCodeDefaults);
    m_response.SetText("");
    return &m_response;
}

// QRY_HAS_TEMPERATURE: keyword modules report their temperature.
const cResponse* cSensorMgr::QueryHasTemperature(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->HasTemperature());
}

// QRY_TEMPERATURE: the module temperature in the channel's temperature unit,
// one decimal, trimmed.
const cResponse* cSensorMgr::QueryTemperature(cMessage& message)
{
    const int channel = message.GetChannel();
    const unsigned unit = GetUnit(channel, 0, UNIT_KIND_TEMPERATURE);
    const double value = ConvertUnits(channel, UNIT_CELSIUS, unit, GetSensorForMessage(message)->GetTemperature());
    m_response.Clear();
    m_response.SetValue(message.GetSource(), FORMAT_FIXED_1, value);
    m_response.SetText(m_response.GetTrimmedText());
    return EndOk(m_response);
}

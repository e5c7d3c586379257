// Sensor-manager handlers: accuracy and uncertainty queries.
//
// The accuracy record and the uncertainty formula are the sensor's; here
// the emulated measure types add the barometric terms and the computed
// channel adds the uncertainties of channels A and B.
#include "managers/senmgr.h"

#include <cmath>

#include "command/command.h"
#include "managers/senmgr-replies.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

constexpr float kUncertaintyAccuracyStep = 0.001f;
constexpr int kUncertaintyAbsoluteEmulated = 3;
constexpr int kUncertaintyGaugeEmulated = 4;
// Uncertainty of the barometric reference: 1e-4 of its reading; of the
// emulated gauge zero, a fixed term, and the drift over a year.
constexpr double kBarometricPart = 1e-4;
constexpr double kGaugeZeroTerm = 5.773502691896259e-06;  // bar
constexpr double kDaysOfDrift = 365.0;

// Whether the reply goes out in percent of range, directly or as the
// display-0 unit.
bool InPercentOfRange(const cMessage& message)
{
    const int to = message.GetUnitsTo();
    return to == static_cast<int>(UNIT_PERCENT_RANGE) ||
           (to == static_cast<int>(UNIT_DISPLAY0) && GetActiveUnit(message.GetChannel(), 0) == UNIT_PERCENT_RANGE);
}

} // namespace

// QRY_ACCURACY: percent of full scale, multiplied in single precision.
const cResponse* cSensorMgr::QueryAccuracy(cMessage& message)
{
    const float accuracy = static_cast<float>(GetSensorForMessage(message)->GetAccuracy()) * kUncertaintyAccuracyStep;
    return AnswerValue(m_response, message, accuracy);
}

// QRY_ACCURACYST
const cResponse* cSensorMgr::QueryAccuracyText(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetAccuracyString());
}

// QRY_QUARVIMETRIC
const cResponse* cSensorMgr::QueryTurndown(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->IsTurndownEnabled());
}

// QRY_QVBREAKPT
const cResponse* cSensorMgr::QueryTurndownBreakpoint(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetTurndownPercent());
}

// QRY_UNCERTAINTY: of the present reading. The computed channel's is the sum
// of channel A's and B's, asked in bar and converted once, with the rest.
const cResponse* cSensorMgr::QueryUncertainty(cMessage& message)
{
    double u = 0.0;
    double rangeMin = 0.0;
    if (message.GetChannel() == kChannelComputed) {
        cMessage part = message;
        part.SetUnitsFrom(kUnitsNoConversion);
        part.SetUnitsTo(kUnitsNoConversion);
        part.SetNumericFormat(FORMAT_FULL);
        for (int channel : {kChannelA, kChannelB}) {
            part.SetChannel(channel);
            u += cCommand::Instance()->Execute(QRY_UNCERTAINTY, part)->GetDouble();
        }
        rangeMin = GetCurrentSensor()->GetRangeMin();
    } else {
        cPSensor* sensor = GetCurrentSensor();
        rangeMin = sensor->GetRangeMin();
        if (sensor->HasModuleUncertainty()) {
            u = sensor->GetModuleUncertainty();
        } else {
            const sAccuracy accuracy = sensor->GetUncertaintyInfo();
            u = ComputeUncertainty(accuracy.additive, accuracy.percentFullScale, rangeMin, sensor->GetRangeMax(),
                                   sensor->GetNativeReading(), accuracy.percentReading);
        }
        if (!InPercentOfRange(message) && IsBarometerValid()) {
            const double b = GetBarometricReading() * kBarometricPart;
            if (sensor->GetMeasureTypeMode() == kUncertaintyAbsoluteEmulated)
                u = std::sqrt(u * u + b * b);
            else if (sensor->GetMeasureTypeMode() == kUncertaintyGaugeEmulated)
                u = std::sqrt(u * u + kGaugeZeroTerm * kGaugeZeroTerm + (b / kDaysOfDrift) * (b / kDaysOfDrift));
        }
    }
    // The bus converts the reply as a reading: in percent of range the
    // range minimum added here makes it a share of the span.
    if (InPercentOfRange(message))
        u += rangeMin;
    return AnswerValue(m_response, message, u);
}

// QRY_UNCERTAINTY_INFO_ADDITIVE
const cResponse* cSensorMgr::QueryUncertaintyAdditive(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetUncertaintyInfo().additive);
}

// QRY_UNCERTAINTY_INFO_FSERROR
const cResponse* cSensorMgr::QueryUncertaintyFullScaleError(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetUncertaintyInfo().percentFullScale);
}

// QRY_UNCERTAINTY_INFO_READINGERROR
const cResponse* cSensorMgr::QueryUncertaintyReadingError(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetUncertaintyInfo().percentReading);
}

// QRY_BELOWQVBREAKPT
const cResponse* cSensorMgr::QueryBelowTurndownBreakpoint(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->IsLowRangeActive());
}

// QRY_IN_TOLERANCE: the target in field 0.
const cResponse* cSensorMgr::QueryInTolerance(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->IsInTolerance(message.GetFieldDouble(0)));
}

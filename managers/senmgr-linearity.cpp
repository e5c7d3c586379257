// Sensor-manager handlers: linearity and the true and actual pressure points.
//
// The tables, their windows and the calculation are the sensor's; indexed
// handlers take the point or segment from the message index, values from
// parameter field 0. Table commands act only on a sensor whose module keeps
// a linearity correction; elsewhere a remote request is answered ok with an
// error on the lists, a local one not ok.
#include "managers/senmgr.h"

#include <cmath>

#include "managers/senmgr-replies.h"

namespace {

// The index is not checked here. A negative one wraps to a large unsigned number, for example -1
// to 4294967295 with a 32-bit unsigned, so the range test in the sensor's methods has to catch it
// from above.
unsigned IndexOf(const cMessage& message) { return static_cast<unsigned>(message.GetIndex()); }

// A table value of a query: shared failure when it is no number (an index
// outside the table).
const cResponse* AnswerTableValue(cResponse& response, double value)
{
    // NaN and both infinities count as no number. The answer is then the shared RESPONSE_FAIL and
    // the passed response keeps its earlier content, so callers must return this function's result
    // and not the address of their own response.
    if (!std::isfinite(value))
        return &RESPONSE_FAIL;
    // AnswerText gets no message, so the units play no part in building this answer. They stay in
    // the message, which is why the slope queries mark it with NoConversion.
    return AnswerText(response, value);
}

// A point value of a query, as a value; shared failure outside the table.
const cResponse* AnswerPointValue(cResponse& response, const cMessage& message, double value)
{
    // Tested before AnswerValue, so a missing point is reported as a failure and not treated as a
    // pressure in some unit.
    if (!std::isfinite(value))
        return &RESPONSE_FAIL;
    // The message goes along because a point is a pressure and its answer depends on the units the
    // message names, unlike the plain numbers of AnswerTableValue.
    return AnswerValue(response, message, value);
}

// Slopes have no unit: the bus converts nothing for them.
void NoConversion(cMessage& message)
{
    // Both sides get the same marker, and they are written into the caller's own message, so the
    // change outlasts the query that made it.
    message.SetUnitsFrom(kUnitsNoConversion);
    message.SetUnitsTo(kUnitsNoConversion);
}

// The operation of a table command on the message's sensor; one that
// writes into the module is answered as AnswerWrite does.
template <typename tOperation>
const cResponse* TableCommand(cResponse& response, cError& error, cPSensor* sensor, const cMessage& message,
                              tOperation operation)
{
    // Cleared before the branch, because a local request on a sensor without module linearity
    // falls through to the last return with nothing else set, and the cleared state is its "not
    // ok" answer.
    response.Clear();
    // Tested before the operation runs, so a sensor without module linearity is not touched and
    // the index and value of the message are not even read.
    if (sensor->HasModuleLinearity()) {
        // The watch must exist before the operation starts, since AnswerWrite uses it afterwards
        // to judge the writes made in between. Created later, it would miss them.
        const cModuleWriteWatch writes(*sensor);
        // The operation runs before TableCommand returns, which is what lets the handlers' lambdas
        // capture the message by reference.
        const bool ok = operation(*sensor);
        return AnswerWrite(response, message, writes, ok, kDisplayCodeCalibration);
    }
    // Relies on the order of the source values: whatever compares greater than SOURCE_LOCAL is
    // treated as remote. A new source must be placed on the right side of it.
    if (message.GetSource() > SOURCE_LOCAL) {
        // The manager's error object is reused from call to call, so channel, code and message are
        // set anew each time, and Push comes last, when they are complete.
        error.SetChannel(message.GetChannel());
        error.SetCode(ERR_FAILED_COMMAND);
        error.SetMessage(cPSensor::kLinearityNotSupported);
        error.Push();
        // Ok although the table is unchanged: a remote sender learns of the refusal from the
        // pushed error, not from this flag.
        response.SetOk(true);
    }
    return &response;
}

} // namespace

// CMD_NEWTRUEPRESS
const cResponse* cSensorMgr::OnNewTruePressure(cMessage& message)
{
    // The sensor decides whether the value is accepted. Its false return, for instance for a value
    // outside the window, becomes the "not ok" result together with the linearity point display
    // code.
    const bool ok = GetSensorForMessage(message)->SetNewTruePressure(IndexOf(message), message.GetFieldDouble(0));
    return AnswerResult(m_response, ok, kDisplayCodeLinearityPoint);
}

// CMD_NEWTRUEPRESS_NOMINAL: without the window test.
const cResponse* cSensorMgr::OnNewTruePressureNominal(cMessage& message)
{
    const bool ok =
        GetSensorForMessage(message)->SetNewTruePressureNominal(IndexOf(message), message.GetFieldDouble(0));
    return AnswerResult(m_response, ok, kDisplayCodeLinearityPoint);
}

// CMD_NEWTRUEPRESS_SET
const cResponse* cSensorMgr::OnNewTruePressureSet(cMessage& message)
{
    // Passes on just the entered flag of the point; the pressure itself goes through
    // OnNewTruePressure.
    const bool ok = GetSensorForMessage(message)->SetNewTruePressureEntered(IndexOf(message), message.GetFieldBool(0));
    return AnswerResult(m_response, ok, kDisplayCodeLinearityPoint);
}

// CMD_NEWACTUALPRESS
const cResponse* cSensorMgr::OnNewActualPressure(cMessage& message)
{
    const bool ok = GetSensorForMessage(message)->SetNewActualPressure(IndexOf(message), message.GetFieldDouble(0));
    return AnswerResult(m_response, ok, kDisplayCodeLinearityPoint);
}

// CMD_REQUESTNEWACTUALPRESS: the reading, and when it is taken the point
// counts as entered.
const cResponse* cSensorMgr::OnRequestNewActualPressure(cMessage& message)
{
    // Works on the manager's own copy, because the parameter is overwritten below and the caller's
    // message must keep the value it came with.
    m_message = message;
    cPSensor* sensor = GetSensorForMessage(m_message);
    // Taken once, so that the value and the entered flag go to the same point.
    const unsigned index = IndexOf(m_message);
    // Field 0 must be read here, before SetParam replaces the reading with the flag.
    bool ok = sensor->SetNewActualPressure(index, m_message.GetFieldDouble(0));
    // A refused reading skips the second step, so the entered flag stays as it was. The command is
    // ok when both steps succeed; with an accepted reading and a refused flag it answers not ok,
    // but the reading remains set.
    if (ok) {
        m_message.SetParam(true);
        ok = sensor->SetNewActualPressureEntered(index, m_message.GetFieldBool(0));
    }
    return AnswerResult(m_response, ok);
}

// CMD_NEWACTUALPRESS_SET
const cResponse* cSensorMgr::OnNewActualPressureSet(cMessage& message)
{
    const bool ok =
        GetSensorForMessage(message)->SetNewActualPressureEntered(IndexOf(message), message.GetFieldBool(0));
    return AnswerResult(m_response, ok, kDisplayCodeLinearityPoint);
}

// CMD_LINEARITYEN: any sensor; the instrument then corrects by itself.
const cResponse* cSensorMgr::OnLinearityEnable(cMessage& message)
{
    // Goes straight to the sensor and not through TableCommand, so module linearity is no
    // condition here.
    return AnswerResult(m_response, GetSensorForMessage(message)->SetLinearityEnabled(message.GetFieldBool(0)));
}

// CMD_LINEARITYCALC
const cResponse* cSensorMgr::OnLinearityCalc(cMessage& message)
{
    // No index or value is taken from the message: the calculation uses what the sensor already
    // holds, so the points have to be given beforehand.
    return AnswerResult(m_response, GetSensorForMessage(message)->CalculateLinearity());
}

// CMD_FACTORY_LINEARITY_SEGMENT
const cResponse* cSensorMgr::OnFactoryLinearitySegment(cMessage& message)
{
    // The pattern of the table setters: the lambda supplies index and value, TableCommand the
    // support test, the write watch and the answer. The sensor's return value becomes the ok flag.
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetFactoryLinearitySegment(IndexOf(message), message.GetFieldDouble(0));
    });
}

// CMD_FACTORY_LINEARITY_SLOPE
const cResponse* cSensorMgr::OnFactoryLinearitySlope(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetFactoryLinearitySlope(IndexOf(message), message.GetFieldDouble(0));
    });
}

// CMD_FACTORY_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::OnFactoryLinearityIntercept(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetFactoryLinearityIntercept(IndexOf(message), message.GetFieldDouble(0));
    });
}

// CMD_LINEARITY_POINTS: 3 to 11.
const cResponse* cSensorMgr::OnLinearityPoints(cMessage& message)
{
    // The count comes from field 0, not from the message index. With the largest count, 11 points,
    // the breakpoints are 0 to 10 and the segments between them 0 to 9, which gives the index
    // ranges of OnLinearitySegment and OnLinearitySlope.
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetLinearityPoints(message.GetFieldInt(0));
    });
}

// CMD_LINEARITY_DIRECTION
const cResponse* cSensorMgr::OnLinearityDirection(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetLinearityDirection(message.GetFieldBool(0));
    });
}

// CMD_LINEARITY_RESTORE_FACTORY: the module's factory table becomes the
// user table, saved in the module.
const cResponse* cSensorMgr::OnLinearityRestoreFactory(cMessage& message)
{
    // The sensor's method is handed over as a member pointer for WriteToModule to carry out, so
    // the support test and the answer of TableCommand do not apply on this path.
    return WriteToModule(message, &cPSensor::LoadFactoryLinearity, kDisplayCodeCalibration);
}

// CMD_LINEARITY_SET_DEFAULT
const cResponse* cSensorMgr::OnLinearitySetDefault(cMessage& message)
{
    return WriteToModule(message, &cPSensor::WriteDefaultLinearity);
}

// CMD_LINEARITY_SEGMENT: breakpoints 0 to 10.
const cResponse* cSensorMgr::OnLinearitySegment(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetLinearitySegment(IndexOf(message), message.GetFieldDouble(0));
    });
}

// CMD_LINEARITY_SLOPE: segments 0 to 9.
const cResponse* cSensorMgr::OnLinearitySlope(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetLinearitySlope(IndexOf(message), message.GetFieldDouble(0));
    });
}

// CMD_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::OnLinearityIntercept(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message, [&](cPSensor& sensor) {
        return sensor.SetLinearityIntercept(IndexOf(message), message.GetFieldDouble(0));
    });
}

// CMD_SAVE_LINEARITY
const cResponse* cSensorMgr::OnSaveLinearity(cMessage& message)
{
    return WriteToModule(message, &cPSensor::WriteLinearity);
}

// CMD_SAVE_FACTORY_LINEARITY
const cResponse* cSensorMgr::OnSaveFactoryLinearity(cMessage& message)
{
    return WriteToModule(message, &cPSensor::WriteFactoryLinearity);
}

// CMD_DEFAULT_LINEARITY
const cResponse* cSensorMgr::OnDefaultLinearity(cMessage& message)
{
    // Nothing is captured, as the command has neither index nor value, but the support test of
    // TableCommand still comes first.
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message,
                        [](cPSensor& sensor) { return sensor.SetDefaultLinearity(); });
}

// CMD_DEFAULT_FACTORY_LINEARITY
const cResponse* cSensorMgr::OnDefaultFactoryLinearity(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message,
                        [](cPSensor& sensor) { return sensor.SetDefaultFactoryLinearity(); });
}

// CMD_TRANSFER_LINEARITY_TO_FACTORY
const cResponse* cSensorMgr::OnTransferLinearityToFactory(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message,
                        [](cPSensor& sensor) { return sensor.TransferLinearityToFactory(); });
}

// CMD_TRANSFER_FACTORY_TO_LINEARITY
const cResponse* cSensorMgr::OnTransferFactoryToLinearity(cMessage& message)
{
    return TableCommand(m_response, m_error, GetSensorForMessage(message), message,
                        [](cPSensor& sensor) { return sensor.TransferFactoryToLinearity(); });
}

// QRY_LINEARITYEN
const cResponse* cSensorMgr::QueryLinearityEnable(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->IsLinearityEnabled());
}

// QRY_LINEARITY_PRESENT
const cResponse* cSensorMgr::QueryLinearityPresent(cMessage& message)
{
    // The same condition TableCommand tests, so a sender can ask here whether table commands will
    // be carried out.
    return AnswerText(m_response, GetSensorForMessage(message)->HasModuleLinearity());
}

// QRY_FACTORY_LINEARITY_POINTS
const cResponse* cSensorMgr::QueryFactoryLinearityPoints(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetFactoryLinearityPoints());
}

// QRY_FACTORY_LINEARITY_SEGMENT
const cResponse* cSensorMgr::QueryFactoryLinearitySegment(cMessage& message)
{
    // Table queries do not test for module linearity; a number that is not finite is what turns
    // the answer into a failure.
    return AnswerTableValue(m_response, GetSensorForMessage(message)->GetFactoryLinearitySegment(IndexOf(message)));
}

// QRY_FACTORY_LINEARITY_SLOPE
const cResponse* cSensorMgr::QueryFactoryLinearitySlope(cMessage& message)
{
    // Must precede the return of the answer, since the units left in the message decide the
    // conversion that follows.
    NoConversion(message);
    return AnswerTableValue(m_response, GetSensorForMessage(message)->GetFactoryLinearitySlope(IndexOf(message)));
}

// QRY_FACTORY_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::QueryFactoryLinearityIntercept(cMessage& message)
{
    // No NoConversion here: unlike a slope, an intercept is a pressure, so the message keeps its
    // units.
    return AnswerTableValue(m_response, GetSensorForMessage(message)->GetFactoryLinearityIntercept(IndexOf(message)));
}

// QRY_LINEARITY_POINTS
const cResponse* cSensorMgr::QueryLinearityPoints(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetLinearityPoints());
}

// QRY_LINEARITY_DIRECTION
const cResponse* cSensorMgr::QueryLinearityDirection(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetLinearityDirection());
}

// QRY_LINEARITY_SEGMENT
const cResponse* cSensorMgr::QueryLinearitySegment(cMessage& message)
{
    return AnswerTableValue(m_response, GetSensorForMessage(message)->GetLinearitySegment(IndexOf(message)));
}

// QRY_LINEARITY_SLOPE
const cResponse* cSensorMgr::QueryLinearitySlope(cMessage& message)
{
    NoConversion(message);
    return AnswerTableValue(m_response, GetSensorForMessage(message)->GetLinearitySlope(IndexOf(message)));
}

// QRY_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::QueryLinearityIntercept(cMessage& message)
{
    return AnswerTableValue(m_response, GetSensorForMessage(message)->GetLinearityIntercept(IndexOf(message)));
}

// QRY_TRUEPRESS: of the current table.
const cResponse* cSensorMgr::QueryTruePressure(cMessage& message)
{
    return AnswerPointValue(m_response, message, GetSensorForMessage(message)->GetTruePressure(IndexOf(message)));
}

// QRY_NEWTRUEPRESS
const cResponse* cSensorMgr::QueryNewTruePressure(cMessage& message)
{
    // Reads back a point given by the new-pressure commands, not one of the current table, and
    // goes to AnswerValue without the finite test of QueryTruePressure.
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetNewTruePressure(IndexOf(message)));
}

// QRY_NEWTRUEPRESS_LOWERLIMIT
const cResponse* cSensorMgr::QueryNewTruePressureLowerLimit(cMessage& message)
{
    // The limit is asked for by point index, so the window can differ from point to point.
    return AnswerValue(m_response, message,
                       GetSensorForMessage(message)->GetNewTruePressureLowerLimit(IndexOf(message)));
}

// QRY_NEWTRUEPRESS_UPPERLIMIT
const cResponse* cSensorMgr::QueryNewTruePressureUpperLimit(cMessage& message)
{
    return AnswerValue(m_response, message,
                       GetSensorForMessage(message)->GetNewTruePressureUpperLimit(IndexOf(message)));
}

// QRY_ACTUALPRESS: of the current table.
const cResponse* cSensorMgr::QueryActualPressure(cMessage& message)
{
    return AnswerPointValue(m_response, message, GetSensorForMessage(message)->GetActualPressure(IndexOf(message)));
}

// QRY_NEWACTUALPRESS
const cResponse* cSensorMgr::QueryNewActualPressure(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetNewActualPressure(IndexOf(message)));
}

// QRY_NEWACTUALPRESS_LOWERLIMIT
const cResponse* cSensorMgr::QueryNewActualPressureLowerLimit(cMessage& message)
{
    return AnswerValue(m_response, message,
                       GetSensorForMessage(message)->GetNewActualPressureLowerLimit(IndexOf(message)));
}

// QRY_NEWACTUALPRESS_UPPERLIMIT
const cResponse* cSensorMgr::QueryNewActualPressureUpperLimit(cMessage& message)
{
    return AnswerValue(m_response, message,
                       GetSensorForMessage(message)->GetNewActualPressureUpperLimit(IndexOf(message)));
}

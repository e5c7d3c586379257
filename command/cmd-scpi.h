// The SCPI command set: turns the SCPI parser's codes into queued messages
// (eleven simple rows, the rest custom), and runs the custom handlers that
// adapt the instrument's internal commands to SCPI: quoted unit names, dates
// in SCPI order, the SCPI unit table and the SCPI error queue.
//
// The current unit is the unit of pressures exchanged with the host: every
// Convert stores the active unit of the message's channel in it, and the
// unit-selecting handlers store the unit they select. All commands of a line
// are converted before the first runs, so a handler sees the unit left by the
// last conversion of its line or by a unit handler that ran before it.
#pragma once

#include <cstdint>
#include <string>

#include "command/command-set.h"

class cScpiCommand : public tcCommandSet<cScpiCommand> {
public:
    cScpiCommand();

    // Stores the current unit, then fills and queues the message for a
    // parser code (simple rows in numeric format 10); false (logged, nothing
    // queued) for a code without a row.
    bool Convert(int code, cMessage& message);

    int32_t CurrentUnit() const { return m_currentUnit; }

private:
    void BuildSimpleMap();
    void BuildCustomMap();

    // The reply: a text in double quotes, ok.
    const cResponse* Quoted(const std::string& text);
    const cResponse* Number(const cMessage& message, double value);

    // Custom handlers, by parser code.
    const cResponse* Identity(cMessage& message);               // 48
    const cResponse* Reading(cMessage& message);                // 87
    const cResponse* Rate(cMessage& message);                   // 89
    const cResponse* ZeroQuery(cMessage& message);              // 96
    const cResponse* RangeUpperQuery(cMessage& message);        // 104
    const cResponse* RangeLowerQuery(cMessage& message);        // 105
    const cResponse* HeadHeight(cMessage& message);             // 59
    const cResponse* HeadHeightQuery(cMessage& message);        // 108
    const cResponse* MediumDensity(cMessage& message);          // 61
    const cResponse* MediumDensityQuery(cMessage& message);     // 110
    const cResponse* SensorIdentity(cMessage& message);         // 113
    const cResponse* Preset(cMessage& message);                 // 67
    const cResponse* Save(cMessage& message);                   // 68
    const cResponse* Language(cMessage& message);               // 69
    const cResponse* LanguageQuery(cMessage& message);          // 119
    const cResponse* Temperature(cMessage& message);            // 88
    const cResponse* CalibrationMode(cMessage& message);        // 94
    const cResponse* ZeroInitiateQuery(cMessage& message);      // 97
    const cResponse* Version(cMessage& message);                // 118
    const cResponse* Accepted(cMessage& message);               // 54, 64, 65
    const cResponse* OperationCondition(cMessage& message);     // 86
    const cResponse* Barometer(cMessage& message);              // 90
    const cResponse* CalibrationDateQuery(cMessage& message);   // 95
    const cResponse* CalibrationDate(cMessage& message);        // 51
    const cResponse* Zero(cMessage& message);                   // 52
    const cResponse* ZeroRun(cMessage& message);                // 53
    const cResponse* SensorName(cMessage& message);             // 100
    const cResponse* ModeQuery(cMessage& message);              // 101
    const cResponse* Mode(cMessage& message);                   // 57
    const cResponse* AbsoluteQuery(cMessage& message);          // 102
    const cResponse* Resolution(cMessage& message);             // 103
    const cResponse* SensorUnitQuery(cMessage& message);        // 106
    const cResponse* SensorUnitValue(cMessage& message);        // 107
    const cResponse* ReferenceModeQuery(cMessage& message);     // 109
    const cResponse* ReferenceMode(cMessage& message);          // 60
    const cResponse* ErrorQuery(cMessage& message);             // 116
    const cResponse* UnitName(cMessage& message);               // 126
    const cResponse* UnitFactor(cMessage& message);             // 127
    const cResponse* Unit(cMessage& message);                   // 74
    const cResponse* UnitIndex(cMessage& message);              // 75
    const cResponse* UnitQuery(cMessage& message);              // 128
    const cResponse* UnitIndexQuery(cMessage& message);         // 129
    const cResponse* ChannelQuery(cMessage& message);           // 132
    const cResponse* ReadBack(cMessage& message);               // 148

    // Zero with calibration enabled around it when it is disabled.
    const cResponse* ZeroWithCalibration(int id, cMessage& message);
    // The reply to the oldest pending error, taken off the list.
    std::string ErrorReply(const cMessage& message);

    int32_t m_currentUnit;
};

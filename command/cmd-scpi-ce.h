// The PACE-emulation SCPI command set: turns the codes of its parser into
// queued messages (eight simple rows, the rest custom) and runs the custom
// handlers that answer as the emulated controller does: constant status
// registers, quoted ranges and versions, comma-separated dates, and an
// SCPI error (number and text) for everything the instrument lacks, which
// SYSTem:ERRor? then reports.
//
// The current unit is the unit of pressures exchanged with the host: every
// Convert stores the active unit of the message's channel, the unit handler
// the unit it selects. All commands of a line are converted before the
// first runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/command-set.h"
#include "utility/units.h"

class cScpiCeCommand : public tcCommandSet<cScpiCeCommand> {
public:
    // The error codes of this set's own errors (all above 17, so the remote
    // road adds no record of its own for a failed command).
    enum eScpiCeError {
        SCPI_SYNTAX = 19,
        SCPI_VIOLATION = 20,
        SCPI_UNDEFINED_HEADER = 21,
        SCPI_MISSING_PARAMETER = 22,
        SCPI_PARAMETER = 23,
        SCPI_NOT_ALLOWED = 24,
        SCPI_QUERY_ONLY = 25,
        SCPI_HARDWARE = 26,
        SCPI_ACCESS = 27,
        SCPI_SUFFIX_RANGE = 28,
        SCPI_NOT_IN_UNION = 29,
        SCPI_NO_MODULE = 30,
        SCPI_NO_SENSOR = 31,
        SCPI_MISMATCH_1 = 32,
        SCPI_MISMATCH_2 = 33,
        SCPI_UNIT_SUFFIX = 34,
        SCPI_UNSUPPORTED_1 = 35,
        SCPI_UNSUPPORTED_2 = 36,
        SCPI_UNBALANCED = 37,
    };

    cScpiCeCommand();

    // Stores the current unit, then fills and queues the message for a
    // parser code (simple rows in numeric format 13 with the code); false
    // (logged, nothing queued) for a code without a row.
    bool Convert(int code, cMessage& message);

    int32_t CurrentUnit() const { return m_currentUnit; }
    bool IsMetric() const { return m_metric; }

    // The SCPI reply of the error query for an error record's code and
    // message ("0, No Error" for none); asks QRY_CMDSET with the message
    // for code 7.
    static std::string ErrorReply(int code, const std::string& text, const cMessage& message);

    // The first 39 characters of the parameter line, split at commas.
    static std::vector<std::string> Tokens(const cMessage& message);
    // True when a token reads completely as a decimal number (blanks
    // around it allowed): cMessage::ReadNumber.
    static bool ReadsAsNumber(const std::string& token, double& value);

private:
    void BuildSimpleMap();
    void BuildCustomMap();

    // The command set's response, cleared and given the text and result.
    const cResponse* Reply(const std::string& text, bool ok = true);
    // Runs an address command on the port the line names, the GPIB board
    // when it names none, and the primary address unless it names another.
    void RunOnAddress(int id, cMessage& message);
    // The unit of the head heights: centimetres with the metric flag, else
    // inches.
    unsigned HeightUnit() const { return m_metric ? UNIT_CENTIMETER : UNIT_INCH; }
    // The quoted range of the message's module and sensor.
    std::string RangeText(int rangeId, cMessage& message);
    // The version of a module ("\"\"" without one).
    std::string ModuleVersion(int channel, int presentId, cMessage& message);

    // The error answers: clear the response, push the code's SCPI text and
    // fail.
    template <int tCode>
    const cResponse* Answer(cMessage& message);
    const cResponse* Fail(int code);

    // Handlers with a fixed reply (the text by parser code).
    const cResponse* Fixed(cMessage& message);

    // Readings and sensing.
    const cResponse* Pressure(cMessage& message);              // 75
    const cResponse* Slew(cMessage& message);                  // 90
    const cResponse* Barometer(cMessage& message);             // 91
    const cResponse* ResolutionQuery(cMessage& message);       // 86
    const cResponse* Resolution(cMessage& message);            // 28
    const cResponse* OffsetQuery(cMessage& message);           // 94
    const cResponse* Offset(cMessage& message);                // 33
    const cResponse* OffsetState(cMessage& message);           // 34
    const cResponse* OffsetStateQuery(cMessage& message);      // 95
    const cResponse* BandQuery(cMessage& message);             // 99
    const cResponse* FrequencyQuery(cMessage& message);        // 100
    const cResponse* Band(cMessage& message);                  // 37
    const cResponse* Frequency(cMessage& message);             // 38
    const cResponse* HeadStateQuery(cMessage& message);        // 93
    const cResponse* HeadState(cMessage& message);             // 32
    const cResponse* HeadQuery(cMessage& message);             // 92
    const cResponse* Head(cMessage& message);                  // 31
    const cResponse* AuxiliaryQuery(cMessage& message);        // 101
    const cResponse* AuxiliaryFunction(cMessage& message);     // 39
    const cResponse* AuxiliaryFunctionQuery(cMessage& message); // 102

    // Calibration.
    const cResponse* AutoZero(cMessage& message);              // 42
    const cResponse* AutoZeroQuery(cMessage& message);         // 83
    const cResponse* PointsQuery(cMessage& message);           // 81
    const cResponse* CalibrationValue(cMessage& message);      // 11
    const cResponse* Accept(cMessage& message);                // 12
    const cResponse* EnableCalibration(cMessage& message);     // 20
    const cResponse* CalibrationStateQuery(cMessage& message); // 125

    // Instrument.
    const cResponse* RangeQuery(cMessage& message);            // 87, 145, 103, 108, 117
    const cResponse* RangeLowQuery(cMessage& message);         // 154
    const cResponse* FullScaleQuery(cMessage& message);        // 110
    const cResponse* CalibrationDateQuery(cMessage& message);  // 109
    const cResponse* CatalogQuery(cMessage& message);          // 105
    const cResponse* MacAddressQuery(cMessage& message);       // 106
    const cResponse* SerialNumberQuery(cMessage& message);     // 107
    const cResponse* ModuleSerialQuery(cMessage& message);     // 112
    const cResponse* UnitNameQuery(cMessage& message);         // 114
    const cResponse* VersionQuery(cMessage& message);          // 115
    const cResponse* InstrumentChannelQuery(cMessage& message); // 116
    const cResponse* InstrumentChannel(cMessage& message);     // 41
    const cResponse* Task(cMessage& message);                  // 40

    // System.
    const cResponse* ChannelQuery(cMessage& message);          // 123, 139
    const cResponse* AddressQuery(cMessage& message);          // 132
    const cResponse* Address(cMessage& message);               // 27
    const cResponse* Area(cMessage& message);                  // 14
    const cResponse* AreaQuery(cMessage& message);             // 118
    const cResponse* DateQuery(cMessage& message);             // 119
    const cResponse* TimeQuery(cMessage& message);             // 120
    const cResponse* ErrorQuery(cMessage& message);            // 121
    const cResponse* Set(cMessage& message);                   // 19
    const cResponse* Usb(cMessage& message);                   // 21
    const cResponse* SerialControl(cMessage& message);         // 22, 23, 24
    const cResponse* Remote(cMessage& message);                // 64
    const cResponse* Local(cMessage& message);                 // 65

    // Units.
    const cResponse* Unit(cMessage& message);                  // 44
    const cResponse* UnitQuery(cMessage& message);             // 133
    const cResponse* AuxiliaryUnit(cMessage& message);         // 46
    const cResponse* AuxiliaryUnitQuery(cMessage& message);    // 135
    const cResponse* DefineUnit(cMessage& message);            // 45
    const cResponse* DefineUnitQuery(cMessage& message);       // 134

    int32_t m_currentUnit;
    bool m_metric = false;
};

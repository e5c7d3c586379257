// The keyword protocol of the newer module family: plain command lines with
// CR, replies are whole lines ending with LF, and every command is answered
// by one of five prompt lines.
#pragma once

#include <string>

#include "communications/protocol.h"

// One row of the family's error-code table.
struct sPellError {
    int code;
    const char* name;
    const char* description;
};

class cProtocolPell : public cProtocol {
public:
    // The prompts that end a ready wait, in the order they are looked for:
    // "Ready", then the four refusals.
    static constexpr int kPromptCount = 5;
    // Fields of the reading reply (output mask 46).
    static constexpr long kReadingFields = 5;
    static const char* const kPrompts[kPromptCount];
    static constexpr const char* kReadyPrompt = "Ready\r\n";
    // The module family's error codes, in code order.
    static constexpr int kErrorCount = 13;
    static const sPellError kErrors[kErrorCount];

    explicit cProtocolPell(cComm* port);
    ~cProtocolPell() override;

    bool Update() override;
    bool Write(const std::string& command) override;
    bool Broadcast(const std::string& command) override;
    bool WaitResponse(int timeoutMicroseconds, bool logTimeout) override;
    bool IsReadingReply(const std::string& reply) const override;
    bool IsAnswerTo(const std::string& reply, const std::string& command) const override;
    const std::string& Query(const std::string& command) override;

    // --- Module command set --------------------------------------------
    // Identity, command set and control.
    void RequestIdentity() override;
    void RequestCommandSet() override;
    void SetCommandSet(unsigned commandSet) override;
    bool IsCommandSetValid(unsigned commandSet) override;
    bool IsSupported() override;
    void RequestReading() override;
    bool Unlock() override;
    bool Save() override;
    // Calibration records and accuracy.
    bool SetCalDate(const std::string& date) override;
    const std::string& GetCalDate() override;
    bool SetCalInterval(unsigned days) override;
    int GetCalInterval() override;
    bool SetCertificate(const std::string& text) override;
    const std::string& GetCertificate() override;
    bool SetAccuracyText(const std::string& text) override;
    const std::string& GetAccuracyText() override;
    bool IsTurndownAccuracy() override;
    bool SetAccuracyFs(unsigned thousandthsPercent) override;
    double GetAccuracyFs() override;
    bool GetUncertaintyAdditive() override;
    double GetUncertaintyFs() override;
    double GetUncertaintyReading() override;
    // Gains, offsets, unit, range, serial number, type, window.
    bool SetPressureGain(unsigned gain) override;
    bool SetTemperatureGain(unsigned gain) override;
    bool SetPressureOffset(unsigned long offset) override;
    uint32_t GetPressureGain() override;
    uint32_t GetTemperatureGain() override;
    uint32_t GetPressureOffset() override;
    uint32_t GetTemperatureOffset() override;
    int GetUnitIndex() override;
    bool SetUnitIndex(unsigned index) override;
    bool SetRangeMin(double value) override;
    bool SetRangeMax(double value) override;
    double GetRangeMin() override;
    double GetRangeMax() override;
    double GetModuleRangeMin() override;
    double GetModuleRangeMax() override;
    bool SetSerialNumber(const std::string& serialNumber) override;
    bool SetPressureType(char type) override;
    char GetPressureType() override;
    bool SetWindow(unsigned window) override;
    // Coefficients and linearity tables.
    std::string GetFt() override;
    double GetCoefficient(int index) override;
    std::string GetCoefficientText() override;
    double GetUserLinearityCoefficient(int index) override;
    double GetFactoryLinearityCoefficient(int index) override;
    bool SetUserLinearityCoefficient(int index, double value) override;
    bool SetFactoryLinearityCoefficient(int index, double value) override;
    bool SetUserLinearitySegments(unsigned segments) override;
    bool SetFactoryLinearitySegments(unsigned segments) override;
    int GetUserLinearitySegments() override;
    int GetFactoryLinearitySegments() override;
    bool SetCm(int index, double value) override;
    bool RequestCm() override;
    bool RequestAnalogCoefficients() override;
    bool SetM(int value) override;
    // Zero and span.
    bool SetUserZero(double value) override;
    bool SetUserSpan(double value) override;
    bool SetFactoryZero(double value) override;
    bool SetFactorySpan(double value) override;
    double GetUserZero() override;
    double GetUserSpan() override;
    double GetFactoryZero() override;
    double GetFactorySpan() override;
    // Analog output.
    bool SetAnalogRangeMin(double value) override;
    bool SetAnalogRangeMax(double value) override;
    bool SetAnalogUserZero(double value) override;
    bool SetAnalogUserSpan(double value) override;
    bool SetAnalogFactoryZero(double value) override;
    bool SetAnalogFactorySpan(double value) override;
    bool SetAnalogCoefficient(int index, double value) override;
    double GetAnalogRangeMin() override;
    double GetAnalogRangeMax() override;
    double GetAnalogUserZero() override;
    double GetAnalogFactoryZero() override;
    double GetAnalogUserSpan() override;
    double GetAnalogFactorySpan() override;
    // Module settings.
    double GetZdc() override;
    double GetSdc() override;
    bool SetZdc(double value) override;
    bool SetSdc(double value) override;
    int GetOc() override;
    bool SetOc(unsigned value) override;
    bool SetFilter(unsigned filter) override;
    int GetWindow() override;
    int GetSpeed() override;
    bool SetSpeed(unsigned speed) override;
    // Output settings of the keyword family.
    bool SetTare(bool on) override;
    char GetTare() override;
    bool SetRateOn(bool on) override;
    char GetRateOn() override;
    bool SetRateMode(unsigned mode) override;
    int GetRateMode() override;
    bool SetRateBase(const std::string& base) override;
    const std::string& GetRateBase() override;
    bool SetOutputMask(unsigned mask) override;
    int GetOutputMask() override;
    bool SetLinearityMode(unsigned mode) override;
    int GetLinearityMode() override;
    // --- End of the module command set ---------------------------------


    // "cmd i,dbl": command, index and value, then the ready wait.
    bool SendIndexed(const std::string& command, int index, double value);
    // Query of "command index" (the command holds the '?'); the number after
    // the first blank of the reply, 1.0 for an empty one.
    double QueryAtIndex(const std::string& command, int index);
    // Query of "command index1,index2"; the number after the second blank.
    double QueryAtIndexPair(const std::string& command, int index1, int index2);

private:
    // "Ready\r\n" anywhere in the reply while an acknowledgement is awaited.
    void CheckAcknowledgement(char ch) override;
    // Any of the five prompts, with everything before it.
    bool TakeAcknowledgement() override;

    static std::string s_queryResult;
};

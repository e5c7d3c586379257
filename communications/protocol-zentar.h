// The addressed module protocol: '#', the address character, the command
// and CR; replies begin with the address and end with LF; commands are
// acknowledged with 'R'. Also the link to the GPIB interface board.
#pragma once

#include <string>

#include "communications/protocol.h"

class cProtocolZentar : public cProtocol {
public:
    explicit cProtocolZentar(cComm* port);
    ~cProtocolZentar() override;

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
    // Query of "command index?"; the number after the echoed index (an
    // answer of another index is none).
    double QueryAtIndex(const std::string& command, int index);
    // The whole reply (address, text, CR LF) of a query, empty without one.
    // One text for the class: copy it before the next call.
    const std::string& QueryRaw(const std::string& command);

private:
    // 'R' while an acknowledgement is awaited.
    void CheckAcknowledgement(char ch) override;
    // Discards everything up to the 'R'.
    bool TakeAcknowledgement() override;

    static std::string s_queryResult;
    static std::string s_rawResult;
};

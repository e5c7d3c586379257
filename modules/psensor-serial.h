// cPSensorSerial: a pressure sensor module on a serial line.
//
// Holds the two protocols of one port (addressed and keyword), exactly one
// of them active, and overrides the virtual operations of cPSensor so that
// they talk to the module: detection and identity (psensor-serial.cpp,
// psensor-serial-identity.cpp), polling (psensor-serial-poll.cpp), the
// parameter transfer and saving (psensor-serial-transfer.cpp), the write
// operations (psensor-serial-writes.cpp) and the keyword-module checks
// (psensor-serial-checks.cpp).
//
// Values travel in the module's own unit; the model keeps bar. Every series
// of module writes opens with the unlock sequence and ends with
// EndTransaction. A write the module refuses or does not acknowledge leaves
// one code-4 record per operation on the error lists, which says what the
// module holds: the old value (failed), the new one (not acknowledged, not
// saved), or nothing known (not answering). The write operations
// (calibration, linearity, module values, the save of all parameters) fail
// with it and send nothing more after a write that went unacknowledged but
// its read-back: the module's own query tells whether it took the value,
// and the model keeps what the module holds. When the module answers no
// read-back either, the values it may hold are unknown until it answers
// again; they are then read as the transfer reads them, before any write.
// The parameter transfer reads a refusal as the protocol does and goes on.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "communications/protocol.h"
#include "communications/protocol-commands.h"
#include "modules/psensor.h"
#include "utility/timer.h"

class cProtocolPell;
class cProtocolZentar;

class cPSensorSerial : public cPSensor {
public:
    // Timing of the module conversation, microseconds.
    static constexpr uint32_t kReadingPeriod = 32768;
    static constexpr int kResponseTimeout = 500000;
    static constexpr int kReadyTimeout = 4000000;
    static constexpr int kHotPlugResponseTimeout = 1000000;
    // Module replies after start-up whose rate is not used.
    static constexpr uint32_t kSkippedRates = 10;
    // Time-outs on channel C that are only counted; the next one unplugs.
    static constexpr uint32_t kCountedTimeouts = 2;
    // A reading beyond a range end by more than this part of the span.
    static constexpr double kRangeMargin = 0.05;

    // What the module can do, from its series and version.
    struct sCapabilities {
        bool accuracyText = false;      // the transfer reads the accuracy text
        bool moduleLinearity = false;   // the module keeps a linearity correction
        bool linearityInPsi = false;    // breakpoints and intercepts written in psi
        bool analogOutput = false;      // sticky: a later module keeps it
        bool driftCoefficients = false; // ZDC and SDC
        bool cmValues = false;          // the ten air-data coefficients
        bool certificate = false;
        bool calibrationInterval = false;
    };

    // The linearity plausibility check.
    struct sLinearityCheck {
        bool withinLimits = false;
        bool performed = false;
    };

    cPSensorSerial(unsigned channel, unsigned sensorIndex, cProtocolZentar* addressed, cProtocolPell* keyword);
    ~cPSensorSerial() override;

    // ---- Construction, detection and identity ----
    bool Init(unsigned channel, unsigned sensorIndex);
    cProtocol* GetProtocol() override;
    bool SetProtocolType(int type) override;
    sFindResult FindAtSpeeds(unsigned first, unsigned last) override;
    bool Identify() override;
    bool IsFound() override;
    bool Connect() override;
    bool Disconnect() override;
    sFindResult DetectCommandSet(const std::string& reply);
    bool ParseIdentity(const std::string& reply);
    const sCapabilities& GetCapabilities() const { return m_capabilities; }
    bool IsUnlocked() const { return m_state.unlocked; }
    // No write left the module's values in doubt (or they were read since).
    bool AreModuleValuesKnown() const { return m_state.unknownValues == 0; }
    // The addressed module sent the long coefficient block (24 values).
    bool HasLongCoefficientBlock() const { return m_state.longCoefficientBlock; }
    bool SetSharedModuleWord(int word) override;
    int GetSharedModuleWord() override;

    // ---- Polling and hot plug ----
    bool Poll() override;
    bool IsReadingRequestDue() override;
    bool SendPendingOperations();
    bool SetReadingPeriod(uint32_t microseconds) override;
    bool IsNewReading() override;
    bool EndTransaction() override;
    bool BeginHotPlugProbe() override;
    bool EndHotPlugProbe() override;
    unsigned GetResponseTimeout() override;
    // Reachable, and no more reading requests unanswered in a row than the
    // silence the error list reports (channel C: until its time-outs
    // unplug it).
    bool IsAnswering() override;
    bool HasModuleUncertainty() override;
    double GetModuleUncertainty() override;
    // The last module reply as the poll stored it (bar, bar/s, us).
    double GetRawReading() const { return m_reply.rawReading; }
    double GetModuleRate() const { return m_reply.rate; }
    uint32_t GetReplyInterval() const { return m_reply.interval; }
    // The channel's poll-stopwatch reading at the start of its last poll.
    static uint32_t GetTimeSinceRequest(unsigned channel);
    // The time-outs counted on channel C for a sensor index.
    static uint32_t GetTimeoutCount(unsigned sensorIndex);

    // ---- Parameter transfer and saving ----
    bool UnlockForSave();
    // A module that can hear a write: found, on a port that is open. No
    // answer can come from any other, so a write to it fails at once rather
    // than wait out a time-out.
    bool IsReachable();
    // One module write: unlock, the setter, end of transaction. True when
    // both the unlock and the setter succeeded.
    template <typename... tArgs, typename... tValues>
    bool SaveValue(bool (cProtocol::*setter)(tArgs...), tValues... values)
    {
        cWriteScope scope(*this, "module value");
        const bool written = UnlockForSave() && Apply(setter, values...);
        EndTransaction();
        return written;
    }
    bool TransferData() override;
    bool SaveToModule() override;
    bool LoadFromModule() override;
    bool SaveAllToModule() override;
    bool ReadModuleCoefficients();
    bool ReadCmValues();
    bool ReadAnalogCoefficients();
    bool SetModuleM();
    bool WriteModuleSpeed(uint32_t index);

    // ---- Writes into the module ----
    bool WriteFactoryZero() override;
    bool WriteFactorySpan() override;
    bool WriteZero() override;
    bool WriteZeroAndSave() override;
    bool WriteSpan() override;
    bool WriteSpanAndSave() override;
    bool WriteCalibrationDate() override;
    bool WriteCertificate() override;
    bool WriteFactoryCalibration() override;
    bool WriteUserCalibration() override;
    bool WriteLinearity() override;
    bool WriteFactoryLinearity() override;
    bool ResetUserCalibration() override;
    bool LoadFactoryLinearity() override;
    bool WriteDefaultLinearity() override;
    // Calibration mirrored to the module; what the module does not take
    // the model does not keep.
    bool Zero(double target) override;
    bool SetZero(double value) override;
    bool ClearZero() override;
    bool Span(double target) override;
    bool SetSpan(double factor) override;
    bool ResetSpan() override;
    bool TwoPointCal(double lowReference, double lowReading, double highReference, double highReading) override;
    bool TransferFactoryToLinearity() override;
    bool OnePoint(double target) override;
    bool ClearOnePoint() override;
    // Module values, restored when the module does not take them.
    bool SetAnalogRangeMin(double value) override;
    bool SetAnalogRangeMax(double value) override;
    bool SetAnalogZero(double value) override;
    bool SetAnalogSpan(double value) override;
    bool SetAnalogFactoryZero(double value) override;
    bool SetAnalogFactorySpan(double value) override;
    bool SetAnalogCoefficient(unsigned index, double value) override;
    bool SetOutputCode(uint32_t value) override;
    bool SetZdc(double value) override;
    bool SetSdc(double value) override;
    // Capabilities.
    bool HasModuleLinearity() override { return m_capabilities.moduleLinearity; }
    bool SupportsCertificate() override { return m_capabilities.certificate; }
    bool SupportsCalibrationInterval() override { return m_capabilities.calibrationInterval; }

    // ---- Keyword-module checks ----
    bool ReadLinearity();
    sLinearityCheck CheckLinearityReasonable();
    bool CheckUncertaintyInfo();

private:
    // How an operation reads its writes. Checked: a value the module refused
    // is a failed write, and after a write it did not acknowledge nothing
    // more is sent but the read-back (each would only wait out the ready
    // time-out). Lenient: a refusal is an acknowledgement, as the protocol
    // reads it, and every write is sent.
    enum class eWriteCheck { kChecked, kLenient };

    // One write operation, for its report: the outermost scope sets how its
    // writes are read and pushes one code-4 record when any write inside it
    // failed, saying what the module holds. A checked operation first reads
    // values left unknown; while the module does not answer, it sends
    // nothing.
    class cWriteScope {
    public:
        cWriteScope(cPSensorSerial& sensor, const char* name, eWriteCheck check = eWriteCheck::kChecked);
        ~cWriteScope();
        cWriteScope(const cWriteScope&) = delete;
        cWriteScope& operator=(const cWriteScope&) = delete;
        // No write failed since this scope began.
        bool Clean() const;

    private:
        cPSensorSerial& m_sensor;
        unsigned m_failuresBefore;
    };

    // What the module holds of a value whose write went unanswered, by its
    // own query.
    enum class eHeld {
        kWritten,  // the value sent
        kOther,    // another one: it did not take it
        kSilent,   // no answer
        kNotRead,  // the value has no query to read it back with
    };

    // Groups of module values that a write left unknown, each read again
    // as the transfer reads it.
    enum eValueGroup : unsigned {
        VALUES_CALIBRATION = 1,  // user and factory zero and span, date, certificate, interval
        VALUES_LINEARITY = 2,    // both linearity tables
        VALUES_MODULE = 4,       // output code, drift coefficients, analog output
    };

    cProtocol& Active() { return *m_protocols.active; }
    // The reading of field or value in the module's unit, in bar; and back.
    double FromModule(double value) const;
    double ToModule(double bar) const;
    // Breakpoints and intercepts as the module takes them (psi with that capability).
    double ToLinearityUnit(double bar) const;
    // Sends the identity request and waits for the reply (empty: none).
    bool AskIdentity(std::string& reply);

    // Detection.
    int ClassifySeries();
    void SetCapabilities(int series, float version);
    void SwitchToCommandSetZero(unsigned& commandSet);
    // The command-set number at the start of a text; false (number kept)
    // when the text does not begin with a digit.
    static bool ReadCommandSet(const std::string& text, unsigned& commandSet);

    // Polling.
    void ParseReading(const std::string& reply);
    void ParseKeywordReading(const std::string& reply);
    void ParseAddressedReading(const std::string& reply);
    void StoreRate(const std::string& text);
    void CheckRange();
    void CountTimeout();
    // An unanswered reading request on channel A or B.
    void CountSilence();

    // Transfer steps.
    void ReadAccuracy(double fullScale);
    void ReadCalibrationInterval();
    // The certificate, calibration date and interval, factory and user zero
    // and span; false when the user zero or span went unanswered.
    bool ReadCalibrationRecord();
    // The output code, drift coefficients and analog output values.
    void ReadModuleValues();
    // Groups of eight hex digits into the module (or analog) coefficients;
    // the number decoded.
    unsigned DecodeHexBlock(const std::string& reply, unsigned count, bool analog);

    // Values in doubt (psensor-serial-readback.cpp).
    eHeld ReadBack(bool (cProtocol::*setter)(double), double sent);
    eHeld ReadBack(bool (cProtocol::*setter)(int, double), int index, double sent);
    eHeld ReadBack(bool (cProtocol::*setter)(const std::string&), const std::string& sent);
    eHeld ReadBack(bool (cProtocol::*setter)(unsigned), unsigned sent);
    template <typename tSetter, typename... tValues>
    eHeld ReadBack(tSetter, const tValues&...)
    {
        return eHeld::kNotRead;
    }
    // The row of the setter, its query asked: whether the module holds what
    // was sent.
    template <typename tRow, size_t N, typename tSetter, typename tHoldsSent>
    eHeld ReadBackBy(const tRow (&rows)[N], tSetter setter, tHoldsSent holdsSent);
    // What the read-back found: the group in doubt when it got no answer
    // (or the port is gone, so that none can come).
    eHeld Held(unsigned group, bool written);
    eHeld Silent(unsigned group);
    // The group's values are unknown: read before any further write.
    void MarkUnknown(unsigned groups);
    // Reads the unknown values when the module answers; false while it
    // does not.
    bool ReadUnknownValues();

    // Writes.
    // One failed write of the operation, with what it left in the module;
    // the operation reports the gravest.
    void NoteWriteFailure(int outcome);
    // The operation's outcome, settled by the operation itself.
    void SettleWriteOutcome(int outcome);
    void NoteUnanswered(int notTaken, eHeld held);
    bool IsChecked() const { return m_writes.check == eWriteCheck::kChecked; }
    // The module holds the value of the last write, acknowledged or read back.
    bool WasTaken() const { return m_writes.lastTaken; }
    // Sends with the active protocol; a setter that wrote and was not
    // acknowledged, a refused one in a checked operation, or a text that may
    // not go to a module, is a failed write (false). A setter the family
    // lacks (nothing written) is no failure and answers as it does. A
    // failure the module did not take leaves notTaken as its outcome (for
    // the SAVE: the values not saved).
    template <typename... tArgs, typename... tValues>
    bool Apply(bool (cProtocol::*setter)(tArgs...), tValues... values)
    {
        return ApplyFailingAs(MODULE_WRITE_FAILED, setter, values...);
    }
    template <typename... tArgs, typename... tValues>
    bool ApplyFailingAs(int notTaken, bool (cProtocol::*setter)(tArgs...), tValues... values)
    {
        m_writes.lastTaken = false;
        if (m_writes.blocked) {
            NoteWriteFailure(MODULE_WRITE_UNKNOWN);
            return false;
        }
        if ((IsChecked() && m_writes.unanswered) || !IsReachable() || !(IsSendable(values) && ...)) {
            NoteWriteFailure(notTaken);
            return false;
        }
        const unsigned long before = Active().GetFramesWritten();
        const bool acknowledged = (Active().*setter)(values...);
        if (Active().GetFramesWritten() == before)
            return acknowledged;
        if (acknowledged && !(IsChecked() && Active().WasLastReadyRefused())) {
            m_writes.lastTaken = true;
            return true;
        }
        if (!acknowledged) {
            m_writes.unanswered = true;
            if (IsChecked()) {
                NoteUnanswered(notTaken, ReadBack(setter, values...));
                return false;
            }
        }
        NoteWriteFailure(notTaken);
        return false;
    }
    static bool IsSendable(const std::string& text) { return IsModuleTextArgument(text); }
    template <typename tValue>
    static bool IsSendable(const tValue&)
    {
        static_assert(!std::is_pointer<tValue>::value, "texts go to a module as std::string");
        return true;
    }
    bool SaveInModule() { return ApplyFailingAs(MODULE_WRITE_NOT_SAVED, &cProtocol::Save); }
    // A single value, saved when asked and the module took it. True when
    // the module took it (and the save), or when nothing was sent because
    // the module could not be unlocked (the calibration sets report that).
    template <typename tArg, typename tValue>
    bool WriteOne(const char* name, bool (cProtocol::*setter)(tArg), tValue value, bool save)
    {
        cWriteScope scope(*this, name);
        if (m_writes.blocked)
            return false;
        const bool taken = !UnlockForSave() || (Apply(setter, value) && (!save || SaveInModule()));
        EndTransaction();
        return taken;
    }
    // A module value kept in the model (pattern R): the new value is stored,
    // sent and saved; the old one comes back when the module did not take
    // it.
    template <typename tStore, typename tArg>
    bool WriteWithRestore(const char* name, tArg previous, tArg value, tStore store, bool (cProtocol::*setter)(tArg))
    {
        cWriteScope scope(*this, name);
        store(value);
        bool written = false;
        bool taken = false;
        if (UnlockForSave()) {
            written = Apply(setter, value);
            taken = written || WasTaken();
            written = written && SaveInModule();
        }
        EndTransaction();
        if (!taken)
            store(previous);
        return written;
    }
    bool MirrorZero();
    bool MirrorSpan();
    // A calibration change of the model mirrored to the module: when the
    // model takes the change and the module does not, the user zero, span
    // and one-point offset go back to what they were. Nothing is computed
    // from values the module may no longer hold.
    template <typename tChange>
    bool Mirrored(const char* name, tChange change, bool (cPSensorSerial::*mirror)())
    {
        cWriteScope scope(*this, name);
        if (m_writes.blocked)
            return false;
        const sCalibration before = m_calibration;
        if (!change())
            return false;
        if ((this->*mirror)())
            return true;
        if (!WasTaken())
            RestoreUserCalibration(before);
        return false;
    }
    void RestoreUserCalibration(const sCalibration& before);
    // A linearity operation that leaves the model's tables as they were
    // when the module did not take the table.
    template <typename tOperation>
    bool KeepingLinearityUnlessTaken(tOperation operation)
    {
        const sLinearity before = m_linearity;
        if (operation())
            return true;
        if (!m_writes.tableTaken)
            m_linearity = before;
        return false;
    }
    // The linearity sequence: unlock, segment count, 31 coefficients, zero,
    // span, SAVE, each after the one before was acknowledged; once the
    // module holds the table it corrects with it, and the instrument's own
    // linearity goes off.
    bool WriteLinearityTable(bool factory);
    // True (with the record that says so) when the module keeps no
    // linearity correction.
    bool RefuseWithoutModuleLinearity();
    // Reads the 31 coefficients (breakpoints, slopes, intercepts) into the
    // user tables (with the entered points) or the factory tables; with
    // stopOnTimeout a time-out among the breakpoints ends it with false.
    bool ReadLinearityInto(double (cProtocol::*getter)(int), bool factoryTables, bool stopOnTimeout);
    static std::string Starred(const char* text, size_t length);
    // The certificate as the family keeps it: a keyword module as it is, an
    // addressed one its first 16 characters with every blank as '*'.
    std::string CertificateForModule();

    struct sProtocols {
        cProtocolZentar* addressed;
        cProtocolPell* keyword;
        cProtocol* active;
    };
    sProtocols m_protocols;

    struct sModuleState {
        bool found = false;
        bool unlocked = false;    // since the last identification
        bool requestDue = false;  // send a reading request on the next poll
        bool requestOpen = false; // a reading request awaits its reply
        bool longCoefficientBlock = false;
        uint32_t rateSkips = 0;   // replies whose rate was not used; never reset
        uint32_t unanswered = 0;  // reading requests in a row without a reply (A and B)
        bool silenceReported = false;  // the error list holds this silence
        unsigned unknownValues = 0;    // eValueGroup: values a write left in doubt
    };
    sModuleState m_state;
    sCapabilities m_capabilities;

    struct sStopwatches {
        cTimer poll;   // since the last reading request
        cTimer reply;  // since the last module reply
    };
    sStopwatches m_watches;

    // The operation under way, set by its outermost scope.
    struct sWriteReport {
        unsigned depth = 0;
        bool unanswered = false;  // a write went unacknowledged
        bool blocked = false;     // values are unknown and the module does not answer
        bool lastTaken = false;   // the module holds the value of the last write
        bool tableTaken = false;  // the module holds the linearity table sent
        bool failed = false;
        int outcome = MODULE_WRITE_FAILED;  // the gravest of the failed writes
        eWriteCheck check = eWriteCheck::kChecked;
        const char* name = "";
    };
    sWriteReport m_writes;
};

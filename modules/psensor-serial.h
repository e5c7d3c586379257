// cPSensorSerial: a pressure sensor module on a serial line.
//
// Holds the two protocols of one port (addressed and keyword), exactly one
// of them active, and overrides the virtual operations of cPSensor so that
// they talk to the module: detection and identity (psensor-serial.cpp,
// psensor-serial-identity.cpp), polling (psensor-serial-poll.cpp), the
// parameter transfer and saving (psensor-serial-transfer.cpp), the write
// operations (psensor-serial-writes.cpp), their outcomes and read-backs
// (psensor-serial-outcomes.cpp), the values in doubt
// (psensor-serial-doubt.cpp) and the keyword-module checks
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
// and the model keeps what the module holds.
//
// A module value is known only from a reply that is that value whole (the
// protocol's WasAnswered): a read-back, the transfer or a read-again that
// gets none (silence, another keyword, a text that is no number, a value
// out of the field's range) leaves the value in doubt. A value in doubt is
// shown and answered as not known, never written (only a new value for it
// is), and nothing is computed from it; it is read again until the module
// answers it whole.
//
// The line's schedule: one reading request out at a time, sent each
// reading period; between a reading's reply and the next request the poll
// may send one read-again probe, one query (a table is read one entry a
// probe), and the next reading request goes at its time whether the probe
// is answered or not. Each waits for its reply up to the module's time-out
// without holding the loop, and each reply is taken by its form: a reading
// only by the reading request, an answer only by the probe whose query it
// answers (its echoed keyword, its index); one that answers nothing out (a
// late one) is dropped. Probes follow each other at once while the module
// answers them whole, and about a second apart while it does not (a pause
// of its own time-outs). A module heard again after silence, or a link
// anew, is asked at once. A write may wait for its module (the loop with it), and reads a
// value in doubt it needs once, waiting for the answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "communications/protocol.h"
#include "communications/protocol-commands.h"
#include "modules/module-field-ranges.h"
#include "modules/psensor.h"
#include "utility/timer.h"

class cProtocolPell;
class cProtocolZentar;

class cPSensorSerial : public cPSensor {
public:
    // Timing of the module conversation, microseconds.
    static constexpr uint32_t kReadingPeriod = 32768;
    static constexpr int kResponseTimeout = 500000;
    // How often the loop looks for the reply of a job's step or a probe
    // while it is out, us.
    static constexpr uint32_t kStepLook = 2000;
    static constexpr int kReadyTimeout = 4000000;
    static constexpr int kHotPlugResponseTimeout = 1000000;
    // Module replies after start-up whose rate is not used.
    static constexpr uint32_t kSkippedRates = 10;
    // Time-outs on channel C that are only counted; the next one unplugs.
    static constexpr uint32_t kCountedTimeouts = 2;
    // A reading beyond a range end by more than this part of the span.
    static constexpr double kRangeMargin = 0.05;
    // The series that keeps psi and no unit of its own.
    static constexpr int kPsiSeries = 8;
    // A linearity table's coefficients: the breakpoints, then the slopes,
    // then the intercepts.
    static constexpr int kFirstSlope = kLinearityPoints;
    static constexpr int kFirstIntercept = kFirstSlope + kLinearitySegments;
    static constexpr int kLinearityCoefficients = kFirstIntercept + kLinearitySegments;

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
    // A hot plug's connect on the line's schedule: the module identified
    // and its values read, a request a turn; not found until it is done.
    bool BeginConnect() override;
    // One turn of it; false once it is done (IsFound tells how).
    bool StepConnect() override;
    sFindResult DetectCommandSet(const std::string& reply);
    bool ParseIdentity(const std::string& reply);
    const sCapabilities& GetCapabilities() const { return m_capabilities; }
    bool IsUnlocked() const { return m_state.unlocked; }
    // The module values a query answers, from the rows of the values kept
    // track of; 0 for a query of none.
    static tModuleValues ValuesOfQuery(int id);
    // The records' name of the first row among these values.
    static const char* NameOfFirst(tModuleValues values);
    // No module value is in doubt.
    bool AreModuleValuesKnown() const { return m_moduleDoubt == 0; }
    using cPSensor::AreModuleValuesKnown;
    // A channel whose module was not found knows none of its values: its
    // queries answer as an empty channel's, never the defaults as known.
    tModuleValues GetModuleValuesNotKnown() const override
    {
        return m_state.found ? m_moduleDoubt : MODULE_VALUES_ALL;
    }
    // The addressed module sent the long coefficient block (24 values).
    bool HasLongCoefficientBlock() const { return m_state.longCoefficientBlock; }
    bool SetSharedModuleWord(int word) override;
    int GetSharedModuleWord() override;

    // ---- Polling and hot plug ----
    bool Poll() override;
    void AwaitWork(uint32_t maxMicroseconds) override;
    bool IsReadingRequestDue() override;
    uint32_t GetReadingRequestsSent() const override { return m_state.requestsSent; }
    bool SendPendingOperations();
    bool SetReadingPeriod(uint32_t microseconds) override;
    bool IsNewReading() override;
    bool EndTransaction() override;
    bool BeginHotPlugProbe() override;
    bool EndHotPlugProbe() override;
    unsigned GetResponseTimeout() override;
    bool AwaitCurrentReading() override;
    sReadingBasis GetReadingBasis() const override { return m_pressure.basis; }
    bool RunPendingOperations() override;
    // Reachable, and no more reading requests unanswered in a row than the
    // silence the error list reports (channel C: until its time-outs
    // unplug it).
    bool IsAnswering() override;
    bool HasModuleUncertainty() override;
    double ToModuleLinearityUnit(double bar) const override { return ToLinearityUnit(bar); }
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
    // The transfer on the line's schedule (LoadFromModule): the values in
    // doubt until it reads them.
    void BeginLoad();
    // A load asked for or under way.
    bool IsLoadUnderWay() override;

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
    // Both linearity tables from their first coefficient; true when every
    // coefficient was answered whole (it stops at the first that was not).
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
    // the values in doubt but those it gives new values to (its subjects,
    // eModuleValue bits, which every scope inside it adds to); while the
    // module does not answer, it sends nothing.
    class cWriteScope {
    public:
        cWriteScope(cPSensorSerial& sensor, const char* name, eWriteCheck check = eWriteCheck::kChecked,
                    tModuleValues subjects = 0);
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

public:
    // The range of each module value's field, from the one table of them
    // (module-field-ranges.def), on the value in the module's unit: an
    // answer outside it is no answer. A certificate is any text.
    struct sFieldRanges {
        static constexpr int kMaxInterval = static_cast<int>(RangeOfModuleField(eModuleField::kInterval).highest);
        static constexpr int kMaxOutputCode = static_cast<int>(RangeOfModuleField(eModuleField::kOutputCode).highest);
        template <eModuleField tField>
        static bool Number(double value)
        {
            return IsWithinModuleField(tField, value);
        }
        // A value whose field has no row in the table.
        static bool AnyNumber(double) { return true; }
        static bool Span(double value) { return IsWithinModuleField(eModuleField::kSpan, value); }
        static bool AnyText(const std::string&) { return true; }
        static bool Date(const std::string& text) { return IsModuleDate(text); }
    };

    // What one query toward a value made of it: the value whole, one more
    // entry of a table whole (more to read), or no whole answer.
    enum class eRead { kWhole, kMore, kNone };
    // A module value the instrument keeps track of: its bit, whether this
    // module has it, and its read: one query, its answer stored only when
    // it is the value whole and within its field's range. A value of
    // several queries is read one query at a time, from where the last
    // read of it stopped. The poll sends the query and replays its reply
    // through the same read when the protocol's query mode says so. The row
    // names the queries that answer the value: while it is in doubt, every
    // one of them is refused (ValuesOfQuery). A value the module keeps in
    // its pressure unit needs the unit: it is in doubt while the unit is,
    // and read only once the unit is known.
    static constexpr size_t kGuardedQueries = 6;
    struct sValueRow {
        tModuleValues value;
        const char* name;                          // as the module's records name it
        std::array<int, kGuardedQueries> queries;  // the queries that answer it (0: none)
        bool (*has)(const cPSensorSerial&);
        eRead (*read)(cPSensorSerial&);
        tModuleValues needs = 0;  // the values it is read in
        // The poll may read it again: its answer cannot be taken for a
        // reading (a raw block of the addressed family can).
        bool (*probed)(const cPSensorSerial&) = [](const cPSensorSerial&) { return true; };
    };
    // The rows, in the order of their reads (the unit first); one for each
    // bit of MODULE_VALUES_ALL.
    static const sValueRow kValueRows[];
    static const size_t kValueRowCount;

private:
    static eRead Whole(bool whole);
    // The rows' shared reads (psensor-serial-doubt.cpp). One query, its
    // answer (a text without its line end) taken when the module answered
    // and tValid holds of it: into a member of the model (tMember, a path of
    // member pointers; a pressure field's value from the module's unit into
    // bar), or given to a store of its own (false from it: no answer).
    template <auto tAsk, eModuleField tField, auto... tMember>
    static eRead Into(cPSensorSerial& s);
    template <auto tAsk, auto tValid, auto tStore>
    static eRead By(cPSensorSerial& s);
    // A value of tCount queries: tEntry reads one of them, the next from
    // where the last read of the value stopped.
    template <eRead (*tEntry)(cPSensorSerial&, int), int (*tCount)(const cPSensorSerial&)>
    static eRead Entries(cPSensorSerial& s);
    // The next query of a value of several, by its row.
    int& NextEntry(const sValueRow& row);
    static const sValueRow* RowReadBy(eRead (*read)(cPSensorSerial&));
    // The entries of the values of several queries, and the stores of the
    // values that take more than a member.
    static eRead LinearityEntry(cPSensorSerial& s, int entry);
    static eRead CoefficientEntry(cPSensorSerial& s, int entry);
    static eRead UncertaintyEntry(cPSensorSerial& s, int entry);
    static void StoreUnits(cPSensorSerial& s, int number);
    static void StoreRangeMin(cPSensorSerial& s, double value);
    static void StoreRangeMax(cPSensorSerial& s, double value);
    static void StoreAccuracyWord(cPSensorSerial& s, double percent);
    static bool StoreType(cPSensorSerial& s, char letter);
    static void StoreCertificate(cPSensorSerial& s, const std::string& text);
    static void StoreDate(cPSensorSerial& s, const std::string& text);
    static void StoreAccuracyText(cPSensorSerial& s, const std::string& text);
    static eRead ReadCmList(cPSensorSerial& s);
    static eRead ReadAnalogCoefficientBlock(cPSensorSerial& s);
    // The air-data options need the CM values.
    bool UsesCmValues() const;
    // The module's turndown answer, where its accuracy text is its own.
    void ApplyTurndown();
    // The accuracy text is the module's own (read from it, not fixed by
    // the series nor made from the accuracy word).
    bool HasAccuracyText() const;
    // The row of a value bit; null for none.
    static const sValueRow* RowOf(tModuleValues value);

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
    static bool SaysUnknownCommand(const std::string& reply);
    // The answer to "CMD_SET?" (empty: none), the protocol type before it
    // was asked put back: which family, and whether the module can be used.
    sFindResult TakeCommandSet(const std::string& answer, int remembered);
    // The stopwatches of a link found; a USB-serial module is asked at once.
    void StartPolling();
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

    // ---- Jobs of the line (psensor-serial-transfer.cpp): the parameter
    // transfer and the keyword module's check, as steps of one request
    // each, run on the line's schedule (a step in a free turn between the
    // readings, its answer taken by the poll) or at once, each waiting for
    // its answer (a start, a write that needs the values read). A step is
    // written as if it waited: on the schedule it runs twice, once to send
    // its request (the protocol in kSend; AwaitsAnswer() then says to
    // return at once, nothing done) and once with the answer replayed. ----
    // What a step did: the next step is due, this one asks again (another
    // query of a value of several, the write after its unlock), or the job
    // ends.
    enum class eStepDone { kNext, kAgain, kEnd };
    struct sJobStep {
        const char* name;
        eStepDone (cPSensorSerial::*run)(const sJobStep&);
        tModuleValues value;             // the value a value step reads
        bool (cPSensorSerial::*when)() const;  // the step runs only when it holds (null: always)
        bool atOnce;                     // a whole operation: it waits for its answers itself
    };
    using tJobSteps = std::vector<const sJobStep*>;
    // The job under way and what its steps keep for the steps after them.
    struct sJob {
        const tJobSteps* steps = nullptr;  // null: none
        const char* name = "";           // its record's name
        size_t at = 0;                   // the step whose turn it is
        bool begun = false;              // the step asked before
        bool open = false;               // its request is out
        bool sending = false;            // the step runs to send its request
        bool replaying = false;          // the step runs with its answer replayed
        unsigned long framesBefore = 0;  // frames written before the step ran
        bool unlockFailed = false;
        bool failed = false;             // a write of it was not answered
        int outcome = MODULE_WRITE_FAILED;
        bool speedTaken = false;         // the module took the speed the family needs
        // The identification.
        bool identified = false;
        bool detectionPending = true;    // the first reply chooses the protocol
        bool askingCommandSet = false;   // the command set is asked (in the addressed framing)
        int identifyPass = 0;
        int rememberedType = 0;          // the protocol type before the command set was asked
    };
    static const sJobStep kTransferSteps[];
    static const sJobStep kCheckSteps[];
    static const sJobStep kTransferEndSteps[];
    static const sJobStep kUnlockStep;
    static const size_t kTransferStepCount;
    static const size_t kCheckStepCount;
    static const size_t kTransferEndStepCount;
    static const sJobStep kIdentifyStep;
    static const sJobStep kLinkFoundStep;
    // What a transfer holds in doubt until its steps read it: every value
    // but the segment count, which the keyword module's check reads when
    // it needs it (CheckModuleLinearity).
    static constexpr tModuleValues kTransferValues = MODULE_VALUES_ALL & ~MODULE_VALUE_LINEARITY_SEGMENTS;
    static const tJobSteps& LoadSteps();
    static const tJobSteps& CheckSteps();
    static const tJobSteps& IdentifySteps();
    // A hot plug's: the identification, then the transfer.
    static const tJobSteps& ConnectSteps();
    // A job begins (one under way ends); on the schedule from the next free turn.
    void BeginJob(const tJobSteps& steps, const char* name);
    // The job's steps from where it stands to its end, each waiting for its
    // answer.
    void RunJobNow();
    // The poll's turn: the job's next request out (steps without one run
    // through); true when one went.
    bool SendJobStep();
    // The job's request answered (the reply), or not (null; silent: its
    // time-out passed).
    void TakeJobReply(const std::string* reply, bool silent);
    void AdvanceJob(eStepDone done);
    // The job's step to run now, past the steps its module does not need;
    // null once the job has ended.
    const sJobStep* WantedStep();
    void EndJob();
    bool IsJobUnderWay() const { return m_job.steps != nullptr; }
    // In a step that runs to send: its request went out, and its answer is
    // taken in turn.
    bool AwaitsAnswer() { return m_job.sending && Active().GetFramesWritten() != m_job.framesBefore; }
    // A write of the job not answered (the gravest of them is told at its end).
    void NoteJobFailure(int outcome);
    // One write of a job, after the unlock (its own request) when the module is locked.
    template <typename... tArgs, typename... tValues>
    eStepDone JobWrite(bool* taken, bool (cProtocol::*setter)(tArgs...), tValues... values)
    {
        if (!m_state.unlocked) {
            if (m_job.begun) {
                // Its unlock went unanswered: this write is not sent.
                NoteJobFailure(AreModuleValuesKnown() ? MODULE_WRITE_FAILED : MODULE_WRITE_UNKNOWN);
                return eStepDone::kNext;
            }
            SendUnlock();
            return eStepDone::kAgain;
        }
        const bool acknowledged = (Active().*setter)(values...);
        if (AwaitsAnswer())
            return eStepDone::kAgain;
        // A refusal is an answer: the module heard it. A setter the family
        // lacks sends nothing and fails nothing.
        if (!acknowledged && RequestWent())
            NoteJobFailure(MODULE_WRITE_FAILED);
        if (taken)
            *taken = acknowledged && RequestWent();
        return eStepDone::kNext;
    }
    // The step's request went out (now, or before the answer replayed).
    bool RequestWent() { return m_job.replaying || Active().GetFramesWritten() != m_job.framesBefore; }
    // The unlock sequence and its acknowledgement (one exchange); unlocked
    // when it came.
    bool SendUnlock();
    // The steps.
    eStepDone StepIdentify(const sJobStep&);
    eStepDone TakeProtocol(int type);
    eStepDone EndIdentify(bool found);
    eStepDone StepLinkFound(const sJobStep&);
    eStepDone StepUnlock(const sJobStep&);
    eStepDone StepIdentity(const sJobStep&);
    eStepDone StepUnits(const sJobStep& step);
    eStepDone StepAccuracyWord(const sJobStep& step);
    eStepDone StepValue(const sJobStep& step);
    eStepDone StepSpeedWrite(const sJobStep&);
    eStepDone StepSpeedSave(const sJobStep&);
    eStepDone StepAccuracyText(const sJobStep& step);
    eStepDone StepInterval(const sJobStep& step);
    eStepDone StepCoefficients(const sJobStep& step);
    eStepDone StepFilter(const sJobStep&);
    eStepDone StepModuleM(const sJobStep&);
    eStepDone StepCheckTare(const sJobStep&);
    eStepDone StepCheckCompare(const sJobStep&);
    eStepDone StepCheckOwed(const sJobStep&);
    eStepDone StepCheckLinearity(const sJobStep&);
    eStepDone StepCheckRateOn(const sJobStep&);
    eStepDone StepCheckRateMode(const sJobStep&);
    eStepDone StepCheckRateBase(const sJobStep&);
    eStepDone StepCheckOutputMask(const sJobStep&);
    eStepDone StepCheckSave(const sJobStep&);
    // When the steps run.
    bool HasOwnAccuracyText() const { return HasAccuracyText(); }
    bool IsKeywordModule() const { return GetProtocolType() == 1; }
    bool IsSpeedToSet() const;
    bool WasSpeedTaken() const { return m_job.speedTaken; }
    // The speed code the family needs (0: none).
    uint32_t NeededSpeed() const;
    // The linearity mode in which the module corrects and the instrument does not.
    static constexpr int kModuleLinearityMode = 2;
    // Reads one value (its row; a table whole from its first entry) and
    // leaves it known or in doubt; true when it was answered whole.
    bool ReadValue(tModuleValues value);
    // The row's queries, waiting for each answer, until the value is whole
    // or a query gets no whole answer.
    eRead ReadRow(const sValueRow& row);
    // A coefficient answered whole into the user (with the entered points) or factory tables.
    void StoreLinearityCoefficient(bool factoryTables, int index, double value);
    // After the units and range were read: the resolution and percent range.
    void NoteRange();
    // A block of groups of eight hex digits (after the address, each group
    // followed by one separator; a line end ends it) as up to count values;
    // empty when a group is no eight hex digits.
    static std::vector<double> DecodeHexBlock(const std::string& reply, unsigned count);

    // Read-back of a write that went unanswered (psensor-serial-outcomes.cpp).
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
    // The module value a setter writes (eModuleValue); 0 for one not kept track of.
    static tModuleValues ValueWrittenBy(bool (cProtocol::*setter)(double));
    static tModuleValues ValueWrittenBy(bool (cProtocol::*setter)(int, double));
    static tModuleValues ValueWrittenBy(bool (cProtocol::*setter)(const std::string&));
    static tModuleValues ValueWrittenBy(bool (cProtocol::*setter)(unsigned));
    static tModuleValues ValueWrittenBy(bool (cProtocol::*setter)(unsigned long));
    static tModuleValues ValueWrittenBy(bool (cProtocol::*setter)(char));
    template <typename tSetter>
    static tModuleValues ValueWrittenBy(tSetter)
    {
        return 0;
    }

    // Values in doubt (psensor-serial-doubt.cpp).
    // The values are in doubt: read before anything is computed from them;
    // a module that comes back may have started again, locked.
    void Doubt(tModuleValues values);
    // The module was heard to hold them.
    void Known(tModuleValues values);
    // A write's values: those of them in doubt read again, each once an
    // operation, waiting for the answer, until one gets no answer at all
    // (none is asked after it). Whether all of them are known now.
    bool ReadAgain(tModuleValues values);
    // The request out (a reading, a probe or a job's step): its reply
    // taken, or its time-out waited out, and the line in step, before
    // another exchange.
    void SettleOpenRequest();
    // A request is out: one at a time on the line.
    bool IsRequestOut() const { return m_state.requestOpen || m_probe.open || m_job.open; }
    // Microseconds until the poll has work on the line (0: at once).
    uint32_t MicrosecondsToWork();
    // Without a job, what a free slot may send (SendNext): a probe, of a
    // value in doubt, after an answered reading request.
    bool ProbeMayGo() const { return m_moduleDoubt != 0 && m_state.unanswered == 0; }
    // The line's next request, in a free turn (nothing out, the line in
    // step): right after a reading request's end the job's next step (or,
    // after its reply, a probe); the reading request when it is due (with
    // the pending operations before it); else the job's next step.
    void SendNext();
    // After a reading's reply: a probe of the next value in doubt when one
    // is due (true), else nothing.
    bool SendProbe();
    // The probe's reply (null: none; silent when its time-out passed): the
    // value known when answered whole, and the pause before the next probe.
    void EndProbe(const std::string* reply, bool silent);
    // The protocol's turn, and what came for the request out, without
    // waiting: its reply, its time-out, or its end without a word (one that
    // was not whole); true when one of them came.
    bool TakeLine();
    // The request out answered (null: none; silent when its time-out passed).
    void TakeReply(const std::string* reply, bool silent);
    // A reading request's reply, taken.
    void TakeReading(const std::string& reply);
    // Probes may go again at once: the module is heard anew.
    void ProbeAtOnce() { m_probe.pause = 0; }
    // Nothing out, no job: a line found anew or gone.
    void ForgetLine();
    // A two-point fit whose span was left in doubt: once the module's zero
    // and span are known, the module holds the whole fit or gets the zero
    // before it back.
    void SettleFit();
    // The part of the keyword module's check that a value in doubt held
    // back (its linearity mode, range, tables or segment count), never done
    // from a value the module did not give: run in the line's turn once
    // they are known (SettleLinearityCheck), as far as the values known
    // allow (CheckModuleLinearity, inside an unlocked transaction). Whether
    // some of it is still to do, and whether it can go on now.
    bool IsLinearityCheckOwed() const;
    bool IsLinearityCheckDue() const;
    void SettleLinearityCheck();
    void CheckModuleLinearity();
    // Sends a reading request made under the basis in effect now.
    void RequestReadingNow();
    // The port set up anew since the link was counted counts as a new link.
    void NoteLink();
    // The flagged new reading, through the range check and the pipeline.
    void ProcessNewReading();

    // Writes.
    // One failed write of the operation, with what it left in the module;
    // the operation reports the gravest.
    void NoteWriteFailure(int outcome);
    // The one record of an operation that failed, by its gravest outcome.
    void PushWriteOutcome(int outcome, const char* name);
    static bool IsGraverOutcome(int outcome, int than);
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
        const tModuleValues value = ValueWrittenBy(setter);
        // Nothing is written on values the module may no longer hold, nor a
        // copy in doubt (a new value for it is).
        if (IsChecked() && !ReadAgain(value & ~m_writes.subjects)) {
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
            Known(value);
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
    // A value the module took without a word is saved once its read-back
    // has shown it taken.
    template <typename tArg, typename tValue>
    bool WriteOne(const char* name, bool (cProtocol::*setter)(tArg), tValue value, bool save, tModuleValues subjects)
    {
        cWriteScope scope(*this, name, eWriteCheck::kChecked, subjects);
        if (!UnlockForSave()) {
            EndTransaction();
            return true;
        }
        const bool acknowledged = Apply(setter, value);
        const bool saved = !save || SaveTaken(acknowledged);
        EndTransaction();
        return acknowledged && saved;
    }
    // After the last write was taken (acknowledged, or read back): SAVE, and
    // the outcome "not saved" when the module did not take it. False when
    // it was not sent or not taken.
    bool SaveTaken(bool acknowledged);
    // A module value kept in the model (pattern R): the new value is stored,
    // sent and saved; the old one comes back when the module did not take
    // it.
    template <typename tStore, typename tArg>
    bool WriteWithRestore(const char* name, tArg previous, tArg value, tStore store, bool (cProtocol::*setter)(tArg))
    {
        cWriteScope scope(*this, name, eWriteCheck::kChecked, ValueWrittenBy(setter));
        store(value);
        bool written = false;
        bool taken = false;
        if (UnlockForSave()) {
            written = Apply(setter, value);
            taken = written || WasTaken();
            written = SaveTaken(written) && written;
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
    // A change computed from values (needs) is refused while one of them is
    // in doubt.
    template <typename tChange>
    bool Mirrored(const char* name, tChange change, bool (cPSensorSerial::*mirror)(), tModuleValues subject,
                  tModuleValues needs = 0)
    {
        cWriteScope scope(*this, name, eWriteCheck::kChecked, subject);
        if (!RequireKnown(needs))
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
    // The values are known, read again when in doubt, or the operation
    // fails as one whose module does not answer (false).
    bool RequireKnown(tModuleValues values);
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
    // complete, when given, says whether every coefficient was answered
    // whole (one that was not is not stored).
    bool ReadLinearityInto(double (cProtocol::*getter)(int), bool factoryTables, bool stopOnTimeout,
                           bool* complete = nullptr);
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
        bool slotFree = false;    // a reading request ended: its slot's other request may go
        bool longCoefficientBlock = false;
        uint32_t rateSkips = 0;   // replies whose rate was not used; never reset
        uint32_t requestsSent = 0;  // reading requests sent; never reset
        uint32_t unanswered = 0;  // reading requests in a row without a reply (A and B)
        bool silenceReported = false;  // the error list holds this silence
        sReadingBasis requestBasis;    // what the open reading request is made under
        uint32_t portSession = 0;      // the port's session the link counts from
    };
    sModuleState m_state;

    // The read-again of values in doubt: one probe out at a time.
    struct sProbe {
        const sValueRow* open = nullptr;  // the probe out, if any
        size_t next = 0;                  // the row to look at first next time
        std::array<int, 64> entries{};    // by value bit: the query of a value of several read next
        std::string query;                // the open probe's command, as sent
        cTimer since;                     // since the last probe ended
        uint32_t pause = 0;               // microseconds before the next may go
    };
    sProbe m_probe;
    sJob m_job;

    // A two-point fit whose zero the module took and whose span it left in
    // doubt: the calibrations before and of the fit, until settled.
    struct sPendingFit {
        bool pending = false;
        double zeroBefore = 0.0;
        double spanBefore = 1.0;
        double zero = 0.0;
        double span = 1.0;
    };
    sPendingFit m_fit;
    // The module's own uncertainty terms (keyword family) and its turndown
    // answer, as last read whole.
    struct sModuleUncertainty {
        bool additive = false;
        double fullScale = 0.0;  // percent
        double reading = 0.0;    // percent
        bool turndown = false;
    };
    sModuleUncertainty m_uncertainty;
    // The keyword module's linearity mode and user segment count, as last
    // read whole, and what its check still owes it: the plausibility check
    // of its tables (with the default table written when they fail it), its
    // segment count made 9, its mode set to the module's own correction.
    struct sModuleLinearity {
        int mode = 0;
        int segments = 0;
        bool checkTables = false;
        bool checkSegments = false;
        bool setMode = false;
    };
    sModuleLinearity m_moduleLinearity;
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
        tModuleValues readAgain = 0;   // eModuleValue: the values in doubt it asked the module for
        bool readAgainSilent = false;  // one of them got no answer: none more is asked
        bool lastTaken = false;   // the module holds the value of the last write
        bool tableTaken = false;  // the module holds the linearity table sent
        bool failed = false;
        int outcome = MODULE_WRITE_FAILED;  // the gravest of the failed writes
        eWriteCheck check = eWriteCheck::kChecked;
        const char* name = "";
        tModuleValues subjects = 0;  // eModuleValue: the values it gives new values to
    };
    sWriteReport m_writes;
};

// The sequence manager of one channel: edits, stores and runs test
// sequences of native commands.
//
// The five managers (one per channel, built in channel order) share 29
// sequence records: 0 to 19 are the user's sequences, each with a file
// "nvmem/seq/seqN.txt" (on the SD card when it is there), 20 to 28 are
// temporary sequences that other parts of the instrument build and run
// (the zero procedures use 20). Each manager has its own selection, state
// and timing, and answers its commands on its own channel only.
//
// Update runs one step per call: the channel manager calls it on passes
// that brought its channel a new reading. Progress goes to the screens as
// display events (the last one noted in a call).
#pragma once

#include <cstdint>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/timer.h"

class cSequence;
class cZentarParser;

class cSequenceMgr {
public:
    static constexpr int kRecords = 29;
    // Records below this have a file and may be stored as the selection.
    static constexpr int kUserRecords = 20;
    // Elapsed time stops at 99:59:59.
    static constexpr int32_t kMaxElapsed = 359999;

    enum eState { STATE_COMMAND, STATE_DELAY, STATE_WAIT, STATE_PAUSED, STATE_COMPLETE };
    enum eWaitKind { WAIT_STABLE, WAIT_OPERATOR, WAIT_VACUUM, WAIT_LEAK_TEST };

    // Display events.
    enum eDisplayCode {
        DCODE_SELECTED = 31,
        DCODE_STEP_MOVED = 32,
        DCODE_STEP_CHANGED = 33,
        DCODE_ELAPSED = 34,
        DCODE_COMPLETE = 35,
        DCODE_STARTED = 36,
        DCODE_STOPPED = 37,
        DCODE_PAUSED = 38,
    };

    // Takes the next channel, registers its commands there, selects the
    // stored sequence of the channel; the first manager loads the files.
    cSequenceMgr();
    cSequenceMgr(const cSequenceMgr&) = delete;
    cSequenceMgr& operator=(const cSequenceMgr&) = delete;

    // One step of the running sequence.
    void Update();

    // Record n (0 to 19) from its file, or into it; false for another n or
    // a file that cannot be opened or written. Lines are read whole; label
    // and notes are written in UTF-8, as the load reads them.
    bool Load(int n);
    bool Save(int n);
    // Selects record n (0 to 28) and rewinds it; a user sequence is stored
    // as the channel's selection. False above 28.
    bool Select(int n);

    int GetChannel() const { return m_channel; }
    int GetCurrent() const { return static_cast<int>(m_current); }
    eState GetState() const { return m_state; }
    bool IsRunning() const { return m_running; }
    const cError& GetError() const { return m_error; }
    cLog& GetLog() { return m_log; }

    // The shared records (n taken modulo 29) and the parser of sequence
    // lines; both made on first use.
    static cSequence& Record(int n);
    static cZentarParser& Parser();
    // The file of record n: "nvmem/seq/seqN.txt" under the card's mount
    // point when the card is there (rooted), else relative to the working
    // directory.
    static std::string FilePath(int n);
    // The line a step is written as: the first keyword and parameter that
    // the parser reads back as the same step (command, parser code, units,
    // index and parameter), native keywords before those of the emulation
    // dialect ("_TMQ7" and its keyword); a split row's index in front of
    // its parameter where the parameter alone does not give it. A step that
    // no line reads back (an id without a keyword) gets its command's
    // keyword text.
    struct sStepLine {
        std::string keyword;
        std::string param;
    };
    static sStepLine StepLine(const cMessage& step);

private:
    using tHandler = const cResponse* (cSequenceMgr::*)(cMessage&);
    struct sCommandRow {
        int id;
        tHandler handler;
    };
    static const sCommandRow kCommands[];

    void RegisterCommands();
    cSequence& Current() { return Record(static_cast<int>(m_current)); }
    const cResponse* Answer(bool ok, int displayCode = 0);
    const cResponse* AnswerText(const std::string& text);

    // What CMD_SEQSEL and CMD_SEQSTOP do, without their responses.
    bool SelectAsCommand(unsigned index, cMessage& message);
    void StopRunning(cMessage& message);
    // On to the next step; Complete when there is none.
    void Advance();
    // Goes on after a pause or a command to go on: the step that was
    // active (a delay or wait) is ended; a step not yet run is run next.
    void Resume();
    // One command step of Update.
    void RunStep();
    // The error record of a failed save (not pushed); false.
    bool SaveFailed(const std::string& path);

    // Commands.
    const cResponse* SelectCommand(cMessage& message);   // CMD_SEQSEL
    const cResponse* New(cMessage& message);             // CMD_SEQNEW
    const cResponse* SetLabel(cMessage& message);        // CMD_SEQNAME
    const cResponse* SetNotes(cMessage& message);        // CMD_SEQNOTES
    const cResponse* SetStep(cMessage& message);         // CMD_SEQSTEP
    const cResponse* AddLine(cMessage& message);         // CMD_SEQCMD
    const cResponse* AddMessage(cMessage& message);      // CMD_SEQADD
    const cResponse* InsertStep(cMessage& message);      // CMD_SEQINS
    const cResponse* DeleteStep(cMessage& message);      // CMD_SEQDEL
    const cResponse* ChangeCommand(cMessage& message);   // CMD_SEQCHG
    const cResponse* ChangeData(cMessage& message);      // CMD_SEQCHGDAT
    const cResponse* SaveCommand(cMessage& message);     // CMD_SEQSAVE
    const cResponse* LoadCommand(cMessage& message);     // CMD_SEQLOAD
    const cResponse* Start(cMessage& message);           // CMD_SEQSTART
    const cResponse* Back(cMessage& message);            // CMD_SEQBACK
    const cResponse* NextCommand(cMessage& message);     // CMD_SEQNEXT
    const cResponse* Pause(cMessage& message);           // CMD_SEQPAUSE
    const cResponse* Unpause(cMessage& message);         // CMD_SEQUNPAUSE
    const cResponse* Stop(cMessage& message);            // CMD_SEQSTOP
    const cResponse* Wait(cMessage& message);            // CMD_SEQWAIT
    const cResponse* Delay(cMessage& message);           // CMD_SEQDELAY
    // Queries.
    const cResponse* SelectionQuery(cMessage& message);  // QRY_SEQSEL
    const cResponse* LabelQuery(cMessage& message);      // QRY_SEQNAME
    const cResponse* RecordLabelQuery(cMessage& message);  // QRY_SEQSPECNAME
    const cResponse* NotesQuery(cMessage& message);      // QRY_SEQNOTES
    const cResponse* StepQuery(cMessage& message);       // QRY_SEQSTEP
    const cResponse* KeywordQuery(cMessage& message);    // QRY_SEQCMD
    const cResponse* CommandQuery(cMessage& message);    // QRY_SEQCMDENUM
    const cResponse* StateQuery(cMessage& message);      // QRY_SEQSTATE
    const cResponse* TimeQuery(cMessage& message);       // QRY_SEQTIME
    const cResponse* KeywordTextQuery(cMessage& message);  // QRY_SEQCMDSTR
    const cResponse* DataTextQuery(cMessage& message);   // QRY_SEQDATSTR
    const cResponse* CountQuery(cMessage& message);      // QRY_SEQMAXIDX

    cMessage m_work;
    cResponse m_response;
    cError m_error;
    cLog m_log;
    int m_channel;
    uint32_t m_current = 0;
    int32_t m_saved = 0;
    cTimeValue m_stepStart;
    int32_t m_elapsed = 0;
    int32_t m_lastReported = 0;
    uint32_t m_delay = 0;
    bool m_running = false;
    eState m_state = STATE_COMPLETE;
    int32_t m_waitKind = WAIT_OPERATOR;
    // A pause interrupted an active delay or wait step: going on ends it.
    bool m_pausedInStep = false;
};

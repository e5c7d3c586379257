// Stand-in of the test-sequence manager of one channel, until the test
// sequences are built: it holds the sequence commands the zero procedures
// of the instrument manager run, and really steps them.
//
// One per channel; the channel manager keeps the five in a function-static
// array built in channel order, each taking its channel from a construction
// counter. Each registers its commands on its own channel: CMD_SEQSTOP,
// CMD_SEQNEW, CMD_SEQSTEP, CMD_SEQNAME, CMD_SEQADD, CMD_SEQSTART and the
// queries QRY_SEQNAME, QRY_SEQSTEP, QRY_SEQSTATE. Records live in memory
// only. Update runs one step per pass with a new reading: a command step
// executes its message with the id in its parser code; a delay step ends
// once more than its seconds passed (the clock seam); a wait step ends at
// the next pass. Selecting an internal sequence (above 19) remembers the
// user's selection, selected again when the internal one completes or
// stops; a stop of a running sequence runs its CMD_KLOCK steps in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "utility/timer.h"

class cSequenceMgr {
public:
    cSequenceMgr();
    cSequenceMgr(const cSequenceMgr&) = delete;
    cSequenceMgr& operator=(const cSequenceMgr&) = delete;

    // One step of the running sequence; true while one runs.
    bool Update();

    int GetChannel() const { return m_channel; }

private:
    enum eState { STATE_COMMAND, STATE_DELAY, STATE_WAIT, STATE_COMPLETE };
    struct sRecord {
        std::string name;
        std::vector<cMessage> steps;
    };

    const cResponse* Stop(cMessage& message);        // CMD_SEQSTOP
    const cResponse* New(cMessage& message);         // CMD_SEQNEW
    const cResponse* SetStep(cMessage& message);     // CMD_SEQSTEP
    const cResponse* SetName(cMessage& message);     // CMD_SEQNAME
    const cResponse* Add(cMessage& message);         // CMD_SEQADD
    const cResponse* Start(cMessage& message);       // CMD_SEQSTART
    const cResponse* QueryName(cMessage& message);   // QRY_SEQNAME
    const cResponse* QueryStep(cMessage& message);   // QRY_SEQSTEP
    const cResponse* QueryState(cMessage& message);  // QRY_SEQSTATE

    const cResponse* Answer(bool ok, const std::string& text = "", int dcode = 0);
    sRecord& Selected() { return m_records[m_selected]; }
    // Not running any more; an internal sequence gives the selection back.
    void Finish();

    int m_channel;
    std::map<int, sRecord> m_records;
    int m_selected = 0;
    int m_userSelection = 0;
    size_t m_current = 0;
    bool m_running = false;
    eState m_state = STATE_COMPLETE;
    cStopWatch m_stepTime;
    cResponse m_response;
};

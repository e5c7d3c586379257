// A test sequence: up to 100 command-message steps with a label and notes,
// and the current position that editing and running share.
//
// Positions are 1-based in the interface (position 1 is slot 0) and kept
// 0-based. A slot whose command id is 0 is empty; stepping forward and
// saving end at the first empty slot. The step count is kept by the
// operations, never recounted from the slots. Steps are stored as copies.
#pragma once

#include <cstdint>
#include <string>

#include "command/message.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/mstring.h"

class cSequence {
public:
    static constexpr int kSlots = 100;
    // AddStep stops short of the last two slots.
    static constexpr uint32_t kAddLimit = 98;

    cSequence();
    cSequence(const cSequence&) = delete;
    cSequence& operator=(const cSequence&) = delete;

    // Label and notes empty, position 1, count 0, every slot empty.
    void Clear();

    // Label and notes from UTF-8 text, the bytes of an ill-formed piece read
    // as 8-bit text (cMString::FromUtf8OrBytes); true.
    bool SetLabel(const char* text);
    bool SetNotes(const char* text);
    cMString& GetLabel() { return m_label; }
    const cMString& GetNotes() const { return m_notes; }
    // The 8-bit forms a host reads (cMString::ToReplyBytes).
    std::string GetLabelText() const { return m_label.ToReplyBytes(); }
    std::string GetNotesText() const { return m_notes.ToReplyBytes(); }

    // Copies the step into the slot at the position and moves on; false at
    // position 99 or later.
    bool AddStep(const cMessage& step);
    // n in 1..99: the step goes to slot n-1, the slots from there on move
    // up one (slot 100's step is lost); the position becomes n.
    bool InsertAt(int n, const cMessage& step);
    // An empty step at the position.
    bool InsertBlank();
    // n in 1..99: slots n+1..100 move down one (the last keeps its step);
    // the position becomes n.
    bool DeleteAt(int n);
    bool Delete();
    // n in 1..99: the step replaces slot n-1; the position becomes n.
    bool ReplaceAt(int n, const cMessage& step);
    bool Replace(const cMessage& step);

    // Slot n-1 for n in 1..100, else the empty step.
    const cMessage* StepAt(int n);
    const cMessage* CurrentStep() const { return &m_steps[m_position]; }

    bool Rewind();
    // Back one; false at position 1.
    bool Previous();
    // On one when the next slot holds a step; false (position kept) else.
    bool Next();
    // n in 1..99.
    bool SetPosition(int n);
    int GetPosition() const { return static_cast<int>(m_position) + 1; }
    int GetCount() const { return m_count; }

private:
    static bool IsEditable(int n) { return n >= 1 && n < kSlots; }
    const cMessage& Blank();

    cError m_error;
    cLog m_log;
    cMString m_label;
    cMString m_notes;
    uint32_t m_position = 0;
    int32_t m_count = 0;
    cMessage m_blank;
    cMessage m_steps[kSlots];
};

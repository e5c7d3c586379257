/*
 * Edits and walks a fixed array of command steps through one shared position. Edits by number
 * check the range, then move the position to the slot they touch, so a following call without a
 * number acts on that slot. AddStep instead writes at the position and advances. Previous, Next,
 * Rewind and SetPosition leave steps and count alone.
 */
#include "command/sequence.h"

#include <algorithm>

namespace {

constexpr const char* kSequenceSource = "sequence";
// Error records of sequences carry interface type 1.
constexpr int kSequenceType = 1;

} // namespace

cSequence::cSequence()
{
    m_error.SetSource(kSequenceSource);
    m_error.SetType(kSequenceType);
    m_error.SetCode(0);
    m_log.SetSource(kSequenceSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Create sequence class...");
    Clear();
}

const cMessage& cSequence::Blank()
{
    m_blank.SetCommand(0);
    return m_blank;
}

void cSequence::Clear()
{
    m_label = cMString();
    m_notes = cMString();
    m_position = 0;
    m_count = 0;
    std::fill(std::begin(m_steps), std::end(m_steps), Blank());
}

bool cSequence::SetLabel(const char* text)
{
    m_label = cMString::FromUtf8OrBytes(text);
    return true;
}

bool cSequence::SetNotes(const char* text)
{
    m_notes = cMString::FromUtf8OrBytes(text);
    return true;
}

bool cSequence::AddStep(const cMessage& step)
{
    // The last accepted call has m_position 97: it fills slot 97 and leaves 98, which is refused
    // next time.
    if (m_position >= kAddLimit)
        return false;
    m_steps[m_position++] = step;
    ++m_count;
    return true;
}

bool cSequence::InsertAt(int n, const cMessage& step)
{
    if (!IsEditable(n))
        return false;
    const cMessage inserted = step;  // the step may be one of the slots that move
    m_position = static_cast<uint32_t>(n - 1);
    // Copies from the top down so no step is overwritten before it moves: for n = 3, slots 2 to 98
    // go to 3 to 99.
    std::copy_backward(m_steps + m_position, m_steps + kSlots - 1, m_steps + kSlots);
    m_steps[m_position] = inserted;
    ++m_count;
    return true;
}

// Fails at position 100, which Next can reach but IsEditable refuses.
bool cSequence::InsertBlank() { return InsertAt(GetPosition(), Blank()); }

bool cSequence::DeleteAt(int n)
{
    if (!IsEditable(n))
        return false;
    m_position = static_cast<uint32_t>(n - 1);
    std::copy(m_steps + m_position + 1, m_steps + kSlots, m_steps + m_position);
    --m_count;
    return true;
}

bool cSequence::Delete() { return DeleteAt(GetPosition()); }

bool cSequence::ReplaceAt(int n, const cMessage& step)
{
    if (!IsEditable(n))
        return false;
    m_position = static_cast<uint32_t>(n - 1);
    m_steps[m_position] = step;
    return true;
}

bool cSequence::Replace(const cMessage& step) { return ReplaceAt(GetPosition(), step); }

const cMessage* cSequence::StepAt(int n)
{
    const cMessage& blank = Blank();
    // Points into the live array: a later insert or delete can put another step behind it.
    return n >= 1 && n <= kSlots ? &m_steps[n - 1] : &blank;
}

bool cSequence::Rewind()
{
    m_position = 0;
    return true;
}

bool cSequence::Previous()
{
    // The position is unsigned, so decrementing 0 would wrap to a huge index.
    if (m_position == 0)
        return false;
    --m_position;
    return true;
}

bool cSequence::Next()
{
    // The bound is tested first, so at m_position 99 no slot past the array is read.
    if (m_position + 1 >= kSlots || m_steps[m_position + 1].GetCommand() == 0)
        return false;
    ++m_position;
    return true;
}

bool cSequence::SetPosition(int n)
{
    if (!IsEditable(n))
        return false;
    m_position = static_cast<uint32_t>(n - 1);
    return true;
}

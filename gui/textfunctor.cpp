/*
 * Copies and serves the two text slots of a window: assignment clones each functor, Store takes
 * ownership of a new one, and CallFunctor matches the slot's kind to the functor overload that
 * computes the text.
 */
#include "gui/textfunctor.h"

#include <cstdio>

#include "utility/log.h"

void ReportInvalidTextFunctor(int line, const char* message)
{
    LogPrintf(stderr, 0, "gui/textfunctor", line, "%s", message);
}

cTextSlots::cTextSlots(const cTextSlots& other) { *this = other; }

cTextSlots& cTextSlots::operator=(const cTextSlots& other)
{
    // Without this check the reset below would destroy the very functor that is about to be
    // cloned.
    if (this == &other)
        return *this;
    for (int i = 0; i < kSlots; ++i) {
        sTextSlot& slot = slots[i];
        const sTextSlot& from = other.slots[i];
        slot.functor.reset();
        slot.kind = from.kind;
        slot.id = from.id;
        slot.alternateId = from.alternateId;
        slot.value = from.value;
        slot.style = from.style;
        if (from.functor)
            slot.functor = from.functor->Clone();
    }
    count = other.count;
    return *this;
}

const cMString* cTextSlots::CallFunctor(int index, bool pressed)
{
    if (index < 0 || index >= kSlots)
        return nullptr;
    sTextSlot& slot = slots[index];
    if (!slot.functor || !slot.functor->IsValid())
        return nullptr;
    // The kind must fit the stored functor: a call of another signature is reported by the functor
    // and gives null.
    switch (slot.kind) {
    case TEXT_SOURCE_PRESSED:
        return slot.functor->Call(pressed);
    case TEXT_SOURCE_VALUE:
        return slot.functor->Call(pressed, slot.value);
    case TEXT_SOURCE_MESSAGE:
        return slot.functor->Call(slot.message);
    default:
        return nullptr;
    }
}

void cTextSlots::Store(int index, std::unique_ptr<cTextFunctor> functor, int32_t kind)
{
    if (index < 0 || index >= kSlots)
        return;
    // The move assignment deletes the functor held before.
    slots[index].functor = std::move(functor);
    slots[index].kind = kind;
}

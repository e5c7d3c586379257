// Text functors: an owner's member function that a text window calls each
// time it draws one of its two text slots, for a text the owner computes
// then (a live reading, a setting's value, a row of a list).
//
// The member returns a 16-bit string the owner keeps (typically a static of
// the member); the window draws it at once and keeps no pointer to it.
// A functor serves one signature, its kind:
//   0  const cMString* (T::*)(bool pressed)
//   1  const cMString* (T::*)(bool pressed, unsigned value)
//   2  const cMString* (T::*)(cMessage& message)
//
// The slot pair (cTextSlots) is the text part of a text window: per slot
// the source kind, the catalogue ids, the functor, the value, the message
// and the style, and how many slots are in use. The window owns the
// functors in its slots; nobody else deletes them.
#pragma once

#include <cstdint>
#include <memory>

#include "command/message.h"
#include "gui/text-style.h"
#include "language/language.h"
#include "utility/mstring.h"

class cTextFunctor {
public:
    virtual ~cTextFunctor() = default;
    virtual const cMString* Call(bool pressed) = 0;
    virtual const cMString* Call(bool pressed, unsigned value) = 0;
    virtual const cMString* Call(cMessage& message) = 0;
    virtual bool IsValid() const = 0;
    virtual std::unique_ptr<cTextFunctor> Clone() const = 0;
};

// The source of a slot's text.
enum eTextSource : int32_t {
    TEXT_SOURCE_CATALOGUE = 0,  // the text id, the alternate id while pressed
    TEXT_SOURCE_PRESSED = 1,    // Call(pressed)
    TEXT_SOURCE_VALUE = 2,      // Call(pressed, the slot's value)
    TEXT_SOURCE_MESSAGE = 3,    // Call(the slot's message)
};

// Reports a call that the functor cannot make (the diagnostic print).
void ReportInvalidTextFunctor(int line, const char* message);

template <class T>
class tcTextFunctor : public virtual cTextFunctor {
public:
    using tPressedMember = const cMString* (T::*)(bool);
    using tValueMember = const cMString* (T::*)(bool, unsigned);
    using tMessageMember = const cMString* (T::*)(cMessage&);

    enum eKind { KIND_PRESSED = 0, KIND_VALUE = 1, KIND_MESSAGE = 2 };

    tcTextFunctor(T* owner, tPressedMember member) : m_owner(owner), m_pressed(member), m_kind(KIND_PRESSED) {}
    tcTextFunctor(T* owner, tValueMember member) : m_owner(owner), m_value(member), m_kind(KIND_VALUE) {}
    tcTextFunctor(T* owner, tMessageMember member) : m_owner(owner), m_message(member), m_kind(KIND_MESSAGE) {}

    // The member of the functor's own kind is set; the others are not looked at.
    bool IsValid() const override
    {
        switch (m_kind) {
        case KIND_PRESSED:
            return m_pressed != nullptr;
        case KIND_VALUE:
            return m_value != nullptr;
        case KIND_MESSAGE:
            return m_message != nullptr;
        }
        return false;
    }

    // Each call is made only while the functor is valid and its member and
    // owner are there; otherwise reported, and no text.
    const cMString* Call(bool pressed) override
    {
        if (!IsValid() || !m_pressed || !m_owner) {
            ReportInvalidTextFunctor(__LINE__, "char *Call(bool) invalid!\n");
            return nullptr;
        }
        return (m_owner->*m_pressed)(pressed);
    }

    const cMString* Call(bool pressed, unsigned value) override
    {
        if (!IsValid() || !m_value || !m_owner) {
            ReportInvalidTextFunctor(__LINE__, "char *Call(bool, unsigned) invalid!\n");
            return nullptr;
        }
        return (m_owner->*m_value)(pressed, value);
    }

    const cMString* Call(cMessage& message) override
    {
        if (!IsValid() || !m_message || !m_owner) {
            ReportInvalidTextFunctor(__LINE__, "char *Call(msg) invalid!\n");
            return nullptr;
        }
        return (m_owner->*m_message)(message);
    }

    // Same owner, member and kind; a functor that is not valid gives a
    // kind-1 functor of the same owner without a member (again not valid).
    std::unique_ptr<cTextFunctor> Clone() const override
    {
        if (!IsValid()) {
            ReportInvalidTextFunctor(__LINE__, "no valid text functors!\n");
            return std::make_unique<tcTextFunctor<T>>(m_owner, tValueMember(nullptr));
        }
        return std::make_unique<tcTextFunctor<T>>(*this);
    }

    int GetKind() const { return m_kind; }
    T* GetOwner() const { return m_owner; }

protected:
    T* m_owner = nullptr;
    tPressedMember m_pressed = nullptr;
    tValueMember m_value = nullptr;
    tMessageMember m_message = nullptr;
    int32_t m_kind;
};

// One text slot of a text window.
struct sTextSlot {
    int32_t kind = TEXT_SOURCE_CATALOGUE;
    TextId id = 0;
    TextId alternateId = 0;
    std::unique_ptr<cTextFunctor> functor;  // owned; null when none
    uint32_t value = 0;                     // handed to a kind-2 call
    cMessage message;                       // handed to a kind-3 call
    TextStyle style = DefaultTextStyle();
};

// The two text slots of a text window and how many are in use.
class cTextSlots {
public:
    static constexpr int kSlots = 2;

    cTextSlots() = default;
    // Per slot the kind, the ids, the value and the style, the functors
    // cloned (this record's own deleted first); each record keeps its own
    // messages.
    cTextSlots(const cTextSlots& other);
    cTextSlots& operator=(const cTextSlots& other);

    // The text of a functor slot (kinds 1 to 3), called with the pressed
    // look, the slot's value or its message; null for a slot without a
    // functor or with one that is not valid, and for any other slot.
    const cMString* CallFunctor(int slot, bool pressed);

    // A new functor in the slot, in place of (and deleting) the one there.
    void Store(int slot, std::unique_ptr<cTextFunctor> functor, int32_t kind);

    sTextSlot slots[kSlots];
    int32_t count = 0;
};

// The slot pair of a window: the record itself, or the window's TextSlots().
inline cTextSlots& TextSlotsOf(cTextSlots& slots) { return slots; }
template <class tWindow>
auto TextSlotsOf(tWindow& window) -> decltype(window.TextSlots())
{
    return window.TextSlots();
}

namespace TextFunctorDetail {

inline void Keep(sTextSlot&) {}
inline void Keep(sTextSlot& slot, unsigned value) { slot.value = value; }
inline void Keep(sTextSlot& slot, const cMessage& message) { slot.message = message; }

// The functor into the slot, its argument kept and the kind set.
template <class T, class tMember, class... tArgument>
void Put(cTextSlots& slots, int slot, T* owner, tMember member, const tArgument&... argument)
{
    auto functor = std::make_unique<tcTextFunctor<T>>(owner, member);
    const int32_t source = TEXT_SOURCE_PRESSED + functor->GetKind();
    slots.Store(slot, std::move(functor), source);
    Keep(slots.slots[slot], argument...);
}

// The functor as the window's only text.
template <class T, class tMember, class... tArgument>
bool Attach(cTextSlots& slots, T* owner, tMember member, const tArgument&... argument)
{
    slots.count = 0;
    Put(slots, 0, owner, member, argument...);
    slots.count = 1;
    return true;
}

// The functor as the window's next text; false when both slots are in use.
template <class T, class tMember, class... tArgument>
bool Add(cTextSlots& slots, T* owner, tMember member, const tArgument&... argument)
{
    if (slots.count < 0 || slots.count >= cTextSlots::kSlots)
        return false;
    Put(slots, slots.count, owner, member, argument...);
    ++slots.count;
    return true;
}

} // namespace TextFunctorDetail

// The functor becomes the window's only text (slot 0, count 1). True.
template <class tWindow, class T>
bool AttachTextFunctor(tWindow& window, T* owner, typename tcTextFunctor<T>::tPressedMember member)
{
    return TextFunctorDetail::Attach(TextSlotsOf(window), owner, member);
}
template <class tWindow, class T>
bool AttachTextFunctor(tWindow& window, T* owner, typename tcTextFunctor<T>::tValueMember member, unsigned value)
{
    return TextFunctorDetail::Attach(TextSlotsOf(window), owner, member, value);
}
template <class tWindow, class T>
bool AttachTextFunctor(tWindow& window, T* owner, typename tcTextFunctor<T>::tMessageMember member,
                       const cMessage& message)
{
    return TextFunctorDetail::Attach(TextSlotsOf(window), owner, member, message);
}

// The functor becomes the window's next text; false, nothing changed, when
// the window already shows two.
template <class tWindow, class T>
bool AddTextFunctor(tWindow& window, T* owner, typename tcTextFunctor<T>::tPressedMember member)
{
    return TextFunctorDetail::Add(TextSlotsOf(window), owner, member);
}
template <class tWindow, class T>
bool AddTextFunctor(tWindow& window, T* owner, typename tcTextFunctor<T>::tValueMember member, unsigned value)
{
    return TextFunctorDetail::Add(TextSlotsOf(window), owner, member, value);
}
template <class tWindow, class T>
bool AddTextFunctor(tWindow& window, T* owner, typename tcTextFunctor<T>::tMessageMember member,
                    const cMessage& message)
{
    return TextFunctorDetail::Add(TextSlotsOf(window), owner, member, message);
}

// Command functors: one owner object bound to one of its handlers behind a
// single call, so the dispatcher runs any handler without knowing its class.
//
// A handler is a member function taking the dispatcher's work message and
// giving the address of a response that stays valid until the dispatcher
// has copied it (the owner's member, or &RESPONSE_OK / &RESPONSE_FAIL);
// never null. Handlers may return cResponse* or const cResponse*.
#pragma once

class cMessage;
class cResponse;

class cCmdFunctor {
public:
    virtual const cResponse* operator()(cMessage& message) = 0;
    // The object the handler is bound to.
    virtual const void* Owner() const = 0;
    virtual ~cCmdFunctor() = default;
};

template <class T, class R = const cResponse*>
class tcCmdFunctor : public cCmdFunctor {
public:
    using tHandler = R (T::*)(cMessage&);

    tcCmdFunctor(T* owner, tHandler handler) : m_owner(owner), m_handler(handler) {}

    // Touches nothing of the functor after the handler returns: the handler
    // may replace this very functor in the registry.
    const cResponse* operator()(cMessage& message) override { return (m_owner->*m_handler)(message); }
    const void* Owner() const override { return m_owner; }

private:
    T* m_owner;  // not owned
    tHandler m_handler;
};

// Text functors and the slot pair of a text window: calls by kind, validity,
// clones, and the attach rules with an owner that counts the deletions of
// its functors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/textfunctor.h"
#include "utility/log.h"

namespace {

// Each member logs its call with the arguments and answers with the same words, so a test can tell
// which member ran, with what, and whether a refused call reached the owner at all.
class cFunctorOwner {
public:
    const cMString* Pressed(bool pressed) { return Answer("pressed " + std::to_string(pressed)); }
    const cMString* Value(bool pressed, unsigned value)
    {
        return Answer("value " + std::to_string(pressed) + " " + std::to_string(value));
    }
    const cMString* Message(cMessage& message) { return Answer("message " + message.GetParam()); }

    int deletions = 0;
    std::vector<std::string> calls;

private:
    // The answer points to m_text, which the next call overwrites: read it before calling again,
    // and only while the owner lives.
    const cMString* Answer(const std::string& call)
    {
        calls.push_back(call);
        m_text = cMString(call);
        return &m_text;
    }
    cMString m_text;
};

using tFunctor = tcTextFunctor<cFunctorOwner>;

// A functor that counts its deletion in its owner, and can be given a
// member of another kind than its own.
class cCountedFunctor : public tFunctor {
public:
    using tFunctor::tFunctor;
    // Counts through the owner pointer, so the owner must outlive its functors. Here the owner
    // belongs to the fixture, and the functors are locals of the test bodies, which end first.
    ~cCountedFunctor() override { ++m_owner->deletions; }
    // Sets the member without changing the functor's kind, which gives the mismatched states the
    // validity test needs.
    void AlsoSet(tPressedMember member) { m_pressed = member; }
};

// What a text window offers the attach functions.
struct sWindow {
    cTextSlots& TextSlots() { return slots; }
    cTextSlots slots;
};

// Shows a null answer as "(null)", so that no text and an empty text stay distinguishable in a
// comparison.
std::string Text(const cMString* text) { return text ? text->ToBytes() : "(null)"; }

class TextFunctor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder captures this, so TearDown must take it away before the fixture is
        // destroyed.
        SetDroppedDiagnosticRecorder([this](const std::string& text) { m_reports.push_back(text); });
    }
    void TearDown() override { SetDroppedDiagnosticRecorder(nullptr); }

    std::vector<std::string> TakeReports()
    {
        std::vector<std::string> reports;
        // The swap leaves the list empty: each check sees only the reports made since the one
        // before.
        reports.swap(m_reports);
        return reports;
    }

    cFunctorOwner owner;

private:
    std::vector<std::string> m_reports;
};

} // namespace

TEST_F(TextFunctor, EachKindCallsItsOwnMember)
{
    tFunctor pressed(&owner, &cFunctorOwner::Pressed);
    tFunctor value(&owner, &cFunctorOwner::Value);
    tFunctor message(&owner, &cFunctorOwner::Message);
    cMessage request;
    request.SetParam("A,1");
    EXPECT_EQ(Text(pressed.Call(true)), "pressed 1");
    EXPECT_EQ(Text(value.Call(false, 7)), "value 0 7");
    EXPECT_EQ(Text(message.Call(request)), "message A,1");
    EXPECT_TRUE(TakeReports().empty());

    // The members of the other kinds are not there: reported, no text.
    EXPECT_EQ(pressed.Call(false, 1), nullptr);
    EXPECT_EQ(value.Call(request), nullptr);
    EXPECT_EQ(message.Call(true), nullptr);
    // The reports come in the order of the three calls above, each naming the form that was
    // called, not the kind of the functor.
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"char *Call(bool, unsigned) invalid!\n",
                                                      "char *Call(msg) invalid!\n", "char *Call(bool) invalid!\n"}));
    // Still the three calls from the start: the refused ones never reached the owner.
    EXPECT_EQ(owner.calls.size(), 3u);
}

TEST_F(TextFunctor, ValidityLooksOnlyAtTheMemberOfTheFunctorsKind)
{
    // The null is typed because the constructor is chosen by the member pointer's type, and a bare
    // nullptr would fit more than one.
    cCountedFunctor withoutMember(&owner, tFunctor::tValueMember(nullptr));
    withoutMember.AlsoSet(&cFunctorOwner::Pressed);
    EXPECT_FALSE(withoutMember.IsValid());
    // The pressed member is set, yet the call is refused: a functor of the value kind without its
    // value member is not rescued by another one.
    EXPECT_EQ(withoutMember.Call(true), nullptr);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"char *Call(bool) invalid!\n"});

    cCountedFunctor withMember(&owner, &cFunctorOwner::Value);
    // The reverse case: the member of its own kind is there, so a null in another place does not
    // matter.
    withMember.AlsoSet(tFunctor::tPressedMember(nullptr));
    EXPECT_TRUE(withMember.IsValid());
    EXPECT_FALSE(tFunctor(&owner, tFunctor::tPressedMember(nullptr)).IsValid());
    EXPECT_FALSE(tFunctor(&owner, tFunctor::tMessageMember(nullptr)).IsValid());
}

TEST_F(TextFunctor, ClonesOutliveTheirOriginal)
{
    auto original = std::make_unique<tFunctor>(&owner, &cFunctorOwner::Value);
    const std::unique_ptr<cTextFunctor> clone = original->Clone();
    // With the original gone, the clone can answer only if it holds the owner and the member
    // itself.
    original.reset();
    ASSERT_TRUE(clone->IsValid());
    EXPECT_EQ(Text(clone->Call(true, 3)), "value 1 3");

    // A functor that is not valid clones into a kind-1 functor of the same
    // owner, again not valid.
    const tFunctor invalid(&owner, tFunctor::tMessageMember(nullptr));
    const std::unique_ptr<cTextFunctor> invalidClone = invalid.Clone();
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"no valid text functors!\n"});
    // The kind and the owner are read through the concrete type, since Clone hands back the base
    // type.
    const auto* cloned = dynamic_cast<const tFunctor*>(invalidClone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetKind(), 1);
    EXPECT_EQ(cloned->GetOwner(), &owner);
    EXPECT_FALSE(cloned->IsValid());
}

TEST_F(TextFunctor, AttachingReplacesTheWindowsTexts)
{
    sWindow window;
    window.slots.Store(0, std::make_unique<cCountedFunctor>(&owner, &cFunctorOwner::Pressed), TEXT_SOURCE_PRESSED);
    window.slots.Store(1, std::make_unique<cCountedFunctor>(&owner, &cFunctorOwner::Pressed), TEXT_SOURCE_PRESSED);
    window.slots.count = 2;

    EXPECT_TRUE(AttachTextFunctor(window, &owner, &cFunctorOwner::Value, 5u));
    // Attaching lowers the count from 2 to 1 but deletes only slot 0's functor. The one in slot 1
    // stays stored, out of use, until the slot is filled again, which is why the second deletion
    // shows up only after AddTextFunctor below.
    EXPECT_EQ(owner.deletions, 1) << "the functor of slot 0";
    EXPECT_EQ(window.slots.count, 1);
    EXPECT_EQ(window.slots.slots[0].kind, TEXT_SOURCE_VALUE);
    EXPECT_TRUE(AttachTextFunctor(window, &owner, &cFunctorOwner::Pressed));
    EXPECT_EQ(window.slots.count, 1);
    EXPECT_EQ(Text(window.slots.CallFunctor(0, true)), "pressed 1");

    EXPECT_TRUE(AddTextFunctor(window, &owner, &cFunctorOwner::Value, 9u));
    EXPECT_EQ(owner.deletions, 2) << "the functor left in slot 1";
    EXPECT_EQ(window.slots.count, 2);
    // Noted before the refused add, to show that a full pair keeps both of its functors and not
    // merely its count.
    const cTextFunctor* first = window.slots.slots[0].functor.get();
    const cTextFunctor* second = window.slots.slots[1].functor.get();
    EXPECT_FALSE(AddTextFunctor(window, &owner, &cFunctorOwner::Pressed));
    EXPECT_EQ(window.slots.count, 2);
    EXPECT_EQ(window.slots.slots[0].functor.get(), first);
    EXPECT_EQ(window.slots.slots[1].functor.get(), second);
    EXPECT_EQ(Text(window.slots.CallFunctor(1, false)), "value 0 9");
}

TEST_F(TextFunctor, SlotsCallTheirFunctorsByKind)
{
    cTextSlots slots;
    cMessage request;
    request.SetParam("stored");
    EXPECT_TRUE(AttachTextFunctor(slots, &owner, &cFunctorOwner::Message, request));
    // The slot took its own copy of the message when attaching, so this later change must not show
    // in the answer.
    request.SetParam("changed later");
    EXPECT_TRUE(AddTextFunctor(slots, &owner, &cFunctorOwner::Value, 4u));
    EXPECT_EQ(slots.slots[0].kind, TEXT_SOURCE_MESSAGE);
    EXPECT_EQ(slots.slots[1].kind, TEXT_SOURCE_VALUE);
    EXPECT_EQ(Text(slots.CallFunctor(0, true)), "message stored");
    EXPECT_EQ(Text(slots.CallFunctor(1, true)), "value 1 4");

    // A slot without a valid functor, or another slot, gives no text and
    // makes no call.
    slots.Store(1, std::make_unique<tFunctor>(&owner, tFunctor::tValueMember(nullptr)), TEXT_SOURCE_VALUE);
    // Slot 0 now has a kind but no functor, and slot 1 a functor without a member. Both give null,
    // and unlike a direct call on such a functor they leave no report.
    slots.Store(0, nullptr, TEXT_SOURCE_PRESSED);
    EXPECT_EQ(slots.CallFunctor(0, true), nullptr);
    EXPECT_EQ(slots.CallFunctor(1, true), nullptr);
    EXPECT_EQ(slots.CallFunctor(2, true), nullptr);
    EXPECT_EQ(owner.calls.size(), 2u);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(TextFunctor, CopiesOfTheSlotsCloneTheirFunctors)
{
    auto slots = std::make_unique<cTextSlots>();
    slots->Store(0, std::make_unique<cCountedFunctor>(&owner, &cFunctorOwner::Pressed), TEXT_SOURCE_PRESSED);
    slots->count = 1;
    cMessage request;
    request.SetParam("first");
    AddTextFunctor(*slots, &owner, &cFunctorOwner::Message, request);
    slots->slots[1].id = 12;

    cTextSlots copy;
    // The message is the one part the assignment leaves alone: the copy still answers "own" at the
    // end, although its functor, id and count come from the source.
    copy.slots[1].message.SetParam("own");
    copy.Store(0, std::make_unique<cCountedFunctor>(&owner, &cFunctorOwner::Pressed), TEXT_SOURCE_PRESSED);
    copy = *slots;
    EXPECT_EQ(owner.deletions, 1) << "the copy's own functor";
    // Destroying the source shows that the copy does not share its functors: both slots of the
    // copy still answer afterwards.
    slots.reset();
    EXPECT_EQ(owner.deletions, 2) << "the original's";
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.slots[1].id, 12);
    EXPECT_EQ(Text(copy.CallFunctor(0, false)), "pressed 0");
    EXPECT_EQ(Text(copy.CallFunctor(1, false)), "message own");
}

/*
 * Supplies what command handlers need around them in a test: a simple sequence player and an
 * instrument manager, with a few queries answered from values the test sets. Both classes register
 * their own methods on the command bus for each channel, so the code under test reaches them
 * through ordinary commands. The player does not move by itself: the test calls Step, and time is
 * the value of m_now. Steps it runs go back through the same bus and are noted by name for
 * TakeExecuted.
 */
#include "support/handler-bench.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "command/command.h"
#include "managers/screenmgr.h"
#include "utility/channels.h"

// ---- sequence stand-in ----------------------------------------------------

cSequenceStandIn::cSequenceStandIn()
{
    using tHandler = const cResponse* (cSequenceStandIn::*)(cMessage&);
    const struct {
        int id;
        tHandler handler;
    } rows[] = {
        {CMD_SEQSTOP, &cSequenceStandIn::Stop},      {CMD_SEQNEW, &cSequenceStandIn::New},
        {CMD_SEQSTEP, &cSequenceStandIn::SetStep},   {CMD_SEQNAME, &cSequenceStandIn::Name},
        {CMD_SEQADD, &cSequenceStandIn::Add},        {CMD_SEQSTART, &cSequenceStandIn::Start},
        {QRY_SEQNAME, &cSequenceStandIn::NameQuery}, {QRY_SEQSTEP, &cSequenceStandIn::StepQuery},
        {QRY_SEQSTATE, &cSequenceStandIn::StateQuery},
    };
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (const auto& row : rows)
            cCommand::Instance()->RegisterCmd(channel, row.id, this, row.handler);
}

// One response object serves all the handlers of this class, so an answer holds only until the
// next one is made.
const cResponse* cSequenceStandIn::Answer(const std::string& text, int dcode)
{
    m_response.Clear();
    m_response.SetText(text);
    m_response.SetDCode(dcode);
    m_response.SetOk(true);
    return &m_response;
}

void cSequenceStandIn::Run(const cMessage& step)
{
    // The note is made before the command runs, so the list stays in order even if the command
    // causes further steps to run.
    m_executed.push_back(cCommand::GetName(step.GetParserCode()) + " " + step.GetParam());
    cMessage message = step;
    cCommand::Instance()->Execute(step.GetParserCode(), message);
}

// A stop replays the lock steps of the running sequence.
const cResponse* cSequenceStandIn::Stop(cMessage& message)
{
    sChannel& channel = m_channels[message.GetChannel()];
    // Each lock step is run, whether the sequence had reached it or not. A sequence that is not
    // running replays nothing, so a second stop has no such effect.
    if (channel.running)
        for (const cMessage& step : channel.steps)
            if (step.GetParserCode() == CMD_KLOCK)
                Run(step);
    channel.running = false;
    channel.state = COMPLETE;
    return Answer("");
}

const cResponse* cSequenceStandIn::New(cMessage& message)
{
    sChannel& channel = m_channels[message.GetChannel()];
    channel.steps.clear();
    channel.name.clear();
    channel.current = 0;
    return Answer("");
}

const cResponse* cSequenceStandIn::SetStep(cMessage& message)
{
    // Steps are numbered from 1 outside and from 0 here: "3" selects index 2, and 0 or a negative
    // number selects the first step. A number past the end is accepted and completes the sequence
    // at its next Step.
    const int step = message.GetFieldInt(0);
    m_channels[message.GetChannel()].current = step > 0 ? static_cast<size_t>(step - 1) : 0;
    return Answer("");
}

const cResponse* cSequenceStandIn::Name(cMessage& message)
{
    m_channels[message.GetChannel()].name = message.GetParam();
    return Answer("");
}

const cResponse* cSequenceStandIn::Add(cMessage& message)
{
    // The whole message is kept, since its parser code later decides how the step is played and
    // its parameter is needed then.
    m_channels[message.GetChannel()].steps.push_back(message);
    return Answer("");
}

const cResponse* cSequenceStandIn::Start(cMessage& message)
{
    sChannel& channel = m_channels[message.GetChannel()];
    // An empty sequence is complete at once. The current step is left as it is, so a start goes on
    // from the step chosen by SetStep; New puts it back to the first.
    channel.running = !channel.steps.empty();
    channel.state = channel.running ? COMMAND : COMPLETE;
    return Answer("", 36);
}

const cResponse* cSequenceStandIn::NameQuery(cMessage& message) { return Answer(m_channels[message.GetChannel()].name); }

const cResponse* cSequenceStandIn::StepQuery(cMessage& message)
{
    const sChannel& channel = m_channels[message.GetChannel()];
    char text[32];
    // The text begins with a blank, and the current step is counted from 1: the first of five
    // reads " 001:005". Once the last step is done it reads " 006:005", one past the count.
    std::snprintf(text, sizeof text, " %03zu:%03zu", channel.current + 1, channel.steps.size());
    return Answer(text);
}

const cResponse* cSequenceStandIn::StateQuery(cMessage& message)
{
    // The state's value is the index, so the texts must stay in the order of the state constants.
    static const char* const kStates[] = {"Command", "Delay", "Wait", "Complete"};
    return Answer(kStates[m_channels[message.GetChannel()].state]);
}

// Plays at most one step per call. A plain command runs and is passed in the same call, while a
// delay or a wait takes at least two.
void cSequenceStandIn::Step(int number)
{
    sChannel& channel = m_channels[number];
    if (!channel.running)
        return;
    // The end is noticed only on the call after the last step, so a sequence of one plain command
    // is still running after its first Step.
    if (channel.current >= channel.steps.size()) {
        channel.running = false;
        channel.state = COMPLETE;
        return;
    }
    const cMessage& step = channel.steps[channel.current];
    switch (step.GetParserCode()) {
    case CMD_SEQDELAY:
        if (channel.state != DELAY) {
            channel.state = DELAY;
            channel.stepStart = m_now;
            return;
        }
        // The first call only notes the time. For a delay of 2.5 begun at 10, a call at 12 stays
        // on the step and one at 12.5 goes on.
        if (m_now - channel.stepStart < std::atof(step.GetParam().c_str()))
            return;
        break;
    // Nothing is really waited for: the first call shows the wait state and the second passes it.
    case CMD_SEQWAIT:
        if (channel.state != WAIT) {
            channel.state = WAIT;
            return;
        }
        break;
    default:
        Run(step);
        break;
    }
    // Going back to the command state makes a following delay or wait begin afresh; without it,
    // the second of two delays would count from the start of the first.
    channel.state = COMMAND;
    ++channel.current;
}

std::vector<std::string> cSequenceStandIn::TakeExecuted()
{
    std::vector<std::string> taken;
    taken.swap(m_executed);
    return taken;
}

// ---- instrument bench -----------------------------------------------------

cHandlerBench::cHandlerBench() = default;

cHandlerBench::~cHandlerBench()
{
    // The manager goes before the shell, the reverse of the order in which Start builds them.
    m_instMgr.reset();
    m_shell.reset();
}

bool cHandlerBench::Start()
{
    // An earlier shell must be gone before the reset, and the new one is made after it.
    m_shell.reset();
    // A shell process of its own for each test, as a new program starts one.
    cSystemCall::ResetForTests();
    m_shell = std::make_unique<cSystemCall>();
    const int* ports = cSensorBench::kPorts;
    m_instMgr = std::make_unique<cInstMgr>(ports[kChannelA], ports[kChannelB], ports[kChannelC], 0, 0, 0, 0, 0, 0);
    m_sequences = std::make_unique<cSequenceStandIn>();
    using tHandler = const cResponse* (cHandlerBench::*)(cMessage&);
    const struct {
        int id;
        tHandler handler;
    } rows[] = {
        {QRY_CMDSET, &cHandlerBench::CommandSet},  {QRY_OUTFORM, &cHandlerBench::OutputFormat},
        {QRY_SUBCMDSET, &cHandlerBench::Dialect},  {QRY_CHAN, &cHandlerBench::PortChannel},
    };
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (const auto& row : rows)
            cCommand::Instance()->RegisterCmd(channel, row.id, this, row.handler);
    // Each channel that has a module must have found its sensor; channels without one do not count
    // against the result.
    bool found = true;
    for (int channel = kChannelA; channel <= kChannelBarometric; ++channel)
        if (m_sensors.HasModule(channel))
            found = found && m_sensors.Manager(channel).GetCurrentSensor()->IsFound();
    return found;
}

cMessage cHandlerBench::Message(const std::string& param, int source, int channel)
{
    cMessage message;
    message.SetParam(param);
    message.SetSource(source);
    message.SetChannel(channel);
    return message;
}

// The response is returned as a copy because handlers reuse their response object; a test can so
// hold the results of two commands side by side.
cResponse cHandlerBench::Run(int id, const cMessage& message) { return *cCommand::Instance()->Execute(id, message); }

cResponse cHandlerBench::Run(int id, const std::string& param, int source, int channel)
{
    return Run(id, Message(param, source, channel));
}

const cResponse* cHandlerBench::CommandSet(cMessage& message)
{
    m_response.Clear();
    m_response.SetNumber(m_commandSet[message.GetSource()]);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cHandlerBench::OutputFormat(cMessage& message)
{
    m_response.Clear();
    m_response.SetText(m_outputFormat[message.GetSource()] + 1);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cHandlerBench::Dialect(cMessage& message)
{
    m_response.Clear();
    m_response.SetNumber(m_dialect[message.GetSource()]);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cHandlerBench::PortChannel(cMessage& message)
{
    m_response.Clear();
    // Asking for the count first keeps a source that was never set from reading as an empty entry;
    // it answers "A".
    m_response.SetText(m_portChannel.count(message.GetSource()) ? m_portChannel[message.GetSource()] : "A");
    m_response.SetOk(true);
    return &m_response;
}

// A failed assertion leaves only this function, so the test goes on unless it checks for the
// failure itself.
void cHandlerBench::ShowScreen(int showCommand) { ASSERT_TRUE(Run(showCommand, cMessage()).IsOk()); }

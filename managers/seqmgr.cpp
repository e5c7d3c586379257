#include "managers/seqmgr.h"

#include <cstdio>

#include "command/command.h"

namespace {

int g_constructed = 0;

constexpr int kLastSequence = 28;
constexpr int kLastUserSequence = 19;
constexpr int kDisplayCodeSequenceStarted = 36;

constexpr const char* kStateTexts[] = {"Command", "Delay", "Wait", "Complete"};

using tHandler = const cResponse* (cSequenceMgr::*)(cMessage&);

} // namespace

cSequenceMgr::cSequenceMgr() : m_channel(g_constructed++)
{
    const struct {
        int id;
        tHandler handler;
    } rows[] = {
        {CMD_SEQSTOP, &cSequenceMgr::Stop},        {CMD_SEQNEW, &cSequenceMgr::New},
        {CMD_SEQSTEP, &cSequenceMgr::SetStep},     {CMD_SEQNAME, &cSequenceMgr::SetName},
        {CMD_SEQADD, &cSequenceMgr::Add},          {CMD_SEQSTART, &cSequenceMgr::Start},
        {QRY_SEQNAME, &cSequenceMgr::QueryName},   {QRY_SEQSTEP, &cSequenceMgr::QueryStep},
        {QRY_SEQSTATE, &cSequenceMgr::QueryState},
    };
    for (const auto& row : rows)
        cCommand::Instance()->RegisterCmd(m_channel, row.id, this, row.handler);
}

const cResponse* cSequenceMgr::Answer(bool ok, const std::string& text, int dcode)
{
    m_response.Clear();
    m_response.SetText(text);
    m_response.SetDCode(dcode);
    m_response.SetOk(ok);
    return &m_response;
}

void cSequenceMgr::Finish()
{
    m_running = false;
    m_state = STATE_COMPLETE;
    if (m_selected > kLastUserSequence)
        m_selected = m_userSelection;
}

const cResponse* cSequenceMgr::Stop(cMessage&)
{
    if (m_running) {
        for (const cMessage& step : Selected().steps) {
            if (step.GetParserCode() != CMD_KLOCK)
                continue;
            cMessage lock = step;
            cCommand::Instance()->Execute(CMD_KLOCK, lock);
        }
        Finish();
    }
    return Answer(true);
}

const cResponse* cSequenceMgr::New(cMessage& message)
{
    const int number = message.GetFieldInt(0);
    if (number < 0 || number > kLastSequence)
        return Answer(false);
    if (number > kLastUserSequence && m_selected <= kLastUserSequence)
        m_userSelection = m_selected;
    m_selected = number;
    Selected() = sRecord();
    m_current = 0;
    return Answer(true);
}

const cResponse* cSequenceMgr::SetStep(cMessage& message)
{
    const int step = message.GetFieldInt(0);
    m_current = step > 0 ? static_cast<size_t>(step - 1) : 0;
    return Answer(true);
}

const cResponse* cSequenceMgr::SetName(cMessage& message)
{
    Selected().name = message.GetParam();
    return Answer(true);
}

const cResponse* cSequenceMgr::Add(cMessage& message)
{
    Selected().steps.push_back(message);
    return Answer(true);
}

const cResponse* cSequenceMgr::Start(cMessage&)
{
    m_running = !Selected().steps.empty();
    m_state = m_running ? STATE_COMMAND : STATE_COMPLETE;
    return Answer(true, "", kDisplayCodeSequenceStarted);
}

const cResponse* cSequenceMgr::QueryName(cMessage&) { return Answer(true, Selected().name); }

const cResponse* cSequenceMgr::QueryStep(cMessage&)
{
    char text[32];
    std::snprintf(text, sizeof text, " %03zu:%03zu", m_current + 1, Selected().steps.size());
    return Answer(true, text);
}

const cResponse* cSequenceMgr::QueryState(cMessage&) { return Answer(true, kStateTexts[m_state]); }

bool cSequenceMgr::Update()
{
    if (!m_running)
        return false;
    const std::vector<cMessage>& steps = Selected().steps;
    if (m_current >= steps.size()) {
        Finish();
        return false;
    }
    const cMessage& step = steps[m_current];
    switch (step.GetParserCode()) {
    case CMD_SEQDELAY:
        if (m_state != STATE_DELAY) {
            m_state = STATE_DELAY;
            m_stepTime.Start();
            return true;
        }
        if (m_stepTime.Elapsed() <= step.GetFieldDouble(0))
            return true;
        break;
    case CMD_SEQWAIT:
        if (m_state != STATE_WAIT) {
            m_state = STATE_WAIT;
            return true;
        }
        break;
    default: {
        cMessage message = step;
        cCommand::Instance()->Execute(step.GetParserCode(), message);
        break;
    }
    }
    m_state = STATE_COMMAND;
    ++m_current;
    return true;
}

// Sensor-manager handlers: fifteen-second leak test and computed-channel mode.
//
// The computed channel's mode lives in the computed channel's sensor and in
// setting 12; the mode commands of other channels are carried out there.
#include "managers/senmgr.h"

#include <string>

#include "command/command.h"
#include "language/language.h"
#include "managers/senmgr-replies.h"
#include "utility/channels.h"
#include "utility/poweron.h"

namespace {

// A mode text names two channels at positions 0 and 2, joined by '-' or '+'
// (taken as typed). Sums are the same either way round.
struct sComputedPair {
    char first;
    char second;
    bool sum;
    int mode;
};
constexpr sComputedPair kComputedPairs[] = {
    {'A', 'B', false, 1}, {'A', 'C', false, 2}, {'B', 'A', false, 3}, {'B', 'C', false, 4},
    {'C', 'A', false, 5}, {'C', 'B', false, 6}, {'A', 'B', true, 7},  {'B', 'A', true, 7},
    {'A', 'C', true, 8},  {'C', 'A', true, 8},  {'B', 'C', true, 9},  {'C', 'B', true, 9},
};
constexpr int kModeOff = 0;
constexpr int kLastMode = 9;
// Text ids of modes 1..9 follow each other; 150 is "?".
constexpr int kFirstModeTextId = 100;
constexpr int kUnknownTextId = 150;
constexpr char kChannelLetters[] = {'A', 'B', 'C'};

// The mode of a text; false when the text has neither '-' nor '+'.
bool ParseComputedMode(const std::string& text, int& mode)
{
    const bool difference = text.find('-') != std::string::npos;
    if (!difference && text.find('+') == std::string::npos)
        return false;
    mode = kModeOff;
    if (text.size() < 3)
        return true;
    for (const sComputedPair& pair : kComputedPairs)
        if (pair.sum != difference && pair.first == text[0] && pair.second == text[2]) {
            mode = pair.mode;
            break;
        }
    return true;
}

// Whether a mode combines a channel (A, B or C).
bool UsesChannel(int mode, int channel)
{
    const char letter = kChannelLetters[channel];
    for (const sComputedPair& pair : kComputedPairs)
        if (pair.mode == mode && (pair.first == letter || pair.second == letter))
            return true;
    return false;
}

} // namespace

// CMD_LEAK_TEST_MIN15S_START
const cResponse* cSensorMgr::OnLeakTest15sStart(cMessage& message)
{
    return AnswerResult(m_response, GetSensorForMessage(message)->StartLeakTest15s());
}

// CMD_DELTAF: a refused selection (a used channel absent) switches the
// computed channel off.
const cResponse* cSensorMgr::OnDeltaFunction(cMessage& message)
{
    m_response.Clear();
    int mode = kModeOff;
    if (!ParseComputedMode(message.GetParam(), mode))
        return &m_response;
    m_message = message;
    if (message.GetChannel() != kChannelComputed) {
        m_message.SetChannel(kChannelComputed);
        m_response = *cCommand::Instance()->Execute(CMD_DELTAF, m_message);
        return &m_response;
    }

    bool ok = true;
    for (int channel = kChannelA; channel <= kChannelC; ++channel) {
        if (!UsesChannel(mode, channel))
            continue;
        m_message.SetParam(std::string(1, kChannelLetters[channel]));
        m_message.SetChannel(channel);
        if (!cCommand::Instance()->Execute(QRY_PRESENT, m_message)->GetFieldBool(0))
            ok = false;
    }
    if (!ok)
        mode = kModeOff;
    cPowerOn::GetInstance()->SetByte(SETTING_DELTA_FUNCTION, static_cast<uint8_t>(mode), kChannelComputed);
    GetSensor(0)->SetComputedMode(mode);
    return AnswerResult(m_response, ok, kDisplayCodeComputedMode);
}

// QRY_LEAK_TEST_MIN15S_IN_PROCESS
const cResponse* cSensorMgr::QueryLeakTest15sInProcess(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->IsLeakTest15sInProcess());
}

// QRY_LEAK_TEST_MIN15S_COMPLETE
const cResponse* cSensorMgr::QueryLeakTest15sComplete(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->IsLeakTest15sComplete());
}

// QRY_DELTAF: the mode as its text, with the text id; "?" when off.
const cResponse* cSensorMgr::QueryDeltaFunction(cMessage& message)
{
    if (message.GetChannel() != kChannelComputed) {
        message.SetChannel(kChannelComputed);
        m_response = *cCommand::Instance()->Execute(QRY_DELTAF, message);
        return &m_response;
    }
    const int mode = GetSensor(0)->GetComputedMode();
    const int textId = mode >= 1 && mode <= kLastMode ? kFirstModeTextId + mode - 1 : kUnknownTextId;
    AnswerText(m_response, cLanguage::EnglishText(textId));
    m_response.SetTextId(textId);
    return &m_response;
}

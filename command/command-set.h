// The command-set framework: what every remote command set does with the
// parser codes its parser hands it. A code with a simple row becomes an
// internal command (id, units, optional index split, fixed parameter) queued
// for the command bus; a code with a custom row is queued as
// CMD_PARSER_SPECIFIC and later run, through the parser, by one of the set's
// own handlers. The remote road takes the queued messages one by one right
// after the line was parsed.
//
// A set derives from tcCommandSet<itself>, fills the two maps in its
// constructor and writes its own Convert from the helpers below (the sets
// differ in what they log and check on the way).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"

// One simple mapping row.
struct sSimpleRow {
    int32_t id;
    int32_t unitsFrom;  // the unit of the parameter or reply (93: no conversion)
    int32_t unitsTo;
    bool split;         // the parameter begins with an index
    const char* fixed;  // when not empty, replaces the line's parameter
};

// The index split of a simple row: the index is the whole number before
// the parameter's first comma, and the parameter becomes the text after it
// (unchanged without a comma: the parameter 3 gives index 3 and parameter
// 3). False, the message unchanged, when that text is no whole number from 0.
inline bool SplitIndex(cMessage& message)
{
    const std::string param = message.GetParam();
    const size_t comma = param.find(',');
    long index = 0;
    if (!cMessage::ReadWhole(param.substr(0, comma), 0, INT32_MAX, index))
        return false;
    message.SetIndex(static_cast<int32_t>(index));
    if (comma != std::string::npos)
        message.SetParam(param.substr(comma + 1));
    return true;
}

template <class tSet>
class tcCommandSet {
public:
    // A handler of the set: the request in, the set's response out.
    using tHandler = const cResponse* (tSet::*)(cMessage&);

    virtual ~tcCommandSet() = default;
    tcCommandSet(const tcCommandSet&) = delete;
    tcCommandSet& operator=(const tcCommandSet&) = delete;

    // Runs the custom handler of the message's parser code; RESPONSE_FAIL
    // (and an unpushed code-6 record) when the code has none.
    const cResponse* Execute(cMessage& message)
    {
        m_log.Write("Execute");
        const auto custom = m_custom.find(message.GetParserCode());
        if (custom == m_custom.end() || custom->second == nullptr) {
            const char* what = custom == m_custom.end() ? "Custom command not found:" : "Command not assigned:";
            m_error.SetCode(ERR_UNASSIGNED);
            m_error.SetMessage(what + std::to_string(message.GetParserCode()) + " " + message.GetParam());
            m_log.Write(cError::PeekMessage());
            return &RESPONSE_FAIL;
        }
        return (static_cast<tSet*>(this)->*(custom->second))(message);
    }

    bool HasMessage() const { return !m_messages.empty(); }
    // One message shared by every caller of the set's class: the oldest
    // queued one, removed; with none queued, command 0 and an empty
    // parameter, the other fields as the last message taken left them.
    const cMessage& NextMessage()
    {
        static cMessage next;
        if (m_messages.empty()) {
            next.SetCommand(CMD_NONE);
            next.SetParam("");
            return next;
        }
        next = m_messages.front();
        m_messages.pop_front();
        return next;
    }
    bool HasResponse() const { return !m_responses.empty(); }
    // The same for responses; none queued: ok false and an empty text.
    const cResponse& NextResponse()
    {
        static cResponse next;
        if (m_responses.empty()) {
            next.SetOk(false);
            next.SetText("");
            return next;
        }
        next = m_responses.front();
        m_responses.pop_front();
        return next;
    }

    // The code of the first simple row (ascending codes) of an internal id;
    // 0 when none.
    int CodeOfCommand(int id) const
    {
        for (const auto& [code, row] : m_simple)
            if (row.id == id)
                return code;
        return 0;
    }

    const cError& GetError() const { return m_error; }
    cLog& GetLog() { return m_log; }

protected:
    explicit tcCommandSet(const char* source)
    {
        m_log.SetSource(source);
        m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
        m_error.SetSource(source);
    }

    const sSimpleRow* SimpleRow(int code) const
    {
        const auto found = m_simple.find(code);
        return found == m_simple.end() ? nullptr : &found->second;
    }
    bool IsCustom(int code) const { return m_custom.count(code) != 0; }

    // Fills the message from a simple row: id and units; the fixed
    // parameter; for a split row the index and the parameter after it
    // (SplitIndex). False when the index is no whole number.
    static bool ApplySimpleRow(const sSimpleRow& row, cMessage& message)
    {
        message.SetCommand(row.id);
        message.SetUnitsFrom(row.unitsFrom);
        message.SetUnitsTo(row.unitsTo);
        if (row.fixed[0] != '\0')
            message.SetParam(row.fixed);
        return !row.split || SplitIndex(message);
    }
    // Marks the message as the custom command of the code.
    static void MarkCustom(int code, cMessage& message)
    {
        message.SetCommand(CMD_PARSER_SPECIFIC);
        message.SetParserCode(code);
    }
    void Queue(const cMessage& message) { m_messages.push_back(message); }
    // Runs an internal command and keeps its response as the set's reply.
    cResponse& Run(int id, cMessage& message)
    {
        m_response = *cCommand::Instance()->Execute(id, message);
        return m_response;
    }

    cResponse m_response;  // the reply of the command being answered

    std::map<int32_t, sSimpleRow> m_simple;
    std::map<int32_t, tHandler> m_custom;
    std::deque<cMessage> m_messages;
    std::deque<cResponse> m_responses;
    cError m_error;
    cLog m_log;
};

// The parser of a remote command set: turns one received line into queued
// internal commands, runs the command set's own (custom) commands and gives
// the reading a port sends when it is asked to talk without a query.
//
// The remote road calls Parse for each line and then takes every queued
// message (and response) before the next line of any port is parsed.
#pragma once

#include <cstdint>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"

class cParser {
public:
    cParser() = default;
    virtual ~cParser() = default;
    cParser(const cParser&) = delete;
    cParser& operator=(const cParser&) = delete;

    // Converts the line into zero or more queued messages; false when the
    // line as a whole is not in the command set's syntax (the caller then
    // reports a syntax error). The port value is the port's address word,
    // used by no parser.
    virtual bool Parse(const std::string& line, cMessage& message, int portValue) = 0;
    // Runs the custom handler named by the message's parser code; the
    // response stays valid until the next call.
    virtual const cResponse* Execute(cMessage& message) = 0;
    // The command set's keyword for an internal command id.
    virtual std::string ResponseText(int id) = 0;
    virtual bool HasMessage() = 0;
    // The oldest queued message, removed; valid until the next call.
    virtual const cMessage& NextMessage() = 0;
    virtual bool HasResponse() = 0;
    virtual const cResponse& NextResponse() = 0;
    // The reading a port sends when addressed to talk with no reply pending.
    virtual const cResponse* DefaultReading(cMessage& message) = 0;
    // A last change of a command's response before it is formatted for the
    // wire (the road calls it for PACE-emulation ports only); the base
    // gives the constant ok response.
    virtual const cResponse* FormatResponse(const cResponse& response, const cMessage& message);

    // The dialect of the last parsed line (only the native parser sets it).
    int32_t GetDialect() const { return m_dialect; }
    const cError& GetError() const { return m_error; }
    cLog& GetLog() { return m_log; }

protected:
    cError m_error;
    cLog m_log;
    int32_t m_dialect = 0;
};

/*
 * Refuses every line, journals the attempt under the source name given to the constructor, and
 * answers Execute and DefaultReading with the constant failure response.
 */
#include "command/parser-stand-ins.h"

#include "utility/stand-in-journal.h"

cPlaceholderParser::cPlaceholderParser(const char* source)
{
    m_log.SetSource(source);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(source);
}

bool cPlaceholderParser::Parse(const std::string& /*line*/, cMessage& /*message*/, int /*portValue*/)
{
    StandInJournal::Record(m_log.GetSource() + "::Parse");
    return false;
}

const cResponse* cPlaceholderParser::Execute(cMessage& /*message*/) { return &RESPONSE_FAIL; }

std::string cPlaceholderParser::ResponseText(int id) { return std::to_string(id) + "\r\n"; }

const cMessage& cPlaceholderParser::NextMessage()
{
    // Static because the caller receives a reference that must outlive the call.
    static const cMessage none;
    return none;
}

const cResponse* cPlaceholderParser::DefaultReading(cMessage& /*message*/) { return &RESPONSE_FAIL; }

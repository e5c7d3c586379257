// Stand-in of the parser of the PACE-emulation command set until its own is
// built: it refuses every line as a whole (the remote road records a syntax
// error), queues nothing and has no reading.
#pragma once

#include <string>

#include "command/parser.h"

class cPlaceholderParser : public cParser {
public:
    explicit cPlaceholderParser(const char* source);

    bool Parse(const std::string& line, cMessage& message, int portValue) override;
    const cResponse* Execute(cMessage& message) override;
    std::string ResponseText(int id) override;
    bool HasMessage() override { return false; }
    const cMessage& NextMessage() override;
    bool HasResponse() override { return false; }
    const cResponse& NextResponse() override { return RESPONSE_FAIL; }
    const cResponse* DefaultReading(cMessage& message) override;
};

class cScpiGeParser : public cPlaceholderParser {
public:
    cScpiGeParser() : cPlaceholderParser("parser-scpi-ge") {}
};

/*
 * Gives parsers a default formatting hook that ignores both of its arguments.
 */
#include "command/parser.h"

const cResponse* cParser::FormatResponse(const cResponse& /*response*/, const cMessage& /*message*/)
{
    return &RESPONSE_OK;
}

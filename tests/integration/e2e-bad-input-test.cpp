// End to end, bad input on the remote lines: the TCP port and the RS-232
// line (a pseudo-terminal) of the whole hosted instrument. Each input gets
// the error the native command set gives it, read back by the error query,
// or none where the line is ignored; the instrument keeps answering and no
// setting changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"

namespace {

const std::string kFormatError = "E45-TMQ500 COMMAND FORMAT ERROR";

struct sBadInput {
    const char* what;
    std::vector<std::string> writes; // one write each
    std::vector<std::string> errors; // what the error query answers, oldest first
};

const std::vector<sBadInput> kBadInputs = {
    {"an empty line", {"\r\n"}, {}},
    {"blanks only", {"   \r\n"}, {}},
    {"an unknown keyword", {"FOO\r\n"}, {kFormatError}},
    {"a short-form line", {"A1 5\r\n"}, {kFormatError}},
    {"binary bytes and NUL", {std::string("\x01\x02\x00\xff\r\n", 6)}, {kFormatError}},
    {"10 000 characters, then the line end", {std::string(10000, 'X'), "\r\n"}, {kFormatError}},
    {"a malformed number", {"RESOLUTION 1.2.3\r\n"}, {"PARAMETER ERROR: RESOLUTION 1.2.3"}},
    {"an out-of-range value", {"LOG_TIME_INTERVAL 99999\r\n"}, {"PARAMETER ERROR: LOG_TIME_INTERVAL 99999"}},
    {"an unknown unit", {"UNITS NOTAUNIT\r\n"}, {"E13-INVALID PRESSURE UNITS SELECTION"}},
    // A unit's number is the whole keyword, in digits.
    {"a unit number with a letter after it", {"UNITS 14x\r\n"}, {"E13-INVALID PRESSURE UNITS SELECTION"}},
    {"a unit number in exponent form", {"UNITS 1e1\r\n"}, {"E13-INVALID PRESSURE UNITS SELECTION"}},
    {"an unknown language", {"LANGUAGE KLINGON\r\n"}, {"E42-EXPECTED A LANGUAGE SELECTION"}},
};

// The settings the bad inputs above aim at, as a fresh board has them.
const std::vector<std::pair<std::string, std::string>> kUntouched = {
    {"UNITS?\r\n", " PSI\r\n"},
    {"RESOLUTION?\r\n", " 6\r\n"},
    {"LOG_TIME_INTERVAL?\r\n", " 100\r\n"},
    {"LANGUAGE?\r\n", " ENGLISH (USA)\r\n"},
};

} // namespace

TEST_F(HostedInstrument, BadInputOnTheTcpPortAndTheRs232LineGetsItsErrorAndChangesNothing)
{
    Start();
    struct sLine {
        const char* name;
        std::function<bool(const std::string&)> send;
        std::function<std::string(size_t)> receive;
    };
    const sLine lines[] = {
        {"TCP", [&](const std::string& bytes) { return m_host.Send(bytes); },
         [&](size_t count) { return m_host.Receive(count, 10000); }},
        // The serial port takes everything queued as one line, and a native
        // line runs one command: a host sends its next line once the last
        // was read.
        {"RS-232", [&](const std::string& bytes) { return m_rs232->Send(bytes) && WaitLoopPasses(); },
         [&](size_t count) { return m_rs232->Receive(count); }},
    };
    for (const sLine& line : lines) {
        auto ask = [&](const std::string& query, const std::string& expected) {
            return line.send(query) ? line.receive(expected.size()) : "send failed";
        };
        for (const sBadInput& input : kBadInputs) {
            for (const std::string& bytes : input.writes)
                ASSERT_TRUE(line.send(bytes)) << line.name << ": " << input.what;
            for (size_t i = 0; i < input.errors.size(); ++i) {
                const std::string reply = (i + 1 < input.errors.size() ? "E" : " ") + input.errors[i] + "\r\n";
                EXPECT_EQ(ask("ERRORNO?\r\n", reply), reply) << line.name << ": " << input.what;
            }
            EXPECT_EQ(ask("ERRORNO?\r\n", kNoError), kNoError) << line.name << ": " << input.what;
        }
        // A query that arrives in pieces is answered once it is whole.
        for (const char* piece : {"*I", "DN", "?", "\r", "\n"})
            ASSERT_TRUE(line.send(piece)) << line.name;
        EXPECT_EQ(line.receive(kIdentity.size()), kIdentity) << line.name;
        for (const auto& [query, reply] : kUntouched)
            EXPECT_EQ(ask(query, reply), reply) << line.name << ": " << query;
    }
}

// The DQuartz parser: addressed lines such as "*0100P3" or "*0200UN=2". The
// channel addresses "*0100" to "*0500" may stand anywhere in the line; each
// one found moves the port to its channel (refused as a whole when that
// channel has no sensor). What is left is one keyword and its parameter,
// which the DQuartz command set converts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "command/cmd-dquartz.h"
#include "command/parser.h"

class cDQuartzParser : public cParser {
public:
    cDQuartzParser();

    bool Parse(const std::string& line, cMessage& message, int portValue) override;
    const cResponse* Execute(cMessage& message) override { return m_commandSet.Execute(message); }
    // The first keyword (in table order) of the parser code of the id's
    // simple row; every id without one gives the empty keyword.
    std::string ResponseText(int id) override;
    bool HasMessage() override { return m_commandSet.HasMessage(); }
    const cMessage& NextMessage() override { return m_commandSet.NextMessage(); }
    bool HasResponse() override { return m_commandSet.HasResponse(); }
    const cResponse& NextResponse() override { return m_commandSet.NextResponse(); }
    // QRY_STD, no unit conversion, numeric format 9.
    const cResponse* DefaultReading(cMessage& message) override;

    cDQuartzCommand& CommandSet() { return m_commandSet; }

    // The write-enable prefix a line of this set loses on the remote road
    // before it is parsed: its first seven characters ("*0100EW") when it
    // holds "EW" anywhere.
    static size_t WriteEnableLength(const std::string& line);

    // A line as Parse reads it before its addresses: backspace editing
    // ("*0100EW" BS BS "IN" reads "*0100IN"), then the line ends before the
    // keyword go. With places, the place in the line of each character left.
    static std::string Edited(const std::string& line, std::vector<size_t>* places = nullptr);

    // A line as this parser reads it, edited and its channel addresses gone
    // ("I*0100NSTPW 1" reads "INSTPW 1"), with the place in the line of each
    // character left; ReceivedReading reads a line as the remote road
    // receives it, its write-enable prefix cut before the parser edits it
    // ("*0100EW" BS BS "IN*0200STPW 1" reads "INSTPW 1").
    struct sReading {
        std::string text;
        std::vector<size_t> from;
    };
    static sReading Reading(const std::string& line);
    static sReading ReceivedReading(const std::string& received);

private:
    // Applies every channel address of the text, in table order, removing
    // the first occurrence of each; false when an addressed channel has no
    // sensor (the addresses before it have moved the port).
    bool SelectChannels(std::string& text, cMessage& message);
    void Record(int code, const std::string& text, bool push);

    std::map<std::string, int32_t> m_keywords;
    cDQuartzCommand m_commandSet;
};

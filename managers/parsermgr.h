// The parser manager: the command-set kind of every remote port, the one
// parser object of each kind, the selection of a port's kind by name, and
// the default reading of a port addressed to talk (QRY_DEFAULT).
#pragma once

#include <cstdint>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"

class cParser;

// The command-set kinds; the other values up to 12 are reserved kinds,
// served by the native parser and never enabled.
enum eCommandSetKind : int32_t {
    KIND_ZENTAR = 0,
    KIND_SCPI = 2,
    KIND_DQUARTZ = 10,
    KIND_SCPI_GE = 12,
};

class cParserMgr {
public:
    // Rows: remote port indexes 0 to 9 (a port's type: 2 GPIB, 4 RS-232,
    // 5 USB device port, 6 Ethernet).
    static constexpr int kPortRows = 10;
    static constexpr int kKinds = 13;

    cParserMgr();
    ~cParserMgr();
    cParserMgr(const cParserMgr&) = delete;
    cParserMgr& operator=(const cParserMgr&) = delete;

    // QRY_DEFAULT on channels 0 to 4.
    void RegisterCommands();

    // The parser of the port's kind; ports of one kind share one object.
    cParser* ParserOf(int port);
    // 10: DQuartz, 12: PACE-emulation SCPI, 2: SCPI, else the native parser;
    // each made on its first request.
    cParser* CreateParser(int kind);

    // Selects the port's kind by name: the first enabled kind, in kind
    // order, whose English name (or, for kind 12, long name) holds the
    // upper-cased name without CR and LF. False, nothing changed, otherwise.
    bool SetParser(const std::string& name, int port);
    int GetKind(int port) const;
    // The English name of a kind; a value outside 0..12 (and a reserved
    // kind) gives the catalogue's missing-text marker, which names no kind.
    const std::string& KindName(int kind);
    // The long name of kind 12 ("SCPI GE (PACE)").
    static std::string LongKindName();
    const std::string& PortKindName(int port);
    int PortDialect(int port);
    bool IsKindEnabled(int kind) const;

    // QRY_DEFAULT: the default reading of the parser of the message's source.
    const cResponse* QueryDefault(cMessage& message);

    // Tests: a parser of their own serving a kind (null: the kind's own).
    static void UseParser(int kind, cParser* parser);
    // Tests: the kinds' own parsers as the program's start has them (each
    // built again at its next use) and none of the tests' serving.
    static void ResetParsersForTests();
    // Tests: the manager as its construction leaves it, on the dispatcher
    // and the options in use now.
    void Reset();

private:
    // Every port on the native kind, the kinds the options enable, QRY_DEFAULT registered.
    void Start();

    static bool IsRow(int port) { return port >= 0 && port < kPortRows; }
    static bool IsKind(int kind) { return kind >= 0 && kind < kKinds; }

    cLog m_log;
    cError m_error;
    int32_t m_kind[kPortRows] = {};
    uint8_t m_enabled[kKinds] = {};
};

// The one parser manager, made on the first call.
cParserMgr* GetParserMgr();

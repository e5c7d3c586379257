// The native command set: turns the native parser's codes into work for the
// command bus. A code with a simple row becomes an internal command with its
// units, optional index and fixed parameter; a code with a custom row is
// queued as CMD_PARSER_SPECIFIC and later run by one of the handlers here
// (several internal commands, a reshaped parameter or a reply in the words
// of the emulated instrument). The error query answers the program's pending
// errors as numbered native texts.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"

class cZentarCommand {
public:
    cZentarCommand();
    virtual ~cZentarCommand() = default;
    cZentarCommand(const cZentarCommand&) = delete;
    cZentarCommand& operator=(const cZentarCommand&) = delete;

    // Fills the message for a parser code and queues a copy; false for a
    // code without a row, or a split row whose parameter does not start
    // with a digit (nothing queued then).
    bool Convert(int code, cMessage& message);
    // Runs the custom handler of the message's parser code; RESPONSE_FAIL
    // (and an unpushed code-6 record) when the code has none.
    const cResponse* Execute(cMessage& message);

    bool HasMessage() const { return !m_messages.empty(); }
    // One message shared by every caller: the oldest queued one, removed;
    // with none queued, command 0 and an empty parameter, the other fields
    // as the last message taken left them.
    const cMessage& NextMessage();
    bool HasResponse() const { return !m_responses.empty(); }
    const cResponse& NextResponse();

    // The code of the first simple row (ascending codes) of an internal id;
    // 0 when none.
    int CodeOfCommand(int id) const;
    // Every simple row's code of an internal id, ascending.
    std::vector<int> CodesOfCommand(int id) const;
    // Whether Convert takes the parameter for the code: a split row wants a
    // digit first, a code without a row takes nothing.
    bool Takes(int code, const std::string& param) const;
    // True for a code whose simple row runs a command that takes a password.
    static bool IsPasswordCode(int code);

    // The error record of the command set (the error query's, and the
    // code-6 record of Execute).
    const cError& GetError() const { return m_error; }
    cLog& GetLog() { return m_log; }

    // The native error table: 64 numbered texts.
    static constexpr int kErrorTexts = 64;
    static const char* ErrorText(int number);

private:
    struct sSimpleRow {
        int32_t id;
        int32_t unitsFrom;
        int32_t unitsTo;
        bool split;
        const char* fixed;
    };
    using tHandler = const cResponse* (cZentarCommand::*)(cMessage&);

    void BuildSimpleMap();
    void BuildCustomMap();
    void LogOldestError();

    // Runs an internal command with the message; the result is copied into
    // the command set's response, which is returned.
    cResponse& Run(int id, cMessage& message);
    // The response of a query run: one without a value still answers a line.
    const cResponse* AnswerLine();
    // The numeric format of the channel's decimal places (QRY_DECPT).
    void FormatFromDecimalPoint(cMessage& message);

    // Custom handlers, by parser code.
    const cResponse* Nothing(cMessage& message);                  // 0
    const cResponse* AuxiliaryDisplay(cMessage& message);         // 41
    const cResponse* Address(cMessage& message);                  // 54
    const cResponse* LeakChannel(cMessage& message);              // 89
    const cResponse* ChannelQuery(cMessage& message);             // 258
    const cResponse* AuxiliaryDisplayQuery(cMessage& message);    // 259
    const cResponse* List(cMessage& message);                     // 297, 530
    const cResponse* AddressQuery(cMessage& message);             // 332
    const cResponse* LeakChannelQuery(cMessage& message);         // 363
    const cResponse* SensorQuery(cMessage& message);              // 375
    const cResponse* ToggleMeasureType(cMessage& message);        // 516
    const cResponse* PeakUnit(cMessage& message);                 // 517
    const cResponse* PeakUnitQuery(cMessage& message);            // 518
    const cResponse* RateUnit(cMessage& message);                 // 520
    const cResponse* RateUnitQuery(cMessage& message);            // 521
    const cResponse* RangeMinQuery(cMessage& message);            // 522
    const cResponse* RangeMaxQuery(cMessage& message);            // 523
    const cResponse* Transducer(cMessage& message);               // 524
    const cResponse* IdentityQuery(cMessage& message);            // 525
    const cResponse* EmulationQuery(cMessage& message);           // 526
    const cResponse* ErrorQuery(cMessage& message);               // 527
    const cResponse* FilterWindowQuery(cMessage& message);        // 528
    const cResponse* FilterSettingQuery(cMessage& message);       // 529
    const cResponse* ReadingQuery(cMessage& message);             // 534
    const cResponse* UnitQuery(cMessage& message);                // 537
    const cResponse* ZeroQuery(cMessage& message);                // 538
    const cResponse* SpanQuery(cMessage& message);                // 539
    const cResponse* TransducerQuery(cMessage& message);          // 540
    const cResponse* TransducerIdQuery(cMessage& message);        // 541
    const cResponse* CalibrateAtmosphere(cMessage& message);      // 542

    // The number of the native error text that fits a pending error.
    int ErrorNumber(const cErrorRecord& error, const cMessage& query);

    std::map<int32_t, sSimpleRow> m_simple;
    std::map<int32_t, tHandler> m_custom;
    std::deque<cMessage> m_messages;
    std::deque<cResponse> m_responses;
    cMessage m_work;
    cResponse m_response;
    cError m_error;
    cLog m_log;
};

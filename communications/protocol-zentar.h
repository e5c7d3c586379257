// The addressed module protocol: '#', the address character, the command
// and CR; replies begin with the address and end with LF; commands are
// acknowledged with 'R'. Also the link to the GPIB interface board.
#pragma once

#include <string>

#include "communications/protocol.h"

class cProtocolZentar : public cProtocol {
public:
    explicit cProtocolZentar(cComm* port);
    ~cProtocolZentar() override;

    bool Update() override;
    bool Write(const std::string& command) override;
    bool Broadcast(const std::string& command) override;
    bool WaitResponse(int timeoutMicroseconds, bool logTimeout) override;
    bool IsReadingReply(const std::string& reply) const override;
    bool IsAnswerTo(const std::string& reply, const std::string& command) const override;
    const std::string& Query(const std::string& command) override;

    // --- Module command set --------------------------------------------
#define KTR_MODULE_OPERATION(result, name, parameters) result name parameters override;
#include "communications/module-operations.def"
#undef KTR_MODULE_OPERATION
    // --- End of the module command set ---------------------------------


    // "cmd i,dbl": command, index and value, then the ready wait.
    bool SendIndexed(const std::string& command, int index, double value);
    // Query of "command index?"; the number after the echoed index (an
    // answer of another index is none).
    double QueryAtIndex(const std::string& command, int index);
    // The whole reply (address, text, CR LF) of a query, empty without one;
    // answered when one came that is no reading.
    // One text for the class: copy it before the next call.
    const std::string& QueryRaw(const std::string& command);

private:
    // 'R' while an acknowledgement is awaited.
    void CheckAcknowledgement(char ch) override;
    // Discards everything up to the 'R'.
    bool TakeAcknowledgement() override;
    bool IsAcknowledgement(const std::string& text, bool& refused) const override;
    // A line from another address is dropped (an addressing error).
    bool AcceptReply() override;

    static std::string s_queryResult;
    static std::string s_rawResult;
};

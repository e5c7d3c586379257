// The keyword protocol of the newer module family: plain command lines with
// CR, replies are whole lines ending with LF, and every command is answered
// by one of five prompt lines.
#pragma once

#include <string>

#include "communications/protocol.h"

// One row of the family's error-code table.
struct sPellError {
    int code;
    const char* name;
    const char* description;
};

class cProtocolPell : public cProtocol {
public:
    // The prompts that end a ready wait, in the order they are looked for:
    // "Ready", then the four refusals.
    static constexpr int kPromptCount = 5;
    // Fields of the reading reply (output mask 46).
    static constexpr long kReadingFields = 5;
    static const char* const kPrompts[kPromptCount];
    static constexpr const char* kReadyPrompt = "Ready\r\n";
    // The module family's error codes, in code order.
    static constexpr int kErrorCount = 13;
    static const sPellError kErrors[kErrorCount];

    explicit cProtocolPell(cComm* port);
    ~cProtocolPell() override;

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
    // Query of "command index" (the command holds the '?'); the number after
    // the first blank of the reply, 1.0 for an empty one.
    double QueryAtIndex(const std::string& command, int index);
    // Query of "command index1,index2"; the number after the second blank.
    double QueryAtIndexPair(const std::string& command, int index1, int index2);

private:
    // "Ready\r\n" anywhere in the reply while an acknowledgement is awaited.
    void CheckAcknowledgement(char ch) override;
    // Any of the five prompts, with everything before it.
    bool TakeAcknowledgement() override;
    bool IsAcknowledgement(const std::string& text, bool& refused) const override;

    static std::string s_queryResult;
};

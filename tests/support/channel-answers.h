// Answers on the real command bus per id and channel, for screens tested
// without an instrument: an id without an answer on a channel reads as not
// ok. Every command (id below 3000) run through it is kept with its name
// and channel ("CMD_LEAK_START 0"), and its parameter as the handler got it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "command/message.h"
#include "command/response.h"

class cChannelAnswers {
public:
    ~cChannelAnswers();
    void Set(int id, int channel, const std::string& text, int number = 0, bool ok = true);
    void SetAll(int id, const std::string& text, int number = 0);
    std::vector<std::string> commands;
    std::vector<std::string> params;

private:
    const cResponse* Handle(cMessage& message);

    std::map<std::pair<int, int>, cResponse> m_answers;
    cResponse m_response;
};

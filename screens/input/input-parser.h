// The command set dialog (InputId 21): the command set of every remote
// port, opened from the remote interface screen. "SCPI GE (PACE)" is shown
// only with option 63 and "RWS6400" only with option 55, decided at each
// opening; a hidden row leaves its place empty. A pick sends CMD_CMDSET
// with the set's English name and its kind as index.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputParser : public cInputChoiceBase {
public:
    static constexpr int kInputId = 21;

    explicit cInputParser(const WindowAttributes& attributes);
    ~cInputParser() override;

    // The rows of the optional sets shown or hidden. True.
    bool Open(const cMessage& message);
    // The row of QRY_CMDSET's kind, hidden rows included; else none.
    int CurrentChoice() override;
};

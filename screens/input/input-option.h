// The option dialog (InputId 28): one installed option on ("On", key '1')
// or off ("Off", key '2'), opened by a row of the options screen with the
// option's number as the second index. The mark reads the option store
// directly; a pick adds or deletes the option by number, then the options
// screen is reset and the menu returns on it, whatever the option command
// answered. Opened without an option (66 or more) it marks no row and a
// pick does nothing; the title's menu button still returns.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputOption : public cInputChoiceBase {
public:
    static constexpr int kInputId = 28;
    // The option number of an opening without an option.
    static constexpr int kNoOption = 66;

    explicit cInputOption(const WindowAttributes& attributes);
    ~cInputOption() override;

    // The base's opening; the option of the second index. True.
    bool Open(const cMessage& message);
    // Row 0 while the option is installed, row 1 while not; none without
    // an option.
    int CurrentChoice() override;
    int GetOption() const { return m_option; }

protected:
    // CMD_INPUT_OPTION_EX: a cleared response, whatever happened.
    const cResponse* OnSelect(cMessage& row) override;

private:
    int m_option = kNoOption;
};

// The user-unit base dialog (InputId 12): the pressure unit a user unit's
// multiplier applies to, for user unit 1 (index 0) or 2 (any other index),
// opened from the settings screen. The rows show the units' own names,
// the same in every language, and send them; any base other than psi or
// bar marks "Pascal". A pick returns the menu on the settings screen.
#pragma once

#include "screens/input/input-choice-base.h"
#include "utility/mstring.h"

class cInputUserBase : public cInputChoiceBase {
public:
    static constexpr int kInputId = 12;

    explicit cInputUserBase(const WindowAttributes& attributes);
    ~cInputUserBase() override;

    // The base's opening; the channel and the user unit (the index) taken,
    // the rows filled with them. True.
    bool Open(const cMessage& message);
    int CurrentChoice() override;

    // The row's unit name ("?" past the table).
    const cMString* RowText(bool pressed, unsigned row);

protected:
    int SettingCommand() override;
    std::string RowParameter(const ChoiceRow& row) override;

private:
    bool IsUserUnitOne() const { return m_dialogMessage.GetIndex() == 0; }

    cMString m_rowText;
};

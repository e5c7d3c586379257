// The configuration dialog (InputId 4): the four stored configurations as
// slot rows ('1' to '4') and the actions "Load" ('l'), "Save" ('s') and
// "Default" ('d') under them. Load and save need a chosen slot and stay
// greyed and inert until one is chosen; "Default" is always there. The
// actions run on the settings screen, which reports each outcome in the
// information box and opens this dialog again, with no slot chosen.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-radio.h"
#include "screens/input/input-base.h"
#include "utility/mstring.h"

class cInputConfiguration : public cInputBase {
public:
    static constexpr int kInputId = 4;
    static constexpr int kSlots = 4;
    // The selected slot while none is chosen.
    static constexpr int kNoSlot = kSlots + 1;

    explicit cInputConfiguration(const WindowAttributes& attributes);
    ~cInputConfiguration() override;

    // The base's opening; no slot chosen, the actions up with their
    // commands, load and save greyed. True.
    bool Open(const cMessage& message);
    // 1 and 4 draw the whole dialog, 49 the three actions; the rest are
    // ignored. True.
    bool HandleEvent(int code, int param) override;

    // The slot row to mark (the selected slot less one; none for no slot).
    int CurrentSlot();
    int GetSelectedSlot() const { return m_selected; }

    const cMString* GetSlotText(bool pressed, unsigned slot);

    cGIconButton& LoadButton() { return m_load; }
    cGIconButton& SaveButton() { return m_save; }
    cGIconButton& DefaultButton() { return m_default; }

private:
    // CMD_INPUT_CONFIG_SELECT: the index becomes the selected slot; ok, 49
    // when an action's state or colours changed, else 0.
    const cResponse* OnSelect(cMessage& message);
    // CMD_INPUT_CONFIG_LOAD and _SAVE: the settings screen's load or save
    // of the selected slot; its answer.
    const cResponse* OnLoad(cMessage& message);
    const cResponse* OnSave(cMessage& message);
    const cResponse* RunOnSlot(const cMessage& message, int command);

    // Load and save greyed while no slot is chosen; true when one of them
    // changed.
    bool UpdateActions();

    cGRadioButtons m_slots;
    cGIconButton m_load;
    cGIconButton m_save;
    cGIconButton m_default;
    int m_selected = 1;
    cMessage m_work;
    cResponse m_configResponse;
    cMString m_slotText;
};

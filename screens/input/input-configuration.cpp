/*
 * Drives a dialog in which a stored configuration is chosen first and then loaded or saved, while
 * the default action goes straight to its own command. The constructor builds the buttons and
 * registers the handlers; Open must run next, as it gives the actions their commands and clears
 * the choice. A slot press reaches OnSelect, which keeps the slot in m_selected and lets
 * UpdateActions enable load and save. Their presses pass through OnLoad or OnSave to RunOnSlot,
 * which puts m_selected into the message and executes the settings command.
 */
#include "screens/input/input-configuration.h"

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"

namespace {

constexpr TextId kConfigTitle = 135;  // also the slots' label
constexpr IconId kConfigTitleIcon = 42;

// The actions, one below the other at the right of the side column: each
// top the one before plus the height plus 9.7 %.
constexpr float kConfigActionLeftPct = 71.4f;
constexpr float kConfigActionWidthPct = 20.5f;
constexpr float kConfigActionHeightPct = 8.2f;
// The tops run 55.0, then 55.0 + 8.2 + 9.7 = 72.9, then 90.8, so the last action ends at 99.0 %
// and a fourth would not fit.
constexpr WindowAttributes ConfigAction(float topPercent)
{
    return {ScreenPercentToGeometry(kConfigActionLeftPct, topPercent, kConfigActionWidthPct, kConfigActionHeightPct),
            ColoursButton(), FrameStyleRoundBlack()};
}

ButtonCollectionLayout ConfigSlotsLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = cInputConfiguration::kSlots;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 2;
    layout.yMargin = 2;
    layout.xGap = 0;
    layout.yGap = 4;
    layout.exclusive = true;
    return layout;
}

// Whether the button took the state and colours; true when it changed.
bool ConfigSetAvailable(cGIconButton& button, bool available)
{
    const ColourSet colours = available ? ColoursButton() : ColoursDimmed();
    bool changed = false;
    if (button.IsEnabled() != available) {
        if (available)
            button.Enable();
        else
            button.Disable();
        changed = true;
    }
    if (ColourSetDiffers(button.GetColours(), colours)) {
        button.SetColours(colours);
        changed = true;
    }
    return changed;
}

} // namespace

cInputConfiguration::cInputConfiguration(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_slots({GeomDialogRows({kSlots, 1}), ColoursClear(), FrameStyleNone()}, ConfigSlotsLayout(), 0),
      m_load(ConfigAction(55.0f), kNoIcon, kNoIcon, TextStyleFont3Centre(), 139),
      m_save(ConfigAction(72.9f), kNoIcon, kNoIcon, TextStyleFont3Centre(), 138),
      m_default(ConfigAction(90.8f), kNoIcon, kNoIcon, TextStyleFont3Centre(), 438)
{
    RegisterOnEveryChannel(this, CMD_INPUT_CONFIG_LOAD, &cInputConfiguration::OnLoad);
    RegisterOnEveryChannel(this, CMD_INPUT_CONFIG_SELECT, &cInputConfiguration::OnSelect);
    RegisterOnEveryChannel(this, CMD_INPUT_CONFIG_SAVE, &cInputConfiguration::OnSave);
    // Set before the slot loop, whose select messages are copies of m_work and so take over this
    // source.
    m_work.SetSource(SOURCE_LOCAL);
    SetTitle(kConfigTitle);
    SetTitleIcon(kConfigTitleIcon);
    SetMenuButton(true);
    ShowPaging(false);
    ShowStatusLine(false);

    for (unsigned slot = 0; slot < kSlots; ++slot) {
        cGIconButton* button = m_slots.GetButton(slot, 0);
        // Texts and messages count slots from 1 while the grid counts rows from 0: row 2 is
        // labelled 3, has the id '3' and selects index 3.
        AttachTextFunctor(*button, this, &cInputConfiguration::GetSlotText, slot + 1);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        button->SetTextTransparent(true);
        m_slots.SetButtonId(slot, 0, static_cast<int>('1' + slot));
        cMessage select = m_work;
        select.SetIndex(static_cast<int>(slot + 1));
        select.SetParam(slot + 1);
        button->SetPressCommand(CMD_INPUT_CONFIG_SELECT, select, cGButton::kDown);
    }
    SetSelectFunctor(&m_slots, this, &cInputConfiguration::CurrentSlot);
    for (cGIconButton* action : {&m_load, &m_save, &m_default})
        action->SetTextTransparent(true);
    Add(&m_slots, 0);
    Add(&m_load, 'l');
    Add(&m_save, 's');
    Add(&m_default, 'd');
}

cInputConfiguration::~cInputConfiguration() { cCommand::Forget(this); }

bool cInputConfiguration::Open(const cMessage& message)
{
    m_work = message;
    cInputBase::Open(message);
    m_selected = kNoSlot;
    // For load and save kNoSlot (5) is a placeholder: RunOnSlot overwrites the index at the time
    // of the press.
    m_work.SetIndex(kNoSlot);
    m_load.SetPressCommand(CMD_INPUT_CONFIG_LOAD, m_work, cGButton::kDown);
    m_save.SetPressCommand(CMD_INPUT_CONFIG_SAVE, m_work, cGButton::kDown);
    m_default.SetPressCommand(CMD_APP_SETTINGS_DEFAULT_CONFIG, m_work, cGButton::kDown);
    for (cGIconButton* action : {&m_load, &m_save, &m_default}) {
        action->SetFlags(ButtonFlags());
        action->SetState(cGButton::kUp);
    }
    for (unsigned slot = 0; slot < kSlots; ++slot)
        m_slots.SetButtonState(slot, 0, cGButton::kUp);
    // Comes after m_selected is set, since it reads it; a slot left from the previous opening
    // would keep load and save enabled.
    UpdateActions();
    return true;
}

bool cInputConfiguration::HandleEvent(int code, int)
{
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    case DCODE_BUTTONS:
        for (cGIconButton* action : {&m_load, &m_save, &m_default})
            action->Draw(false);
        break;
    default:
        break;
    }
    return true;
}

// Slot 3 gives row 2; kNoSlot gives 4, one past the last row, so no row matches.
int cInputConfiguration::CurrentSlot() { return m_selected - 1; }

const cMString* cInputConfiguration::GetSlotText(bool, unsigned slot)
{
    // One buffer serves all four slots, so the returned text holds only until the next call.
    m_slotText = cLanguage::Text(kConfigTitle);
    m_slotText += cLanguage::Text(kTextBlank);
    m_slotText += cMString(static_cast<unsigned>(slot));
    return &m_slotText;
}

bool cInputConfiguration::UpdateActions()
{
    const bool available = m_selected <= kSlots;
    // Both calls are made before the results are joined; inside the || a change of load would skip
    // the update of save.
    const bool loadChanged = ConfigSetAvailable(m_load, available);
    const bool saveChanged = ConfigSetAvailable(m_save, available);
    return loadChanged || saveChanged;
}

const cResponse* cInputConfiguration::OnSelect(cMessage& message)
{
    m_selected = message.GetIndex();
    const bool changed = UpdateActions();
    m_configResponse.Clear();
    m_configResponse.SetOk(true);
    // Going from no slot to slot 2 enables the actions and asks for their redraw; going on from 2
    // to 3 changes neither, so DCODE_NONE is answered.
    m_configResponse.SetDCode(changed ? DCODE_BUTTONS : DCODE_NONE);
    return &m_configResponse;
}

const cResponse* cInputConfiguration::RunOnSlot(const cMessage& message, int command)
{
    m_work = message;
    // Put in before the command runs, because the settings screen opens this dialog again and Open
    // resets m_selected to kNoSlot.
    m_work.SetIndex(m_selected);
    m_configResponse = *cCommand::Instance()->Execute(command, m_work);
    return &m_configResponse;
}

const cResponse* cInputConfiguration::OnLoad(cMessage& message) { return RunOnSlot(message, CMD_APP_SETTINGS_LOAD_CONFIG); }

const cResponse* cInputConfiguration::OnSave(cMessage& message) { return RunOnSlot(message, CMD_APP_SETTINGS_SAVE_CONFIG); }

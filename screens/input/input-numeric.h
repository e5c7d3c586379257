// The numeric entry dialog (InputId 15): one value typed on the numeric
// keypad (screens/input/keyboard-numeric.h) in the side column, under a
// title with the menu button at its left, without paging controls or
// status line.
//
// Every screen that edits values owns one, and the screen manager one
// more. An opener resets it, sets the title, type, maximum length and range
// texts, binds its own result command with SetCommands (which also routes
// the keys to this dialog's keypad) and shows it at focus level 3; the
// keypad hands the typed text to that command. Type, maximum length and
// repeat-entry persist between openings until an opener changes them.
#pragma once

#include "screens/input/input-base.h"
#include "screens/input/keyboard-numeric.h"

class cInputNumeric : public cInputBase {
public:
    static constexpr int kInputId = 15;

    explicit cInputNumeric(const WindowAttributes& attributes);
    ~cInputNumeric() override;

    // The base's buttons up, then the keypad's Reset (type kept).
    void Reset();
    // The base's buttons up, then the keypad's ClearEntry.
    void ClearEntry();
    void SetType(int type) { m_keypad.SetType(type); }
    int GetType() const { return m_keypad.GetType(); }
    // The keypad's SetCommands, then ClearEntry: text typed before is lost.
    bool SetCommands(int change, int ok, int cancel, int spare, const cMessage& msg);
    void SetExtraKeyCommand(int id) { m_keypad.SetExtraKeyCommand(id); }
    bool SetMaxLength(unsigned n) { return m_keypad.SetMaxLength(n); }
    unsigned GetMaxLength() const { return m_keypad.GetMaxLength(); }
    cGIconWindow& RangeWindow() { return m_keypad.RangeWindow(); }
    void SetRepeatEntry(bool on) { m_keypad.SetRepeatEntry(on); }
    const cMString& GetText() const { return m_keypad.GetText(); }
    const cMString& GetValueText() const { return m_keypad.GetValueText(); }
    void SetText(const cMString& text) { m_keypad.SetText(text); }
    int GetEntryState() const { return m_keypad.GetEntryState(); }

    // The keypad's events first; then 1 and 4 draw the whole dialog, 48 its
    // children only. The base's events (status line, paging) do not apply.
    // True.
    bool HandleEvent(int code, int param) override;

protected:
    cKeyboardNumeric m_keypad;
};

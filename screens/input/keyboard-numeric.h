// The numeric keypad inside every numeric entry dialog: an entry field with
// the text typed so far, a range line the opener fills with the accepted
// minimum and maximum, a grid of 5 x 3 keys and, for one entry type, an
// extra key.
//
// The keys do not call the keypad: each runs one of four bus commands
// (417 a character, 418 backspace, 419 clear, 420 OK) whose handlers apply
// it. The registry keeps one handler per command, so of several keypads
// only the one that registered last (its constructor or SetCommands)
// hears the keys; an opener calls SetCommands before it shows its dialog.
//
// The entry type (0 to 9) chooses the keys and the rules: sign, decimal
// separator (the language's, or a literal point for addresses), date
// separator, masking. The entry state is 0 empty, 1 editing, 2 refused (the
// opener's command refused the text: it stays in amber, the next character
// replaces it, backspace edits it). OK hands the text, with '.' as decimal
// point and units 88 -> 91, to the opener's command; the key that ran a
// handler clicks for an ok answer and sounds the alarm for a refused one.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "gui/text-window.h"
#include "screens/input/entry-state.h"
#include "utility/mstring.h"

class cKeyboardNumeric : public cGWinCollection {
public:
    static constexpr int kRows = 5;
    static constexpr int kColumns = 3;
    static constexpr unsigned kMaxLength = 17;
    // The initial entry type: unsigned integer.
    static constexpr int kInitialType = 5;

    explicit cKeyboardNumeric(const WindowAttributes& attributes);
    ~cKeyboardNumeric() override;

    // The four key commands on every channel, to this keypad.
    void RegisterCommands();
    // ClearEntry; maximum length 17; every command id 0; repeat-entry off;
    // the extra key out. Type, state and flags stay.
    void Reset();
    // Every key up, the entry field in its own colours, the text empty.
    // State, limits and commands stay; nothing is drawn.
    void ClearEntry();
    // The type's keys and rules; nothing is drawn.
    void SetType(int type);
    int GetType() const { return m_type; }
    // RegisterCommands; the keypad message becomes msg with an empty
    // parameter and source 1; the text empty; the ids kept. True.
    bool SetCommands(int change, int ok, int cancel, int spare, const cMessage& msg);
    // The extra key's command, from the next SetType(3).
    void SetExtraKeyCommand(int id) { m_extraCommand = id; }
    // False, nothing changed, above 17.
    bool SetMaxLength(unsigned n);
    unsigned GetMaxLength() const { return m_maxLength; }
    cGIconWindow& RangeWindow() { return m_range; }
    // Read by OK at once; the OK key's flags follow at the next SetType.
    void SetRepeatEntry(bool on) { m_repeatEntry = on; }
    // The text as typed, and with '.' as decimal point (one string each,
    // overwritten by the next call).
    const cMString& GetText() const;
    const cMString& GetValueText() const;
    // State and display unchanged.
    void SetText(const cMString& text) { m_text = text.ToBytes(); }
    int GetEntryState() const { return m_state; }

    // 1 and 4: the keypad drawn; 13 and 27: the range line, when shown.
    // True.
    bool HandleEvent(int code, int param) override;

    // The key handlers; each answers the keypad's response.
    const cResponse* OnKey(cMessage& message);
    const cResponse* OnBack(cMessage& message);
    const cResponse* OnClear(cMessage& message);
    const cResponse* OnOk(cMessage& message);

    // Text functors: a key's English label, the decimal key ("." for
    // addresses, else the language's separator), the date separator, and
    // the entry field (the text, or a '*' per character when masked).
    const cMString* KeyLabelText(bool pressed, unsigned textId);
    const cMString* DecimalKeyText(bool pressed);
    const cMString* DateSeparatorText(bool pressed);
    const cMString* DisplayText(bool pressed);

private:
    // The eight feature flags of an entry type, and the maximum length it
    // sets (0: the length stays).
    struct sFeatures {
        bool sign;
        bool decimal;
        bool literalPoint;
        bool entryField;
        bool rangeLine;
        bool dateSeparator;
        bool masked;
        bool extraKey;
        unsigned maxLength;
    };
    static const sFeatures& FeaturesOf(int type);

    // The face, flags, id and command of one key of the table.
    void SetUpKey(unsigned row, unsigned column);
    void SetUpExtraKey();
    void AddOnce(cGWindow& window);
    void RemoveIfPresent(cGWindow& window);
    // The entry field in the colours, when the type shows it.
    void ColourEntry(const ColourSet& colours);
    void DrawEntry();
    // The text to the keypad message, and the change (or cancel) command
    // run with it when there is one: its answer becomes the keypad's.
    const cResponse* Report(int command);
    cGIconButton* OkKey() { return m_grid.GetButton(m_okRow, m_okColumn); }

    cGTextWindow m_entry;
    cGIconWindow m_range;
    cGButtonCollection m_grid;
    cGIconButton m_extraKey;
    int m_type = kInitialType;
    unsigned m_maxLength = kMaxLength;
    // Change, OK, cancel and spare (kept only).
    int m_changeCommand = 0;
    int m_okCommand = 0;
    int m_cancelCommand = 0;
    int m_spareCommand = 0;
    int m_extraCommand = 0;
    bool m_repeatEntry = false;
    sFeatures m_features{};
    unsigned m_okRow = 0;
    unsigned m_okColumn = 0;
    // 8-bit characters; grows as needed.
    std::string m_text;
    int m_state = ENTRY_EMPTY;
    cMessage m_message;
};

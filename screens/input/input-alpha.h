// The alphanumeric keyboard (InputId 14): one short line of upper-case
// letters, digits, '_', '-' and blanks, typed over the whole screen (a data
// log's file name, a certificate number).
//
// A title bar, the entry line, four rows of character keys and five command
// keys: space bar, OK, Back, Clear and Cancel. OK hands the whole text to
// the opener's OK command in a copy of the message given to Open; the
// opener's answer accepts the text or refuses it (it then stays in amber
// and the next character replaces it; the refusal's number, when it names
// a text of the catalogue, says why in the title bar until the text is
// edited, cleared or left). Cancel runs the opener's cancel
// command with the Cancel key's own message. The keyboard never closes
// itself: the opener's handlers show what comes next.
//
// In file-name mode (type 1) the text ends in the extension, which the keys
// type in front of and Back and Clear leave in place; the maximum length
// counts it. The title, the title's picture and the extension are shared
// by every keyboard, and the five key commands reach the keyboard that
// registered them last (its constructor or SetReturnCommands).
//
// Openers set up, in this order: type, title, picture (optional), return
// commands, maximum length, extension (the return commands empty it), an
// empty text; then Open, focus levels 3 and 2 (it covers the screen), draw.
#pragma once

#include <string>

#include "command/message.h"
#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "gui/text-window.h"
#include "screens/input/entry-state.h"
#include "screens/input/input-base.h"

class cInputAlpha : public cInputBase {
public:
    static constexpr int kInputId = 14;
    static constexpr int kRows = 4;
    static constexpr unsigned kMaxLength = 64;
    enum eType : int { TYPE_PLAIN = 0, TYPE_FILE_NAME = 1 };

    explicit cInputAlpha(const WindowAttributes& attributes);
    ~cInputAlpha() override;

    // The shared title and its picture, shown in this keyboard's title bar
    // (the title's text redrawn). True.
    bool SetTitle(TextId id);
    bool SetIcon(IconId icon);
    // The five key commands to this keyboard; the text and the shared
    // extension emptied; the opener's two commands kept. The message has no
    // further effect. True.
    bool SetReturnCommands(int okCommand, int cancelCommand, const cMessage& message);
    // At most 64 characters, extension included; false above, nothing
    // changed.
    bool SetMaxLength(unsigned n);
    // 0 shows the space bar and the last place of the second row, 1 hides
    // both; another type is kept and shows or hides nothing. True.
    bool SetType(int type);
    // The shared file-name extension, such as ".csv". True.
    bool SetExtension(const std::string& extension);
    // The text (UTF-8), not redrawn. True.
    bool SetText(const char* text);
    // Ready for typing; message is what the OK command will receive. True.
    bool Open(const cMessage& message);

    // 1 and 4: the whole keyboard drawn; every other code ignored. True.
    bool HandleEvent(int code, int param) override;

    // The key handlers; each answers whether the key was taken.
    const cResponse* OnKey(cMessage& message);
    const cResponse* OnOk(cMessage& message);
    const cResponse* OnBack(cMessage& message);
    const cResponse* OnClear(cMessage& message);
    const cResponse* OnCancel(cMessage& message);

    // The entry line's text: the text typed so far (one copy, overwritten
    // by the next call).
    const cMString* GetEntryText(bool pressed, unsigned argument);

    int GetEntryState() const { return m_state; }
    const std::string& GetEditText() const { return m_text; }
    int GetType() const { return m_type; }
    unsigned GetMaxLength() const { return m_maxLength; }
    int GetOkCommand() const { return m_okCommand; }
    int GetCancelCommand() const { return m_cancelCommand; }
    static TextId GetTitle() { return s_title; }
    static IconId GetIcon() { return s_icon; }
    static const std::string& GetExtension() { return s_extension; }
    // Tests: the shared title, picture and extension as at program start.
    static void ResetShared();

    // The five command keys, in their order (named apart from the input
    // event codes of <linux/input.h>, which are macros).
    enum eKey : int { ALPHA_KEY_SPACE = 0, ALPHA_KEY_OK, ALPHA_KEY_BACK, ALPHA_KEY_CLEAR, ALPHA_KEY_CANCEL, ALPHA_KEY_COUNT };

protected:
    void RegisterCommands();
    // The text is in file-name mode and holds the extension (always true
    // for an empty extension).
    bool IsFileName() const { return m_type == TYPE_FILE_NAME; }
    bool HasExtension() const;
    // The entry line in its own colours, state editing, drawn.
    void ResumeEditing();
    // The title bar shows the text (the shared title, or why a text was
    // refused), redrawn.
    void ShowTitleText(TextId id);
    // The shared picture in the title bar, the title text after it; not
    // drawn.
    void ShowTitleIcon();

    cGIconWindow m_titleBar;
    cGTextWindow m_entry;
    cGButtonCollection m_rows[kRows];
    cGIconButton m_keys[ALPHA_KEY_COUNT];
    // 8-bit characters; in file-name mode the extension at its end.
    std::string m_text;
    unsigned m_maxLength = 0;
    int m_state = ENTRY_EMPTY;
    int m_type = TYPE_PLAIN;
    int m_okCommand = 0;
    int m_cancelCommand = 0;

    // Shared by every keyboard.
    static TextId s_title;
    static IconId s_icon;
    static std::string s_extension;
};

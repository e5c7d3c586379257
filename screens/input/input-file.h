// The file chooser "Files" (InputId 16): the USB stick's files whose names
// match a pattern, at most eight, as buttons with the console keys '1' to
// '8'. A press runs the caller's command with the bare name and, when that
// answers ok, the caller's second command.
//
// The opening message carries the caller's command (index), its second
// command (second index) and the pattern (parameter): a folder ending in
// '/' and a wildcard for the names. The program lists the folder itself
// (no shell): regular files only, matched case-sensitively, in byte order
// of their names. The outcome goes to the upgrade screen's status row:
// empty after a listing that shows names, "No valid files found on USB"
// when none matched, "Unable to read USB files" when the folder exists but
// cannot be read.
#pragma once

#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "screens/input/input-base.h"
#include "utility/mstring.h"

class cInputFile : public cInputBase {
public:
    static constexpr int kInputId = 16;
    static constexpr unsigned kButtons = 8;

    enum eListing { LISTED, UNREADABLE };

    // Registers CMD_INPUT_FILE_EX on all five channels.
    explicit cInputFile(const WindowAttributes& attributes);
    ~cInputFile() override;

    // The listing of the message's pattern in the buttons; false when the
    // folder exists but cannot be read.
    bool Open(const cMessage& message);
    // 1 and 4: the whole dialog drawn. True.
    bool HandleEvent(int code, int param) override;

    // The names of the pattern's folder that match its wildcard (regular
    // files only), in byte order, at most max of them.
    static eListing ListFiles(const std::string& pattern, size_t max, std::vector<std::string>& names);

    // The label of a file button: the name its message carries, each
    // control character shown as '?'.
    const cMString* FileLabel(cMessage& message);

    cGRadioButtons& Buttons() { return m_files; }

private:
    // CMD_INPUT_FILE_EX: the caller's command with the name, then its second.
    const cResponse* OnSelect(cMessage& message);
    void HideButton(unsigned index);
    void ReportStatus(const cMessage& message, const char* text);

    cGRadioButtons m_files;
    int m_okCommand = 0;
    int m_secondCommand;
    std::string m_pattern;
    cMessage m_fileMessage;
    cResponse m_fileResponse;
    cMString m_labelText;
};

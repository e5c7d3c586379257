// The test-only opener screen of the command-bus driver's --serve mode: it
// owns a numeric entry dialog, a confirmation prompt and an alphanumeric
// keyboard of its own, opens them as the instrument's screens open theirs,
// and records the commands they run for it. Built at its first control
// line, after the program's screens and dialogs, so until another opener
// registers again its dialogs are the ones the key commands reach.
//
// Control lines (after "opener "), options as KEY=VALUE:
//   numeric ok=ID [change=ID] [cancel=ID] [type=N] [max=N] [repeat=0|1]
//           [reset=0|1] [title=ID] [channel=N] [index=N]
//       Reset (unless reset=0), title, type, maximum length, repeat-entry,
//       SetCommands with a message of the channel and index, focus level 3,
//       drawn.
//   alpha ok=ID cancel=ID [type=N] [title=ID] [icon=ID] [max=N] [ext=TEXT]
//         [channel=N] [keep=0|1]
//       Type, title, picture, return commands, maximum length, extension,
//       an empty text, Open, focus levels 3 and 2, drawn. An accepted OK
//       leaves it as an opener does: the measurement screen and the menu;
//       with keep=1 the keyboard stays open for the next text.
//   nag ok=ID cancel=ID [text=ID] [channel=N] [index=N]
//       Open, focus level 3, the question, SetCommands, drawn.
//   answer 0|1          whether the recorded commands accept (1 at start)
//   results             "OK " and the recorded calls since the last time,
//                       one a line: "ID source channel index from>to PARAM"
//                       (PARAM escaped, in quotes); the record is emptied
//   beeper on|off       the key click and alarm on or off
//   beeps               "OK " and the beeps since the last time: c a click,
//                       a an alarm
// Every command id named is registered for the opener's recorder at the
// opening, on every channel. Answers start with "OK" or "ERR".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "screens/input/input-alpha.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"

class cTestOpener {
public:
    cTestOpener();
    ~cTestOpener();
    cTestOpener(const cTestOpener&) = delete;
    cTestOpener& operator=(const cTestOpener&) = delete;

    // One control line without its "opener ".
    std::string Answer(const std::vector<std::string>& words);

    // The recorder of every command the opener names.
    const cResponse* OnResult(cMessage& message);

private:
    using tOptions = std::map<std::string, std::string>;

    std::string OpenNumeric(const tOptions& options);
    std::string OpenAlpha(const tOptions& options);
    std::string OpenNag(const tOptions& options);
    void Record(const tOptions& options, const char* key);
    cMessage MessageOf(const tOptions& options) const;

    cInputNumeric m_numeric;
    cInputNag m_nag;
    cInputAlpha m_alpha;
    std::vector<std::string> m_results;
    bool m_accept = true;
    int m_alphaOk = 0;
    bool m_alphaKept = false;
    cResponse m_response;
};

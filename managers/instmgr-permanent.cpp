// The instrument manager's handler of the copy of the settings and the
// program to permanent storage.
#include "managers/instmgr.h"
#include "utility/error.h"
#include "utility/sdcard.h"

// CMD_SAVE_SETTINGS_AND_EXEC_TO_PERMANENT: the program file and the settings
// files of the card copied to the flash, through the shell-command process.
// "DONE" only when every essential step succeeded; a failed step answers not
// ok with code 15 (the copy has recorded the error naming the step); without
// a card the cleared response, and nothing is mounted or copied.
const cResponse* cInstMgr::SaveToPermanentStorage(cMessage&)
{
    m_response.Clear();
    switch (CopyToPermanentStorage().outcome) {
    case ePermanentCopy::Copied:
        m_response.SetText("DONE");
        m_response.SetOk(true);
        break;
    case ePermanentCopy::Failed:
        m_response.SetErrorCode(ERR_FAILED_COMMAND);
        break;
    case ePermanentCopy::NoCard:
        break;
    }
    return &m_response;
}

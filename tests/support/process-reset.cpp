#include "support/process-reset.h"

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "hosted-board/idle-wait.h"
#include "support/language-hook.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/system-call.h"
#include "utility/units.h"

void PutProcessBack()
{
    // No collection in focus and level 1 current, as before the first screen.
    for (int level = cGWinCollection::kFocusLevels - 1; level >= 1; --level)
        cGWinCollection::SetFocus(nullptr, level);
    cCommand::DeleteInstance();
    cCommand::RestoreUnitServices();
    cOption::DeleteInstance();
    cPowerOn::ResetForTests();
    cSystemCall::ResetForTests();
    cLanguageTestHook::Reset();
    ResetUnitsForTests();
    cError::ClearAll();
    cLog::QueueClear();
    SetDroppedDiagnosticRecorder(nullptr);
    ForgetLoopForTests();
}

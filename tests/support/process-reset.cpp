#include "support/process-reset.h"

#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "command/command.h"
#include "command/response.h"
#include "communications/comm-rs232.h"
#include "communications/port-roles.h"
#include "gui/gui-wincoll.h"
#include "hosted-board/beeper-pin.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "managers/parsermgr.h"
#include "managers/senmgr.h"
#include "screens/app/app-measure.h"
#include "support/language-hook.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/system-call.h"
#include "utility/units.h"
#include "utility/usb-logfile.h"

namespace {

// The variables tests set, and their values at the start (none: unset).
const char* const kTestVariables[] = {"KTR_ROOT", "PATH", "KTR_MODULE_READY_MS"};
std::optional<std::string> g_startValues[std::size(kTestVariables)];
std::string g_startDirectory;

} // namespace

void NoteProcessStart()
{
    char directory[4096] = {};
    if (getcwd(directory, sizeof directory))
        g_startDirectory = directory;
    for (size_t i = 0; i < std::size(kTestVariables); ++i)
        if (const char* value = getenv(kTestVariables[i]))
            g_startValues[i] = value;
}

void PutProcessBack()
{
    if (!g_startDirectory.empty())
        (void)!chdir(g_startDirectory.c_str());
    for (size_t i = 0; i < std::size(kTestVariables); ++i) {
        if (g_startValues[i])
            setenv(kTestVariables[i], g_startValues[i]->c_str(), 1);
        else
            unsetenv(kTestVariables[i]);
    }
    ReloadBoardRoot();
    // No collection in focus and level 1 current, as before the first screen.
    for (int level = cGWinCollection::kFocusLevels - 1; level >= 1; --level)
        cGWinCollection::SetFocus(nullptr, level);
    cCommand::DeleteInstance();
    cCommand::RestoreUnitServices();
    cResponse::SetDefaultNumericFormat(FORMAT_FIXED_0);
    USBLogFile::ResetForTests();
    // The port factory's kept objects and the serial ports' device rows
    // closed: they may hold a device of a board root that is gone.
    PortRoles::CloseKeptPortsForTests();
    cCommRs232::ResetRows();
    cSensorMgr::ResetForTests();
    cParserMgr::ResetParsersForTests();
    cAppMeasure::ResetForTests();
    cOption::DeleteInstance();
    cPowerOn::ResetForTests();
    cSystemCall::ResetForTests();
    SetBeepEnabled(false);
    ClearRecordedBeeperPulses();
    cLanguageTestHook::Reset();
    ResetUnitsForTests();
    cError::ClearAll();
    cLog::QueueClear();
    SetDroppedDiagnosticRecorder(nullptr);
    ForgetLoopForTests();
}

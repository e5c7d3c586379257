// The instrument manager's command handlers, registered in one place.
#include "command/command.h"
#include "managers/instmgr.h"
#include "utility/channels.h"

bool cInstMgr::RegisterCommands()
{
    using tHandler = const cResponse* (cInstMgr::*)(cMessage&);
    struct sRow {
        int id;
        tHandler handler;
    };
    // In registration order; the handlers live in the instmgr-* files of
    // their families.
    static const sRow kRows[] = {
        {CMD_DEFAULT, &cInstMgr::SetDefaults},
        {CMD_CERR, &cInstMgr::ClearErrors},
        {CMD_OPTADD, &cInstMgr::OptionAdd},
        {CMD_OPTADD_ENUM, &cInstMgr::OptionAddByNumber},
        {CMD_OPTDEL, &cInstMgr::OptionDelete},
        {CMD_OPTDEL_ENUM, &cInstMgr::OptionDeleteByNumber},
        {CMD_LANGUAGE, &cInstMgr::SelectLanguage},
        {CMD_LOCALE, &cInstMgr::SelectLocale},
        {CMD_LOCALE_AREA, &cInstMgr::SelectNumberFormat},
        {CMD_LOAD, &cInstMgr::LoadConfiguration},
        {CMD_SAVE, &cInstMgr::SaveConfiguration},
        {CMD_TOUCHCAL, &cInstMgr::CalibrateTouch},
        {CMD_LOG, &cInstMgr::RouteLog},
        {CMD_LOG_GRAPH_START, &cInstMgr::StartDataLog},
        {CMD_LOG_GRAPH_STOP, &cInstMgr::StopDataLog},
        {CMD_LOG_GRAPH_TIME_INTERVAL, &cInstMgr::SetLogInterval},
        {CMD_LOG_REMOTE_START, &cInstMgr::StartRemoteLog},
        {CMD_LOG_REMOTE_STOP, &cInstMgr::StopRemoteLog},
        {CMD_TOUCH, &cInstMgr::RemoteTouch},
        {QRY_ERROR, &cInstMgr::GetError},
        {QRY_ERRORNO, &cInstMgr::GetErrorNumber},
        {QRY_LANGUAGE, &cInstMgr::GetLanguageName},
        {QRY_LANGUAGE_ENUM, &cInstMgr::GetLanguageIndex},
        {QRY_LOCALE, &cInstMgr::GetLocale},
        {QRY_LOCALE_AREA, &cInstMgr::GetNumberFormat},
        {QRY_OPTION, &cInstMgr::OptionList},
        {QRY_LOG_GRAPH, &cInstMgr::IsDataLogOpen},
        {QRY_LOG_REMOTE, &cInstMgr::IsRemoteLogOpen},
        {QRY_LOG_GRAPH_TIME_INTERVAL, &cInstMgr::GetLogInterval},
    };
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (const sRow& row : kRows)
            m_command->RegisterCmd(channel, row.id, this, row.handler);
    return true;
}

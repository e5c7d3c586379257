/*
 * Dispatches internal commands through a table of functors indexed by channel and id. Execute
 * checks and converts the parameter, runs the handler through Call, then runs the display-code
 * hook and converts or strips the reply; its order matters, since the range checks must come
 * before the table is indexed. Slots are emptied or replaced through Retire, which shares two
 * lists with Call so that a functor is not deleted while its handler is still running.
 */
#include "command/command.h"

#include <algorithm>
#include <vector>

#include "command/number-forms.h"
#include "utility/units.h"

cCommand* cCommand::s_instance = nullptr;
cCmdFunctor* cCommand::s_registry[kChannelCount][kCommandSlots] = {};

namespace {

// Flagged commands whose handlers convert every field of their parameter
// themselves: the bus leaves the parameter whole (it would keep only the
// first field).
constexpr int kSelfConvertingCommands[] = {CMD_1PT};

bool ConvertsOwnFields(int id)
{
    return std::find(std::begin(kSelfConvertingCommands), std::end(kSelfConvertingCommands), id) !=
           std::end(kSelfConvertingCommands);
}

constexpr int kRateQueries[] = {
    QRY_RATE,          QRY_RATE_SEC,      QRY_DISPLAY_RATE,  QRY_SPECIFIC_RATE,
    QRY_PRESSURE_RATE, QRY_ALTITUDE_RATE, QRY_AIRSPEED_RATE,
};

double ModuleConvert(int channel, int from, int to, double value)
{
    return ConvertUnits(channel, static_cast<unsigned>(from), static_cast<unsigned>(to), value);
}

int ModuleActiveUnit(int channel, int display) { return static_cast<int>(GetActiveUnit(channel, display)); }

cCommand::sUnitServices s_units = {ModuleConvert, ModuleActiveUnit};

// Functors whose handlers are running (innermost last), and functors
// replaced during their own call, deleted when that call returns.
std::vector<cCmdFunctor*>& Running()
{
    // Built on first use, so the list exists even when a global object's constructor reaches the
    // dispatcher before this file's own globals are initialised.
    static std::vector<cCmdFunctor*> running;
    return running;
}

std::vector<cCmdFunctor*>& Retired()
{
    static std::vector<cCmdFunctor*> retired;
    return retired;
}

// Searches the whole stack of calls, not just the innermost, because a nested command may replace
// or forget the functor of an outer one.
bool IsRunning(cCmdFunctor* functor)
{
    return std::find(Running().begin(), Running().end(), functor) != Running().end();
}

// Deletes a functor now, or when its running call returns.
void Retire(cCmdFunctor* functor)
{
    // The caller must overwrite or clear the slot right after this, or the registry would keep a
    // pointer to a deleted functor.
    if (IsRunning(functor))
        Retired().push_back(functor);
    else
        delete functor;
}

} // namespace

// ---- lifecycle ----------------------------------------------------------

cCommand::cCommand()
{
    LogPrintf(stderr, 0, __FILE__, __LINE__, "cCommand constructor...\r\n");
    m_log.SetSource("command");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("command");
    ClearRegistry();
}

cCommand::~cCommand()
{
    ClearRegistry();
    LogPrintf(stderr, 0, __FILE__, __LINE__, "cCommand destructor...");
}

cCommand* cCommand::Instance()
{
    if (!s_instance)
        s_instance = new cCommand();
    return s_instance;
}

void cCommand::DeleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void cCommand::ClearRegistry()
{
    for (auto& row : s_registry) {
        for (cCmdFunctor*& slot : row) {
            if (slot)
                Retire(slot);
            slot = nullptr;
        }
    }
}

// ---- registry -----------------------------------------------------------

bool cCommand::IsSlot(int channel, int id, const char* who)
{
    // RegisterCmd tests this before it creates the functor, so a refused registration allocates
    // nothing.
    if (channel >= 0 && channel < kChannelCount && id >= 0 && id < kCommandSlots)
        return true;
    m_log.Printf("%s refused: channel %d, command %d\r\n", who, channel, id);
    LogPrintf(stderr, 1, __FILE__, __LINE__, "%s refused: channel %d, command %d\r\n", who, channel, id);
    return false;
}

// Takes ownership of the functor and does not check the indexes itself: IsSlot must have accepted
// them first.
bool cCommand::Install(int channel, int id, cCmdFunctor* functor)
{
    cCmdFunctor*& slot = s_registry[channel][id];
    if (slot)
        Retire(slot);
    slot = functor;
    return true;
}

bool cCommand::IsRegistered(int channel, int id)
{
    // The range tests come first, so an id or channel outside the table gives false instead of
    // reading past it.
    return channel >= 0 && channel < kChannelCount && id >= 0 && id < kCommandSlots && s_registry[channel][id];
}

void cCommand::Forget(const void* owner)
{
    for (auto& channel : s_registry)
        for (cCmdFunctor*& slot : channel)
            if (slot && slot->Owner() == owner) {
                Retire(slot);
                slot = nullptr;
            }
}

const cResponse* cCommand::Call(int channel, int id, cMessage& work)
{
    // The slot must be filled; Execute tests it before each call. The pointer is kept locally
    // because the handler may empty or replace the slot while it runs.
    cCmdFunctor* functor = s_registry[channel][id];
    Running().push_back(functor);
    const cResponse* response = (*functor)(work);
    Running().pop_back();
    // A handler can reach itself again through a nested command. With the functor on the stack
    // twice, the inner return still finds it running and leaves the deletion to the outer one.
    if (!IsRunning(functor)) {
        auto retired = std::find(Retired().begin(), Retired().end(), functor);
        if (retired != Retired().end()) {
            Retired().erase(retired);
            delete functor;
        }
    }
    // A null result becomes a failure response, so Execute can copy the result without a test.
    return response ? response : &RESPONSE_FAIL;
}

// ---- names --------------------------------------------------------------

bool cCommand::IsRateQuery(int id)
{
    return std::find(std::begin(kRateQueries), std::end(kRateQueries), id) != std::end(kRateQueries);
}

void cCommand::SetUnitServices(const sUnitServices& services) { s_units = services; }

void cCommand::RestoreUnitServices() { s_units = {ModuleConvert, ModuleActiveUnit}; }

double cCommand::ConvertUnits(int channel, int from, int to, double value)
{
    return s_units.convert(channel, from, to, value);
}

// ---- execution ----------------------------------------------------------

void cCommand::Refuse(const std::string& message)
{
    // Sets only the error and the log; after a refusal Execute returns the response it cleared at
    // its start.
    m_error.SetCode(ERR_UNASSIGNED);
    m_error.SetMessage(message);
    m_log.Write(message);
}

const cResponse* cCommand::Execute(int id, const cMessage& message)
{
    // CMD_NONE is never dispatched.
    if (id == CMD_NONE)
        return &RESPONSE_OK;

    // The handler works on a copy.
    cMessage work = message;
    // The id argument wins over the command stored in the message, so a caller can run another
    // command with the same message.
    work.SetCommand(id);
    const int channel = work.GetChannel();
    const bool channelValid = channel >= 0 && channel < kChannelCount;
    cInternalCommand& table = cInternalCommand::GetInstance();

    // The response starts cleared.
    ClearResponse();

    // A parameter that should carry numbers and does not is refused before
    // anything acts on it.
    if (!TakeNumbers(id, work)) {
        m_log.Write("Not a number: " + GetName(id) + " " + work.GetParam());
        return &m_response;
    }

    // A flagged command's number is converted, before any other check.
    double value;
    // The channel is tested here because an invalid one is refused only further down, and the
    // converter must not get it. When the first field does not read as a number, the parameter
    // stays as it is.
    if (IsCommandId(id) && table.IsUnitsConversion(id) && channelValid && !ConvertsOwnFields(id) &&
        work.ReadFieldNumber(0, value))
        work.SetParam(s_units.convert(channel, work.GetUnitsFrom(), work.GetUnitsTo(), value));

    // Checks; a password never reaches a message.
    const std::string param = IsPasswordBearing(id) ? std::string() : work.GetParam();
    if (!channelValid) {
        // The cast shows a negative channel as a large number: with a 32-bit unsigned, -1 is
        // reported as 4294967295.
        Refuse("Invalid channel:" + std::to_string(static_cast<unsigned>(channel)) + " " + param);
        return &m_response;
    }
    if (id < 0 || id >= kCommandSlots) {
        Refuse("Invalid command:" + std::to_string(id) + " " + param);
        return &m_response;
    }
    if (!s_registry[channel][id]) {
        std::string name = GetName(id);
        std::string text = "Command not registered:" + name + " (" + std::to_string(id) + ") " + param +
                           ", index: " + std::to_string(static_cast<unsigned>(work.GetIndex()));
        std::string line = IsPasswordBearing(id) ? std::string() : work.GetParamLine();
        LogPrintf(stderr, 2, __FILE__, __LINE__, "err:%s name:%s code:%d msg:_%s_ cmdnone:%d", text.c_str(),
                  name.c_str(), id, line.c_str(), 0);
        Refuse(text);
        return &m_response;
    }

    // A flagged query's handler writes its number at full precision.
    const bool flaggedQuery = IsQueryId(id) && table.IsUnitsConversion(id);
    // Full precision here means that the caller's format rounds the number once, after the
    // conversion, and not before it as well. The caller's format is put back right after the call.
    if (flaggedQuery)
        work.SetNumericFormat(FORMAT_FULL);
    // Commands nested in the handler have overwritten m_response by now; this copy makes it the
    // reply of the outer command again.
    m_response = *Call(channel, id, work);
    work.SetNumericFormat(message.GetNumericFormat());

    // Display-code hook; the command's own response is kept.
    if (id != CMD_DCODE) {
        // The hook goes straight through Call, and CMD_DCODE itself is excluded above, so a
        // display code in the hook's own response does not start another round.
        if (s_registry[channel][CMD_DCODE] && m_response.IsOk() && m_response.GetDCode() != 0) {
            // A copy is needed because the hook's handler may execute commands of its own, which
            // overwrite m_response. The hook's result is ignored.
            cResponse kept = m_response;
            work.SetIndex(kept.GetDCode());
            Call(channel, CMD_DCODE, work);
            m_response = kept;
        }
    } else {
        m_response.SetText("", false);
    }

    if (flaggedQuery && cMessage::HasDigit(m_response.GetRawText())) {
        // A flagged query's number is converted into the caller's units
        // and format; units, channel and source as the handler left them.
        const int replyChannel = work.GetChannel();
        const int from = work.GetUnitsFrom();
        const int to = work.GetUnitsTo();
        if (IsRateQuery(id)) {
            // UNIT_DISPLAY0 stands for whatever unit display 0 uses at the moment, so it counts as
            // percent only while that unit is UNIT_PERCENT_RANGE.
            auto isPercent = [&](int units) {
                return units == static_cast<int>(UNIT_PERCENT_RANGE) ||
                       (units == static_cast<int>(UNIT_DISPLAY0) &&
                        s_units.activeUnit(replyChannel, 0) == static_cast<int>(UNIT_PERCENT_RANGE));
            };
            // Percent on either side changes the source unit only. For example, from UNIT_DISPLAY0
            // with display 0 in UNIT_PERCENT_RANGE, the conversion starts from UNIT_PERCENT_SPAN,
            // while the target stays as requested.
            if (isPercent(from) || isPercent(to))
                work.SetUnitsFrom(static_cast<int>(UNIT_PERCENT_SPAN));
        }
        // The source unit is read from the message again, since the rate case may have replaced it
        // after it was stored in from.
        double value = s_units.convert(replyChannel, work.GetUnitsFrom(), to, m_response.GetDouble());
        m_response.SetValue(work.GetSource(), work.GetNumericFormat(), value);
    } else if (IsCommandId(id) && work.IsRemote() && !m_response.GetRawText().empty() &&
               id != CMD_SAVE_SETTINGS_AND_EXEC_TO_PERMANENT &&
               !(!m_response.IsOk() && m_response.GetErrorCode() == ERR_FAILED_COMMAND)) {
        // Remote callers get the bare line end of a command; a refusal keeps
        // its reason, which the remote manager puts into the set's error.
        std::string trimmed = m_response.GetTrimmedText();
        // A reply that trims to nothing is dropped without a warning; only text that would really
        // be lost is traced, and a password command's text is left out.
        if (!trimmed.empty()) {
            std::string name = GetName(id);
            std::string text = IsPasswordBearing(id) ? std::string() : m_response.GetText();
            LogPrintf(stderr, 1, __FILE__, __LINE__,
                      "Warning! Cleared response for remote command %u : %s  str:__%s__ sz:%u trimsz:%u",
                      static_cast<unsigned>(id), name.c_str(), text.c_str(),
                      static_cast<unsigned>(m_response.GetRawText().size()), static_cast<unsigned>(trimmed.size()));
        }
        m_response.SetText("", false);
    }

    return &m_response;
}

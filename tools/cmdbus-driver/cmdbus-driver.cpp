// cmdbus-driver: executes one internal command on the instrument's command
// bus and prints the response. A test tool, never a command of the product.
//
//   cmdbus-driver [options] ID
//
// ID is a number or a name (CMD_..., QRY_...). Options:
//   --channel N   --source N   --param TEXT   --index N   --index2 N
//   --from CODE   --to CODE    --format CODE  --language N
//   --echo        register the driver's echo handler on the id first: it
//                 answers ok with the parameter it received as its text
//   --dcode N     the echo handler's display code
//   --bare        the bus alone, without the instrument's handlers
//
// By default the driver builds the instrument as the program does (without
// ports and without the main loop), so the managers, screens and dialogs
// have registered their handlers. Where no CMD_DCODE handler is registered,
// the driver's own prints the display codes it gets.
//
// Runs only on the hosted board (KTR_ROOT set, working directory the
// sandbox's): the instrument reads and writes its settings there. Exit
// status: 0 when the response is ok, 1 when not, 2 for a usage error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <memory>

#include "command/command.h"
#include "gui/framebuffer.h"
#include "hosted-board/board-path.h"
#include "language/language.h"
#include "managers/commgr.h"
#include "managers/instmgr.h"
#include "managers/usbmgr.h"
#include "screens/boot-progress.h"
#include "tools/common/text-escape.h"
#include "utility/channels.h"
#include "utility/system-call.h"

namespace {

struct sOptions {
    std::string id;
    cMessage message;
    bool echo = false;
    bool bare = false;
    int dcode = 0;
    int language = -1;
};

// Text in quotes, with its line ends and other control bytes escaped as the
// simulators escape them, and a quote as \".
std::string Shown(const std::string& text)
{
    std::string shown = "\"";
    for (char c : EscapeBytes(text))
        shown += c == '"' ? std::string("\\\"") : std::string(1, c);
    return shown + "\"";
}

bool ToInt(const char* text, int& value)
{
    char* end = nullptr;
    long parsed = strtol(text, &end, 10);
    if (!*text || *end || parsed < -2147483648L || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

void PrintUsage(FILE* out)
{
    fprintf(out, "usage: cmdbus-driver [--channel N] [--source N] [--param TEXT] [--index N] [--index2 N]\n"
                 "                     [--from CODE] [--to CODE] [--format CODE] [--language N]\n"
                 "                     [--echo] [--dcode N] [--bare] ID\n"
                 "Executes one internal command (a number or a CMD_/QRY_ name) on the command bus\n"
                 "of an instrument built in the sandbox of KTR_ROOT, and prints the response.\n");
}

int Usage(const char* why)
{
    fprintf(stderr, "cmdbus-driver: %s\n", why);
    PrintUsage(stderr);
    return 2;
}

// The driver's own handlers: the echo handler and the display-code recorder.
class cDriverHandlers {
public:
    explicit cDriverHandlers(int dcode) : m_dcode(dcode) {}

    const cResponse* Echo(cMessage& message)
    {
        printf("received: channel:%d source:%d units:%d>%d format:%d index:%d index2:%d param:%s\n",
               message.GetChannel(), message.GetSource(), message.GetUnitsFrom(), message.GetUnitsTo(),
               message.GetNumericFormat(), message.GetIndex(), message.GetIndex2(), Shown(message.GetParam()).c_str());
        m_response.Clear();
        m_response.SetText(message.GetParam());
        m_response.SetDCode(m_dcode);
        m_response.SetOk(true);
        return &m_response;
    }

    const cResponse* DisplayCode(cMessage& message)
    {
        printf("dcode hook: channel:%d code:%d\n", message.GetChannel(), message.GetIndex());
        return &RESPONSE_OK;
    }

private:
    int m_dcode;
    cResponse m_response;
};

bool ParseArguments(int argc, char** argv, sOptions& options, const char*& error)
{
    cMessage& message = options.message;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--echo" || arg == "--bare") {
            (arg == "--echo" ? options.echo : options.bare) = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            if (!options.id.empty()) {
                error = "one id only";
                return false;
            }
            options.id = arg;
            continue;
        }
        if (i + 1 >= argc) {
            error = "option without value";
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--param") {
            message.SetParam(value);
            continue;
        }
        int number = 0;
        if (!ToInt(value, number)) {
            error = "not a number";
            return false;
        }
        if (arg == "--channel")
            message.SetChannel(number);
        else if (arg == "--source")
            message.SetSource(number);
        else if (arg == "--index")
            message.SetIndex(number);
        else if (arg == "--index2")
            message.SetIndex2(number);
        else if (arg == "--from")
            message.SetUnitsFrom(number);
        else if (arg == "--to")
            message.SetUnitsTo(number);
        else if (arg == "--format")
            message.SetNumericFormat(number);
        else if (arg == "--language")
            options.language = number;
        else if (arg == "--dcode")
            options.dcode = number;
        else {
            error = "unknown option";
            return false;
        }
    }
    if (options.id.empty()) {
        error = "no id";
        return false;
    }
    return true;
}

bool ResolveId(const std::string& text, int& id)
{
    if (ToInt(text.c_str(), id))
        return true;
    id = cInternalCommand::GetInstance().FindId(text);
    return id != -1;
}

// The program's long-lived objects in the program's order, without ports
// (port 0 everywhere) and without the main loop.
class cInstrument {
public:
    cInstrument() : m_instMgr(0, 0, 0, 0, 0, 0, 0, 0, 0) {}

private:
    cSystemCall m_systemCall;
    cFrameBuffer m_frameBuffer;
    cBootProgress m_bootProgress;
    cUsbMgr m_usbMgr;
    cCommunicationsMgr m_commMgr;
    cInstMgr m_instMgr;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        PrintUsage(stdout);
        return 0;
    }
    sOptions options;
    const char* error = "";
    if (!ParseArguments(argc, argv, options, error))
        return Usage(error);
    if (!IsHostedBoard())
        return Usage("runs only in a sandbox board (KTR_ROOT)");
    int id = 0;
    if (!ResolveId(options.id, id))
        return Usage("unknown id name");

    if (options.language >= 0)
        cLanguage::BuildTables();

    std::unique_ptr<cInstrument> instrument;
    if (!options.bare)
        instrument = std::make_unique<cInstrument>();
    if (options.language >= 0 && !cLanguage::SetLanguage(options.language))
        return Usage("no such language");

    cCommand* bus = cCommand::Instance();
    cDriverHandlers handlers(options.dcode);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (!cCommand::IsRegistered(channel, CMD_DCODE))
            bus->RegisterCmd(channel, CMD_DCODE, &handlers, &cDriverHandlers::DisplayCode);
    }
    int channel = options.message.GetChannel();
    if (options.echo && !bus->RegisterCmd(channel, id, &handlers, &cDriverHandlers::Echo))
        return Usage("no registry slot for the echo handler");

    printf("command: %d %s\n", id, cCommand::GetName(id).c_str());
    const cResponse* response = bus->Execute(id, options.message);
    cResponse result = *response;
    printf("ok: %d\n", result.IsOk() ? 1 : 0);
    printf("dcode: %d\n", result.GetDCode());
    printf("error: %d\n", result.GetErrorCode());
    printf("number: %d\n", result.GetNumber());
    printf("textid: %d\n", result.GetTextId());
    printf("text: %s\n", Shown(result.GetRawText()).c_str());
    printf("dispatch: %s\n", Shown(bus->GetError().Current().message).c_str());
    fflush(stdout);

    cCommand::DeleteInstance();
    return result.IsOk() ? 0 : 1;
}

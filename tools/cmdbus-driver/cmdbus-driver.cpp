// cmdbus-driver: executes one internal command on the instrument's command
// bus and prints the response, or runs the whole program with a control
// socket for tests. A test tool, never a command of the product.
//
//   cmdbus-driver [options] ID
//   cmdbus-driver --probe [options] [ID]
//   cmdbus-driver --serve SOCKET
//
// ID is a number or a name (CMD_..., QRY_...). Options:
//   --channel N   --source N   --param TEXT   --index N   --index2 N
//   --from CODE   --to CODE    --format CODE  --language N
//   --echo        register the driver's echo handler on the id first: it
//                 answers ok with the parameter it received as its text
//   --dcode N     the echo handler's display code
//   --bare        the bus alone, without the instrument's handlers
//   --probe       after the command (if any), the window probe: the visible
//                 windows of focus levels 2 and 3, a "window: " line each
//                 (window-probe.h)
//
// By default the driver builds the instrument as the program does (without
// ports and without the main loop), so the managers, screens and dialogs
// have registered their handlers. Where no CMD_DCODE handler is registered,
// the driver's own prints the display codes it gets.
//
// --serve runs the program as main does, ports and main loop included, and
// between two passes of the loop answers lines on the Unix socket SOCKET:
//   probe          "OK " and the probe's lines joined by line feeds, the
//                  whole escaped as tools/common/text-escape.h escapes
//   exec OPTIONS ID
//                  the command run in the program with the message options
//                  above (a value in double quotes may hold blanks and
//                  escapes): "OK ok=1 dcode=0 error=0 number=0 textid=1
//                  text="..."" (the text escaped, '"' as \x22)
//   opener ...     the test-only opener screen's lines (test-opener.h)
// and "ERR" and a reason for anything else. The console key q ends it.
//
// Runs only on the hosted board (KTR_ROOT set, working directory the
// sandbox's): the instrument reads and writes its settings there. Exit
// status: 0 when the response is ok (--serve: the loop ended), 1 when not
// (--serve: no socket), 2 for a usage error.
#include <getopt.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command/command.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "language/language.h"
#include "main/program.h"
#include "tools/cmdbus-driver/cmdbus-driver-options.h"
#include "tools/cmdbus-driver/test-opener.h"
#include "tools/cmdbus-driver/window-probe.h"
#include "tools/common/control-socket.h"
#include "tools/common/number-text.h"
#include "tools/common/text-escape.h"
#include "utility/channels.h"
#include "utility/system-call.h"

namespace {

struct sOptions {
    std::string id;
    cMessage message;
    bool echo = false;
    bool bare = false;
    bool probe = false;
    std::string serve;
    int dcode = 0;
    int language = -1;
    bool help = false;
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

void PrintUsage(FILE* out)
{
    fprintf(out, "usage: cmdbus-driver [--channel N] [--source N] [--param TEXT] [--index N] [--index2 N]\n"
                 "                     [--from CODE] [--to CODE] [--format CODE] [--language N]\n"
                 "                     [--echo] [--dcode N] [--bare] [--probe] ID\n"
                 "       cmdbus-driver --probe [options] [ID]\n"
                 "       cmdbus-driver --serve SOCKET\n"
                 "Executes one internal command (a number or a CMD_/QRY_ name) on the command bus\n"
                 "of an instrument built in the sandbox of KTR_ROOT, and prints the response;\n"
                 "--probe prints the windows on show; --serve runs the program and answers the\n"
                 "lines \"probe\" and \"exec [options] ID\" on the socket.\n");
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

// The options, one row each (cmdbus-driver-options.h).
using namespace CmdbusDriverOptions;
constexpr auto kOptions = GetoptRows(kRows);

// The message's setters of the number options kChannel to kFormat, in order.
void (cMessage::*const kNumberSetters[])(int32_t) = {&cMessage::SetChannel, &cMessage::SetSource, &cMessage::SetIndex,
                                                     &cMessage::SetIndex2, &cMessage::SetUnitsFrom,
                                                     &cMessage::SetUnitsTo, &cMessage::SetNumericFormat};
static_assert(sizeof kNumberSetters / sizeof kNumberSetters[0] == kFormat - kChannel + 1, "a setter a number option");

// The words of a command line after the program name. With messageOnly
// (the exec lines of --serve) only the message options and the id are
// taken.
bool ParseArguments(const std::vector<std::string>& args, bool messageOnly, sOptions& options, const char*& error)
{
    std::vector<std::string> words{"cmdbus-driver"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Read afresh at each call (an exec line of --serve is one); the
    // reasons are told here.
    optind = 0;
    opterr = 0;
    const int argc = static_cast<int>(words.size());
    for (int option; (option = getopt_long(argc, argv.data(), "h", kOptions.data(), nullptr)) != -1;) {
        const std::string value = optarg ? optarg : "";
        if (option == '?' || (messageOnly && option > kLastMessageOption)) {
            error = "unknown option or option without value";
            return false;
        }
        int number = 0;
        const bool numberOption = (option >= kChannel && option <= kFormat) || option == kLanguage || option == kDcode;
        if (numberOption && !ReadNumberText(value, number)) {
            error = "not a number";
            return false;
        }
        switch (option) {
        case kParam: options.message.SetParam(value); break;
        case kEcho: options.echo = true; break;
        case kBare: options.bare = true; break;
        case kProbe: options.probe = true; break;
        case kServe: options.serve = value; break;
        case kLanguage: options.language = number; break;
        case kDcode: options.dcode = number; break;
        case 'h':
        case kHelp: options.help = true; break;
        default: (options.message.*kNumberSetters[option - kChannel])(number); break;
        }
    }
    for (int word = optind; word < argc; ++word) {
        if (!options.id.empty()) {
            error = "one id only";
            return false;
        }
        options.id = words[static_cast<size_t>(word)];
    }
    if (options.id.empty() && !options.probe && options.serve.empty() && !options.help) {
        error = "no id";
        return false;
    }
    return true;
}

bool ResolveId(const std::string& text, int& id)
{
    if (ReadNumberText(text, id))
        return true;
    id = cInternalCommand::GetInstance().FindId(text);
    return id != -1;
}

void PrintResponse(const cResponse& result)
{
    printf("ok: %d\n", result.IsOk() ? 1 : 0);
    printf("dcode: %d\n", result.GetDCode());
    printf("error: %d\n", result.GetErrorCode());
    printf("number: %d\n", result.GetNumber());
    printf("textid: %d\n", result.GetTextId());
    printf("text: %s\n", Shown(result.GetRawText()).c_str());
}

// ---- --serve ----------------------------------------------------------------

cControlServer* g_server = nullptr;
// Built at its first line, after the program's screens and dialogs.
std::unique_ptr<cTestOpener> g_opener;

// Blank-separated words; a word in double quotes may hold blanks, and its
// text-escape escapes are undone.
bool Words(const std::string& line, std::vector<std::string>& words)
{
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        if (line[at] != '"') {
            const size_t end = line.find(' ', at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? line.size() : end;
            continue;
        }
        const size_t close = line.find('"', at + 1);
        std::string word;
        if (close == std::string::npos || !UnescapeBytes(line.substr(at + 1, close - at - 1), word))
            return false;
        words.push_back(word);
        at = close + 1;
    }
    return true;
}

std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (char c : EscapeBytes(text))
        escaped += c == '"' ? std::string("\\x22") : std::string(1, c);
    return escaped;
}

std::string Exec(const std::string& arguments)
{
    std::vector<std::string> words;
    if (!Words(arguments, words))
        return "ERR unclosed quote or bad escape";
    sOptions options;
    const char* error = "";
    int id = 0;
    if (!ParseArguments(words, true, options, error))
        return std::string("ERR ") + error;
    if (!ResolveId(options.id, id))
        return "ERR unknown id name";
    const cResponse result = *cCommand::Instance()->Execute(id, options.message);
    return "OK ok=" + std::to_string(result.IsOk() ? 1 : 0) + " dcode=" + std::to_string(result.GetDCode()) +
           " error=" + std::to_string(result.GetErrorCode()) + " number=" + std::to_string(result.GetNumber()) +
           " textid=" + std::to_string(result.GetTextId()) + " text=\"" + Escaped(result.GetRawText()) + "\"";
}

std::string Answer(const std::string& line)
{
    if (line == "probe") {
        std::string joined;
        for (const std::string& window : ProbeWindows())
            joined += (joined.empty() ? "" : "\n") + window;
        return "OK " + EscapeBytes(joined);
    }
    if (line.rfind("exec ", 0) == 0)
        return Exec(line.substr(5));
    if (line.rfind("opener ", 0) == 0) {
        std::vector<std::string> words;
        if (!Words(line.substr(7), words))
            return "ERR unclosed quote or bad escape";
        if (!g_opener)
            g_opener = std::make_unique<cTestOpener>();
        return g_opener->Answer(words);
    }
    return "ERR unknown line";
}

void ServeBetweenPasses()
{
    std::vector<pollfd> fds;
    g_server->AddPollFds(fds);
    if (poll(fds.data(), fds.size(), 0) > 0)
        g_server->Serve(fds);
}

int Serve(const std::string& socket)
{
    cSystemCall systemCall;
    SetConsoleRaw();
    cProgram program;
    cControlServer server("cmdbus-driver", Answer);
    if (!server.Open(socket))
        return 1;
    g_server = &server;
    SetBetweenPasses(ServeBetweenPasses);
    while (program.Run()) {
    }
    g_opener.reset();
    SetBetweenPasses(nullptr);
    g_server = nullptr;
    return 0;
}

// ---- one command ------------------------------------------------------------

// The program's long-lived objects, without ports and without the loop.
class cInstrument {
private:
    cSystemCall m_systemCall;
    cProgram m_program{cProgram::NO_PORTS};
};

int RunOnce(const sOptions& options)
{
    int id = 0;
    if (!options.id.empty() && !ResolveId(options.id, id))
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
    const int channel = options.message.GetChannel();
    if (options.echo && !bus->RegisterCmd(channel, id, &handlers, &cDriverHandlers::Echo))
        return Usage("no registry slot for the echo handler");

    bool ok = true;
    if (!options.id.empty()) {
        printf("command: %d %s\n", id, cCommand::GetName(id).c_str());
        const cResponse result = *bus->Execute(id, options.message);
        PrintResponse(result);
        printf("dispatch: %s\n", Shown(bus->GetError().Current().message).c_str());
        ok = result.IsOk();
    }
    if (options.probe)
        for (const std::string& window : ProbeWindows())
            printf("window: %s\n", window.c_str());
    fflush(stdout);

    cCommand::DeleteInstance();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    sOptions options;
    const char* error = "";
    if (!ParseArguments(std::vector<std::string>(argv + 1, argv + argc), false, options, error))
        return Usage(error);
    if (options.help) {
        PrintUsage(stdout);
        return 0;
    }
    if (!IsHostedBoard())
        return Usage("runs only in a sandbox board (KTR_ROOT)");
    if (!options.serve.empty())
        return options.id.empty() ? Serve(options.serve) : Usage("--serve takes no id");
    return RunOnce(options);
}

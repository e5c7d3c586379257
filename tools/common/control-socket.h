// The control socket of a simulator: a Unix stream socket that takes one
// command per line ('\n', an optional '\r' before it) and answers each with
// one line. The server runs inside the simulator's poll loop; the client
// sends one line and reads the answer.
#pragma once

#include <poll.h>

#include <functional>
#include <string>
#include <vector>

class cControlServer {
public:
    // Turns a command line into its answer line (without the '\n').
    using tHandler = std::function<std::string(const std::string& line)>;

    cControlServer(const char* tool, tHandler handler) : m_tool(tool), m_handler(std::move(handler)) {}
    // Closes the clients and the socket and removes its path.
    ~cControlServer();
    cControlServer(const cControlServer&) = delete;
    cControlServer& operator=(const cControlServer&) = delete;

    // Listens at path (an old socket there is replaced); complains on stderr
    // under the tool's name when it cannot.
    bool Open(const std::string& path);

    // The socket and its clients, for poll().
    void AddPollFds(std::vector<pollfd>& fds) const;
    // Accepts, reads and answers on whatever of its own fds poll() marked,
    // then closes the clients that hung up or could not be written to.
    void Serve(const std::vector<pollfd>& fds);

private:
    struct sClient {
        int fd;
        std::string input;
        bool closed;
    };

    void Accept();
    void Read(sClient& client);

    const char* m_tool;
    tHandler m_handler;
    std::string m_path;
    int m_listen = -1;
    std::vector<sClient> m_clients;
};

// Why a command line did not reach the control socket.
enum class eControlReach { Sent, PathTooLong, NoSocket, NoConnection };

// Sends one command line to the socket at path and reads the answer line
// (without its '\n'; empty when the simulator closed before answering).
// Where it is not Sent, errno tells why and answer stays empty.
eControlReach SendControlLine(const std::string& path, const std::string& line, std::string& answer);

// Client mode of a simulator, "TOOL --send SOCKET WORD...": the words as one
// command line. Prints the answer and returns the exit status: 0 when it
// starts with "OK" (a value may follow), 1 when not, 2 when the socket
// cannot be reached.
int RunControlClient(const char* tool, const std::string& socket, const std::vector<std::string>& words);

// What a simulator's command line asks for: its device played, its usage,
// the examples of its control commands (--examples, what the tools' tests
// run), or one control line sent (--send SOCKET WORD...), in any order of
// the options; anything else is a mistake. The words follow the options
// (getopt_long's "+": a word like "-0.5" is no option).
enum class eSimMode { Run, Help, Examples, Send, Mistake };

// The mode once getopt_long has read the options: the words from optind on
// taken; --help first, then --examples, then --send with at least one word,
// else the device played where the simulator's options make it playable
// and no word is left.
eSimMode SimModeAfterOptions(int argc, char** argv, bool help, bool examples, const std::string& send,
                             bool playable, std::vector<std::string>& words);

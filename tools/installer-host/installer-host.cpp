// installer-host: the host side of the instrument's remote installer.
//
// Connects to the instrument's TCP port, sends the line "INSTALL", pauses,
// then runs the operations given on the command line, in order, over the
// block protocol, and prints one result line per operation (per file for
// "list"). It keeps its own copy of the framing, so a wrong constant in the
// instrument fails a test instead of passing on both sides.
#include <arpa/inet.h>
#include <getopt.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/common/number-text.h"
#include "tools/installer-host/block-frame.h"
#include "tools/installer-host/installer-host-options.h"

namespace {

using namespace BlockFrame;

constexpr int kDefaultPort = 49405;
// Limits both the --block option and the length a received header may claim, so a damaged header
// cannot ask for a huge read.
constexpr int kMaxBlock = 16388;
// Counts all transmissions of one block in either direction, the first included.
constexpr int kAttempts = 3;
// A length of zero ends a sequence of blocks; neither a sum nor data follows it.
constexpr int32_t kEnd = 0;

// The names take the instrument's side: push sends RECEIVE_FILE and fetch sends SEND_FILE. The
// numbers go over the wire, so they must not be renumbered.
enum eCommand : int32_t { RESTART = 0, SEND_FILE = 1, RECEIVE_FILE = 2, FILE_LIST = 3, VERSION = 4, EXECUTE = 5 };

// The values that hold when an option is absent. The operations stay one flat list of words, which
// cHost::Run splits as it goes.
struct sOptions {
    std::string host = "127.0.0.1";
    int port = kDefaultPort;
    int block = 8192;
    int timeoutMs = 15000;
    int pauseMs = 200;
    std::vector<std::string> operations;
};

void Usage(FILE* out)
{
    fprintf(out,
            "usage: installer-host [--host ADDR] [--port N] [--block BYTES] [--timeout SECONDS] [--pause MS]\n"
            "                      OPERATION...\n"
            "operations, run in order on one connection:\n"
            "  push FILE [NAME]   install FILE (gzip data) under NAME (default: FILE's name)\n"
            "  fetch NAME FILE    copy the instrument's file NAME into FILE\n"
            "  list               the regular files of the instrument's working directory\n"
            "  version NAME       the version record\n"
            "  execute NAME       run NAME, installed in this session; prints its wait status\n"
            "  restart            end the installer; the instrument starts again\n");
}

// One TCP connection, closed by the destructor; m_fd is -1 while there is none. The time-out
// covers the connection attempts and each Receive call, but not Send, which can block.
class cLink {
public:
    explicit cLink(int timeoutMs) : m_timeoutMs(timeoutMs) {}
    ~cLink()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // Retries a refused connection until the time-out.
    bool Connect(const std::string& host, int port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        // Takes dotted IPv4 only. A host name fails here at once, without an attempt to connect.
        if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
            return false;
        // The clock is checked only after a failed attempt, so at least one is made.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
        for (;;) {
            // Each attempt gets a fresh socket, because the state of one whose connect failed is
            // unspecified.
            m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (m_fd < 0)
                return false;
            if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                return true;
            close(m_fd);
            m_fd = -1;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    bool Send(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // send may take only part of the bytes, so the loop goes on from done. MSG_NOSIGNAL
            // turns a closed connection into an error return; otherwise SIGPIPE would end the
            // program before it could report anything.
            const ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Exactly count bytes within the time-out.
    bool Receive(std::string& bytes, size_t count)
    {
        bytes.clear();
        // One deadline for the whole count: bytes that trickle in do not extend it, since each
        // poll gets only the time left.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
        while (bytes.size() < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd waiting {m_fd, POLLIN, 0};
            if (left <= 0 || poll(&waiting, 1, static_cast<int>(left)) <= 0)
                return false;
            char buffer[4096];
            // Asks for no more than is missing, so the bytes of a following block stay in the
            // socket for the next call. A result of 0 means the other side closed the connection.
            const ssize_t n = recv(m_fd, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (n <= 0)
                return false;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

private:
    int m_fd = -1;
    int m_timeoutMs;
};

// Turns operation words into block exchanges over a connected cLink. Each step returns false on
// failure and leaves the reason in m_error, so steps chain with && and the first failure ends the
// operation.
class cHost {
public:
    cHost(cLink& link, int blockSize) : m_link(link), m_blockSize(blockSize) {}

    const std::string& Error() const { return m_error; }

    // Runs the operation at ops[at] and moves at past it and the arguments it took. With "push",
    // "dir/a.gz", "list", at goes from 0 to 2: "list" is an operation, so it is not taken as NAME,
    // and the name becomes "a.gz".
    bool Run(const std::vector<std::string>& ops, size_t& at)
    {
        const std::string& op = ops[at++];
        // The next word when it is not an operation (an empty one counts).
        auto argument = [&](std::string& value) {
            if (at >= ops.size() || IsOperation(ops[at]))
                return false;
            value = ops[at++];
            return true;
        };
        std::string a;
        std::string b;
        // The && order matters: an argument is consumed only once the operation matches. Without a
        // slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the name.
        if (op == "push" && argument(a))
            return Push(a, argument(b) ? b : a.substr(a.find_last_of('/') + 1));
        if (op == "fetch" && argument(a) && argument(b))
            return Fetch(a, b);
        if (op == "list")
            return List();
        if (op == "version" && argument(a))
            return Version(a);
        if (op == "execute" && argument(a))
            return Execute(a);
        if (op == "restart")
            return Command(RESTART) && Print("restart");
        // A known operation that lacks an argument ends up here too.
        m_error = "bad operation: " + op;
        return false;
    }

    // Public and static because ParseOptions checks the first word with it before any connection
    // exists. A file named like an operation cannot be given as a bare argument.
    static bool IsOperation(const std::string& word)
    {
        for (const char* op : {"push", "fetch", "list", "version", "execute", "restart"})
            if (word == op)
                return true;
        return false;
    }

private:
    // Returns false so that a caller can record the reason and leave in one statement.
    bool Fail(const std::string& why)
    {
        m_error = why;
        return false;
    }

    // Returns true so that it can close a && chain. The flush lets a reader on a pipe see each
    // result as it happens.
    static bool Print(const std::string& line)
    {
        printf("%s\n", line.c_str());
        fflush(stdout);
        return true;
    }

    // One block to the instrument; its answers are kept in m_answers.
    bool SendBlock(const std::string& data)
    {
        const std::string frame = Block(data);
        // Any answer but "A" sends the same frame again. A lost connection or a missing answer is
        // not retried.
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string answer;
            if (!m_link.Send(frame))
                return Fail("connection lost");
            if (!m_link.Receive(answer, 1))
                return Fail("no answer to a block");
            // Refusals are kept as well, so the line that Push prints shows each resend.
            m_answers += answer;
            if (answer == "A")
                return true;
        }
        return Fail("block refused " + std::to_string(kAttempts) + " times");
    }

    // Starts an operation, and so forgets the answers of the one before. The command travels as a
    // 4-byte data block, so RESTART, although 0, is not mistaken for an end block.
    bool Command(int32_t command)
    {
        m_answers.clear();
        return SendBlock(Int32(command));
    }

    // One block from the instrument, answered "A", or "N" for a wrong sum.
    bool ReceiveBlock(std::string& data)
    {
        // After an "N" the whole block is expected again, header included, so each attempt starts
        // at the length.
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string head;
            if (!m_link.Receive(head, 4))
                return Fail("no block");
            const int32_t length = Int32Of(head);
            if (length == kEnd) {
                // Empty data is how callers recognise the end block; it is acknowledged like any
                // other.
                data.clear();
                return m_link.Send("A");
            }
            // Checked before the cast to size_t, where a negative length would become enormous.
            if (length < 0 || length > kMaxBlock)
                return Fail("bad block length " + std::to_string(length));
            std::string sum;
            if (!m_link.Receive(sum, 4) || !m_link.Receive(data, static_cast<size_t>(length)))
                return Fail("short block");
            // Compared as unsigned, since Sum wraps modulo 2^32 while Int32Of may give a negative
            // number.
            const bool good = static_cast<uint32_t>(Int32Of(sum)) == Sum(data);
            if (!m_link.Send(good ? "A" : "N"))
                return Fail("connection lost");
            if (good)
                return true;
        }
        return Fail("bad sums");
    }

    // Reads one integer block. An end block arrives as 0 bytes and therefore fails the size check.
    bool ReceiveValue(int32_t& value)
    {
        std::string data;
        if (!ReceiveBlock(data))
            return false;
        if (data.size() != 4)
            return Fail("expected a 4-byte block, got " + std::to_string(data.size()));
        value = Int32Of(data);
        return true;
    }

    // Sends the command, the name, the size, the data blocks and the end block, in that order. The
    // file is read first, so an unreadable one fails before the instrument hears of it.
    bool Push(const std::string& file, const std::string& name)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return Fail("cannot read " + file);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!Command(RECEIVE_FILE) || !SendBlock(name) || !SendBlock(Int32(static_cast<int32_t>(bytes.size()))))
            return false;
        // With 20000 bytes and blocks of 8192 this sends 8192, 8192 and 3616. If none is refused,
        // the result line shows seven "A"s: command, name, size, three data blocks and the end. An
        // empty file sends no data block.
        for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(m_blockSize))
            if (!SendBlock(bytes.substr(at, static_cast<size_t>(m_blockSize))))
                return false;
        return SendBlock("") && Print("push " + name + " " + m_answers);
    }

    bool Fetch(const std::string& name, const std::string& file)
    {
        int32_t size = 0;
        if (!Command(SEND_FILE) || !SendBlock(name) || !ReceiveValue(size))
            return false;
        std::string content;
        std::string sizes;
        // The end block stops the loop, not the announced size, which is only compared afterwards.
        for (;;) {
            std::string data;
            if (!ReceiveBlock(data))
                return false;
            if (data.empty())
                break;
            content += data;
            sizes += (sizes.empty() ? "" : ",") + std::to_string(data.size());
        }
        std::ofstream out(file, std::ios::binary);
        out << content;
        // Closing before the test flushes the stream, so a write that fails late, as on a full
        // disk, is still noticed.
        out.close();
        if (!out)
            return Fail("cannot write " + file);
        // The file is already written, so after a mismatch it holds whatever was received.
        if (content.size() != static_cast<size_t>(size))
            return Fail("size block " + std::to_string(size) + ", got " + std::to_string(content.size()));
        return Print("fetch " + name + " " + std::to_string(size) + " blocks " + (sizes.empty() ? "-" : sizes));
    }

    bool List()
    {
        if (!Command(FILE_LIST))
            return false;
        // Each block is one name, printed as it comes; the end block finishes the list.
        for (;;) {
            std::string name;
            if (!ReceiveBlock(name))
                return false;
            if (name.empty())
                return Print("list end");
            Print("file " + name);
        }
    }

    // Reads five blocks whatever they hold; an end block among them does not stop the loop. It
    // shows as "end", a 4-byte block as its number, and another size as "?" with its length, such
    // as "?12".
    bool Version(const std::string& name)
    {
        if (!Command(VERSION) || !SendBlock(name))
            return false;
        std::ostringstream line;
        line << "version";
        for (int i = 0; i < 5; ++i) {
            std::string data;
            if (!ReceiveBlock(data))
                return false;
            if (data.empty())
                line << " end";
            else if (data.size() == 4)
                line << " " << Int32Of(data);
            else
                line << " ?" << data.size();
        }
        return Print(line.str());
    }

    // The wait for the status falls under the link's time-out, so a program that runs longer needs
    // a larger --timeout. A status other than 0 is printed and still counts as success here.
    bool Execute(const std::string& name)
    {
        int32_t status = 0;
        return Command(EXECUTE) && SendBlock(name) && ReceiveValue(status) &&
               Print("execute " + name + " status " + std::to_string(status));
    }

    // A reference, so the link must outlive this object.
    cLink& m_link;
    int m_blockSize;
    // One character per block sent since the last Command.
    std::string m_answers;
    std::string m_error;
};

// What the command line asks for: the operations run, the usage, or a
// mistake. The options come in any order before the operations.
enum class eMode { Run, Help, Mistake };

// Fills options, leaving defaults where nothing is given. The number options share one table of
// ranges, so a new one needs only a row there besides its option row.
eMode ParseOptions(int argc, char** argv, sOptions& options)
{
    using namespace InstallerHostOptions;
    static constexpr auto kOptions = GetoptRows(kRows);
    // The option is in seconds but the field in milliseconds. Starting from the default, 15, lets
    // the conversion below restore 15000 when --timeout is absent.
    int seconds = options.timeoutMs / 1000;
    // The range of each number option.
    const struct {
        int option;
        int low;
        int high;
        int* value;
    } numbers[] = {
        {kPort, 1, 65535, &options.port},
        {kBlock, 1, kMaxBlock, &options.block},
        {kPause, 0, 60000, &options.pauseMs},
        {kTimeout, 1, 3600, &seconds},
    };
    bool help = false;
    // The "+" stops parsing at the first word that is not an option, so the operations keep their
    // order and their own words.
    for (int option; (option = getopt_long(argc, argv, "+h", kOptions.data(), nullptr)) != -1;) {
        if (option == 'h') {
            help = true;
            continue;
        }
        if (option == kHost) {
            options.host = optarg;
            continue;
        }
        // Stays false for an unknown option as well as for a bad or out-of-range number. The
        // number is read only in the row that matches, so optarg is not touched for an option that
        // has none.
        bool taken = false;
        for (const auto& number : numbers)
            taken = taken || (option == number.option && ReadNumberText(optarg, number.low, number.high, *number.value));
        if (!taken)
            return eMode::Mistake;
    }
    // Decided after the loop, so a mistake in any option outweighs --help.
    if (help)
        return eMode::Help;
    options.timeoutMs = seconds * 1000;
    options.operations.assign(argv + optind, argv + argc);
    // Only the first word is checked before connecting; a wrong word further on shows up when Run
    // reaches it, after the earlier operations have been carried out.
    return !options.operations.empty() && cHost::IsOperation(options.operations[0]) ? eMode::Run : eMode::Mistake;
}

} // namespace

// Exits with 0 when every operation succeeded or help was asked for, 1 when the connection or an
// operation failed, and 2 for a command-line mistake.
int main(int argc, char** argv)
{
    sOptions options;
    switch (ParseOptions(argc, argv, options)) {
    case eMode::Run: break;
    case eMode::Help: Usage(stdout); return 0;
    case eMode::Mistake: Usage(stderr); return 2;
    }
    cLink link(options.timeoutMs);
    if (!link.Connect(options.host, options.port)) {
        fprintf(stderr, "installer-host: cannot connect to %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    // The line alone, then a pause: the instrument takes it as a command line.
    if (!link.Send("INSTALL\r\n")) {
        fprintf(stderr, "installer-host: connection lost\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
    cHost host(link, options.block);
    // No increment here: Run moves at forward by at least one word.
    for (size_t at = 0; at < options.operations.size();) {
        // Copied first, because at has moved on by the time the message needs the name.
        const std::string op = options.operations[at];
        if (!host.Run(options.operations, at)) {
            fprintf(stderr, "installer-host: %s: %s\n", op.c_str(), host.Error().c_str());
            return 1;
        }
    }
    return 0;
}

// The remote installer on the hosted board: the Ethernet port's TCP server
// on the loopback address takes the line "INSTALL", the CMD_INSTALL handler
// runs the installer on it, and a host (the installer-host tool, or the
// test speaking the blocks itself) drives it; files land in the sandbox and
// the program's end is seen through the exit seam.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "communications/comm-ethernet.h"
#include "hosted-board/board-path.h"
#include "support/install-blocks.h"
#include "support/process.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"
#include "support/wait.h"
#include "utility/installer-command.h"
#include "utility/installer-setting.h"
#include "utility/installer.h"

namespace {

namespace fs = std::filesystem;
using namespace InstallBlocks;

// A multiset forgets the order of the lines but still counts repeated ones, so a line printed
// twice does not equal the same line printed once.
std::multiset<std::string> Lines(const std::string& text)
{
    std::multiset<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

// The files and folders of the board's own folders, with their content.
std::map<std::string, std::string> BoardFiles(const std::string& root)
{
    // A folder is entered with empty content, so a new or vanished folder shows in a comparison,
    // but a change of mode does not. All three folders must exist, since the iterator throws on a
    // missing one.
    std::map<std::string, std::string> files;
    for (const char* folder : {"/media", "/zentar", "/tmp"})
        for (const auto& entry : fs::recursive_directory_iterator(root + folder))
            files[entry.path().string()] = entry.is_regular_file() ? cSandbox::ReadFile(entry.path().string()) : "";
    return files;
}

// A test calls Start, then drives the session through Host or its own client, then calls Ended,
// and looks at the installed files only after that. The board's side runs on the m_serve thread,
// which uses m_eth until it is joined.
class InstallerSession : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The thread still uses m_eth, so it is joined before the port is destroyed. It is
        // joinable here only when a test stopped before Ended had joined it.
        if (m_serve.joinable())
            m_serve.join();
        m_eth.reset();
        SetProgramExit(nullptr);
        // Empty when Start did not get as far as changing the folder. The working folder and
        // KTR_ROOT belong to the whole process and would otherwise carry over into the next test.
        if (!m_oldDirectory.empty())
            fs::current_path(m_oldDirectory);
        unsetenv("KTR_ROOT");
        ReloadBoardRoot();
    }

    // A sandbox board whose Ethernet port listens, remote installation
    // enabled, and a thread that takes the first line and runs CMD_INSTALL.
    void Start(const std::vector<std::string>& flags = {})
    {
        m_sandbox = std::make_unique<cSandbox>(flags);
        ASSERT_TRUE(m_sandbox->Ok());
        // ReloadBoardRoot has to follow each change of this variable, here and in TearDown, and
        // both come before anything that uses board paths.
        setenv("KTR_ROOT", m_sandbox->Root().c_str(), 1);
        ReloadBoardRoot();
        m_oldDirectory = fs::current_path().string();
        fs::current_path(m_sandbox->WorkDir());
        m_port = FreeLoopbackPort();
        ASSERT_GT(m_port, 1023);
        // The settings lie on the card if the sandbox has one, otherwise under the working folder.
        const std::string settings = Card() ? m_sandbox->Path("/media/sdcard1/nvmem") : m_sandbox->WorkDir() + "/nvmem";
        ASSERT_TRUE(cSandbox::WriteFile(settings + "/.ifconfig", "IPADDR=10.0.0.20\nNETMASK=255.255.255.0\n"
                                                                 "GATEWAY=10.0.0.1\nPORT=" +
                                                                     std::to_string(m_port) + "\nDHCP=no\n"));
        ASSERT_TRUE(RemoteInstallSetting::SetEnabled(true));
        // Created only after the port number is in .ifconfig, since the port must already listen
        // on m_port when the next line asks.
        m_eth = std::make_unique<cCommEthernet>();
        ASSERT_TRUE(m_eth->IsListening());
        // The exit is only recorded, so the test process lives on and Execute can return. The
        // status is stored before the count rises: whoever sees m_exits above 0 also sees the
        // right status.
        SetProgramExit([this](int status) {
            m_exitStatus = status;
            ++m_exits;
        });
        m_serve = std::thread([this] { Serve(); });
    }

    void Serve()
    {
        // If no line comes in 30 seconds the thread ends without running the command; m_exits then
        // stays 0 and Ended reports false.
        if (!WaitUntil([&] {
                m_eth->Update();
                return m_eth->LineReady();
            }, std::chrono::seconds(30)))
            return;
        const std::string line = m_eth->GetLine();
        // The command gets the port only for the Ethernet source and a null pointer for others.
        // The flag beside it tells whether the line still ends in CR; the empty check must come
        // first, as back() needs a character.
        cInstallCommand command([&](int source) {
            return cInstallCommand::sRequestPort {source == PORT_TYPE_ETHERNET ? m_eth.get() : nullptr,
                                                  !line.empty() && line.back() == '\r'};
        });
        cMessage message;
        message.SetSource(PORT_TYPE_ETHERNET);
        command.Execute(message);
    }

    // Waits for the installer to end the program.
    bool Ended()
    {
        // On a time-out the thread is left for TearDown to join.
        if (!WaitUntil([&] { return m_exits > 0; }, std::chrono::seconds(30)))
            return false;
        // Joined before m_eth is looked at, so the two threads do not use it at once. A second
        // join would throw, so Ended may succeed only once for each Start.
        m_serve.join();
        return m_exits == 1 && m_exitStatus == cInstaller::kExitStatus && !m_eth->IsConnected();
    }

    // The host tool run to its end with the given operations.
    sFinishedRun Host(const std::vector<std::string>& operations, const std::vector<std::string>& flags = {})
    {
        // Flags go before the operations on the command line, whatever the order of the parameters
        // here.
        std::vector<std::string> argv = {ToolPath("installer-host"), "--port", std::to_string(m_port)};
        argv.insert(argv.end(), flags.begin(), flags.end());
        argv.insert(argv.end(), operations.begin(), operations.end());
        cProcess::sOptions options;
        options.argv = argv;
        return RunToEnd(options, m_sandbox->Root() + "/host.out", std::chrono::seconds(120));
    }

    bool Card() const { return fs::is_directory(m_sandbox->Path("/media/sdcard1")); }
    std::string Root(const std::string& path) const { return m_sandbox->Path(path); }
    std::string Work(const std::string& name) const { return m_sandbox->WorkDir() + "/" + name; }
    // A file for the host to send, outside the board's folders.
    std::string HostFile(const std::string& name, const std::string& content) const
    {
        const std::string path = m_sandbox->Root() + "/" + name;
        EXPECT_TRUE(cSandbox::WriteFile(path, content));
        return path;
    }
    bool TmpIsEmpty() const { return fs::is_empty(Root("/tmp")); }

    std::unique_ptr<cSandbox> m_sandbox;
    std::unique_ptr<cCommEthernet> m_eth;
    std::thread m_serve;
    // Written on the serving thread by the exit seam while the test thread polls it in Ended.
    std::atomic<int> m_exits {0};
    std::atomic<int> m_exitStatus {-1};
    std::string m_oldDirectory;
    int m_port = 0;
};

TEST_F(InstallerSession, AGzipFileIsInstalledOnTheCardWithABackup)
{
    Start();
    ASSERT_TRUE(cSandbox::WriteFile(Root("/media/sdcard1/tool"), "old tool"));
    const std::string content = Noise(6000);
    const std::string gz = Gzip(content);
    // Half the size plus one always makes two data blocks: 6023 bytes go as 3012 and 3011, 6024 as
    // 3013 and 3011.
    const std::string block = std::to_string(gz.size() / 2 + 1);

    const sFinishedRun host = Host({"push", HostFile("tool.gz", gz), "restart"}, {"--block", block});

    EXPECT_EQ(host.exitCode, 0) << host.output;
    // Command, name, length, two data blocks, end block.
    EXPECT_EQ(host.output, "push tool.gz AAAAAA\nrestart\n");
    ASSERT_TRUE(Ended());
    EXPECT_EQ(cSandbox::ReadFile(Root("/media/sdcard1/tool")), content);
    EXPECT_EQ(cSandbox::Mode(Root("/media/sdcard1/tool")), 0755);
    EXPECT_EQ(cSandbox::ReadFile(Root("/media/sdcard1/tool.bak")), "old tool");
    // The marker is looked for in the working folder, although the tool itself went to the card.
    EXPECT_FALSE(cSandbox::Exists(Work(cInstaller::kMarkerFile)));
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(InstallerSession, WithoutACardTheFileGoesToTheWorkingFolder)
{
    Start({"--no-card"});
    const std::string content = "#!/bin/sh\nexit 0\n";

    const sFinishedRun host = Host({"push", HostFile("tool.gz", Gzip(content)), "restart"});

    EXPECT_EQ(host.exitCode, 0) << host.output;
    ASSERT_TRUE(Ended());
    EXPECT_EQ(cSandbox::ReadFile(Work("tool")), content);
    EXPECT_EQ(cSandbox::Mode(Work("tool")), 0755);
    EXPECT_FALSE(cSandbox::Exists(Work("tool.bak")));
    EXPECT_FALSE(cSandbox::Exists(Work(cInstaller::kMarkerFile)));
}

TEST_F(InstallerSession, ListVersionFetchAndExecuteInOneSession)
{
    Start();
    const std::string abc = Noise(20000, 3);
    ASSERT_TRUE(cSandbox::WriteFile(Work("abc"), abc));
    fs::create_directory(Work("sub"));
    std::set<std::string> regular;
    // is_regular_file follows links, so links to files are excluded separately. The set is taken
    // before the session; the pushed job goes to the card and does not join it.
    for (const auto& entry : fs::directory_iterator(m_sandbox->WorkDir()))
        if (entry.is_regular_file() && !entry.is_symlink())
            regular.insert(entry.path().filename().string());
    const std::string job = HostFile("job.gz", Gzip("#!/bin/sh\necho ran >> ran.txt\nexit 3\n"));
    const std::string copy = m_sandbox->Root() + "/abc.copy";

    const sFinishedRun host = Host({"push", job, "list", "version", "v.txt", "fetch", "abc", copy, "execute", "job",
                                    "execute", "abc", "restart"});

    EXPECT_EQ(host.exitCode, 0) << host.output;
    // One A less than for the two-block push: this small file fits in a single data block.
    std::string expected = "push job.gz AAAAA\n";
    for (const std::string& name : regular)
        expected += "file " + name + "\n";
    // The block sizes add up to the file: 8204 + 8204 + 3592 = 20000. Status 768 is the script's
    // exit code 3 in the high byte, 3 * 256; abc is noise and no program, which gives -1.
    expected += "list end\nversion 1 end 1 3 0\nfetch abc 20000 blocks 8204,8204,3592\n"
                "execute job status 768\nexecute abc status -1\nrestart\n";
    // The file list comes in directory order.
    EXPECT_EQ(Lines(host.output), Lines(expected)) << host.output;
    ASSERT_TRUE(Ended());
    EXPECT_EQ(cSandbox::ReadFile(copy), abc);
    // The script appends, so a second run would leave two lines. The file's place shows that the
    // script ran in the working folder.
    EXPECT_EQ(cSandbox::ReadFile(Work("ran.txt")), "ran\n");
}

// Refused names and a body that is not gzip data: every block is accepted,
// nothing on the board changes, and the next command is served.
TEST_F(InstallerSession, BadNamesAndBadDataChangeNothing)
{
    Start();
    ASSERT_TRUE(cSandbox::WriteFile(Root("/media/sdcard1/bad"), "old bad"));
    const std::string gz = HostFile("any.gz", Gzip(Noise(100)));
    const std::string plain = HostFile("plain", "this is not gzip data at all");
    // Taken after Start and the old file are in place, so whatever differs later was done by the
    // session, temporary files in /tmp included.
    const auto before = BoardFiles(m_sandbox->Root());
    std::vector<std::string> operations = {"push", plain, "bad.gz"};
    // The last two names turn bad only when the ending is removed: "...gz" leaves ".." and ".gz"
    // leaves nothing.
    for (const char* name : {"", ".", "..", "a/b", "...gz", ".gz"})
        operations.insert(operations.end(), {"push", gz, name});
    operations.insert(operations.end(), {"version", "v", "restart"});

    const sFinishedRun host = Host(operations);

    EXPECT_EQ(host.exitCode, 0) << host.output;
    // A right version answer after seven refused pushes shows that host and board are still in
    // step.
    EXPECT_NE(host.output.find("version 1 end 1 3 0\nrestart\n"), std::string::npos) << host.output;
    ASSERT_TRUE(Ended());
    EXPECT_EQ(BoardFiles(m_sandbox->Root()), before);
}

TEST_F(InstallerSession, AHostThatHasGoneEndsTheProgram)
{
    Start();
    // No restart is asked for: the tool finishes and its connection goes away, and the installer
    // must end the program by itself.
    const sFinishedRun host = Host({"version", "v"});
    EXPECT_EQ(host.exitCode, 0) << host.output;
    EXPECT_TRUE(Ended());
}

// The test as the host: the request line and the first blocks in one
// packet, a wrong sum sent again, a send cancelled with "C".
TEST_F(InstallerSession, TheBlocksOnTheWire)
{
    constexpr int kWaitMs = 20000;
    Start();
    ASSERT_TRUE(cSandbox::WriteFile(Work("abc"), Noise(10000)));
    cTcpClient client;
    ASSERT_TRUE(client.Connect(m_port));
    auto block = [&]() {
        const std::string length = client.Receive(4, kWaitMs);
        if (length.size() != 4)
            return std::string("<none>");
        const int32_t size = Int32Of(length);
        const std::string data = size > 0 ? client.Receive(static_cast<size_t>(size) + 4, kWaitMs).substr(4) : "";
        return data;
    };

    // The installer must also take the bytes that arrived behind the request line. Each of the two
    // blocks gets its own A.
    ASSERT_TRUE(client.Send("INSTALL\r\n" + Command(4) + Block("v")));
    EXPECT_EQ(client.Receive(2, kWaitMs), "AA");
    std::vector<std::string> version;
    for (int i = 0; i < 5; ++i) {
        version.push_back(block());
        client.Send("A");
    }
    // The same answer that the host tool prints as "version 1 end 1 3 0", the empty string being
    // its end block.
    EXPECT_EQ(version, (std::vector<std::string>{Int32(1), "", Int32(1), Int32(3), Int32(0)}));

    // Only the refused block has to be repeated; the session goes on with it.
    ASSERT_TRUE(client.Send(BadSumBlock(Int32(1))));
    EXPECT_EQ(client.Receive(1, kWaitMs), "N");
    ASSERT_TRUE(client.Send(Command(1) + Block("abc")));
    EXPECT_EQ(client.Receive(2, kWaitMs), "AA");
    EXPECT_EQ(block(), Int32(10000));
    client.Send("A");
    EXPECT_EQ(block().size(), 8204u);
    // Sent in place of the A after 8204 of the 10000 bytes, so the remaining 1796 are not asked
    // for.
    client.Send("C");

    ASSERT_TRUE(client.Send(Command(3)));
    // The next byte must be this A, so none of the cancelled file may still be on its way.
    EXPECT_EQ(client.Receive(1, kWaitMs), "A");
    std::string name;
    // Stops at the end block or when no block comes, so a silent board cannot hold the loop. The
    // end block is answered after the loop.
    while ((name = block()) != "" && name != "<none>")
        client.Send("A");
    client.Send("A");
    ASSERT_TRUE(client.Send(Command(0)));
    EXPECT_EQ(client.Receive(1, kWaitMs), "A");
    EXPECT_TRUE(client.WaitClosed(10000));
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(cSandbox::Exists(Root("/tmp/abc")));
}

} // namespace

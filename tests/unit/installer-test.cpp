// The remote installer over a scripted port: blocks both ways, names, the
// install steps with a file-operation seam that fails a chosen step, the
// install screen through recording handlers on the real bus, the command
// loop and its exit, the CMD_INSTALL handler and its enabling setting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/command.h"
#include "support/board-root.h"
#include "support/install-blocks.h"
#include "support/sandbox.h"
#include "support/scripted-port.h"
#include "utility/installer-command.h"
#include "utility/installer-setting.h"
#include "utility/installer.h"

namespace {

namespace fs = std::filesystem;
using namespace InstallBlocks;

// The host's bytes in turns: a turn becomes readable only when the reader
// has taken everything before it, so a flush discards the rest of the
// current turn and nothing the host sends later.
class cHostPort : public cScriptedPort {
public:
    // Turns are queued in order, and nothing is checked against what the installer writes. A host
    // that answers out of step therefore shows up as wrong answers, flush counts or return values,
    // not as an error here.
    explicit cHostPort(std::vector<std::string> turns = {})
    {
        for (std::string& turn : turns)
            Feed(std::move(turn));
    }

    using cScriptedPort::ReadN;
    // A read may need more bytes than the current turn holds, so this brings in further turns
    // until count bytes are unread or Update has nothing more to give. A script that runs out
    // makes the read come up short, which is how the tests play a time-out or a host that has
    // gone.
    bool ReadN(char* buffer, int count, float seconds) override
    {
        while (Unread().size() < static_cast<size_t>(count) && Update()) {
        }
        return cScriptedPort::ReadN(buffer, count, seconds);
    }
    // Counts the call before passing it on, so the block tests can tell a resend that discarded
    // input from one that did not.
    bool FlushInput() override
    {
        ++m_flushes;
        return cScriptedPort::FlushInput();
    }
    int Flushes() const { return m_flushes; }

private:
    int m_flushes = 0;
};

// The blocks the installer wrote, read back as the host would.
std::vector<std::string> SentBlocks(const std::string& written)
{
    // A frame is a 4-byte length, a 4-byte sum and the data, but a zero length stands alone with
    // no sum. For a 2-byte block at 0, the length is read at 0, the data at 8, and the next frame
    // starts at 10. The sum is skipped unchecked, so tests that care about it compare whole frames
    // instead.
    std::vector<std::string> blocks;
    size_t at = 0;
    // Fewer than four bytes at the end cannot hold a length and are ignored. Answer bytes such as
    // 'A' are not frames, so callers must strip them first or every later offset is wrong.
    while (at + 4 <= written.size()) {
        const int32_t length = Int32Of(written.substr(at, 4));
        at += 4;
        if (length == 0) {
            blocks.emplace_back();
            continue;
        }
        blocks.push_back(written.substr(at + 4, static_cast<size_t>(length)));
        at += 4 + static_cast<size_t>(length);
    }
    return blocks;
}

// Records what the install screen is told: "screen", "status N", "progress P".
class cScreenRecorder {
public:
    // The handlers are registered on the shared command bus with a pointer to this object, so the
    // recorder has to be created before the installer runs.
    cScreenRecorder()
    {
        cCommand* bus = cCommand::Instance();
        bus->RegisterCmd(0, CMD_INSTALL_SCREEN, this, &cScreenRecorder::OnScreen);
        bus->RegisterCmd(0, CMD_INSTALL_STATUS, this, &cScreenRecorder::OnStatus);
        bus->RegisterCmd(0, CMD_INSTALL_PROGRESS, this, &cScreenRecorder::OnProgress);
    }
    // Deleting the whole bus instance drops the handlers along with it, so no later test can reach
    // a recorder that is gone.
    ~cScreenRecorder() { cCommand::DeleteInstance(); }

    std::vector<std::string> calls;

private:
    const cResponse* OnScreen(cMessage&)
    {
        calls.push_back("screen");
        return &RESPONSE_OK;
    }
    const cResponse* OnStatus(cMessage& message)
    {
        // The index is a text number and not a measured value, so every status message must carry
        // the mark that stops a unit conversion.
        EXPECT_EQ(message.GetUnitsTo(), kUnitsNoConversion);
        calls.push_back("status " + std::to_string(message.GetIndex()));
        return &RESPONSE_OK;
    }
    const cResponse* OnProgress(cMessage& message)
    {
        // Adding 0.5 before the cast rounds to the nearest whole percent: 50.02 becomes 50, and
        // 49.6 becomes 50 as well.
        calls.push_back("progress " + std::to_string(static_cast<int>(cMessage::ToDouble(message.GetParam()) + 0.5)));
        return &RESPONSE_OK;
    }
};

// The real file steps, with the chosen ones failing.
class cFailingFiles : public cInstallFiles {
public:
    // The step names understood are "mode", "backup", "restore" and "move". Another spelling
    // matches nothing, and the real step then runs.
    explicit cFailingFiles(std::set<std::string> failing) : m_failing(std::move(failing)) {}

    bool SetMode(const std::string& path, mode_t mode) override
    {
        // A chosen step returns before the real one is called, so a simulated failure leaves the
        // files exactly as they were.
        return !Fails("mode") && cInstallFiles::SetMode(path, mode);
    }
    eCopy Copy(const std::string& source, const std::string& copy) override
    {
        // Backup and restore both go through Copy, and only the source name tells them apart:
        // copying from "tool.bak" is the restore, copying from "tool" is the backup.
        const bool restore = source.size() > 4 && source.compare(source.size() - 4, 4, ".bak") == 0;
        return Fails(restore ? "restore" : "backup") ? eCopy::Failed : cInstallFiles::Copy(source, copy);
    }
    bool Move(const std::string& file, const std::string& target, mode_t mode) override
    {
        return !Fails("move") && cInstallFiles::Move(file, target, mode);
    }
    int Run(const std::string& path) override
    {
        // Nothing is started here. The path is only noted, so a test can prove that a refused file
        // never reached this point.
        ran.push_back(path);
        return 0;
    }

    std::vector<std::string> ran;

private:
    bool Fails(const char* step) const { return m_failing.count(step) != 0; }
    std::set<std::string> m_failing;
};

// Every file and folder under a root with its content ("" for folders).
std::map<std::string, std::string> Tree(const std::string& root)
{
    // Keyed by full path, so comparing two of these maps finds added, removed and changed files in
    // one step.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[entry.path().string()] = entry.is_regular_file() ? cSandbox::ReadFile(entry.path().string()) : "";
    return tree;
}

// Gives each test its own board root with a temporary folder and a card, and catches the program's
// exit. Received files are installed on the card, while files sent to the host are read from the
// working directory, which is why some tests write to Card() and others to m_root.Path().
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.Root().empty());
        m_root.MakeDirectory(m_root.Path("/tmp"));
        m_root.MakeDirectory(m_root.Path("/media/sdcard1/nvmem"));
        // The hook returns instead of ending the process, so Run comes back to the test after
        // "exiting" and its effects can be checked. It captures this fixture, so TearDown has to
        // remove it.
        SetProgramExit([this](int status) { exits.push_back(status); });
    }
    void TearDown() override { SetProgramExit(nullptr); }

    std::string Card(const std::string& name) const { return m_root.Path("/media/sdcard1/" + name); }
    bool TmpIsEmpty() const { return fs::is_empty(m_root.Path("/tmp")); }
    bool MarkerExists() const { return m_root.Exists(m_root.Path(cInstaller::kMarkerFile)); }

    // The blocks of a receive after its command: name, length, data, end.
    static std::vector<std::string> Receive(const std::string& name, const std::string& body, size_t blockSize = 0)
    {
        // The announced length is that of the packed body, since that is what travels in the data
        // blocks.
        std::vector<std::string> turns = {Block(name), Value(static_cast<int32_t>(body.size()))};
        // Zero means the whole body in one block. An empty body leaves the step at 0, but the loop
        // below then never starts, so it cannot run forever.
        blockSize = blockSize ? blockSize : body.size();
        for (size_t at = 0; at < body.size(); at += blockSize)
            turns.push_back(Block(body.substr(at, blockSize)));
        turns.push_back(End());
        return turns;
    }

    cBoardRoot m_root;
    std::vector<int> exits;
};

// ---------------------------------------------------------------------------
// Names

TEST(InstallerNames, BaseNamesAndPlainNames)
{
    // The base name is the text before the first ".gz", and if more than seven characters remain,
    // the last seven are dropped. "ktr4700ii-v1.2.3" has 16 and keeps 9, "abcdefgh" has 8 and
    // keeps "a", while "abcdefg" has exactly 7 and stays whole.
    const struct {
        const char* name;
        const char* base;
        bool accepted;  // both the name and its base name are plain
    } cases[] = {
        {"tool.gz", "tool", true},
        {"abc.gz", "abc", true},
        {"data.bin.gz", "d", true},  // cut at ".gz", then a 7-character tag dropped
        {"ktr4700ii-v1.2.3.gz", "ktr4700ii", true},
        {"abcdefg", "abcdefg", true},
        {"abcdefgh", "a", true},
        {"x.gz.tar.gz", "x", true},  // the first ".gz"
        {"job", "job", true},
        {"...gz", "..", false},
        {".gz", "", false},
        {"", "", false},
        {".", ".", false},
        {"..", "..", false},
        {"a/b", "a/b", false},
        {"../../etc/passwd.gz", "../../etc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cInstaller::BaseName(c.name), c.base) << c.name;
        // The base name needs its own check because the cutting can produce a bad name: "...gz"
        // turns into "..", the parent folder.
        EXPECT_EQ(cInstaller::IsPlainName(c.name) && cInstaller::IsPlainName(cInstaller::BaseName(c.name)), c.accepted)
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// Blocks

TEST(InstallerBlocks, ReceivingABlock)
{
    // The largest body that is still accepted. Bytes of 0xff give the highest possible sum, 255
    // for each, so adding them as signed characters would be noticed.
    const std::string full(cInstaller::kBlockBufferSize, '\xff');
    const std::string junk = "junk";
    // A block gets at most three attempts, each failed one answered 'N', but silence on the length
    // or a cancel ends the wait with no answer. Input is flushed only after an impossible length,
    // when the end of the block is unknown; after a wrong sum the whole block has been read
    // already. With "no sum", the first attempt answers 'N' and the second finds no length, hence
    // a single 'N'.
    const struct {
        const char* what;
        bool lineEndedAtCr;
        std::vector<std::string> turns;
        bool ok;
        std::string answers;
        int flushes;
        std::string data;
    } cases[] = {
        {"data", false, {Block("hello")}, true, "A", 0, "hello"},
        {"end block", false, {End()}, true, "A", 0, ""},
        {"cancel: no answer", false, {Int32(-1) + junk}, false, "", 0, ""},
        {"time-out on the length: no further attempt", false, {"\x04\x00"}, false, "", 0, ""},
        {"wrong sum, sent again", false, {BadSumBlock("hello"), Block("hello")}, true, "NA", 0, "hello"},
        {"three wrong sums", false, {BadSumBlock("a"), BadSumBlock("a"), BadSumBlock("a"), Block("a")}, false, "NNN", 0, ""},
        {"a full buffer", false, {Block(full)}, true, "A", 0, full},
        {"one byte over, then a good block", false, {Int32(16389) + junk, Block("ok")}, true, "NA", 1, "ok"},
        {"a length of 40000 three times",
         false,
         {Int32(40000) + junk, Int32(40000) + junk, Int32(40000) + junk, Block("late")},
         false,
         "NNN",
         3,
         ""},
        {"a negative length", false, {Int32(-2) + junk, Block("x")}, true, "NA", 1, "x"},
        {"no sum", false, {Int32(5)}, false, "N", 0, ""},
        {"short data", false, {Int32(5) + Int32(0) + "ab"}, false, "N", 0, ""},
        {"the request's LF before the first block", true, {"\n" + Block("x")}, true, "A", 0, "x"},
        {"no LF after the request's CR", true, {Block("x")}, true, "A", 0, "x"},
        {"an end block after the request's LF", true, {"\n" + End()}, true, "A", 0, ""},
    };
    for (const auto& c : cases) {
        cHostPort port(c.turns);
        cInstaller installer(port, c.lineEndedAtCr);
        EXPECT_EQ(installer.ReceiveBlock(), c.ok) << c.what;
        EXPECT_EQ(port.Written(), c.answers) << c.what;
        EXPECT_EQ(port.Flushes(), c.flushes) << c.what;
        if (c.ok) {
            // Built with the explicit length, because a block may contain zero bytes. After a
            // failure the buffer's content is not specified, so it is compared only on success.
            EXPECT_EQ(std::string(installer.GetBlock(), static_cast<size_t>(installer.GetBlockLength())), c.data)
                << c.what;
        }
    }
}

// Without the CR that leaves it, an LF is the first byte of a length.
TEST(InstallerBlocks, AnLfIsDroppedOnlyAfterACrEndedLine)
{
    cHostPort port({"\n" + Block("x")});
    cInstaller installer(port, false);
    installer.ReceiveBlock();
    EXPECT_NE(port.Written(), "A");

    // The allowance covers one LF before the first block only. The second LF is taken as part of a
    // length, so "y" must not arrive as a good block.
    cHostPort again({"\n" + Block("x"), "\n" + Block("y")});
    cInstaller once(again, true);
    EXPECT_TRUE(once.ReceiveBlock());
    EXPECT_FALSE(once.ReceiveBlock() && std::string(once.GetBlock()) == "y");
}

TEST(InstallerBlocks, SendingABlock)
{
    // The same frame goes out up to three times. 'C' ends the send at once, even with an 'A'
    // waiting behind it, and a byte that is neither 'A' nor 'C' counts as a refusal. Each refusal
    // flushes, the last one too, while silence leaves nothing to flush.
    const struct {
        const char* what;
        std::vector<std::string> answers;
        bool ok;
        int frames;
        int flushes;
    } cases[] = {
        {"accepted", {"A"}, true, 1, 0},
        {"cancelled at once", {"C", "A"}, false, 1, 0},
        {"sent again after N", {"N", "A"}, true, 2, 1},
        {"sent again after another byte", {"x", "A"}, true, 2, 1},
        {"silence, three times", {}, false, 3, 0},
        {"refused three times", {"N", "N", "N", "A"}, false, 3, 3},
    };
    // The z also ends the hex escape. A letter from a to f in its place would be swallowed into
    // \x01 and change the data.
    const std::string data = "\xff\x01z";
    const std::string frame = Block(data);
    for (const auto& c : cases) {
        cHostPort port(c.answers);
        cInstaller installer(port);
        EXPECT_EQ(installer.SendBlock(data.data(), static_cast<int32_t>(data.size())), c.ok) << c.what;
        std::string frames;
        for (int i = 0; i < c.frames; ++i)
            frames += frame;
        EXPECT_EQ(port.Written(), frames) << c.what;
        EXPECT_EQ(port.Flushes(), c.flushes) << c.what;
    }
    // The sum adds the bytes as unsigned: 255 + 1 + 122.
    EXPECT_EQ(frame.substr(4, 4), Int32(378));

    cHostPort port({"A"});
    cInstaller installer(port);
    // An empty block is the end mark: four zero bytes with no sum, still needing the host's 'A'.
    EXPECT_TRUE(installer.SendBlock(nullptr, 0));
    EXPECT_EQ(port.Written(), End());
}

// ---------------------------------------------------------------------------
// Receiving and installing

TEST_F(InstallerTest, AReceiveInstallsWithABackupAndShowsItsProgress)
{
    cScreenRecorder screen;
    m_root.WriteFile(Card("tool"), "old tool");
    const std::string content = Noise(3000);
    std::vector<std::string> turns = {Command(2)};
    // Half the size plus one always gives two blocks: 3001 bytes split into 1501 and 1500, where
    // plain halving would leave a third block of one byte. The first block is then just over half,
    // which the recorder rounds to 50.
    for (std::string& turn : Receive("tool.gz", Gzip(content), Gzip(content).size() / 2 + 1))
        turns.push_back(turn);
    turns.push_back(Command(0));
    cHostPort port(turns);
    cInstaller installer(port);

    installer.Run();

    // One 'A' for each block received: the receive command, the name, the length, two data blocks,
    // the end block and the closing command.
    EXPECT_EQ(port.Written(), std::string(7, 'A'));
    EXPECT_EQ(m_root.ReadFile(Card("tool")), content);
    EXPECT_EQ(m_root.Mode(Card("tool")), 0755);
    EXPECT_EQ(m_root.ReadFile(Card("tool.bak")), "old tool");
    EXPECT_FALSE(MarkerExists());
    EXPECT_TRUE(TmpIsEmpty());
    // The first two progress values follow the data blocks, the next four the install steps at a
    // quarter each. Statuses 752 and 754 frame the run, and appear even when no file is
    // transferred.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"screen", "status 752", "status 755", "progress 50",
                                                       "progress 100", "status 758", "progress 25", "progress 50",
                                                       "progress 75", "progress 100", "status 754"}));
    EXPECT_EQ(exits, std::vector<int>{cInstaller::kExitStatus});
    EXPECT_FALSE(port.IsConnected());
}

TEST_F(InstallerTest, AFailedStepLeavesTheTargetAndNoMarker)
{
    // Gzip data ends in an 8-byte trailer, so cutting six bytes for the damaged case leaves header
    // and compressed data intact. Only the check at the very end of unpacking can notice it.
    const std::string body = Gzip("new tool");
    const struct {
        const char* what;
        std::set<std::string> failing;
        std::string body;
        std::string target;      // after the receive
        bool backup;             // a .bak was made
        bool marker;             // the marker stays
    } cases[] = {
        {"not gzip data", {}, "plain text, no gzip header", "old tool", false, false},
        {"damaged gzip data", {}, body.substr(0, body.size() - 6), "old tool", false, false},
        {"mode change", {"mode"}, body, "old tool", false, false},
        {"backup", {"backup"}, body, "old tool", false, false},
        {"move: the backup is put back", {"move"}, body, "old tool", true, false},
        {"move and its restore", {"move", "restore"}, body, "old tool", true, true},
    };
    for (const auto& c : cases) {
        // The cases share one card, and a case may leave a backup or a marker behind, so both are
        // removed and the old target is rewritten before each one.
        fs::remove(Card("tool.bak"));
        fs::remove(m_root.Path(cInstaller::kMarkerFile));
        m_root.WriteFile(Card("tool"), "old tool");
        cHostPort port(Receive("tool.gz", c.body));
        cInstaller installer(port, false, std::make_unique<cFailingFiles>(c.failing));

        EXPECT_FALSE(installer.ReceiveFile()) << c.what;

        // The target stays "old tool" even when the restore fails, because the failing move never
        // touched it.
        EXPECT_EQ(m_root.ReadFile(Card("tool")), c.target) << c.what;
        EXPECT_EQ(m_root.Exists(Card("tool.bak")), c.backup) << c.what;
        // The marker must outlive a failed install only when the backup could not be put back; in
        // every other case the target is known to be whole.
        EXPECT_EQ(MarkerExists(), c.marker) << c.what;
        EXPECT_TRUE(TmpIsEmpty()) << c.what;
        // The transfer is read to its end block even if the install then fails, so the next
        // command starts on a block boundary.
        EXPECT_EQ(port.Pending(), 0u) << c.what;
    }
}

TEST_F(InstallerTest, AnAbortedReceiveLeavesNothing)
{
    const std::vector<std::string> cases[] = {
        {Block("tool.gz"), Value(10), Block("12345"), Int32(-1)},   // the host cancels
        {Block("tool.gz"), Value(10), Block("12345")},              // the host goes
        {Block("tool.gz"), Value(0)},                               // a zero length
        {Block("tool.gz"), Block("12345678")},                      // no 4-byte length
    };
    m_root.WriteFile(Card("tool"), "old tool");
    // The snapshot covers the temporary folder too, so a half-received file left there would fail
    // the comparison.
    const auto before = Tree(m_root.Root());
    for (const auto& turns : cases) {
        cHostPort port(turns);
        cInstaller installer(port);
        EXPECT_FALSE(installer.ReceiveFile());
        EXPECT_EQ(Tree(m_root.Root()), before);
    }
}

TEST_F(InstallerTest, RefusedNamesChangeNothing)
{
    m_root.WriteFile(Card("tool"), "old tool");
    const auto before = Tree(m_root.Root());
    for (const char* name : {"", ".", "..", "a/b", "...gz", ".gz", "../zentar/x.gz"}) {
        // The rest of the transfer is valid, which leaves the name as the only reason to refuse.
        cHostPort port(Receive(name, Gzip("x")));
        cInstaller installer(port);
        EXPECT_FALSE(installer.ReceiveFile()) << name;
        EXPECT_EQ(Tree(m_root.Root()), before) << name;
    }
}

// ---------------------------------------------------------------------------
// Running

TEST_F(InstallerTest, OnlyAFileInstalledInThisRunIsRun)
{
    auto files = std::make_unique<cFailingFiles>(std::set<std::string> {"move"});
    // Taken before the pointer is moved away. The installer owns the object from then on, so this
    // reference is good only while the installer lives.
    cFailingFiles& seen = *files;
    // Files of that name exist both on the card and in the working directory, so a mere check for
    // existence would wrongly run one of them.
    m_root.WriteFile(Card("job"), "earlier job");
    m_root.WriteFile(m_root.Path("job"), "job in the working directory");
    std::vector<std::string> turns;
    auto add = [&](std::vector<std::string> more) { turns.insert(turns.end(), more.begin(), more.end()); };
    add({Block("job"), "A"});                  // not received in this run
    add({Block("../job"), "A"});               // not a plain name
    add(Receive("job", Gzip("#!/bin/sh\n")));  // its move fails
    add({Block("job"), "A"});
    cHostPort port(turns);
    cInstaller installer(port, false, std::move(files));

    EXPECT_FALSE(installer.ExecuteFile());
    EXPECT_FALSE(installer.ExecuteFile());
    EXPECT_FALSE(installer.ReceiveFile());
    EXPECT_FALSE(installer.ExecuteFile());

    EXPECT_TRUE(seen.ran.empty());
    // The name block itself is well formed and gets its 'A'; the refusal follows as a result of
    // -1. The host's "A" after each name in the script answers that result.
    const std::string refused = "A" + Value(-1);
    EXPECT_EQ(port.Written(), refused + refused + "AAAA" + refused);
}

// ---------------------------------------------------------------------------
// The command loop

TEST_F(InstallerTest, CommandBlocksOfAnotherSizeOrNumberAreIgnored)
{
    cScreenRecorder screen;
    cHostPort port({Block(Int32(3) + Int32(3)), Command(9), Command(-5), Command(0)});
    cInstaller installer(port);
    installer.Run();
    // Ignored commands are still acknowledged, as the 'A' belongs to the block and not to its
    // meaning. The first block carries 8 bytes instead of 4, the next two carry unknown numbers,
    // and only the 0 ends the loop.
    EXPECT_EQ(port.Written(), "AAAA");
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"screen", "status 752", "status 754"}));
    EXPECT_EQ(exits, std::vector<int>{1});
}

TEST_F(InstallerTest, WithoutAHostTheWaitsEndAtOnceWithStatus1)
{
    // The script is empty, so the first read fails and Run must give up rather than try again.
    cHostPort port;
    cInstaller installer(port);
    installer.Run();
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_FALSE(port.IsConnected());
    EXPECT_EQ(port.Written(), "");
}

TEST_F(InstallerTest, TheVersionRecordAndTheFileList)
{
    m_root.WriteFile(m_root.Path("one"), "1");
    m_root.WriteFile(m_root.Path("two"), "22");
    m_root.MakeDirectory(m_root.Path("folder"));
    // The target is relative to the link's own folder, so the link leads to a regular file. Its
    // absence from the list shows that links are left out rather than followed.
    fs::create_symlink("one", m_root.Path("link"));
    // The five answers accept the version record's blocks, and the three that follow accept two
    // names and the end block.
    cHostPort port({Block("version.txt"), "AAAAA", "AAA"});
    cInstaller installer(port);

    EXPECT_TRUE(installer.SendVersionInfo());
    // The first byte is the 'A' that accepted the requested name, and has to go before the rest
    // can be read as frames.
    EXPECT_EQ(SentBlocks(port.Written().substr(1)),
              (std::vector<std::string>{Int32(1), "", Int32(1), Int32(3), Int32(0)}));
    port.ClearWritten();

    EXPECT_TRUE(installer.SendFileList());
    std::vector<std::string> names = SentBlocks(port.Written());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "");
    names.pop_back();
    // Compared as a set because a folder is read in no fixed order.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"one", "two"}));
}

TEST_F(InstallerTest, AFileIsSentInBlocksAndACancelEndsTheSend)
{
    std::string content;
    // Steps of 7 run through all 256 byte values, zero included, so text handling anywhere on the
    // way would damage the content.
    for (int i = 0; i < 20000; ++i)
        content += static_cast<char>(i * 7);
    m_root.WriteFile(m_root.Path("abc"), content);

    // Five answers for five blocks: the size, three of data (8204, 8204 and 3592 bytes) and the
    // end.
    cHostPort port({Block("abc"), "A", "A", "A", "A", "A"});
    cInstaller installer(port);
    EXPECT_TRUE(installer.SendFile());
    const std::vector<std::string> sent = SentBlocks(port.Written().substr(1));
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], Int32(20000));
    EXPECT_EQ(sent[1].size(), 8204u);
    EXPECT_EQ(sent[3].size(), 20000u - 2 * 8204u);
    EXPECT_EQ(sent[1] + sent[2] + sent[3], content);
    EXPECT_EQ(sent[4], "");

    // The size is accepted and the first data block cancelled, so just two blocks go out. The
    // request after it, with its own five answers, shows that the same installer still works after
    // a cancel.
    cHostPort cancelled({Block("abc"), "A", "C", Block("version"), "A", "A", "A", "A", "A"});
    cInstaller again(cancelled);
    EXPECT_FALSE(again.SendFile());
    EXPECT_EQ(SentBlocks(cancelled.Written().substr(1)).size(), 2u);
    EXPECT_FALSE(m_root.Exists(m_root.Path("/tmp/abc")));
    EXPECT_TRUE(again.SendVersionInfo());
}

// ---------------------------------------------------------------------------
// CMD_INSTALL and its setting

TEST_F(InstallerTest, TheCommandRunsTheInstallerOnlyWhenEnabled)
{
    // The LF stands for the rest of the command line that asked for the install. It must be
    // dropped before the first block, or the closing command would be misread.
    cHostPort port({"\n" + Command(0)});
    std::vector<int> asked;
    cInstallCommand command([&](int source) {
        // Noting every request shows whether the command got as far as asking for a port; a source
        // without one gets null and is refused.
        asked.push_back(source);
        return cInstallCommand::sRequestPort {source == PORT_TYPE_ETHERNET ? &port : nullptr, true};
    });
    cMessage message;
    message.SetSource(PORT_TYPE_ETHERNET);

    EXPECT_FALSE(RemoteInstallSetting::IsEnabled());
    EXPECT_FALSE(command.Execute(message)->IsOk());
    ASSERT_TRUE(RemoteInstallSetting::SetEnabled(false));
    EXPECT_FALSE(command.Execute(message)->IsOk());
    // The setting is checked before the port is requested, so a disabled installer never touches
    // the connection.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(port.Written(), "");
    EXPECT_TRUE(exits.empty());

    ASSERT_TRUE(RemoteInstallSetting::SetEnabled(true));
    message.SetSource(PORT_TYPE_RS232);
    EXPECT_FALSE(command.Execute(message)->IsOk());
    EXPECT_TRUE(exits.empty());

    message.SetSource(PORT_TYPE_ETHERNET);
    EXPECT_TRUE(command.Execute(message)->IsOk());
    // Only the two calls made after enabling are listed, the refused one included.
    EXPECT_EQ(asked, (std::vector<int>{PORT_TYPE_RS232, PORT_TYPE_ETHERNET}));
    EXPECT_EQ(port.Written(), "A");
    EXPECT_EQ(exits, std::vector<int>{1});
}

TEST_F(InstallerTest, TheSettingFollowsTheSettingsFolder)
{
    const struct {
        const char* file;
        const char* content;
        bool enabled;
    } cases[] = {{"", "", false}, {"card", "1\n", true}, {"card", "0\n", false}, {"card", "", false},
                 {"card", "yes", false}};
    for (const auto& c : cases) {
        // Without this the previous case's file would remain, and a case with no file of its own
        // would read the old setting.
        fs::remove(Card("nvmem/.remoteinstall"));
        if (*c.file)
            m_root.WriteFile(Card("nvmem/.remoteinstall"), c.content);
        EXPECT_EQ(RemoteInstallSetting::IsEnabled(), c.enabled) << c.content;
    }
    ASSERT_TRUE(RemoteInstallSetting::SetEnabled(true));
    EXPECT_EQ(m_root.ReadFile(Card("nvmem/.remoteinstall")), "1\n");

    // Without a card: the working directory's settings folder.
    fs::remove_all(m_root.Path("/media/sdcard1"));
    // The enabled setting was stored on the card and went with it, so the fallback folder starts
    // out disabled.
    EXPECT_FALSE(RemoteInstallSetting::IsEnabled());
    ASSERT_TRUE(RemoteInstallSetting::SetEnabled(true));
    EXPECT_TRUE(RemoteInstallSetting::IsEnabled());
    EXPECT_EQ(m_root.ReadFile(m_root.Path("/zentar/nvmem/.remoteinstall")), "1\n");
}

TEST(InstallerExit, TheProgramEndsWithStatus1)
{
    // The statement runs in a child process, so the real exit can be tested. This is a plain test
    // without the fixture, whose hook would catch the exit and let the statement return.
    EXPECT_EXIT(ExitProgram(cInstaller::kExitStatus), ::testing::ExitedWithCode(1), "");
}

} // namespace

// The hosted board's sandbox and the test harness around it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "gui/gfont.h"
#include "support/font-files.h"
#include "support/process.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

dev_t DeviceOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
}

// Runs a shell line in the sandbox as the program's shell process would.
int RunInSandbox(const cSandbox& sandbox, const std::string& line)
{
    cProcess shell(sandbox.Launch({"/bin/sh", "-c", line}));
    if (!shell.WaitExit())
        return -1;
    return shell.ExitCode();
}

} // namespace

TEST(Sandbox, HasTheBoardFoldersAndIsRemovedWithItsStick)
{
    std::string root, stick;
    {
        cSandbox sandbox;
        ASSERT_TRUE(sandbox.Ok());
        root = sandbox.Root();
        stick = sandbox.StickDir();
        for (const char* folder : {"/dev", "/tmp", "/media/sdcard1/nvmem", "/zentar/nvmem", "/sys/class/net/eth0",
                                   "/proc/net", "/var/www/screenshots", "/lib/modules", "/bin"})
            EXPECT_TRUE(cSandbox::Exists(sandbox.Path(folder))) << folder;
        EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/media/sda")));
        // The display: the screen's 800 x 480 pixels of 4 bytes.
        EXPECT_EQ(cSandbox::ReadFile(sandbox.Path("/dev/fb0")).size(), 1536000u);
        // The build's font files where the program reads them.
        for (int font = 0; font < kFontCount; ++font)
            EXPECT_EQ(cSandbox::ReadFile(sandbox.WorkDir() + "/" + FontFilePath(font)),
                      cSandbox::ReadFile(GeneratedFontPath(font)))
                << font;

        // The stick lies on another file system than the board's root.
        ASSERT_TRUE(sandbox.InsertStick());
        EXPECT_NE(DeviceOf(sandbox.Path("/media/sda")), DeviceOf(sandbox.Root()));
        EXPECT_NE(DeviceOf(sandbox.Path("/media/sda")), 0u);
        ASSERT_TRUE(sandbox.RemoveStick());
        EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/media/sda")));
    }
    EXPECT_FALSE(cSandbox::Exists(root));
    EXPECT_FALSE(cSandbox::Exists(stick));
}

TEST(Sandbox, FlagsLeaveOutTheCardOrInsertTheStick)
{
    cSandbox noCard({"--no-card"});
    ASSERT_TRUE(noCard.Ok());
    EXPECT_FALSE(cSandbox::Exists(noCard.Path("/media/sdcard1")));

    cSandbox freshCard({"--fresh-card", "--stick"});
    ASSERT_TRUE(freshCard.Ok());
    EXPECT_TRUE(cSandbox::Exists(freshCard.Path("/media/sdcard1")));
    EXPECT_FALSE(cSandbox::Exists(freshCard.Path("/media/sdcard1/nvmem")));
    EXPECT_TRUE(cSandbox::Exists(freshCard.Path("/media/sda")));
}

TEST(Sandbox, StandInToolsLogTheirCallsAndActOnlyInside)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    const std::string inside = sandbox.Path("/var/www/screenshots/capture.png");
    const std::string outside = sandbox.Root() + "-outside.png";
    EXPECT_EQ(RunInSandbox(sandbox, "mount -t vfat /dev/sdcard1 /media/sdcard1"), 0);
    EXPECT_EQ(RunInSandbox(sandbox, "killall -q udhcpc"), 1);
    EXPECT_EQ(RunInSandbox(sandbox, "udhcpc -n -t 3"), 1);
    EXPECT_EQ(RunInSandbox(sandbox, "umount; sync"), 0);
    EXPECT_EQ(RunInSandbox(sandbox, "fbgrab '" + inside + "' && fbgrab '" + outside + "'"), 0);
    // A tool's status can be set per sandbox.
    ASSERT_TRUE(cSandbox::WriteFile(sandbox.Path("/tool-status/udhcpc"), "0\n"));
    EXPECT_EQ(RunInSandbox(sandbox, "udhcpc"), 0);

    const std::vector<std::string> expected = {
        "mount -t vfat /dev/sdcard1 /media/sdcard1", "killall -q udhcpc", "udhcpc -n -t 3", "umount", "sync",
        "fbgrab " + inside, "fbgrab " + outside, "udhcpc"};
    EXPECT_EQ(sandbox.ToolLog(), expected);
    EXPECT_TRUE(cSandbox::Exists(inside));
    EXPECT_FALSE(cSandbox::Exists(outside));
}

// A board kept between runs: its stick's files wait in the sandbox while
// nothing is left under /dev/shm, and come back in a new stick folder.
TEST(Sandbox, ASuspendedBoardKeepsItsStickFilesOutsideDevShm)
{
    cSandbox sandbox({"--stick"});
    ASSERT_TRUE(sandbox.Ok());
    auto make = [&](const char* verb) {
        cProcess::sOptions options;
        options.argv = {KTR_SOURCE_DIR "/tools/sandbox/make-sandbox", verb, sandbox.Root()};
        const int status = RunToEnd(options, sandbox.Root() + "-make.out").exitCode;
        std::filesystem::remove(sandbox.Root() + "-make.out");
        return status;
    };
    auto stickDir = [&] {
        std::string dir = cSandbox::ReadFile(sandbox.Root() + "/.stick-dir");
        return dir.substr(0, dir.find('\n'));
    };
    // Whatever happens below, no stick folder stays behind.
    struct sStickGuard {
        std::function<std::string()> dir;
        ~sStickGuard()
        {
            std::error_code ignored;
            if (dir().rfind("/dev/shm/ktr-stick.", 0) == 0)
                std::filesystem::remove_all(dir(), ignored);
        }
    } guard{stickDir};
    ASSERT_TRUE(cSandbox::WriteFile(sandbox.StickDir() + "/ZENTAR_DATA_LOG.csv", "TIME\r\n"));

    EXPECT_EQ(make("--suspend"), 0);
    EXPECT_FALSE(cSandbox::Exists(sandbox.StickDir()));
    EXPECT_EQ(make("--resume"), 0);
    const std::string resumed = stickDir();
    EXPECT_NE(resumed, sandbox.StickDir());
    EXPECT_EQ(cSandbox::ReadFile(sandbox.Path("/media/sda/ZENTAR_DATA_LOG.csv")), "TIME\r\n");
    EXPECT_NE(DeviceOf(sandbox.Path("/media/sda")), DeviceOf(sandbox.Root()));
    // A board whose run was killed still has its stick: resuming keeps it.
    EXPECT_EQ(make("--resume"), 0);
    EXPECT_EQ(stickDir(), resumed);
    EXPECT_EQ(make("--suspend"), 0);
    EXPECT_FALSE(cSandbox::Exists(resumed));
}

// ./run checks the port where the board's instrument will listen, read by
// the instrument's own reader: the number strtoul reads after "PORT=" on the
// last line holding it, modulo 65536, or the default when the file is not
// whole. A port another program holds is refused as taken; port 0 is
// refused as unreachable.
TEST(Sandbox, RunChecksThePortTheInstrumentWillListenOn)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    // A port of the system's choosing, held by "another program".
    const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string held = std::to_string(ntohs(address.sin_port));
    const std::string above = std::to_string(ntohs(address.sin_port) + 65536);

    // The settings file with the port's line (whole unless told).
    auto check = [&](const std::string& portLine, bool whole = true) {
        EXPECT_TRUE(cSandbox::WriteFile(sandbox.Path("/media/sdcard1/nvmem/.ifconfig"),
                                        std::string(whole ? "IPADDR=10.0.0.20\n" : "") +
                                            "NETMASK=255.255.255.0\nGATEWAY=10.0.0.1\n" + portLine + "\nDHCP=no\n"));
        cProcess::sOptions options;
        options.argv = {KTR_SOURCE_DIR "/tools/sandbox/port-check", sandbox.Root(), ToolPath("remote-bench")};
        return RunToEnd(options, sandbox.Root() + "-check.out");
    };
    const sFinishedRun taken = check("PORT=" + above);
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_EQ(taken.output.rfind("run: TCP port " + held + " on 127.0.0.1 (the board stores PORT=" + above +
                                     ", which the instrument reads as " + held +
                                     "), where this board's instrument listens, is taken (Address already in use):\n"
                                     "     another program holds it. Start on another port, which the board keeps:\n"
                                     "     ./run --port ",
                                 0),
              0u)
        << taken.output;
    EXPECT_EQ(check("PORT=" + held).exitCode, 1);

    const sFinishedRun zero = check("PORT=65536");
    EXPECT_EQ(zero.exitCode, 1);
    EXPECT_EQ(zero.output.rfind("run: the board stores PORT=65536, which the instrument reads as port 0:\n"
                                "     its server would listen on a port the system picks, where no host finds it.\n"
                                "     Start on another port, which the board keeps:\n     ./run --port ",
                                0),
              0u)
        << zero.output;
    EXPECT_EQ(zero.output.find("taken"), std::string::npos) << zero.output;

    // Beyond the largest unsigned long the instrument reads the largest.
    const sFinishedRun largest = check("PORT=18446744073709551616");
    EXPECT_TRUE(largest.output == "65535\n" || largest.output.rfind("run: TCP port 65535 ", 0) == 0)
        << largest.output;
    // A file the instrument does not take whole: it starts on its default.
    const sFinishedRun partial = check("PORT=" + held, false);
    EXPECT_TRUE(partial.output == "49405\n" || partial.output.rfind("run: TCP port 49405 ", 0) == 0)
        << partial.output;

    close(holder);
    // What the instrument reads as the port is what is checked.
    const struct {
        std::string portLine;
        std::string port;
    } forms[] = {
        {"PORT=" + above, held},
        {"PORT=" + held, held},
        {"PORT=+" + held, held},
        {"PORT= " + held + " # the instrument's", held},
        {"SERVER_PORT=" + held, held},
        {"PORT=0" + held, held},
    };
    for (const auto& form : forms) {
        const sFinishedRun free = check(form.portLine);
        EXPECT_EQ(free.exitCode, 0) << form.portLine << ": " << free.output;
        EXPECT_EQ(free.output, form.port + "\n") << form.portLine;
    }
    // ./run --port keeps the port where the instrument reads it: a file with
    // two lines holding "PORT=" (which the instrument does not take whole)
    // gets one line of the port.
    const sFinishedRun twice = check("PORT=1234\nSERVER_PORT=1235");
    EXPECT_TRUE(twice.output == "49405\n" || twice.output.rfind("run: TCP port 49405 ", 0) == 0) << twice.output;
    cProcess::sOptions store;
    store.argv = {KTR_SOURCE_DIR "/tools/sandbox/make-sandbox", "--tcp-port", sandbox.Root(), held};
    EXPECT_EQ(RunToEnd(store, sandbox.Root() + "-check.out").exitCode, 0);
    cProcess::sOptions stored;
    stored.argv = {KTR_SOURCE_DIR "/tools/sandbox/port-check", sandbox.Root(), ToolPath("remote-bench")};
    EXPECT_EQ(RunToEnd(stored, sandbox.Root() + "-check.out").output, held + "\n");
    std::filesystem::remove(sandbox.Root() + "-check.out");
}

TEST(Process, KeepsTheInputOpenAndReportsTheExit)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    // Reads one line from the pipe, writes it into the working directory.
    cProcess reader(sandbox.Launch({"/bin/sh", "-c", "read line; echo \"$line $KTR_ROOT\" > got; exit 3"}));
    ASSERT_TRUE(reader.Started());
    EXPECT_FALSE(reader.WaitExit(std::chrono::milliseconds(50)));
    ASSERT_TRUE(reader.Write("hello\n"));
    ASSERT_TRUE(reader.WaitExit());
    EXPECT_EQ(reader.ExitCode(), 3);
    EXPECT_EQ(cSandbox::ReadFile(sandbox.WorkDir() + "/got"), "hello " + sandbox.Root() + "\n");
}

TEST(Process, EndsBySignalAndIsKilledByItsDestructor)
{
    pid_t pid = 0;
    {
        cProcess::sOptions options;
        options.argv = {"/bin/sleep", "30"};
        cProcess sleeper(options);
        ASSERT_TRUE(sleeper.Started());
        pid = sleeper.Pid();
        cProcess other(options);
        ASSERT_TRUE(other.Signal(SIGTERM));
        ASSERT_TRUE(other.WaitExit());
        EXPECT_EQ(other.TermSignal(), SIGTERM);
        EXPECT_EQ(other.ExitCode(), -1);
    }
    // Reaped by the destructor: the pid is gone.
    EXPECT_NE(kill(pid, 0), 0);
}

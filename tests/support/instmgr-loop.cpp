#include "support/instmgr-loop.h"

#include <unistd.h>

#include "hosted-board/board-path.h"
#include "utility/stand-in-journal.h"
#include "utility/usb-logfile.h"

void InstMgrLoop::SetUp()
{
    // The instrument manager builds its channel, screen, remote and touch
    // managers once per process and keeps them: a second instrument would
    // meet the first one's.
    static bool built = false;
    ASSERT_FALSE(built) << "one instrument per process: register the suite per test (PER_TEST in tests/CMakeLists.txt)";
    built = true;
    ASSERT_TRUE(m_sandbox.Ok());
    setenv("KTR_ROOT", m_sandbox.Root().c_str(), 1);
    ReloadBoardRoot();
    ASSERT_NE(getcwd(m_previousDir, sizeof m_previousDir), nullptr);
    ASSERT_EQ(chdir(m_sandbox.WorkDir().c_str()), 0);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    m_savedStdin = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    m_keys = fds[1];

    // The shell process finds the sandbox's stand-in tools first (the
    // start-up's driver check may mount the flash).
    for (const std::string& entry : m_sandbox.Environment())
        if (entry.rfind("PATH=", 0) == 0)
            setenv("PATH", entry.substr(5).c_str(), 1);
    // A shell process of its own for each test, as a new program starts one.
    cSystemCall::ResetForTests();
    m_shell = std::make_unique<cSystemCall>();
    m_clock = std::make_unique<cManualClock>(1000000, 0);
    StandInJournal::Enable(true);
    for (int port : cRemoteMgr::kPollOrder)
        cRemoteMgr::UsePort(port, &m_remotePorts[port]);
    // The remote poll starts with the RS-232 port.
    m_remotePorts[REMOTE_RS232].OnUpdate([this] { OnPass(); });
    BeforeInstrument();
    BuildInstrument();
    StandInJournal::Clear();
}

void InstMgrLoop::BuildInstrument()
{
    // Start-up waits on the clock (the sensor managers' first readings):
    // time moves on with every reading while the instrument is built.
    m_clock->SetAutoStep(1000);
    // The default port roles: A, B, C, barometer, Ethernet, RS-232, USB, GPIB, console.
    const sTimeOfDay start = m_clock->Peek();
    m_instMgr = std::make_unique<cInstMgr>(18, 17, 19, 21, 37, 4, 1, 3, 7);
    m_clock->SetAutoStep(0);
    m_clock->Set(start.seconds, start.microseconds);
}

void InstMgrLoop::TearDown()
{
    StandInJournal::SetObserver(nullptr);
    m_instMgr.reset();
    for (int port : cRemoteMgr::kPollOrder)
        cRemoteMgr::UsePort(port, nullptr);
    m_clock.reset();
    m_shell.reset();
    USBLogFile::CloseAll();
    dup2(m_savedStdin, STDIN_FILENO);
    close(m_savedStdin);
    close(m_keys);
    EXPECT_EQ(chdir(m_previousDir), 0);
    unsetenv("KTR_ROOT");
    ReloadBoardRoot();
}

bool InstMgrLoop::RunPasses(int passes)
{
    const std::string keys = std::string(static_cast<size_t>(passes - 1), 'x') + "q";
    EXPECT_EQ(write(m_keys, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    m_pass = 0;
    return m_instMgr->Run();
}

void InstMgrLoop::OnPass()
{
    ++m_pass;
    m_clock->AdvanceMicroseconds(m_passMicroseconds);
    if (m_onPass)
        m_onPass(m_pass);
}

tEntries InstMgrLoop::Calls(const std::string& prefix)
{
    tEntries calls;
    for (const std::string& entry : StandInJournal::EntriesStartingWith(prefix))
        calls.push_back(entry.substr(prefix.size()));
    return calls;
}

void InstMgrPanel::BeforeInstrument() { m_frameBuffer = std::make_unique<cFrameBuffer>(); }

void InstMgrPanel::SetUp()
{
    InstMgrLoop::SetUp();
    m_passMicroseconds = 100000;
    m_panel = std::make_unique<cTouchFifo>(m_sandbox.Path("/dev/input/event0"));
    ASSERT_TRUE(m_panel->IsOpen());
    cInstMgr::TouchScreen();
    m_clock->AdvanceMicroseconds(m_passMicroseconds);
}

void InstMgrPanel::TearDown()
{
    m_panel.reset();
    InstMgrLoop::TearDown();
    m_frameBuffer.reset();
}

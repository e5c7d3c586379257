// The instrument manager in a sandbox, its main loop driven pass by pass:
// keys come from a pipe on standard input, time from a manual clock that
// moves on at every pass (at the remote poll, seen on the remote ports that
// stand in for the real ones), and the stand-ins' journal shows what the
// loop did. Commands can be run on the bus between construction and the loop, or
// from the pass callback while it runs (the loop deletes the dispatcher and
// the stores when it ends).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/framebuffer.h"
#include "managers/instmgr.h"
#include "managers/remotemgr.h"
#include "support/remote-port.h"
#include "support/sandbox.h"
#include "support/touch-panel.h"
#include "utility/clock.h"
#include "utility/system-call.h"

using tEntries = std::vector<std::string>;

class InstMgrLoop : public ::testing::Test {
protected:
    explicit InstMgrLoop(const std::vector<std::string>& sandboxFlags = {}) : m_sandbox(sandboxFlags) {}

    void SetUp() override;
    void TearDown() override;

    // Builds the instrument with the default port roles.
    void BuildInstrument();
    // Runs on the sandbox board just before the instrument is built (as
    // main opens the display first).
    virtual void BeforeInstrument() {}
    // Runs exactly the given number of passes: one key per pass, q last.
    bool RunPasses(int passes);
    // One remote poll per pass: the pass ends there, the clock moves on.
    void OnPass();
    // The journal entries of one stand-in call, without the class prefix.
    static tEntries Calls(const std::string& prefix);

    cSandbox m_sandbox;
    char m_previousDir[4096] = {};
    int m_savedStdin = -1;
    int m_keys = -1;
    std::unique_ptr<cSystemCall> m_shell;
    std::unique_ptr<cManualClock> m_clock;
    std::unique_ptr<cInstMgr> m_instMgr;
    cRemotePort m_remotePorts[cRemoteMgr::kRows];
    int m_pass = 0;
    int64_t m_passMicroseconds = 1000;
    std::function<void(int)> m_onPass;
};

// The instrument with its screens laid out on the display's size (the
// framebuffer built first, as in the program), the touch panel's FIFO
// open and its driver built, so that it takes the first touch; 100 ms a
// pass.
class InstMgrPanel : public InstMgrLoop {
protected:
    explicit InstMgrPanel(const std::vector<std::string>& sandboxFlags = {}) : InstMgrLoop(sandboxFlags) {}
    void BeforeInstrument() override;
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<cFrameBuffer> m_frameBuffer;
    std::unique_ptr<cTouchFifo> m_panel;
};

class InstMgrStick : public InstMgrLoop {
protected:
    InstMgrStick() : InstMgrLoop({"--stick"}) {}
};

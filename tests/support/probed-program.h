// The hosted program run by the command-bus driver (tools/cmdbus-driver
// --serve): the same program as ktr4700ii, ports and main loop included,
// with the driver's control socket, through which a test reads the windows
// on show (the window probe) and runs internal commands inside the running
// program. Everything else as RemoteHost: the TCP host, the RS-232 and USB
// lines, the console pipe (m_program->Write), the remote-view feed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/window-attributes.h"
#include "support/remote-host.h"

// One line of the probe (tools/cmdbus-driver/window-probe.h).
struct sProbedWindow {
    int level = 0;
    int depth = 0;
    std::string className;
    Geometry at;
    int id = 0;
    std::string state;    // "up", "down", "-"
    std::string enabled;  // "1", "0", "-"
    std::string icons;    // "90/90", "-"
    std::vector<std::string> texts;  // UTF-8
};

// The probe's lines, parsed; a line that does not read is left out.
std::vector<sProbedWindow> ParseProbe(const std::string& lines);

class ProbedProgram : public RemoteHost {
protected:
    using RemoteHost::RemoteHost;

    std::vector<std::string> ProgramArguments() const override;

    // Starts the program and reads away the errors its start recorded.
    void StartProgram();

    // The windows on show now; empty when the probe did not answer.
    std::vector<sProbedWindow> Probe();
    // The first window the probe shows that the predicate accepts, waited
    // for with a deadline; false when none came.
    bool WaitForWindow(const std::function<bool(const sProbedWindow&)>& wanted, sProbedWindow* found = nullptr);
    // Whether such a window is on show now, after a step the program has
    // done (a tap, a command): for what must not come, which a wait would
    // wait out to its deadline.
    bool Shows(const std::function<bool(const sProbedWindow&)>& wanted);
    // Every text on show at a level, window by window.
    std::vector<std::string> Texts(int level);
    // A tap on the middle of the window of a console key at a level, once
    // the probe shows it.
    bool TapWindow(int level, int id);
    // The window at the level and place, as the probe shows it now; a
    // window with an empty class name when there is none.
    sProbedWindow WindowAt(int level, int x, int y, int depth);
    // An internal command run inside the program ("--param ON CMD_KLOCK"):
    // the answer after "OK " ("ok=1 dcode=20 ..."), or "ERR ..." as sent.
    std::string Exec(const std::string& arguments);
    // The program's pending errors, oldest first, taken by its own query
    // (QRY_ERROR): "code message".
    std::vector<std::string> TakeErrors();
    // Waits until the last line the RS-232 port took is the text, as the
    // program keeps it (passwords masked; QRY_LAST_INPUT). A line without a
    // reply on a serial port is waited for so before the next is sent: a
    // pseudo-terminal hands the bytes on in a kernel worker of its own,
    // late on a loaded machine, so passes of the loop prove nothing, and a
    // line sent before the last was taken would join it.
    bool WaitForRs232Line(const std::string& text);

    // A line of the driver's test-only opener screen
    // (tools/cmdbus-driver/test-opener.h): what followed "OK" (escapes
    // undone, the blank after "OK" dropped), or "ERR ..." as sent.
    std::string Opener(const std::string& line);

    // The rows of the settings page on show (buttons at depth 3 of level 2),
    // top to bottom: "label|value".
    std::vector<std::string> PageRows();
    bool WaitForPageRow(const std::string& row);
    // The n-th row (0 first) whose label is the text; a window with an
    // empty class name when none came.
    sProbedWindow PageRow(const std::string& label, int nth = 0);

    // A tap through the remote-view feed, done when the program has cleared
    // the feed: it presses on one pass and clears the feed once it has
    // given the release on a later one, so the whole tap has been handled.
    bool Tap(int x, int y);

private:
    std::string SocketPath() const { return m_sandbox.Root() + "/probe.sock"; }
    bool Ask(const std::string& line, std::string& answer) const;
};

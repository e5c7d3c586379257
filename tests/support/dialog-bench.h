// Dialogs drawn in the test's process (support/screen-bench.h) with the
// beeper on: their keys pressed as the debug console presses them, the
// click or alarm each gave, and what the opener's commands were handed
// (the recording bus answers them).
#pragma once

#include <string>
#include <vector>

#include "gui/gui-wincoll.h"
#include "support/screen-bench.h"

class cDialogBench : public cScreenBench {
protected:
    void SetUp() override;
    void TearDown() override;

    // Each key pressed and released by its window id, on the one collection.
    static void PressKeys(cGWinCollection& dialog, const std::string& keys);
    // The beeps since the last call: c a key click, a the alarm.
    static std::string Beeps();
    // The parameters the command was run with, in order.
    std::vector<std::string> Handed(int id) const;
};

// The simulated module's memory on the board: what the instrument wrote
// into the module (zero, span, calibration record, linearity, module
// words, serial number), kept in a file beside the simulator's control
// socket, so the module has it again at its next start, as a module keeps
// its parameters when the instrument is switched off.
//
// One value a line, "KEY VALUE": the key as the control command "value"
// takes it, the value escaped as the control command "send" takes bytes.
#pragma once

#include <string>
#include <vector>

class cSimModule;

class cSimMemory {
public:
    explicit cSimMemory(std::string path) : m_path(std::move(path)) {}

    // Puts the kept values back into the module (a missing file is an empty
    // memory). A line that cannot be put back is skipped, and problems
    // names it; false when the file is there and cannot be read.
    bool Load(cSimModule& module, std::vector<std::string>& problems);
    // Writes the module's written values, replacing the file whole, when
    // the module was written since the last Load or Save; false with the
    // reason when the file cannot be written.
    bool SaveIfWritten(const cSimModule& module, std::string& error);

private:
    std::string m_path;
    unsigned m_saved = 0;
};

// Whether the instrument runs on a hosted board, as the viewers of its
// screen need to know: the display file keeps the last frame after the
// program ends. The program holds the board's touch-panel FIFO open for
// reading for its whole life (hosted-board/touch-panel.h), and the kernel
// closes it however the program ends, so the FIFO without a reader is the
// sign that the program has ended (or not started yet).
#pragma once

#include <string>

// The panel FIFO under the board root, as the instrument opens it.
constexpr const char* kInstrumentPanelFifo = "/dev/input/event0";

// True when the board's panel FIFO is there and nobody reads it. A board
// without the FIFO tells nothing: false.
bool InstrumentEnded(const std::string& board);

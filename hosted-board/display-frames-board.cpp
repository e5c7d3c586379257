// The board's display is the device: no count of copies.
#include "hosted-board/display-frames.h"

void OpenDisplayFrames(int, const std::string&) {}

void CloseDisplayFrames() {}

void BeginDisplayCopy() {}

void EndDisplayCopy() {}

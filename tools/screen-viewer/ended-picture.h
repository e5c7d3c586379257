// The viewer's picture of an instrument that has ended: the last frame
// dimmed, a line of text across its middle, so the window does not pass
// for a live screen.
#pragma once

#include <string>

#include "tools/fb-png/png-file.h"

// The line the picture carries.
extern const char* const kEndedLine;

// Dims the picture and writes the line across its middle in the face (a
// TrueType file); false with the reason when the face cannot be used, the
// picture then only dimmed.
bool MakeEndedPicture(sRgbImage& image, const std::string& face, std::string& error);

// What the viewer shows of a frame of the display file (kScreenBytes): the
// screen, or while the instrument has ended its ended picture, the line in
// the viewer's face.
sRgbImage ViewerPicture(const uint8_t* frame, bool ended);

// The language flags: simplified national flags, each a colour at every
// point of the flag, drawn at the picture's size.
#pragma once

#include "tools/icon-maker/canvas.h"

enum eFlag {
    FLAG_UNITED_STATES,
    FLAG_UNITED_KINGDOM,
    FLAG_CANADA,
    FLAG_FRANCE,
    FLAG_GERMANY,
    FLAG_ITALY,
    FLAG_SPAIN,
    FLAG_PORTUGAL,
    FLAG_BRAZIL,
    FLAG_SWITZERLAND,
    FLAG_RUSSIA,
    FLAG_POLAND,
    FLAG_MEXICO,
    FLAG_KOREA,
    FLAG_CHINA,
    FLAG_JAPAN,
    FLAG_NO_LANGUAGE,  // a flag row no language names: grey stripes
};

// Fills the canvas with the flag and a one-pixel grey frame. Each pixel
// is sampled 8 × 8 times and takes the two colours that cover most of it,
// mixed in eighths, so that a small flag keeps few colours.
void DrawFlag(eFlag flag, cCanvas& canvas);

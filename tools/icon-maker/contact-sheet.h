// The contact sheet: every picture on one PNG at its real size, as the
// screen shows it, labelled with its row and role, for review at a glance.
#pragma once

#include <string>
#include <vector>

#include "tools/icon-maker/canvas.h"
#include "tools/icon-maker/symbol-font.h"

struct sSheetPicture {
    int row;
    bool darkTransparent;
    std::string label;
    const cCanvas* canvas;
};

constexpr int kSheetWidth = 1280;

// Lays the pictures out in rows of kSheetWidth and writes the PNG; false
// with a reason.
bool WriteContactSheet(const std::string& path, const std::vector<sSheetPicture>& pictures, const cSymbolFont& text,
                       std::string& error);

// The font file of the program (.mff) made from source faces.
//
// Layout, little-endian: a 96-byte header (byte 84 the widest cell, byte 85
// the line height, byte 87 the cell's bottom relative to the baseline,
// signed), then a 9-byte record for every code 0 to 65535 (bitmap width,
// height, x offset, y offset, advance, and the bitmap's offset in the file
// as 4 bytes), then the bitmaps: rows of (width + 7) / 8 bytes, the most
// significant bit leftmost.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/font-maker/face.h"

constexpr int kMffHeaderBytes = 96;
constexpr int kMffRecordBytes = 9;
constexpr int kMffCodes = 65536;

// Inclusive ranges of character codes.
using tCodeRanges = std::vector<std::pair<uint32_t, uint32_t>>;

struct sFontPlan {
    std::string name;                // for the header
    int pixels = 0;                  // em size, for the header
    std::vector<const cFace*> faces; // in order of preference
    // The characters of running text: the cell holds all of them whole, and
    // those no face has are reported. Other glyphs are cut to the cell.
    tCodeRanges textRanges;
    int cutAbove = 0;                // blank rows the file's cell adds above
    int cutBelow = 0;                // and below
};

struct sFontReport {
    int glyphs = 0;
    int ascent = 0;                  // the glyphs' cell above the baseline
    int descent = 0;                 // and below it
    std::vector<uint32_t> absent;    // text characters no face has
    std::vector<uint32_t> leftOut;   // glyphs the record cannot hold
    std::vector<uint32_t> cut;       // text characters cut to the cell (none expected)
};

// The whole file; the same faces and plan give the same bytes.
std::vector<uint8_t> MakeFontFile(const sFontPlan& plan, sFontReport& report);

// The text ranges of the Latin, Greek and Cyrillic fonts, and with the
// Chinese, Japanese and Korean blocks for the CJK fonts.
const tCodeRanges& LatinTextRanges();
const tCodeRanges& CjkTextRanges();

// "U+20BF U+2E3B-U+2E3F": consecutive codes joined.
std::string CodeList(const std::vector<uint32_t>& codes);

/*
 * Rebuilds a picture from an XPM capture by looking only at the quoted text of its lines. The
 * first quoted line gives the dimensions, the next ones fill a map from pixel code to colour, and
 * the rest are pixel rows, cut into codes and looked up in that map. A failure stops the reading
 * with a reason in error.
 */
#include "tools/fb-png/xpm-capture.h"

#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include "tools/common/number-text.h"

namespace {

// The values line: whole numbers apart by blanks, as many as asked for and
// nothing else.
bool ReadValuesLine(const std::string& line, std::initializer_list<int*> values)
{
    // Reading word by word lets surplus text fail too: "800 480 16 1" passes for four values, "800
    // 480 16 1 0" does not.
    std::istringstream words(line);
    std::string word;
    for (int* value : values)
        if (!(words >> word) || !ReadNumberText(word, *value))
            return false;
    return !(words >> word);
}

// What stands between the first and the last double quote of each line
// that has two.
std::vector<std::string> QuotedLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t open = line.find('"');
        // Searching from the end keeps a quote that serves as a pixel code: "a"b" yields a"b.
        const size_t close = line.rfind('"');
        if (open != std::string::npos && close > open)
            lines.push_back(line.substr(open + 1, close - open - 1));
        start = end + 1;
    }
    return lines;
}

} // namespace

bool IsXpmCapture(const std::string& text) { return text.compare(0, 9, "/* XPM */") == 0; }

bool ReadXpmCapture(const std::string& text, sRgbImage& image, std::string& error)
{
    const std::vector<std::string> lines = QuotedLines(text);
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (lines.empty() || !ReadValuesLine(lines[0], {&width, &height, &colours, &charsPerPixel}) || width <= 0 ||
        height <= 0 || colours < 0 || charsPerPixel <= 0) {
        error = "no values line";
        return false;
    }
    // The indexing below relies on this count. With 2 colours and 1 row, 4 lines are needed and
    // the row is lines[3]; further lines are ignored.
    if (lines.size() < 1 + static_cast<size_t>(colours) + static_cast<size_t>(height)) {
        error = "fewer lines than the values line says";
        return false;
    }
    const size_t cpp = static_cast<size_t>(charsPerPixel);
    // The first line of a code holds (a capture with more colours than codes
    // repeats codes).
    std::map<std::string, std::vector<uint8_t>> rgbOf;
    for (int k = 1; k <= colours; ++k) {
        const std::string& line = lines[static_cast<size_t>(k)];
        // The search starts behind the code, because the code itself may contain a '#'.
        const size_t hash = line.find('#', cpp);
        std::vector<uint8_t> rgb = {0, 0, 0};
        if (hash != std::string::npos) {
            unsigned long value = 0;
            ReadNumberText(std::string_view(line).substr(hash + 1, 6), value, 16);
            // ff8000 splits into 255, 128 and 0.
            rgb = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        }
        rgbOf.emplace(line.substr(0, cpp), rgb);
    }
    image.width = width;
    image.height = height;
    // From here on the caller's image changes, so after a later failure it holds only part of the
    // picture.
    image.rgb.clear();
    image.rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const std::string& row = lines[1 + static_cast<size_t>(colours) + static_cast<size_t>(y)];
        // A longer row passes; what follows the last pixel is not read.
        if (row.size() < static_cast<size_t>(width) * cpp) {
            error = "row " + std::to_string(y) + " is short";
            return false;
        }
        for (int x = 0; x < width; ++x) {
            const auto found = rgbOf.find(row.substr(static_cast<size_t>(x) * cpp, cpp));
            if (found == rgbOf.end()) {
                error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") names no colour";
                return false;
            }
            image.rgb.insert(image.rgb.end(), found->second.begin(), found->second.end());
        }
    }
    return true;
}

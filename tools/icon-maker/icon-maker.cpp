// icon-maker: draws the program's pictures from the list
// gui/icon-table.def and writes them as one C++ source of XPM images, the
// table IconTable (gui/icon-table.h), or as a contact sheet to review. The
// build runs it; see README.md.
//
//   icon-maker OUTPUT
//   icon-maker --sheet FILE.png
//
// Exit status 0 when the file was written, 1 on a failure (a face missing,
// a picture with more colours than its characters per pixel can name), 2
// for a wrong command line.
#include <getopt.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/icon-maker/canvas.h"
#include "tools/icon-maker/contact-sheet.h"
#include "tools/icon-maker/icon-maker-options.h"
#include "tools/icon-maker/pictures.h"
#include "tools/icon-maker/symbol-font.h"

namespace {

struct sIconRow {
    int row;
    int width;
    int height;
    int charsPerPixel;
    int darkTransparent;
    ePicture picture;
};

const sIconRow kIcons[] = {
#define KTR_ICON(row, width, height, charsPerPixel, darkTransparent, picture) \
    {row, width, height, charsPerPixel, darkTransparent, picture},
#include "gui/icon-table.def"
#undef KTR_ICON
};
constexpr int kIconCount = static_cast<int>(std::size(kIcons));

// The characters of pixel codes: printable ASCII without the double quote
// and the backslash (no escapes in the source) and the question mark (no
// trigraph can form). The blank comes first: the code of "None".
std::string CodeCharacters()
{
    std::string characters;
    for (char c = ' '; c <= '~'; ++c)
        if (c != '"' && c != '\\' && c != '?')
            characters += c;
    return characters;
}

// The code of the n-th colour: n written in base |characters|, the lowest
// digit first.
std::string Code(size_t n, int charsPerPixel)
{
    static const std::string characters = CodeCharacters();
    std::string code;
    for (int k = 0; k < charsPerPixel; ++k) {
        code += characters[n % characters.size()];
        n /= characters.size();
    }
    return code;
}

size_t CodeCount(int charsPerPixel)
{
    size_t count = 1;
    for (int k = 0; k < charsPerPixel; ++k)
        count *= CodeCharacters().size();
    return count;
}

std::string Hex(const sRgb& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

// The lines of one XPM image: "None" first when the picture has a
// transparent pixel, then the colours in the order they first appear.
bool ImageLines(const sIconRow& icon, const cCanvas& canvas, std::vector<std::string>& lines)
{
    std::map<uint32_t, size_t> codes;
    std::vector<sRgb> colours;
    bool hasNone = false;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const sPixel& pixel = canvas.At(x, y);
            if (pixel.none)
                hasNone = true;
            else if (codes.emplace(pixel.colour.Key(), colours.size()).second)
                colours.push_back(pixel.colour);
        }
    const size_t first = hasNone ? 1 : 0;
    if (colours.size() + first > CodeCount(icon.charsPerPixel)) {
        std::fprintf(stderr, "icon-maker: icon %d has %zu colours, more than %d characters per pixel can name\n",
                     icon.row, colours.size() + first, icon.charsPerPixel);
        return false;
    }
    lines.push_back(std::to_string(canvas.Width()) + " " + std::to_string(canvas.Height()) + " " +
                    std::to_string(colours.size() + first) + " " + std::to_string(icon.charsPerPixel));
    if (hasNone)
        lines.push_back(Code(0, icon.charsPerPixel) + " c None");
    for (size_t i = 0; i < colours.size(); ++i)
        lines.push_back(Code(first + i, icon.charsPerPixel) + " c " + Hex(colours[i]));
    for (int y = 0; y < canvas.Height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.Width(); ++x) {
            const sPixel& pixel = canvas.At(x, y);
            row += pixel.none ? Code(0, icon.charsPerPixel)
                              : Code(first + codes[pixel.colour.Key()], icon.charsPerPixel);
        }
        lines.push_back(row);
    }
    return true;
}

bool WriteWhole(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The faces, found by the build (cmake/icon-images.cmake), and the package
// that brings each.
struct sFace {
    const char* path;
    const char* package;
};
const sFace kSymbolFace = {KTR_ICON_SYMBOL_FONT, "fonts-font-awesome"};
const sFace kTextFace = {KTR_ICON_TEXT_FACE, "fonts-dejavu-core"};

bool OpenFace(const sFace& face, cSymbolFont& font)
{
    std::string error;
    if (font.Open(face.path, error))
        return true;
    std::fprintf(stderr, "icon-maker: %s: install %s (./test and ./run do)\n", error.c_str(), face.package);
    return false;
}

std::string Source(const std::vector<cCanvas>& canvases)
{
    std::string source =
        "// Generated by tools/icon-maker from gui/icon-table.def: the program's\n"
        "// pictures as XPM images. Not to be edited; change the list or the maker.\n"
        "#include <iterator>\n"
        "\n"
        "#include \"gui/icon-table.h\"\n"
        "\n"
        "namespace {\n";
    std::string table = "const sXpmSource IconTable[kIconCount] = {\n";
    for (int i = 0; i < kIconCount; ++i) {
        const sIconRow& icon = kIcons[i];
        std::vector<std::string> lines;
        if (!ImageLines(icon, canvases[static_cast<size_t>(i)], lines))
            return "";
        const std::string name = "kIcon" + std::to_string(icon.row);
        source += "\nconst char* const " + name + "[] = {\n";
        for (const std::string& line : lines)
            source += "    \"" + line + "\",\n";
        source += "};\n";
        table += "    {" + name + ", static_cast<int32_t>(std::size(" + name + ")), " +
                 std::to_string(icon.darkTransparent) + "},\n";
    }
    return source + "\n} // namespace\n\n" + table + "};\n";
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: icon-maker OUTPUT\n       icon-maker --sheet FILE.png\n";
    static constexpr auto kOptions = GetoptRows(IconMakerOptions::kRows);
    std::string sheetFile;
    for (int option; (option = getopt_long(argc, argv, "h", kOptions.data(), nullptr)) != -1;) {
        if (option == 'h') {
            std::fputs(usage, stdout);
            return 0;
        }
        if (option != 's') {
            std::fputs(usage, stderr);
            return 2;
        }
        sheetFile = optarg;
    }
    const bool sheet = !sheetFile.empty();
    // The output file: the sheet's, or the one operand.
    if (optind != argc - (sheet ? 0 : 1)) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string output = sheet ? sheetFile : argv[optind];
    cSymbolFont symbols, text;
    if (!OpenFace(kSymbolFace, symbols) || !OpenFace(kTextFace, text))
        return 1;

    std::vector<cCanvas> canvases;
    for (int i = 0; i < kIconCount; ++i) {
        const sIconRow& icon = kIcons[i];
        if (icon.row != i) {
            std::fprintf(stderr, "icon-maker: row %d of the list names icon %d\n", i, icon.row);
            return 1;
        }
        canvases.emplace_back(icon.width, icon.height);
        std::string error;
        if (!DrawPicture({icon.row, icon.charsPerPixel, icon.darkTransparent != 0, icon.picture}, {&symbols, &text},
                         canvases.back(), error)) {
            std::fprintf(stderr, "icon-maker: icon %d: %s\n", icon.row, error.c_str());
            return 1;
        }
    }

    if (sheet) {
        std::vector<sSheetPicture> pictures;
        for (int i = 0; i < kIconCount; ++i)
            pictures.push_back({i, kIcons[i].darkTransparent != 0, PictureLabel(kIcons[i].picture),
                                &canvases[static_cast<size_t>(i)]});
        std::string error;
        if (!WriteContactSheet(output, pictures, text, error)) {
            std::fprintf(stderr, "icon-maker: cannot write %s: %s\n", output.c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    const std::string source = Source(canvases);
    if (source.empty())
        return 1;
    if (!WriteWhole(output, source)) {
        std::fprintf(stderr, "icon-maker: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

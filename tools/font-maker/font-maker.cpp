// font-maker: writes one of the program's font files (gui/font-table.def)
// from the source faces; the build runs it once per file.
//
//   font-maker NAME OUTPUT --sans-bold FILE --sans-bold-oblique FILE
//              --mono-bold FILE --cjk FILE
//
// Prints what the faces lack and what the file cannot hold; exit status 0
// when the file was written, 1 on a failure, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/font-maker/face.h"
#include "tools/font-maker/mff-font.h"

namespace {

enum eFace { FACE_SANS_BOLD, FACE_SANS_BOLD_OBLIQUE, FACE_MONO_BOLD, FACE_CJK };

struct sFontRow {
    const char* name;
    eFace face;
    int pixels;
    int cutAbove;
    int cutBelow;
};

const sFontRow kFonts[] = {
#define KTR_FONT(index, name, face, pixels, cutAbove, cutBelow, addedAbove) {#name, face, pixels, cutAbove, cutBelow},
#include "gui/font-table.def"
#undef KTR_FONT
};

const char* const kFaceOptions[] = {"--sans-bold", "--sans-bold-oblique", "--mono-bold", "--cjk"};
// The face of each file: the CJK collection's face with hand-drawn bitmaps
// for the sizes up to 16 pixels.
const char* const kFaceFamilies[] = {"", "", "", "WenQuanYi Zen Hei Sharp"};

int Usage()
{
    std::fprintf(stderr,
                 "usage: font-maker NAME OUTPUT --sans-bold FILE --sans-bold-oblique FILE --mono-bold FILE --cjk FILE\n");
    return 2;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 + 2 * 4)
        return Usage();
    const std::string name = argv[1];
    const std::string output = argv[2];
    std::map<std::string, std::string> faceFiles;
    for (int i = 3; i + 1 < argc; i += 2)
        faceFiles[argv[i]] = argv[i + 1];
    for (const char* option : kFaceOptions)
        if (faceFiles.count(option) == 0)
            return Usage();

    const sFontRow* row = nullptr;
    for (const sFontRow& candidate : kFonts)
        if (name == candidate.name)
            row = &candidate;
    if (!row) {
        std::fprintf(stderr, "font-maker: no font %s in the font table\n", name.c_str());
        return 2;
    }

    // The faces of the row, in order of preference.
    std::vector<eFace> faces = {row->face};
    if (row->face == FACE_CJK)
        faces.push_back(FACE_SANS_BOLD);
    std::vector<cFace> opened(faces.size());
    sFontPlan plan;
    plan.name = name;
    plan.pixels = row->pixels;
    plan.cutAbove = row->cutAbove;
    plan.cutBelow = row->cutBelow;
    plan.textRanges = row->face == FACE_CJK ? CjkTextRanges() : LatinTextRanges();
    for (size_t i = 0; i < faces.size(); ++i) {
        std::string error;
        if (!opened[i].Open(faceFiles[kFaceOptions[faces[i]]], kFaceFamilies[faces[i]], row->pixels, error)) {
            std::fprintf(stderr, "font-maker: %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        plan.faces.push_back(&opened[i]);
    }

    sFontReport report;
    const std::vector<uint8_t> file = MakeFontFile(plan, report);
    const int lineHeight = report.ascent + report.descent + plan.cutAbove + plan.cutBelow;
    if (lineHeight > 255 || report.descent + plan.cutBelow > 128) {
        std::fprintf(stderr, "font-maker: %s: a cell of %d rows does not fit the header\n", name.c_str(), lineHeight);
        return 1;
    }
    if (!report.absent.empty())
        std::printf("%s: not in the faces: %s\n", name.c_str(), CodeList(report.absent).c_str());
    if (!report.leftOut.empty())
        std::printf("%s: too wide for a record, left out: %s\n", name.c_str(), CodeList(report.leftOut).c_str());
    if (!report.cut.empty())
        std::printf("%s: text characters cut to the cell: %s\n", name.c_str(), CodeList(report.cut).c_str());
    if (!WriteWhole(output, file)) {
        std::fprintf(stderr, "font-maker: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

// The layer order of the source tree, checked on every include.
//
// docs/architecture.md draws these layers; a folder added to the tree gets
// its row here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stacked layers include their own files and those of every stacked layer
// listed before them; a layer apart includes only its own files. Both also
// include what their reach lists ("" reaches everything).
enum eStacking { STACKED, APART };

// A layer is known by its index in kLayers, which LayerOf returns and Refusal takes as an int. For
// a stacked layer that index is also its height, so moving a row changes what it may include.
struct sLayer {
    const char* name;
    std::vector<std::string> owns;  // folders ("utility/") or single services ("utility/log.")
    eStacking stacking;
    // Matched as plain prefixes of the include text: a folder such as "tools/common/" opens all
    // its headers, a full header name opens that header alone.
    std::vector<std::string> reach;
};

// Row order counts only between stacked layers; which layer owns a path depends on the longest
// prefix, not on the row. So "utility/installer" can stand above communications although
// "utility/" comes earlier, and the stacked tool rows after main may include the whole program. A
// stacked layer placed too low loses access to the rows now above it.
const std::vector<sLayer> kLayers = {
    // The program, from the floor up.
    {"base services", {"utility/log.", "utility/clock.", "utility/timer."}, STACKED, {}},
    {"hosted board", {"hosted-board/"}, STACKED, {}},
    {"utility", {"utility/"}, STACKED, {}},
    {"language", {"language/"}, STACKED, {}},
    {"command", {"command/"}, STACKED, {}},
    {"communications", {"communications/"}, STACKED, {}},
    // The remote installer lives in utility/ but drives a port and the bus.
    {"installer", {"utility/installer"}, STACKED, {}},
    {"modules", {"modules/"}, STACKED, {}},
    {"gui", {"gui/"}, STACKED, {}},
    {"screens", {"screens/"}, STACKED, {}},
    {"managers", {"managers/"}, STACKED, {}},
    {"main", {"main/"}, STACKED, {}},
    // Beside the program.
    {"command reference", {"tools/command-reference/"}, STACKED, {"tools/common/tool-options.h"}},
    {"test tools", {"tools/cmdbus-driver/", "tools/language-sheet/"}, STACKED, {"tools/common/"}},
    {"tool support", {"tools/common/"}, APART, {}},
    {"picture tool", {"tools/fb-png/"}, APART, {"hosted-board/display-frames.h", "tools/common/number-text.h"}},
    {"font maker", {"tools/font-maker/"}, APART, {"gui/font-table.def"}},
    {"icon maker", {"tools/icon-maker/"}, APART, {"gui/icon-table.def", "tools/fb-png/png-file.h", "tools/common/tool-options.h"}},
    {"module simulator", {"tools/module-sim/"}, APART, {"tools/common/", "hosted-board/board-path.h"}},
    {"GPIB simulator", {"tools/gpib-sim/"}, APART, {"tools/common/", "hosted-board/board-path.h"}},
    {"host lines", {"tools/host-lines/"}, APART, {"tools/common/", "hosted-board/board-path.h"}},
    {"installer host", {"tools/installer-host/"}, APART, {"tools/common/number-text.h", "tools/common/tool-options.h"}},
    {"benchmark host", {"tools/remote-bench/"}, APART,
     {"tools/common/", "communications/net-config.h", "hosted-board/board-path.h"}},
    {"touch injector", {"tools/touch-inject/"}, APART,
     {"hosted-board/board-path.h", "hosted-board/touch-pace.h", "tools/common/number-text.h", "tools/common/tool-options.h"}},
    {"screen viewer", {"tools/screen-viewer/"}, APART,
     {"tools/fb-png/screen-image.h", "tools/fb-png/png-file.h", "tools/touch-inject/screen-points.h",
      "tools/touch-inject/touch-packets.h", "tools/common/instrument-state.h", "tools/common/number-text.h",
      "tools/common/tool-options.h"}},
    {"remote view", {"tools/remote-view/"}, APART,
     {"tools/fb-png/screen-image.h", "tools/fb-png/png-file.h", "tools/common/instrument-state.h",
      "tools/common/number-text.h", "hosted-board/touch-pace.h", "tools/common/tool-options.h"}},
    {"tests", {"tests/"}, APART, {""}},
};

// compare() clamps the count to the text's length, so a text shorter than the prefix is merely
// unequal. An empty prefix matches every text, which is how the reach of the tests row opens
// everything.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The layer owning a path by its longest owned prefix; -1 for none.
int LayerOf(const std::string& path)
{
    int layer = -1;
    // Starting at 0 with a strict comparison means an empty owned prefix would own nothing, and of
    // two equal prefixes the earlier row keeps the path. For "utility/log.cpp" the prefix
    // "utility/log." (12 characters) beats "utility/" (8), so the result is layer 0 and not layer
    // 2.
    size_t longest = 0;
    for (size_t i = 0; i < kLayers.size(); ++i)
        for (const std::string& prefix : kLayers[i].owns)
            if (StartsWith(path, prefix) && prefix.size() > longest) {
                layer = static_cast<int>(i);
                longest = prefix.size();
            }
    return layer;
}

// Why a file may not include a path; "" when it may.
std::string Refusal(int from, const std::string& include)
{
    // Must come before kLayers is indexed, since LayerOf gives -1 for a file outside the table.
    if (from < 0)
        return "the file lies in no layer";
    const sLayer& layer = kLayers[from];
    // The reach is tried before the include's own layer is looked up, so a path owned by no layer
    // still passes when a reach prefix matches it.
    for (const std::string& prefix : layer.reach)
        if (StartsWith(include, prefix))
            return "";
    const int to = LayerOf(include);
    // An include within the same layer passes for both kinds. Otherwise both ends must be stacked
    // and the target must stand lower: managers (10) may include communications (5), but not the
    // other way round. The test for to >= 0 keeps an unowned path, -1, from counting as lower than
    // everything.
    if (to == from || (to >= 0 && to < from && layer.stacking == STACKED && kLayers[to].stacking == STACKED))
        return "";
    return std::string(layer.name) + " may not include " + (to < 0 ? "a path of no layer" : kLayers[to].name);
}

// The quoted include of a line ("" when the line has none).
std::string IncludeOf(const std::string& line)
{
    // The directive must be the first thing on the line, so an include behind "//" is passed over.
    // Preprocessor conditions are not evaluated: an include under #if counts like any other.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return "";
    // Blanks are allowed between '#' and the word, as in "#  include". A line holding only '#'
    // ends here, because a search from the end of the text finds nothing.
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return "";
    // The next character after blanks must be a double quote, so includes in angle brackets give
    // "" and are not checked against the layers.
    const size_t open = line.find_first_not_of(" \t", at + 7);
    if (open == std::string::npos || line[open] != '"')
        return "";
    const size_t close = line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

bool IsSource(const fs::path& path)
{
    // The .def tables are included like headers, so their own includes are held to the layer order
    // too.
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h" || extension == ".def";
}

// Every include against the layer order under a source root, as
// "file:line: includes "path": reason". Hidden folders and build folders
// are not read.
std::vector<std::string> IncludeFaults(const fs::path& root)
{
    std::vector<std::string> faults;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string name = entry->path().filename().string();
        // Hidden folders are skipped at any depth, but names beginning with "build" only directly
        // under the root (depth 0); a folder of that name further down is read like the rest.
        // Without disable_recursion_pending the iterator would still descend into the skipped
        // folder.
        if (entry->is_directory() && (name[0] == '.' || (entry.depth() == 0 && StartsWith(name, "build")))) {
            entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file() || !IsSource(entry->path()))
            continue;
        // Relative to the root and with forward slashes, the form in which kLayers writes its
        // prefixes.
        const std::string file = fs::relative(entry->path(), root).generic_string();
        // May be -1. Then each quoted include in the file is reported, while a file without quoted
        // includes raises no fault.
        const int layer = LayerOf(file);
        std::ifstream in(entry->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string include = IncludeOf(line);
            if (include.empty())
                continue;
            // The include is judged as written, from the source root, and is not resolved against
            // the including file's folder. A file in gui/ that wrote just "font.h" would be
            // refused as including a path of no layer.
            const std::string refusal = Refusal(layer, include);
            if (!refusal.empty())
                faults.push_back(file + ":" + std::to_string(number) + ": includes \"" + include + "\": " + refusal);
        }
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(IncludeLayers, TheTreeFollowsTheLayerOrder)
{
    // A root that does not exist makes the directory iterator throw, so the test fails instead of
    // passing on nothing. All faults are gathered first, so one run lists them together.
    const std::vector<std::string> faults = IncludeFaults(KTR_SOURCE_DIR);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// The check itself, on a small tree of its own: each wrong include is
// caught, each allowed one passes.
TEST(IncludeLayers, AWrongIncludeIsCaught)
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, and the root
    // is read from it only after the call.
    char pattern[] = "/tmp/ktr-layers.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    // Neighbouring rows show where prefixes decide: hosted-board may include "utility/timer.h",
    // which belongs to the base services below it, but not "utility/units.h", which falls to the
    // utility layer above it.
    const struct {
        const char* file;
        const char* include;
        bool allowed;
    } cases[] = {
        {"communications/gpib.cpp", "managers/commgr.h", false},
        {"utility/texts.cpp", "language/language.h", false},
        {"utility/log.cpp", "hosted-board/board-path.h", false},
        {"hosted-board/mount.cpp", "utility/units.h", false},
        {"tools/module-sim/module.cpp", "communications/unlock-sequence.h", false},
        {"tools/gpib-sim/board.cpp", "tools/module-sim/keyword-table.h", false},
        {"tools/common/pty.cpp", "hosted-board/board-path.h", false},
        {"widgets/button.cpp", "utility/log.h", false},
        {"managers/mgr.cpp", "nowhere/thing.h", false},
        {"hosted-board/beeper.cpp", "utility/timer.h", true},
        {"utility/option.cpp", "hosted-board/board-path.h", true},
        {"managers/instmgr.cpp", "communications/comm.h", true},
        {"modules/sensor.h", "modules/sensor-record.h", true},
        {"tools/gpib-sim/sim.cpp", "hosted-board/board-path.h", true},
        {"tools/cmdbus-driver/driver.cpp", "managers/instmgr.h", true},
        {"utility/option.cpp", "utility/installer.h", false},
        {"tools/installer-host/host.cpp", "utility/installer.h", false},
        {"utility/installer.cpp", "communications/comm.h", true},
        {"tests/unit/any-test.cpp", "managers/commgr.h", true},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "#include <vector>\n// #include \"main/main-ktr.h\"\n"
                                                    << "#  include \"" << c.include << "\"\n";
        if (!c.allowed)
            expected.push_back(std::string(c.file) + ":3: includes \"" + c.include + "\"");
    }
    // This file lies in no layer and would be reported if it were read; its absence from the
    // result shows that the build folder was skipped.
    fs::create_directories(root / "build/debug/generated");
    std::ofstream(root / "build/debug/generated/image.cpp") << "#include \"managers/commgr.h\"\n";

    std::vector<std::string> found;
    // Cuts the reason off but keeps the closing quote: a fault ending in "language/language.h":
    // utility may not include language is compared only up to the quote after language.h. The
    // wording of reasons can thus change without touching this test.
    for (const std::string& fault : IncludeFaults(root))
        found.push_back(fault.substr(0, fault.rfind("\": ") + 1));
    // Directory iteration has no specified order, so both lists are sorted before they are
    // compared.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    fs::remove_all(root);
}

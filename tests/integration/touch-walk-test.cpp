// The whole-instrument walk by touch: every screen and dialog class of the
// screens/ folder is claimed by an end-to-end group, each group checking at
// its end that it saw what it claims (support/touch-instrument.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/touch-instrument.h"

namespace {

// The classes the screens derive from: never on show by themselves.
const std::set<std::string> kWalkBases = {"cAppBase", "cAppCalibrationBase", "cAppRowsBase", "cInputBase",
                                          "cInputChoiceBase"};

// Every window class declared in screens/: "class cAppX : public ..." and
// "class cInputX ... : public ...".
std::set<std::string> ScreenClassesOfTheSource()
{
    const std::regex declaration(R"(^class\s+(c(?:App|Input)\w+)\s*(?:final\s*)?:\s*public)");
    std::set<std::string> classes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KTR_SOURCE_DIR) + "/screens")) {
        if (entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, declaration) && !kWalkBases.count(match[1]))
                classes.insert(match[1]);
    }
    return classes;
}

// Windows that are no class of screens/: the remote installer's progress
// screen, which the screen manager draws itself. Its group checks it on
// show and marks it seen (TouchInstrument::Saw).
const char* const kWalkExtras[] = {"install-progress"};

} // namespace

TEST(TouchWalk, EveryScreenAndDialogIsReached)
{
    std::set<std::string> classes = ScreenClassesOfTheSource();
    ASSERT_GT(classes.size(), 40u) << "the screens/ folder was not read";
    classes.insert(std::begin(kWalkExtras), std::end(kWalkExtras));
    std::map<std::string, std::string> claimedBy;
    for (const sTouchWalkClaim& claim : cTouchWalkClaims::All())
        claimedBy.emplace(claim.windowClass, claim.test);
    std::ostringstream unvisited;
    for (const std::string& windowClass : classes)
        if (!claimedBy.count(windowClass))
            unvisited << " " << windowClass;
    EXPECT_EQ(unvisited.str(), "") << "screens and dialogs no group reaches";
    for (const auto& [windowClass, test] : claimedBy)
        EXPECT_TRUE(classes.count(windowClass)) << test << " claims " << windowClass << ", which screens/ does not declare";
}

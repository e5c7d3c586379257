// The font maker run as the build runs it: the same faces give the same
// bytes, and a wrong command line is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/font-files.h"
#include "support/process.h"
#include "support/sandbox.h"

namespace {

// Reads in binary mode so no byte is translated. A path that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

sFinishedRun RunMaker(const std::string& folder, const std::vector<std::string>& args)
{
    cProcess::sOptions options;
    options.argv = {ToolPath("font-maker")};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    return RunToEnd(options, folder + "/maker.out", std::chrono::seconds(120));
}

class FontMaker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
        // afterwards it holds the real folder name. m_folder takes it only once the call has
        // succeeded.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/ktr-fonts.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string m_folder;
};

// Flag and path alternate, so the first flag's path is at index 1 here. RefusesWhatItCannotMake
// counts on that order.
const std::vector<std::string> kFaces = {"--sans-bold",        KTR_FACE_SANS_BOLD, "--sans-bold-oblique",
                                         KTR_FACE_SANS_BOLD_OBLIQUE, "--mono-bold", KTR_FACE_MONO_BOLD,
                                         "--cjk",              KTR_FACE_CJK};

} // namespace

TEST_F(FontMaker, TheSameFacesGiveTheSameBytes)
{
    // Font 10 (dv14bo) and font 28 (b16_b, two faces) as the build made them.
    for (int font : {10, 28}) {
        const std::string name = std::filesystem::path(GeneratedFontPath(font)).stem().string();
        const std::string made = m_folder + "/" + name + ".mff";
        std::vector<std::string> args = {name, made};
        args.insert(args.end(), kFaces.begin(), kFaces.end());
        const sFinishedRun run = RunMaker(m_folder, args);
        // Fatal, so a failed run stops here with its output shown and the bytes are not compared.
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "") << "nothing lacking, nothing left out";
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch prints the font's name and not
        // two binary files.
        EXPECT_TRUE(ReadBytes(made) == ReadBytes(GeneratedFontPath(font))) << name;
        EXPECT_FALSE(std::filesystem::exists(made + ".new"));
    }
}

TEST_F(FontMaker, RefusesWhatItCannotMake)
{
    // The faces are complete, which leaves the font name as the only reason for exit code 2.
    std::vector<std::string> unknown = {"dv99b", m_folder + "/dv99b.mff"};
    unknown.insert(unknown.end(), kFaces.begin(), kFaces.end());
    EXPECT_EQ(RunMaker(m_folder, unknown).exitCode, 2);
    // The reverse case: a different name and no faces at all, also 2.
    EXPECT_EQ(RunMaker(m_folder, {"dv8b", m_folder + "/dv8b.mff"}).exitCode, 2);

    std::vector<std::string> noFace = {"dv8b", m_folder + "/dv8b.mff"};
    noFace.insert(noFace.end(), kFaces.begin(), kFaces.end());
    // Index 0 is the name, 1 the output, 2 "--sans-bold" and 3 its path, so only that face goes
    // missing.
    noFace[3] = m_folder + "/none.ttf";
    const sFinishedRun run = RunMaker(m_folder, noFace);
    // A well-formed command line whose face file is absent gives 1, apart from the 2 above, and
    // must leave no output file.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("no face in " + m_folder + "/none.ttf"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/dv8b.mff"));
}

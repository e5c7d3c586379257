// The firmware file's check, its trimmed lines and records, the version in
// the board's identity, and the file chooser's listing of the stick.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "screens/app/app-upgrade-gpib.h"
#include "screens/app/app-upgrade.h"
#include "screens/input/input-file.h"
#include "support/board-root.h"

namespace {

// A data record of 16 bytes at the address, with its checksum.
std::string DataRecord(unsigned address, unsigned char fill = 0x5A)
{
    // The sum starts with the length byte 0x10 and the two address bytes. The record type is 00
    // and adds nothing, so it is left out here.
    unsigned sum = 0x10 + (address >> 8) + (address & 0xFF);
    std::string line = ":10";
    char field[8];
    // The mask keeps the address to four digits, so the six characters and the closing null fit
    // the eight bytes of field.
    snprintf(field, sizeof field, "%04X00", address & 0xFFFF);
    line += field;
    for (int i = 0; i < 16; ++i) {
        snprintf(field, sizeof field, "%02X", fill);
        line += field;
        sum += fill;
    }
    // The checksum is the two's complement of the low byte. For address 0 filled with 0x5A the sum
    // is 0x10 + 16 * 0x5A = 0x5B0, so the record ends in 0x100 - 0xB0 = 50. The outer mask turns
    // 0x100 into 00 when the low byte is already 0.
    snprintf(field, sizeof field, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + field;
}

// count data records and the end record, one a line.
std::vector<std::string> ValidLines(size_t count)
{
    std::vector<std::string> lines;
    // Addresses step by the 16 bytes of a record, so ten records run from 0000 to 0090. With the
    // end record the result has count + 1 lines.
    for (size_t i = 0; i < count; ++i)
        lines.push_back(DataRecord(static_cast<unsigned>(i * 16)));
    lines.push_back(cGpibDownload::kEndRecord);
    return lines;
}

// The line end also follows the last line, so text added behind the result starts on a line of its
// own.
std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// A fresh board root for each test, with the stick's folder already made, so that no file of one
// test is seen by the next.
class UpgradeFiles : public ::testing::Test {
protected:
    UpgradeFiles() { std::filesystem::create_directories(m_root.Path("/media/sda1")); }

    // Gives the verdict as one string, "ok" or the error text, so that a table can compare passes
    // and failures alike. The same file is written anew on each call, and kept receives the lines
    // whatever the verdict.
    std::string Check(const std::string& content, std::vector<std::string>* kept = nullptr)
    {
        m_root.WriteFile(m_root.Path("/media/sda1/47163.hex"), content);
        std::vector<std::string> lines;
        std::string error;
        const bool ok = cGpibDownload::CheckUpgradeFile(m_root.Path("/media/sda1/47163.hex"), lines, error);
        if (kept)
            *kept = lines;
        return ok ? "ok" : error;
    }
    cBoardRoot m_root;
};

} // namespace

TEST_F(UpgradeFiles, CheckTellsTheFirstFault)
{
    std::vector<std::string> corrupt35 = ValidLines(10);
    corrupt35[2][5] = 'F';
    corrupt35[6][5] = 'F';
    std::vector<std::string> corrupt5 = ValidLines(10);
    // Swapping the last checksum digit for a 0, or for a 1 where it is a 0 already, makes sure
    // that it really changes.
    corrupt5[4].back() = corrupt5[4].back() == '0' ? '1' : '0';
    std::vector<std::string> badFirst = ValidLines(10);
    badFirst[0].back() = badFirst[0].back() == '0' ? '1' : '0';
    std::vector<std::string> lowerEnd = ValidLines(10);
    lowerEnd.back() = ":00000001ff";
    std::vector<std::string> noEnd = ValidLines(10);
    noEnd.pop_back();
    std::vector<std::string> looseHex = ValidLines(10);
    // Read that way, the first pair gives 0 and the rest adds 00 + 00 + 01 + FF = 0x100, whose low
    // byte is 0. The sum alone would let the line pass.
    looseHex[0] = ":0G000001FF";  // sums to 0 only when 'G' reads as the end of the number
    std::vector<std::string> oddDigits = ValidLines(10);
    oddDigits[1] += "0";
    // Well over 200 bytes, so the size test is not what stops it.
    const std::string nine = Joined(ValidLines(8));  // nine records

    struct sCase {
        const char* name;
        std::string content;
        const char* verdict;
    };
    const std::vector<sCase> cases = {
        {"valid", Joined(ValidLines(10)), "ok"},
        {"CR LF and blank lines", "\r\n \t\r\n" + Joined(ValidLines(10), "\r\n") + "x\n\n", "ok"},
        {"199 bytes", std::string(199, '\n'), "Selected file is too small"},
        {"nine kept lines", nine + std::string(200, '\n'), "Selected file doesn't contain enough data"},
        {"lines 3 and 7 corrupt", Joined(corrupt35), "Multiple lines are corrupt starting at 3"},
        {"line 5 corrupt", Joined(corrupt5), "Line 5 is corrupt"},
        {"blank lines, then a bad first checksum", "\n\r\n \n" + Joined(badFirst), "Line 1 is corrupt"},
        {"non-hex character", Joined(looseHex), "Line 1 is corrupt"},
        {"odd count of digits", Joined(oddDigits), "Line 2 is corrupt"},
        {"end record in lower case", Joined(lowerEnd), "Selected file does not contain ending string"},
        {"no end record", Joined(noEnd), "Selected file does not contain ending string"},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(Check(c.content), c.verdict) << c.name;

    // The kept lines are trimmed; the CR is not part of them.
    std::vector<std::string> kept;
    ASSERT_EQ(Check(Joined(ValidLines(10), "\r\n"), &kept), "ok");
    EXPECT_EQ(kept, ValidLines(10));
}

TEST_F(UpgradeFiles, SizeLimitsAndFilesThatCannotBeRead)
{
    // Both are shared by the calls below, so each message compared must have been set by the call
    // just before it.
    std::vector<std::string> lines;
    std::string error;
    EXPECT_FALSE(cGpibDownload::CheckUpgradeFile(m_root.Path("/media/sda1/none.hex"), lines, error));
    EXPECT_EQ(error, "Selected file not found on USB");

    // Exactly 200 bytes pass the size test; a folder cannot be read.
    m_root.WriteFile(m_root.Path("/media/sda1/200.hex"), std::string(200, 'x'));
    EXPECT_EQ(cGpibDownload::GetFileSize(m_root.Path("/media/sda1/200.hex")), 200);
    m_root.MakeDirectory(m_root.Path("/media/sda1/47163dir.hex"));
    // A folder counts as size 0, which is why the check below ends with the message for a small
    // file.
    EXPECT_EQ(cGpibDownload::GetFileSize(m_root.Path("/media/sda1/47163dir.hex")), 0);
    EXPECT_FALSE(cGpibDownload::CheckUpgradeFile(m_root.Path("/media/sda1/47163dir.hex"), lines, error));
    EXPECT_EQ(error, "Selected file is too small");

    // 10000000 bytes pass, one more does not (sparse files).
    const std::string big = m_root.Path("/media/sda1/big.hex");
    m_root.WriteFile(big, "");
    // truncate lengthens the empty file without writing data; the added part reads as zero bytes.
    ASSERT_EQ(truncate(big.c_str(), cGpibDownload::kMaxFileSize + 1), 0);
    EXPECT_FALSE(cGpibDownload::CheckUpgradeFile(big, lines, error));
    EXPECT_EQ(error, "Selected file is too big");
    // At the limit itself the check goes on to the lines. The file still fails, but the changed
    // message shows that the size was accepted.
    ASSERT_EQ(truncate(big.c_str(), cGpibDownload::kMaxFileSize), 0);
    EXPECT_FALSE(cGpibDownload::CheckUpgradeFile(big, lines, error));
    EXPECT_EQ(error, "Selected file doesn't contain enough data");
}

TEST(UpgradeRecords, TrimBinaryAndVersion)
{
    EXPECT_EQ(cGpibDownload::TrimLine(" \t:00000001FF\r\n"), ":00000001FF");
    EXPECT_EQ(cGpibDownload::TrimLine("\r\n \t"), "");
    // Blanks inside a line stay; trimming works on the two ends.
    EXPECT_EQ(cGpibDownload::TrimLine("a b"), "a b");

    // Binary records carry every byte, 0x00 included, and the checksum.
    EXPECT_EQ(cGpibDownload::BinaryRecord(":00000001FF"), std::string(":\x00\x00\x00\x01\xFF", 6));

    struct sVersion {
        const char* identity;
        const char* version;
    };
    // The version is the first run of digits and dots after the last comma: "FW 3.07a" gives 3.07
    // and "9.8.7 beta 5" gives 9.8.7. Without a comma, or without a number in the last field, the
    // result is empty.
    for (const sVersion& v : {sVersion{"G ID ZENTAR,GPIB-488 INTERFACE,0001,V2.10\r", "2.10"},
                              sVersion{"ID,KTR,FW 3.07a\r", "3.07"}, sVersion{"ID KTR V3.07\r", ""},
                              sVersion{"a,1.2,b", ""}, sVersion{"", ""}, sVersion{"x,9.8.7 beta 5", "9.8.7"}})
        EXPECT_EQ(cGpibDownload::VersionOf(v.identity), v.version) << v.identity;
}

TEST(UpgradeNames, OnlyBareNamesAreJoinedToTheStick)
{
    // Blanks, quotes and semicolons are allowed, and so are leading dots as long as more follows.
    for (const char* name : {"ktr4700iiB.gz", "a b;c'd\".gz", "..x"})
        EXPECT_TRUE(cAppUpgrade::IsBareName(name)) << name;
    // A slash could lead out of the stick's folder, as could the two dot names; control characters
    // are refused as well.
    for (const char* name : {"", ".", "..", "../ktr4700ii.gz", "a/b", "a\nb", "a\x7f"})
        EXPECT_FALSE(cAppUpgrade::IsBareName(name)) << name;
}

TEST(FileChooserListing, RegularFilesInByteOrderAtMostMax)
{
    cBoardRoot root;
    std::filesystem::create_directories(root.Path("/media/sda1"));
    // Three of these are to be listed. The others differ from the pattern in case, in ending or by
    // a leading dot.
    for (const char* name : {"ktr4700iiB.gz", "ktr4700iia.gz", "KTR4700IIc.gz", "ktr4700ii.txt", ".ktr4700iie.gz",
                             "ktr4700ii x;y.gz"})
        root.WriteFile(root.Path(std::string("/media/sda1/") + name), "x");
    // The folder's name matches the pattern, so its absence below comes from its type.
    root.MakeDirectory(root.Path("/media/sda1/ktr4700iid.gz"));

    std::vector<std::string> names;
    ASSERT_EQ(cInputFile::ListFiles("/media/sda1/ktr4700ii*.gz", 8, names), cInputFile::LISTED);
    // In byte order the space (0x20) sorts before 'B' (0x42) and 'B' before 'a' (0x61).
    EXPECT_EQ(names, (std::vector<std::string>{"ktr4700ii x;y.gz", "ktr4700iiB.gz", "ktr4700iia.gz"}));
    // Three files match, yet cutting the list at the maximum still counts as LISTED.
    ASSERT_EQ(cInputFile::ListFiles("/media/sda1/ktr4700ii*.gz", 2, names), cInputFile::LISTED);
    EXPECT_EQ(names.size(), 2u);

    // No folder, or no match: nothing listed. A folder that is a file
    // cannot be read.
    EXPECT_EQ(cInputFile::ListFiles("/media/sdb1/ktr4700ii*.gz", 8, names), cInputFile::LISTED);
    // names held two entries before the call, so an empty result shows that the old ones are
    // cleared.
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(cInputFile::ListFiles("/media/sda1/47163*.hex", 8, names), cInputFile::LISTED);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(cInputFile::ListFiles("/media/sda1/ktr4700ii.txt/*", 8, names), cInputFile::UNREADABLE);
}

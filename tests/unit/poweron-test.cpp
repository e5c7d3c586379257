#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstring>
#include <filesystem>

#include "support/board-root.h"
#include "support/pending-errors.h"
#include "utility/error.h"
#include "utility/poweron.h"

namespace {

// A board with a card that already holds its settings and program file, so
// the store's start-up check does nothing.
class PowerOnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(board.Root().empty());
        board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
        board.WriteFile(board.Path("/media/sdcard1/ktr4700ii"), "program");
        store = cPowerOn::GetInstance();
    }
    void TearDown() override { cPowerOn::DeleteInstance(); }

    std::string Image(const std::string& name = ".poweron") const
    {
        return board.ReadFile(board.Path("/media/sdcard1/nvmem/" + name));
    }

    cBoardRoot board;
    cPowerOn* store = nullptr;
};

struct sAddressCase {
    int id, a, b, c;
    int address;
};

} // namespace

TEST(PowerOnAddress, LayoutTable)
{
    const sAddressCase cases[] = {
        {2, 0, 0, 0, 8},
        {3, 0, 0, 0, 16},
        {64, 0, 0, 0, 199},
        {67, 0, 0, 0, 239},
        {70, 0, 0, 0, 259},
        {83, 2, 0, 0, 289 + 4750 + 30},            // 5069
        {85, 0, 0, 0, 289 + 476},                  // 765: the search runs on into the pair rows
        {85, 4, 0, 0, 289 + 4 * 2375 + 476},       // 10 265
        {86, 0, 7, 0, 289 + 32},                   // 321: b is ignored by the channel region
        {215, 1, 0, 0, 289 + 2375 + 403},          // 3067
        {222, 4, 0, 0, 289 + 4 * 2375 + 425},      // last channel row
        {226, 1, 3, 0, 12164 + 41920 + 15720 + 2}, // 69 806
        {227, 2, 5, 0, 12164 + 2 * 41920 + 5 * 5240 + 66}, // 122 270
        {249, 0, 0, 1, 221764 + 3760 + 1},                 // 225 525
        {257, 4, 0, 1, 221764 + 4 * 30080 + 3760 + 28},    // 345 872: b + c picks the block
        {257, 4, 1, 0, 221764 + 4 * 30080 + 3760 + 28},
        {258, 4, 7, 0, 221764 + 4 * 30080 + 7 * 3760 + 30}, // the image's last row
    };
    for (const sAddressCase& t : cases)
        EXPECT_EQ(cPowerOn::GetAddress(t.id, t.a, t.b, t.c), t.address) << "id " << t.id;

    for (int id : {-1, 0, 71, 72, 223, 224, 246, 247, 259})
        EXPECT_EQ(cPowerOn::GetAddress(id), -1) << "id " << id;
    // Indices past their region would address other settings.
    EXPECT_EQ(cPowerOn::GetAddress(83, 5), -1);
    EXPECT_EQ(cPowerOn::GetAddress(226, 0, 8), -1);
    EXPECT_EQ(cPowerOn::GetAddress(257, 0, 4, 4), -1);
    EXPECT_EQ(cPowerOn::GetAddress(257, 0, 0, -1), -1);
}

TEST_F(PowerOnTest, TypedAccessorsRoundTripInLittleEndian)
{
    EXPECT_TRUE(store->SetChar(56, -5));
    int8_t c = 0;
    EXPECT_TRUE(store->GetChar(56, c));
    EXPECT_EQ(c, -5);

    EXPECT_TRUE(store->SetUShort(6, 0xFFFE));
    int year = 0;
    EXPECT_TRUE(store->GetUShort(6, year));
    EXPECT_EQ(year, 65534);
    int16_t s = 0;
    EXPECT_TRUE(store->GetShort(6, s));
    EXPECT_EQ(s, -2);

    EXPECT_TRUE(store->SetInt(67, 0x01020304));
    EXPECT_EQ(Image().substr(239, 4), std::string("\x04\x03\x02\x01", 4));
    uint32_t u = 0;
    EXPECT_TRUE(store->GetUInt(67, u));
    EXPECT_EQ(u, 0x01020304u);

    EXPECT_TRUE(store->SetDouble(64, 9.80665));
    double g = 0;
    EXPECT_TRUE(store->GetDouble(64, g));
    EXPECT_EQ(g, 9.80665);

    // The head-correction and filter rows hold 4-byte floats, on every channel.
    EXPECT_TRUE(store->SetFloat(108, 1.25f, 3));
    float height = 0;
    EXPECT_TRUE(store->GetFloat(108, height, 3));
    EXPECT_EQ(height, 1.25f);
    EXPECT_TRUE(store->SetFloat(249, 0.5f, 2, 0, 1));
    EXPECT_EQ(Image().substr(cPowerOn::GetAddress(249, 2, 0, 1), 4), std::string("\x00\x00\x00\x3f", 4));

    const uint8_t serial[8] = {'K', 'T', 'R', '4', '7', '0', '0', 'X'};
    EXPECT_TRUE(store->SetData(2, serial, 8));
    char buffer[9];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(store->GetData(2, buffer, 8));
    EXPECT_STREQ(buffer, "KTR4700X"); // a zero byte after the 8 read
}

// A write the layout refuses is told, once while the record waits unread,
// as one the medium refuses; a read so refused tells nothing.
TEST_F(PowerOnTest, AnAccessWiderThanItsRowOrOfAnUnknownIdTouchesNoFile)
{
    double value = 7;
    EXPECT_FALSE(store->GetDouble(220, value));
    EXPECT_FALSE(store->GetDouble(259, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_FALSE(store->SetDouble(108, 1.0)); // 8 bytes would spill into id 109
    EXPECT_FALSE(store->SetString(60, "ABCDEFGHIJ", 100)); // 79 bytes in an 8-byte row
    EXPECT_FALSE(store->SetInt(71, 1));
    EXPECT_FALSE(board.Exists(board.Path("/media/sdcard1/nvmem/.poweron")));
    const std::vector<sPendingError> pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].message, "SETTING NOT SAVED: NO ROW HOLDS IT");
    EXPECT_EQ(pending[0].code, ERR_FAILED_COMMAND);
}

TEST_F(PowerOnTest, TextsAreZeroPaddedFieldsReadUpToTheFirstZero)
{
    EXPECT_TRUE(store->SetString(60, "AB", 8));
    EXPECT_EQ(Image().size(), 183u);
    EXPECT_EQ(Image().substr(175, 8), std::string("AB\0\0\0\0\0\0", 8));
    std::string text = "old";
    EXPECT_TRUE(store->GetString(60, text, 8));
    EXPECT_EQ(text, "AB");

    // A text that fills its field has no terminator; the neighbour is untouched.
    EXPECT_TRUE(store->SetString(61, "ZZZZZZZZ", 8));
    EXPECT_TRUE(store->SetString(60, "ABCDEFGHIJK", 8));
    EXPECT_EQ(Image().substr(175, 16), "ABCDEFGHZZZZZZZZ");
    EXPECT_TRUE(store->GetString(60, text, 8));
    EXPECT_EQ(text, "ABCDEFGH");
}

TEST_F(PowerOnTest, OnlyDifferingBytesAreWritten)
{
    const std::string path = board.Path("/media/sdcard1/nvmem/.poweron");
    ASSERT_TRUE(store->SetInt(67, 0x11223344));
    ASSERT_TRUE(store->SetByte(68, 0x55));
    // Back-date the image so that any write would show.
    const struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(path.c_str(), old), 0);
    const std::string before = Image();

    EXPECT_TRUE(store->SetInt(67, 0x11223344));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1000000000);
    EXPECT_EQ(Image(), before);

    EXPECT_TRUE(store->SetInt(67, 0x11AA3344));
    std::string after = Image();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i] != before[i], i == 239 + 2) << "offset " << i;
    EXPECT_EQ(board.Mode(path), 0600);
}

TEST_F(PowerOnTest, WritesExtendTheImageAndReadsPastItsEndFail)
{
    EXPECT_TRUE(store->SetUShort(252, 8));
    EXPECT_EQ(Image().size(), 221779u); // 221 764 + 13 + 2
    EXPECT_EQ(Image().substr(0, 16), std::string(16, '\0'));

    uint8_t language = 42;
    EXPECT_FALSE(store->GetByte(3, language)); // never written: absent, as past the end
    EXPECT_FALSE(store->GetByte(253, language, 4)); // past the end
    EXPECT_EQ(language, 42);                        // a 1-byte getter leaves the byte as it was
    uint8_t bytes[4] = {};
    EXPECT_FALSE(store->Read(221777, bytes, 4)); // straddles the end
    EXPECT_TRUE(store->Read(221777, bytes, 2));
    EXPECT_FALSE(store->Read(-1, bytes, 1));
}

// A setting never written reads as absent, however long the image has
// grown; one written reads as stored, zero or not. The map beside the image
// says which; the image itself is laid out as ever.
TEST_F(PowerOnTest, OnAFreshImageASettingNeverWrittenIsAbsent)
{
    EXPECT_TRUE(store->SetFloat(215, 0.0f, 4)); // the leak dwell of channel 4: far into the image
    EXPECT_TRUE(store->SetByte(68, 0));         // a zero, as the zero fill

    std::string password = "kept";
    EXPECT_FALSE(store->GetString(7, password, 6));
    EXPECT_EQ(password, "kept");
    uint32_t interval = 7;
    EXPECT_FALSE(store->GetUInt(67, interval));
    EXPECT_EQ(interval, 7u);
    uint8_t bytes[8];
    EXPECT_FALSE(store->Read(0, bytes, 8));
    int minutes = 5;
    EXPECT_TRUE(store->GetUShortOrZero(62, minutes)); // a counter never written counts from 0
    EXPECT_EQ(minutes, 0);

    uint8_t speed = 9;
    EXPECT_TRUE(store->GetByte(68, speed));
    EXPECT_EQ(speed, 0);
    float dwell = 1.0f;
    EXPECT_TRUE(store->GetFloat(215, dwell, 4));
    EXPECT_EQ(dwell, 0.0f);
    EXPECT_TRUE(store->Read(241, bytes, 4)); // one written byte (68 at 243) makes a range present

    // The image is the plain image: zero bytes up to the last setting.
    const std::string image = Image();
    EXPECT_EQ(image.size(), static_cast<size_t>(cPowerOn::GetAddress(215, 4) + 4));
    EXPECT_EQ(image, std::string(image.size(), '\0'));
    // A written value stays written across store instances.
    cPowerOn::DeleteInstance();
    store = cPowerOn::GetInstance();
    speed = 9;
    EXPECT_TRUE(store->GetByte(68, speed));
    EXPECT_FALSE(store->GetString(7, password, 6));
}

TEST_F(PowerOnTest, AnImageWithoutAFittingMapReadsAsItAlwaysDid)
{
    const std::string folder = "/media/sdcard1/nvmem/";
    // An existing board's image, written before maps were kept.
    std::string legacy(300, '\0');
    legacy.replace(21, 6, "123456");
    board.WriteFile(board.Path(folder + ".poweron"), legacy);
    std::string password;
    EXPECT_TRUE(store->GetString(7, password, 6));
    EXPECT_EQ(password, "123456");
    uint8_t language = 9;
    EXPECT_TRUE(store->GetByte(3, language));
    EXPECT_EQ(language, 0);
    EXPECT_TRUE(store->SetByte(68, 2));
    EXPECT_FALSE(board.Exists(board.Path(folder + ".poweron.written")));
    legacy[243] = 2;
    EXPECT_EQ(Image(), legacy); // byte for byte

    // A tracked image replaced by other means: its map no longer fits.
    ASSERT_TRUE(store->SetConfiguration(1));
    EXPECT_TRUE(store->SetByte(68, 1));
    EXPECT_TRUE(board.Exists(board.Path(folder + ".poweron-1.written")));
    EXPECT_FALSE(store->GetByte(3, language));
    board.WriteFile(board.Path(folder + ".poweron-1"), legacy);
    EXPECT_TRUE(store->GetString(7, password, 6));
    EXPECT_EQ(password, "123456");
    EXPECT_TRUE(store->SetByte(3, 4));
    EXPECT_FALSE(board.Exists(board.Path(folder + ".poweron-1.written"))); // gone, never to fit by chance
    EXPECT_TRUE(store->GetString(7, password, 6));
}

TEST_F(PowerOnTest, ConfigurationsSelectTheirImages)
{
    EXPECT_TRUE(store->SetConfiguration(4));
    EXPECT_TRUE(store->SetByte(3, 7));
    EXPECT_FALSE(store->SetConfiguration(5));
    EXPECT_FALSE(store->SetConfiguration(-1));
    EXPECT_EQ(store->GetConfiguration(), 4);
    EXPECT_TRUE(store->SetByte(4, 9));
    EXPECT_EQ(Image(".poweron-4"), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x07\x09", 18));
    EXPECT_FALSE(board.Exists(board.Path("/media/sdcard1/nvmem/.poweron")));

    EXPECT_TRUE(store->SetConfiguration(0));
    uint8_t language = 1;
    EXPECT_FALSE(store->GetByte(3, language)); // a read creates the missing image empty
    EXPECT_EQ(language, 1);
    EXPECT_TRUE(board.Exists(board.Path("/media/sdcard1/nvmem/.poweron")));
    EXPECT_EQ(Image(), "");
}

TEST_F(PowerOnTest, AMissingSettingsDirectoryIsRecreatedRemountingOnlyAtARead)
{
    std::filesystem::remove_all(board.Path("/media/sdcard1/nvmem"));
    EXPECT_TRUE(store->SetByte(3, 2));
    EXPECT_EQ(board.Mode(board.Path("/media/sdcard1/nvmem")), 0700);
    EXPECT_TRUE(board.ToolLog().empty());

    std::filesystem::remove_all(board.Path("/media/sdcard1/nvmem"));
    uint8_t language = 9;
    EXPECT_FALSE(store->GetByte(3, language)); // a fresh, empty image
    EXPECT_EQ(board.Mode(board.Path("/media/sdcard1/nvmem")), 0700);
    const std::vector<std::string> expected = {"mount(2) " + board.Root() + "/dev/sdcard1 " + board.Root() +
                                               "/media/sdcard1 vfat 0xC0ED0030"};
    EXPECT_EQ(board.ToolLog(), expected);
}

// A read that finds nothing leaves no record (the loaders take their
// defaults); a write that stores nothing says so.
TEST_F(PowerOnTest, AnImageThatCannotBeOpenedReadsNothingAndAWriteSaysItWasNotSaved)
{
    board.MakeDirectory(board.Path("/media/sdcard1/nvmem/.poweron-2"));
    ASSERT_TRUE(store->SetConfiguration(2));
    uint8_t language = 3;
    EXPECT_FALSE(store->GetByte(3, language));
    EXPECT_EQ(language, 3);
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_FALSE(store->SetByte(3, 1));
    const std::vector<sPendingError> pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].message, "SETTING NOT SAVED: SD CARD WRITE FAILED");
    EXPECT_EQ(pending[0].code, ERR_FAILED_COMMAND);
}

// A card that takes no more: a value written over bytes the image holds
// fits a full card, one that lengthens the image does not; a read-only card
// takes nothing and still gives what it holds. What was not stored is told,
// once while the record waits unread, and the image keeps what it had.
TEST_F(PowerOnTest, AFullOrReadOnlyCardSaysWhatWasNotStoredAndKeepsWhatItHeld)
{
    const int farId = 252;  // in the triple region, far past a young image
    ASSERT_TRUE(store->SetByte(3, 7));
    const std::string before = Image();
    ASSERT_FALSE(before.empty());
    const std::string state = board.Path("/medium/card");
    board.MakeDirectory(board.Path("/medium"));

    board.WriteFile(state, "full\n");
    EXPECT_TRUE(store->SetByte(3, 8));  // over its own byte: stored
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_FALSE(store->SetShort(farId, 15, 0, 0, 1));
    EXPECT_FALSE(store->SetShort(farId, 25, 0, 0, 1));
    std::vector<sPendingError> pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].message, "SETTING NOT SAVED: SD CARD FULL");
    EXPECT_EQ(Image().size(), before.size());
    EXPECT_FALSE(store->SetShort(farId, 35, 0, 0, 1));
    EXPECT_EQ(TakePendingErrors().size(), 1u);

    board.WriteFile(state, "read-only\n");
    EXPECT_FALSE(store->SetByte(3, 9));
    pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].message, "SETTING NOT SAVED: SD CARD READ-ONLY");
    uint8_t value = 0;
    EXPECT_TRUE(store->GetByte(3, value));
    EXPECT_EQ(value, 8);

    board.WriteFile(state, "writable\n");
    EXPECT_TRUE(store->SetByte(3, 9));
    EXPECT_TRUE(store->SetShort(farId, 15, 0, 0, 1));
    EXPECT_FALSE(cError::HasErrors());
}

TEST(PowerOnNoCard, ImagesLiveUnderZentarAndOneRecordSaysSo)
{
    cBoardRoot board;
    board.MakeDirectory(board.Path("/zentar/nvmem"));
    cPowerOn* store = cPowerOn::GetInstance();
    EXPECT_TRUE(store->SetByte(3, 5));
    EXPECT_EQ(board.ReadFile(board.Path("/zentar/nvmem/.poweron")).size(), 17u);
    EXPECT_FALSE(board.Exists(board.Path("/media")));

    // Re-creating the store does not check the card again.
    cPowerOn::DeleteInstance();
    cPowerOn::GetInstance();
    cPowerOn::DeleteInstance();

    ASSERT_EQ(cError::Count(), 1u);
    cError reader;
    ASSERT_TRUE(reader.Peek());
    EXPECT_EQ(reader.Current().message, "No SD card found. Changes cannot save.");
    EXPECT_EQ(reader.Current().source, "poweron");
    EXPECT_EQ(reader.Current().type, 1);
    EXPECT_EQ(reader.Current().code, 0);
}

TEST(PowerOnCardCheck, ACardWithoutSettingsOrProgramIsCompletedOnce)
{
    cBoardRoot board;
    board.MakeDirectory(board.Path("/media/sdcard1"));
    board.WriteFile(board.Path("/zentar/ktr4700ii"), "the running program");
    cPowerOn::GetInstance();
    // No flash device: an empty settings directory.
    EXPECT_EQ(board.Mode(board.Path("/media/sdcard1/nvmem")), 0700);
    EXPECT_TRUE(std::filesystem::is_empty(board.Path("/media/sdcard1/nvmem")));
    EXPECT_EQ(board.ReadFile(board.Path("/media/sdcard1/ktr4700ii")), "the running program");
    EXPECT_FALSE(cError::HasErrors());

    // Once per run, even when the store is created again.
    std::filesystem::remove(board.Path("/media/sdcard1/ktr4700ii"));
    cPowerOn::DeleteInstance();
    cPowerOn::GetInstance();
    cPowerOn::DeleteInstance();
    EXPECT_FALSE(board.Exists(board.Path("/media/sdcard1/ktr4700ii")));
}

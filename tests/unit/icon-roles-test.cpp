// The compiled-in pictures: each that screens and dialogs give a meaning
// shows its own symbol, pictures of different roles never look alike, the
// main menu's items share one tile, and the rows nothing shows are clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/xpm-image.h"

namespace {

struct sRole {
    IconId row;
    const char* role;
};

// The rows and their roles as the screens use them.
const sRole kRoles[] = {
    // The main menu's items.
    {40, "Measure"}, {77, "Settings"}, {19, "Frames"}, {81, "Transducer"}, {73, "Remote"}, {24, "Information"},
    {27, "Leak test"}, {16, "Troubleshoot"}, {91, "Logging"}, {75, "Calibration"}, {28, "Calibration data"},
    {44, "One-point"}, {84, "Two-point"}, {33, "Linearize"}, {21, "Head pressure"}, {93, "Options"},
    {94, "Touch calibration"}, {95, "Usage"},
    // Screen and dialog titles, and the information screen's picture.
    {41, "measure title"}, {78, "settings title"}, {20, "frames title"}, {74, "remote title"},
    {34, "linearize title"}, {92, "logging title"}, {17, "troubleshoot title"}, {82, "calibration title"},
    {76, "options, service and usage title"}, {25, "information sign"}, {42, "dialog title"},
    {0, "information screen"},
    // Status indicators of the title bar.
    {15, "errors pending"}, {90, "USB stick and upgrade"}, {38, "keypad lock"}, {71, "remote control"},
    {22, "head correction"},
    // The dialog page bar, the keypads' keys and the information box's buttons.
    {14, "page down"}, {86, "page up"}, {11, "current page"}, {12, "other page"},
    {10, "enter"}, {9, "delete"}, {87, "cancel"}, {3, "leave the keyboard"},
    {2, "information box OK"}, {13, "information box cancel"},
    // Buttons of single screens.
    {35, "service unlocked"}, {36, "service locked"}, {88, "frame zero"}, {80, "touch target"},
    {4, "linearization back"}, {30, "point table"}, {29, "reading marker"},
    {83, "install progress"}, {26, "password row"},
    // Language flags: de_CH and fr_CH share Switzerland's, en_CA and fr_CA Canada's.
    {97, "en_US"}, {98, "en_GB"}, {99, "Canada"}, {101, "fr_FR"}, {102, "de_DE"}, {104, "it_IT"},
    {105, "es_ES"}, {106, "pt_PT"}, {107, "pt_BR"}, {109, "Switzerland"}, {110, "Switzerland"},
    {112, "ru_RU"}, {113, "pl_PL"}, {114, "es_MX"}, {116, "ko_KR"}, {117, "zh_CN"}, {118, "ja_JP"},
};

struct sDecoded {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    bool operator==(const sDecoded& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

sDecoded Decode(IconId row)
{
    cXpmImage image;
    image.LoadXpmIcon(row);
    sDecoded decoded{image.GetWidth(), image.GetHeight(), {}};
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        decoded.pixels.push_back(image.GetPixels()[i].Value());
    return decoded;
}

// Opaque pixels in the middle third of the picture: a symbol is drawn there.
int OpaqueInTheMiddle(const sDecoded& picture)
{
    int opaque = 0;
    for (int y = picture.height / 3; y < picture.height - picture.height / 3; ++y)
        for (int x = picture.width / 3; x < picture.width - picture.width / 3; ++x)
            opaque += picture.pixels[static_cast<size_t>(y * picture.width + x)] >> 24 != 0;
    return opaque;
}

} // namespace

TEST(IconRoles, EachRoleRowShowsItsOwnPicture)
{
    std::vector<sDecoded> pictures;
    for (const sRole& role : kRoles) {
        SCOPED_TRACE(testing::Message() << "icon " << role.row << " (" << role.role << ")");
        pictures.push_back(Decode(role.row));
        EXPECT_GT(OpaqueInTheMiddle(pictures.back()), 0);
    }
    // Rows of one role look the same; of different roles, never.
    for (size_t a = 0; a < std::size(kRoles); ++a)
        for (size_t b = a + 1; b < std::size(kRoles); ++b)
            EXPECT_EQ(pictures[a] == pictures[b], std::string(kRoles[a].role) == kRoles[b].role)
                << "icons " << kRoles[a].row << " and " << kRoles[b].row;
}

TEST(IconRoles, TheMenuItemsShareOneTile)
{
    // A 58 x 58 tile, or the largest a smaller picture holds with no side
    // a third longer than the other; centred, clear around it.
    const struct {
        IconId row;
        int width, height;  // of the tile
    } items[] = {
        {40, 58, 58}, {77, 58, 58}, {19, 36, 27}, {81, 58, 58}, {73, 58, 58}, {24, 58, 58},
        {27, 55, 58}, {16, 48, 41}, {91, 50, 38}, {75, 58, 58}, {28, 40, 53}, {44, 48, 48},
        {84, 48, 48}, {33, 48, 48}, {21, 48, 48}, {93, 58, 58}, {94, 58, 58}, {95, 58, 58},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(testing::Message() << "icon " << item.row);
        const sDecoded picture = Decode(item.row);
        int left = picture.width, top = picture.height, right = 0, bottom = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.pixels[static_cast<size_t>(y * picture.width + x)] >> 24 != 0) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        EXPECT_EQ(right - left, item.width);
        EXPECT_EQ(bottom - top, item.height);
        EXPECT_EQ(left, (picture.width - item.width) / 2);
        EXPECT_EQ(top, (picture.height - item.height) / 2);
    }
}

TEST(IconRoles, RowsNothingShowsAreClear)
{
    constexpr IconId kUnused[] = {1, 6, 7, 8, 18, 23, 31, 32, 37, 39, 43, 45, 46, 47, 70, 72, 79, 85, 89};
    for (IconId row : kUnused) {
        const sDecoded picture = Decode(row);
        EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), 0u), picture.width * picture.height)
            << "icon " << row;
    }
}

TEST(IconRoles, DarkTransparentPicturesLoseOnlyTheirBlack)
{
    // The maker draws these on black; every other colour stays drawn, so no
    // edge of a symbol turns into holes.
    for (IconId row = 0; row < kIconCount; ++row) {
        if (!IconTable[row].darkTransparent)
            continue;
        cXpmImage image;
        image.LoadXpmIcon(row);
        for (int k = 0; k < image.GetColourCount(); ++k) {
            const Colour colour = image.GetColours()[k].colour;
            if (colour.Value() != 0x00000000) {
                EXPECT_GT(colour.alpha, 7) << "icon " << row << " colour " << image.GetColours()[k].code;
            }
        }
    }
}

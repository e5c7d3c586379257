// The frames screen of the hosted program with modules on channels A and B
// and the barometer (none on C), read through the window probe: reached from the menu, its
// rows opening the channel dialog, a slot outside the format changed and
// kept as a setting, a channel without a module refused, and the rows in
// another language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

// The middle of the menu's Frames cell.
constexpr int kFramesCellX = 547 + 3 + 52;
constexpr int kFramesCellY = 54 + 3 + 59 + 122;

class E2eFrames : public ProbedInstrument {
protected:
    // The rows on show: label "|" value.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        bool frames = false;
        for (const sProbedWindow& w : Probe()) {
            if (w.level != 2)
                continue;
            if (w.depth == 0)
                frames = w.className == "cAppFrames";
            if (frames && w.depth == 2 && w.className == "cGIconButton" && w.texts.size() == 2)
                rows.push_back(w.texts[0] + "|" + w.texts[1]);
        }
        return rows;
    }
    bool WaitForRow(size_t row, const std::string& text)
    {
        return WaitUntil([&] {
            const std::vector<std::string> rows = Rows();
            return row < rows.size() && rows[row] == text;
        });
    }
    // The number an internal query answers in its field ("number=") or its
    // text ("text="), -1 when it fails.
    int Number(const std::string& arguments, const std::string& field = "number=")
    {
        const std::string answer = Exec(arguments);
        const size_t at = answer.find(field);
        if (answer.find("ok=1") == std::string::npos || at == std::string::npos)
            return -1;
        return std::atoi(answer.c_str() + at + field.size() + (field == "text=" ? 1 : 0));
    }
    bool Ok(const std::string& arguments) { return Exec(arguments).find("ok=1") != std::string::npos; }
};

} // namespace

TEST_F(E2eFrames, ARowChangesItsSlotWhateverTheFormat)
{
    StartProgram();
    // One frame, A in slot 1. A local change of a slot comes from the frames
    // screen and returns the menu to its item: the menu back on item 0.
    ASSERT_TRUE(Ok("--index 0 CMD_DISPLAY_FORMAT"));
    ASSERT_TRUE(Ok("--index 1 --channel 0 CMD_DISPLAY_CHANNEL"));
    ASSERT_TRUE(Ok("--index 0 CMD_INPUT_MENU"));

    // A touch on the menu's Frames cell (the first of its second row); seven
    // rows, the blank ones hidden.
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 'f'; }));
    ASSERT_TRUE(Tap(kFramesCellX, kFramesCellY));
    ASSERT_TRUE(WaitForRow(0, "Frame format|Frame single"));
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2], "Frame dual top|A");

    // The format row opens the frame-format dialog.
    ASSERT_TRUE(m_program->Write("!"));
    EXPECT_TRUE(WaitUntil([&] { return Number("QRY_CURRENT_INPUT", "text=") == 5; }));
    ASSERT_TRUE(Ok("--index 2 CMD_INPUT_MENU"));

    // The dual-top row opens the channel dialog when the key comes up, on
    // the slot's channel.
    ASSERT_TRUE(m_program->Write("#"));
    EXPECT_TRUE(WaitUntil([&] { return Number("QRY_CURRENT_INPUT", "text=") == 6; }));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.id == '1' && w.state == "down" && !w.texts.empty() && w.texts[0] == "Channel A";
    }));

    // The dialog's choice, B for slot 1 while one frame is shown: stored,
    // the single frame kept, the row's label B.
    ASSERT_TRUE(m_program->Write("2"));
    EXPECT_TRUE(WaitUntil([&] { return StoredByte(18) == 1; }));
    EXPECT_EQ(Number("QRY_DISPLAY_FORMAT"), 0);
    EXPECT_EQ(Number("--index 1 QRY_DISPLAY_CHANNEL"), 1);
    ASSERT_TRUE(Ok("--index 2 CMD_APP_FRAMES"));
    EXPECT_TRUE(WaitForRow(2, "Frame dual top|B"));

    // No module on C: refused, the row keeps its label.
    Exec("--index 1 --channel 2 CMD_APP_FRAMES_CHAN");
    EXPECT_EQ(Number("--index 1 QRY_DISPLAY_CHANNEL"), 1);
    EXPECT_TRUE(WaitForRow(2, "Frame dual top|B"));

    // Two frames: B on top.
    ASSERT_TRUE(Ok("--index 1 CMD_DISPLAY_FORMAT"));
    EXPECT_TRUE(WaitForRow(0, "Frame format|Frame dual"));
    EXPECT_EQ(Number("--index 1 QRY_DISPLAY_CHANNEL"), 1);

    // Another language: the rows' texts at the next drawing.
    EXPECT_EQ(TcpReply("LANGUAGE GERMAN\r\nLANGUAGE?\r\n"), " DEUTSCH (DE)\r\n");
    EXPECT_TRUE(WaitForRow(2, "Zwei Felder oben|B"));
}

// The "Software" screen in the hosted program: the rows, the file chooser
// on the stick, the program upgrade that falls back to its backup, a
// firmware file that fails its check, the stick's removal, and a program
// upgrade and a firmware download that end the program with status 1. The
// board is gpib-sim on the board link; the digest tool is a stand-in in the
// working directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/gpib-sim.h"
#include "support/install-blocks.h"
#include "support/probed-program.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

std::string UpgradeRecord(unsigned address)
{
    unsigned sum = 0x04 + (address >> 8) + (address & 0xFF);
    char line[32];
    snprintf(line, sizeof line, ":04%04X0001020304", address);
    sum += 1 + 2 + 3 + 4;
    char check[4];
    snprintf(check, sizeof check, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return std::string(line) + check;
}

std::string UpgradeFirmware()
{
    std::string text;
    for (unsigned i = 0; i < 12; ++i)
        text += UpgradeRecord(i * 4) + "\n";
    return text + ":00000001FF\n";
}

class E2eUpgrade : public ProbedProgram {
protected:
    std::string Stick(const std::string& name) const { return m_sandbox.StickDir() + "/" + name; }
    bool Key(const std::string& keys) { return m_program->Write(keys); }

    // The rows on show: "key label|value".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.depth == 3 && w.className == "cGIconButton")
                rows.push_back(std::string(1, static_cast<char>(w.id)) + " " + (w.texts.empty() ? "" : w.texts[0]) +
                               "|" + (w.texts.size() < 2 ? "" : w.texts[1]));
        return rows;
    }
    bool WaitForStatus(const std::string& status)
    {
        return WaitUntil([&] {
            const std::vector<std::string> rows = Rows();
            return !rows.empty() && rows.back() == "  Status|" + status;
        });
    }
    // The file buttons of the chooser: "key name".
    std::vector<std::string> Files()
    {
        std::vector<std::string> files;
        for (const sProbedWindow& w : Probe())
            if (w.level == 3 && w.className == "cGIconButton" && w.id >= '1' && w.id <= '8')
                files.push_back(std::string(1, static_cast<char>(w.id)) + " " + (w.texts.empty() ? "" : w.texts[0]));
        return files;
    }
    bool WaitForFiles(const std::vector<std::string>& files)
    {
        return WaitUntil([&] { return Files() == files; });
    }
    bool WaitForBoxText(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 3 && w.className == "cGTextWindow" && !w.texts.empty() && w.texts[0] == text;
        });
    }
    // A tap on the button of the id at the level (the box's keys share
    // console keys with the screen's rows).
    bool TapButton(int level, int id)
    {
        sProbedWindow button;
        return WaitForWindow([=](const sProbedWindow& w) { return w.level == level && w.id == id; }, &button) &&
               Tap(button.at.x + button.at.width / 2, button.at.y + button.at.height / 2);
    }
    // The program reaches the stick once it has settled.
    bool WaitForStick(const std::string& name)
    {
        return WaitUntil([&] { return cSandbox::Exists(m_sandbox.Path("/media/sda1/" + name)); });
    }
    bool ShowScreen()
    {
        return Exec("CMD_APP_UPGRADE").find("ok=1") != std::string::npos &&
               WaitForWindow([](const sProbedWindow& w) { return w.level == 2 && w.className == "cAppUpgrade"; });
    }
    // An area of the display as it shows it (4 bytes a pixel, rows of 800),
    // empty when the display is not whole.
    std::string AreaOnDisplay(const Geometry& at) const
    {
        constexpr int kWidth = 800;
        const std::string screen = cSandbox::ReadFile(m_sandbox.Path("/dev/fb0"));
        if (screen.size() < static_cast<size_t>(kWidth) * 480 * 4)
            return "";
        std::string area;
        for (int y = at.y; y < at.y + at.height; ++y)
            area += screen.substr((static_cast<size_t>(y) * kWidth + at.x) * 4, static_cast<size_t>(at.width) * 4);
        return area;
    }
    // The information box's text area as the display shows it.
    std::string BoxTextOnDisplay() const { return AreaOnDisplay(Geometry{542, 57, 254, 301}); }
    // The lines of text in that area: bands of rows with a pixel unlike the
    // area's first.
    static int TextLines(const std::string& area)
    {
        constexpr size_t kRow = 254 * 4;
        int lines = 0;
        bool inked = false;
        for (size_t row = 0; area.size() >= kRow && row + kRow <= area.size(); row += kRow) {
            bool ink = false;
            for (size_t at = row; at < row + kRow && !ink; at += 4)
                ink = area.compare(at, 4, area, 0, 4) != 0;
            lines += ink && !inked;
            inked = ink;
        }
        return lines;
    }
    // The digest tool's stand-in: the script's body after its first line.
    bool WriteDigestTool(const std::string& body) const
    {
        const std::string path = m_sandbox.WorkDir() + "/checkmd5";
        return cSandbox::WriteFile(path, "#!/bin/sh\n" + body) && chmod(path.c_str(), 0755) == 0;
    }
    // The question of the box open, as the display shows it.
    std::string QuestionOnDisplay(const std::string& question)
    {
        std::string area;
        EXPECT_TRUE(WaitForBoxText(question));
        EXPECT_TRUE(WaitUntil([&] { return TextLines(area = BoxTextOnDisplay()) == 2; }));
        return area;
    }
    // The status row of the screen on show, as the probe places it.
    Geometry StatusRow()
    {
        sProbedWindow row;
        EXPECT_TRUE(WaitForWindow(
            [](const sProbedWindow& w) {
                return w.level == 2 && w.depth == 3 && w.className == "cGIconButton" && !w.texts.empty() &&
                       w.texts[0] == "Status";
            },
            &row));
        return row.at;
    }
    // After OK on the question: "Rebooting..." replaces it in the box and
    // fills the status row, then the program ends with status 1 (after a
    // pause of 2 s, which a loaded machine may keep a test from seeing). The
    // display keeps the program's last picture: it is read once the program
    // has ended, against the empty status row before OK.
    void ExpectRebootingShownAtTheEnd(const std::string& question, const Geometry& statusRow,
                                      const std::string& statusBefore)
    {
        ASSERT_TRUE(m_program->WaitExit(std::chrono::seconds(120)));
        EXPECT_EQ(m_program->ExitCode(), 1);
        m_program.reset();
        const std::string box = BoxTextOnDisplay();
        EXPECT_NE(box, question) << "the question is still on show";
        EXPECT_EQ(TextLines(box), 1) << "no Rebooting box on the display";
        EXPECT_NE(AreaOnDisplay(statusRow), statusBefore) << "no status on the display";
    }
    size_t BoardFramesTo(const cGpibSim& board, const std::string& what)
    {
        const std::vector<std::string> frames = board.Frames();
        return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [&](const std::string& frame) {
            return frame.find(what) != std::string::npos;
        }));
    }
};

} // namespace

TEST_F(E2eUpgrade, ChooserProgramUpgradeFirmwareCheckAndRemoval)
{
    for (const char* name : {"ktr4700iiB.gz", "ktr4700iia.gz", "KTR4700IIc.gz", "ktr4700ii.txt"})
        ASSERT_TRUE(cSandbox::WriteFile(Stick(name), "not a program"));
    ASSERT_EQ(mkdir(Stick("ktr4700iid.gz").c_str(), 0755), 0);
    for (const char* name : {"47163a.hex", "47163b.hex", "47163c.hex", "47163d.hex", "47163e.hex"})
        ASSERT_TRUE(cSandbox::WriteFile(Stick(name), "\n\n" + UpgradeFirmware().replace(1, 2, "05")));
    const std::string program = m_sandbox.Path("/media/sdcard1/ktr4700ii");
    const std::string backup = program + ".bak";
    ASSERT_TRUE(cSandbox::WriteFile(program, "the running program"));
    // A verdict left by an earlier run, and a digest tool that writes none.
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/tmp/mdresult"), "MD5 Equal\n"));
    ASSERT_TRUE(WriteDigestTool("exit 0\n"));
    ASSERT_TRUE(m_sandbox.InsertStick());
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    StartProgram();
    ASSERT_TRUE(WaitForStick("ktr4700iiB.gz"));
    ASSERT_TRUE(ShowScreen());

    // The rows that show, with their keys; the status row cannot be pressed.
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> rows = Rows();
        return rows.size() == 4 && rows[0] == "i Instrument Software|1.29.0" &&
               rows[1].rfind("g GPIB Software|", 0) == 0 && rows[2] == "x Remove USB Device|" && rows[3] == "  Status|";
    })) << testing::PrintToString(Rows());
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && w.className == "cGIconButton" && !w.texts.empty() && w.texts[0] == "Status" &&
               w.enabled == "0";
    }));

    // The program files: byte order, case-sensitive, regular files only.
    ASSERT_TRUE(Key("i"));
    EXPECT_TRUE(WaitForFiles({"1 ktr4700iiB.gz", "2 ktr4700iia.gz"})) << testing::PrintToString(Files());

    // Cancelled: nothing runs.
    const std::vector<std::string> tools = m_sandbox.ToolLog();
    ASSERT_TRUE(Key("1"));
    ASSERT_TRUE(WaitForBoxText("Load \ninstrument Software?"));
    ASSERT_TRUE(TapButton(3, 'x'));
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.className == "cInputMenu"; }));
    EXPECT_EQ(m_sandbox.ToolLog(), tools);
    EXPECT_EQ(cSandbox::ReadFile(program), "the running program");

    // Confirmed: the file does not unpack and the digest tool writes
    // nothing, so the backup comes back and the program runs on.
    ASSERT_TRUE(ShowScreen());
    ASSERT_TRUE(Key("i"));
    ASSERT_TRUE(WaitForFiles({"1 ktr4700iiB.gz", "2 ktr4700iia.gz"}));
    ASSERT_TRUE(Key("1"));
    ASSERT_TRUE(WaitForBoxText("Load \ninstrument Software?"));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForBoxText("Could Not\nCopy File"));
    EXPECT_TRUE(WaitForStatus("Could not copy file. Check file on USB"));
    EXPECT_EQ(cSandbox::ReadFile(program), "the running program");
    EXPECT_EQ(cSandbox::ReadFile(backup), "the running program");
    // What did not unpack is not left to stand in for a later copy.
    EXPECT_FALSE(cSandbox::Exists(program + ".gz"));
    // Its cancel shows the screen again, which empties the status row (its
    // OK would go on to the measurement screen).
    ASSERT_TRUE(TapButton(3, 'x'));
    EXPECT_TRUE(WaitForStatus(""));

    // A whole program staged by an attempt that never ended, and a digest
    // tool that finds any unpacked program whole: a chosen file that can no
    // longer be copied (gone from the stick) installs nothing, and the
    // staged file leaves the card.
    ASSERT_TRUE(cSandbox::WriteFile(program + ".gz", InstallBlocks::Gzip("a program nobody chose")));
    ASSERT_TRUE(WriteDigestTool("[ -s \"$1\" ] && echo 'MD5 Equal'\nexit 0\n"));
    ASSERT_TRUE(ShowScreen());
    ASSERT_TRUE(Key("i"));
    ASSERT_TRUE(WaitForFiles({"1 ktr4700iiB.gz", "2 ktr4700iia.gz"}));
    ASSERT_TRUE(Key("2"));
    ASSERT_TRUE(WaitForBoxText("Load \ninstrument Software?"));
    ASSERT_EQ(remove(Stick("ktr4700iia.gz").c_str()), 0);
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForBoxText("Could Not\nCopy File"));
    EXPECT_TRUE(WaitForStatus("Could not copy file. Check file on USB"));
    EXPECT_EQ(cSandbox::ReadFile(program), "the running program");
    EXPECT_FALSE(cSandbox::Exists(program + ".gz"));
    ASSERT_TRUE(TapButton(3, 'x'));
    EXPECT_TRUE(WaitForStatus(""));

    // A stick folder that cannot be read; then five firmware files, then a
    // pattern that matches nothing.
    EXPECT_NE(Exec("--index 336 --index2 334 --param /media/sda1/ktr4700ii.txt/*.gz CMD_INPUT_FILE").find("ok=1"),
              std::string::npos);
    EXPECT_TRUE(WaitForStatus("Unable to read USB files"));
    EXPECT_TRUE(Files().empty());
    // A listing that shows names clears that status.
    EXPECT_NE(Exec("--index 341 --index2 334 --param /media/sda1/47163*.hex CMD_INPUT_FILE").find("ok=1"),
              std::string::npos);
    EXPECT_TRUE(WaitForFiles({"1 47163a.hex", "2 47163b.hex", "3 47163c.hex", "4 47163d.hex", "5 47163e.hex"}));
    EXPECT_TRUE(WaitForStatus(""));
    ASSERT_TRUE(ShowScreen());
    ASSERT_TRUE(Key("g"));
    EXPECT_TRUE(WaitForFiles({"1 47163a.hex", "2 47163b.hex", "3 47163c.hex", "4 47163d.hex", "5 47163e.hex"}));
    EXPECT_NE(Exec("--index 341 --index2 334 --param /media/sda1/none*.hex CMD_INPUT_FILE").find("ok=1"),
              std::string::npos);
    EXPECT_TRUE(WaitForFiles({}));
    EXPECT_TRUE(WaitForStatus("No valid files found on USB"));

    // A firmware file whose first record is corrupt: the check's text stays,
    // the board gets nothing, the program runs on.
    ASSERT_TRUE(ShowScreen());
    ASSERT_TRUE(Key("g"));
    ASSERT_TRUE(WaitForFiles({"1 47163a.hex", "2 47163b.hex", "3 47163c.hex", "4 47163d.hex", "5 47163e.hex"}));
    ASSERT_TRUE(Key("1"));
    ASSERT_TRUE(WaitForBoxText("Load \nGPIB Software?"));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForBoxText("Could Not\nCopy File\nLine 1 is corrupt"));
    EXPECT_TRUE(WaitForStatus("Line 1 is corrupt"));
    EXPECT_EQ(BoardFramesTo(board, "#*"), 0u);

    // The stick's removal: the logs closed, the unmount stand-in on the
    // stick's device, then the measure screen.
    ASSERT_TRUE(TapButton(3, '\n'));
    ASSERT_TRUE(WaitUntil([&] { return Exec("QRY_USB_DETECTED").rfind("ok=1", 0) == 0; }));
    ASSERT_NE(Exec("--source 6 CMD_LOG_REMOTE_START").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("QRY_LOG_REMOTE").find("YES"), std::string::npos);
    ASSERT_TRUE(ShowScreen());
    ASSERT_TRUE(TapButton(2, 'x'));
    ASSERT_TRUE(WaitForBoxText("Ok To Remove\nUSB Device"));
    ASSERT_TRUE(TapButton(3, '\n'));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> log = m_sandbox.ToolLog();
        return std::find(log.begin(), log.end(), "umount " + m_sandbox.Root() + "/dev/sda1") != log.end();
    })) << testing::PrintToString(m_sandbox.ToolLog());
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 2 && w.className == "cAppMeasure"; }));
    EXPECT_NE(Exec("QRY_CURRENT_APP").find("text=\"0"), std::string::npos);
    EXPECT_EQ(Exec("QRY_LOG_REMOTE").find("YES"), std::string::npos);
    Stop();
}

TEST_F(E2eUpgrade, ProgramUpgradeEndsTheProgramWithStatusOne)
{
    ASSERT_TRUE(cSandbox::WriteFile(Stick("ktr4700iinew.gz"), InstallBlocks::Gzip("the new program")));
    const std::string program = m_sandbox.Path("/media/sdcard1/ktr4700ii");
    ASSERT_TRUE(cSandbox::WriteFile(program, "the running program"));
    ASSERT_TRUE(WriteDigestTool("[ \"$(cat \"$1\")\" = 'the new program' ] && echo 'MD5 Equal'\nexit 0\n"));
    ASSERT_TRUE(m_sandbox.InsertStick());
    StartProgram();
    ASSERT_TRUE(WaitForStick("ktr4700iinew.gz"));
    ASSERT_TRUE(ShowScreen());
    ASSERT_TRUE(Key("i"));
    ASSERT_TRUE(WaitForFiles({"1 ktr4700iinew.gz"}));
    ASSERT_TRUE(Key("1"));
    const std::string question = QuestionOnDisplay("Load \ninstrument Software?");
    const Geometry statusRow = StatusRow();
    const std::string statusBefore = AreaOnDisplay(statusRow);
    ASSERT_TRUE(Key("\n"));
    ExpectRebootingShownAtTheEnd(question, statusRow, statusBefore);
    EXPECT_EQ(cSandbox::ReadFile(program), "the new program");
    EXPECT_EQ(cSandbox::ReadFile(program + ".bak"), "the running program");
    EXPECT_FALSE(cSandbox::Exists(program + ".gz"));
}

TEST_F(E2eUpgrade, FirmwareDownloadEndsTheProgramWithStatusOne)
{
    ASSERT_TRUE(cSandbox::WriteFile(Stick("47163ok.hex"), UpgradeFirmware()));
    ASSERT_TRUE(m_sandbox.InsertStick());
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    StartProgram();
    ASSERT_TRUE(WaitForStick("47163ok.hex"));
    ASSERT_TRUE(ShowScreen());
    ASSERT_TRUE(board.Ok("id ID,KTR,FW 3.07a"));
    ASSERT_TRUE(Key("g"));
    ASSERT_TRUE(WaitForFiles({"1 47163ok.hex"}));
    ASSERT_TRUE(Key("1"));
    const std::string question = QuestionOnDisplay("Load \nGPIB Software?");
    const Geometry statusRow = StatusRow();
    const std::string statusBefore = AreaOnDisplay(statusRow);
    ASSERT_TRUE(Key("\n"));
    ExpectRebootingShownAtTheEnd(question, statusRow, statusBefore);
    EXPECT_EQ(board.Control("boot-records"), "OK 13 text");
    EXPECT_EQ(BoardFramesTo(board, "#*RESET"), 1u);
    // The board found again after the last unlock, before the end.
    const std::vector<std::string> lines = board.Transcript();
    const auto unlock = std::find_if(lines.rbegin(), lines.rend(),
                                     [](const std::string& line) { return line.rfind("RX #*", 0) == 0; });
    EXPECT_NE(std::find(lines.rbegin(), unlock, "RX #GID?\\r"), unlock);
}

// The instrument information screen in the hosted program: simulated
// modules on A, B and the barometer, the GPIB board simulated, the version
// file as the system leaves it; the screen shown by name over TCP and read
// through the window probe.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/gpib-sim.h"
#include "support/probed-instrument.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

class E2eInformation : public ProbedInstrument {
protected:
    bool WriteOsVersion(const std::string& content) const
    {
        return cSandbox::WriteFile(m_sandbox.WorkDir() + "/nvmem/.osversion", content);
    }
    // The texts of the table's cells on show, left to right, top to bottom.
    std::vector<std::string> Cells()
    {
        std::vector<std::string> cells;
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.depth == 2 && w.className == "cGIconWindow" && !w.texts.empty())
                cells.push_back(w.texts[0]);
        return cells;
    }
    // The cells, once the predicate accepts them.
    bool WaitForCells(const std::function<bool(const std::vector<std::string>&)>& wanted,
                      std::vector<std::string>* cells)
    {
        return WaitUntil([&] {
            *cells = Cells();
            return wanted(*cells);
        });
    }
    static bool EndsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
};

} // namespace

TEST_F(E2eInformation, IdentityVersionsAndACellPerModule)
{
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    ASSERT_TRUE(WriteOsVersion("V2.4\n"));
    StartProgram();

    ASSERT_EQ(TcpReply("APP INFO\r\nAPP?\r\n"), " INFO\r\n");
    std::vector<std::string> cells;
    ASSERT_TRUE(WaitForCells([](const std::vector<std::string>& c) { return c.size() == 5; }, &cells));
    EXPECT_EQ(cells[0].rfind("KTR Instruments Inc.\n", 0), 0u) << cells[0];
    EXPECT_TRUE(EndsWith(cells[1], "\nVersion: 1.29.0\nOS Version: V2.4\nGPIB Version: V2.05")) << cells[1];
    EXPECT_EQ(cells[1].rfind("Model: KTR4700\nS/N: ", 0), 0u) << cells[1];
    EXPECT_EQ(cells[2].rfind("A Model: ", 0), 0u) << cells[2];
    EXPECT_EQ(cells[3].rfind("B Model: ", 0), 0u) << cells[3];
    EXPECT_EQ(cells[4].rfind("Barometer Model: ", 0), 0u) << cells[4];
    EXPECT_NE(cells[4].find("A\nVersion: "), std::string::npos) << cells[4];
    for (const std::string& cell : {cells[2], cells[3], cells[4]})
        EXPECT_TRUE(EndsWith(cell, "\n")) << cell;

    // The file is read at each draw: a long first line shows its first
    // eight characters with the GPIB text after them; it is never written.
    ASSERT_TRUE(WriteOsVersion("V10.20.30\n"));
    ASSERT_TRUE(m_host.Send("SALES_SPECIAL 1234\r\n"));
    EXPECT_TRUE(WaitForCells(
        [](const std::vector<std::string>& c) {
            return c.size() == 5 && c[1].find("   SS: 1234\n") != std::string::npos &&
                   EndsWith(c[1], "OS Version: V10.20.3GPIB Version: V2.05");
        },
        &cells))
        << (cells.size() > 1 ? cells[1] : "");
    EXPECT_EQ(cSandbox::ReadFile(m_sandbox.WorkDir() + "/nvmem/.osversion"), "V10.20.30\n");

    // A module plugged into C: its cell through the hot plug.
    ASSERT_TRUE(PlugChannelC());
    EXPECT_TRUE(WaitForCells(
        [](const std::vector<std::string>& c) { return c.size() == 6 && c[4].rfind("C Model: ", 0) == 0; }, &cells))
        << cells.size();

    // A language change redraws every text in the new language.
    ASSERT_TRUE(m_host.Send("LANGUAGE GERMAN\r\n"));
    EXPECT_TRUE(WaitForCells(
        [](const std::vector<std::string>& c) { return c.size() == 6 && c[1].find("Date of Manufacture") == std::string::npos; }, &cells));
}

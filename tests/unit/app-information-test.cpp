// The instrument information screen drawn in the test's process, the
// identity and module queries played by the test: the contact and
// instrument cells, the version file as the system leaves it, the sensor
// cells per installed options, and the redraws of the events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-information.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/option.h"
#include "utility/os-version.h"

namespace {

// Plays an instrument with modules on channels 0, 1 and 3. A test changes the scene in three ways:
// by writing m_present, by giving m_bus a new answer, or by setting an option. It then asks the
// screen again for a cell's text, or activates it to settle which sensor cells show.
class AppInformation : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_board.MakeDirectory(m_board.Path("nvmem"));
        m_bus.Answer(QRY_MODEL, "KTR4700");
        m_bus.Answer(QRY_SERIAL_NUMBER, "123456");
        m_bus.Answer(QRY_DOM, "01/15/2024");
        // The instrument cell turns this answer into "Not present", as it does an empty one; other
        // text such as "GPIB 2.1" is shown as it is.
        m_bus.Answer(QRY_GPIB_VERSION, "not found");
        // The array is read at each query, not here, so a test can plug or unplug a module after
        // SetUp. The channel indexes it unchecked and must stay within 0 to 4.
        m_bus.AnswerWith(QRY_PRESENT, [this](const cMessage& m) { return m_present[m.GetChannel()] ? "YES" : "NO"; });
        // The channel number in the model and serial number proves which channel a cell asked:
        // MOD3 can only come from channel 3.
        m_bus.AnswerWith(QRY_MSMODEL, [](const cMessage& m) { return "MOD" + std::to_string(m.GetChannel()); });
        m_bus.AnswerWith(QRY_MSSN, [](const cMessage& m) { return "SN" + std::to_string(m.GetChannel()); });
        m_bus.Answer(QRY_MSRNGMIN, "0.000");
        m_bus.Answer(QRY_MSRNGMAX, "2.000");
        m_bus.Answer(QRY_MSUNITS, "bar");
        // Joined to the unit in capitals, "bar" and "G" give "BARG". Channel 3 gets the same "G"
        // and still has to read "BARA".
        m_bus.Answer(QRY_MSPTYPE, "G");
        m_bus.Answer(QRY_MSVER, "1.50");
        // Only channel 1 has an accuracy; the empty answer of the others leaves the whole
        // "Accuracy:" line out of their cells.
        m_bus.AnswerWith(QRY_ACCURACYST, [](const cMessage& m) { return m.GetChannel() == 1 ? "0.01% FS" : ""; });
        // The options live in a single shared instance that outlasts a test, so one left set would
        // change the contact text or the cells of the next.
        for (int option : {OPTION_TOVO, OPTION_RKL_GMBH, OPTION_PSONLY, OPTION_PTQCONLY, OPTION_BARATRON_ZERO})
            cOption::GetInstance()->Clear(option);
    }

    static std::string Text(const cMString* text) { return text->ToUtf8(); }

    // Writes the content unaltered. The caller supplies the line end, which the instrument cell
    // needs to put the GPIB version on a line of its own.
    void WriteOsVersion(const std::string& content) const
    {
        m_board.WriteFile(m_board.Path(kOsVersionFile), content);
    }

    // The sensor cells shown: "row,column" and the channel whose value
    // colours they wear.
    std::vector<std::string> SensorCells(cAppInformation& screen)
    {
        std::vector<std::string> cells;
        // The sensor cells start at row 1, two to a row, so the channel is (row - 1) * 2 + column:
        // cell 2,1 is channel 3.
        for (int row = 1; row < 3; ++row)
            for (int column = 0; column < 2; ++column) {
                cGIconWindow* cell = screen.Table().GetIconCell(row, column);
                if (!cell->IsVisible())
                    continue;
                std::string text = std::to_string(row) + "," + std::to_string(column);
                const std::map<std::string, ColourSet> colours = {
                    {"green", ValueColoursGreen()}, {"purple", ValueColoursPurple()}, {"blue", ValueColoursBlue()},
                    {"red", ValueColoursRed()},     {"cyan", ValueColoursCyan()}};
                // Each matching set adds its name, so a cell in other colours yields only its
                // position, such as "1,0", and fails the comparison.
                for (const auto& [name, set] : colours)
                    if (ColourSetEquals(cell->GetColours(), set))
                        text += " " + name;
                cells.push_back(text);
            }
        return cells;
    }

    // Indexed by channel. Channel 2 starts absent so that a test can plug it in.
    bool m_present[5] = {true, true, false, true, false};
};

} // namespace

TEST_F(AppInformation, TheContactCellFollowsTheEditionsAndShowsADeviation)
{
    struct sCase {
        bool tovo;
        bool rklGmbh;
        TextId contact;
    };
    // With both flags set the second one decides: true, true gives 730, not 729.
    for (const sCase& c : {sCase{false, false, 728}, sCase{true, false, 729}, sCase{false, true, 730},
                           sCase{true, true, 730}})
        EXPECT_EQ(cAppInformation::ContactTextId(c.tovo, c.rklGmbh), c.contact) << c.tovo << c.rklGmbh;

    cAppInformation screen(StyleAppArea());
    const std::string maker = cLanguage::Text(728).ToUtf8();
    EXPECT_EQ(Text(screen.GetContactText(false, 0)), maker);
    // The same screen object answers with the new text at once, so the option is looked up at each
    // call and not kept from construction.
    cOption::GetInstance()->Set(OPTION_TOVO);
    EXPECT_EQ(Text(screen.GetContactText(false, 0)), cLanguage::Text(729).ToUtf8());
    cOption::GetInstance()->Clear(OPTION_TOVO);

    // The deviation goes on an indented line below the contact text; the earlier checks, with no
    // such answer set, expect the contact alone.
    m_bus.Answer(QRY_DEVIATION, "D-0815");
    EXPECT_EQ(Text(screen.GetContactText(false, 0)), maker + "\n  Dev: D-0815");
}

TEST_F(AppInformation, TheInstrumentCellListsIdentityAndVersions)
{
    cAppInformation screen(StyleAppArea());
    WriteOsVersion("V2.4\n");
    EXPECT_EQ(Text(screen.GetInstrumentText(false, 0)), "Model: KTR4700\n"
                                                         "S/N: 123456\n"
                                                         "Date of Manufacture:01/15/2024\n"
                                                         "Version: 1.29.0\n"
                                                         "OS Version: V2.4\n"
                                                         "GPIB Version: Not present");
    // A port without a board link has never asked the board: no version.
    m_bus.Answer(QRY_GPIB_VERSION, "");
    EXPECT_EQ(Text(screen.GetInstrumentText(false, 0)), "Model: KTR4700\n"
                                                         "S/N: 123456\n"
                                                         "Date of Manufacture:01/15/2024\n"
                                                         "Version: 1.29.0\n"
                                                         "OS Version: V2.4\n"
                                                         "GPIB Version: Not present");

    // The sales special shares the serial number's line, after three spaces; without one the line
    // ends at the number.
    m_bus.Answer(QRY_SALES_SPECIAL, "SS-42");
    m_bus.Answer(QRY_GPIB_VERSION, "GPIB 2.1");
    // Only eight characters are taken, "V10.20.3", so no line end is among them and the GPIB label
    // follows on the same line. The second line of the file is not reached.
    WriteOsVersion("V10.20.30\nsecond line\n");
    EXPECT_EQ(Text(screen.GetInstrumentText(false, 0)), "Model: KTR4700\n"
                                                         "S/N: 123456   SS: SS-42\n"
                                                         "Date of Manufacture:01/15/2024\n"
                                                         "Version: 1.29.0\n"
                                                         "OS Version: V10.20.3GPIB Version: GPIB 2.1");
}

TEST_F(AppInformation, TheVersionFileIsReadAsTheSystemLeftItAndNeverWritten)
{
    struct sCase {
        const char* content;  // nullptr: no file
        const char* shown;
    };
    // The case without a file must stay first, since nothing removes the file once a later case
    // has written it. A missing file and an empty one give different texts. Reading stops after
    // the first line end or eight characters, whichever comes first, and keeps a carriage return.
    const sCase cases[] = {
        {nullptr, "V0.0\n"},
        {"", "V?.?\n"},
        {"V2.4\n", "V2.4\n"},
        {"V1.0.0.1\n", "V1.0.0.1"},  // eight characters: the line end stays unread
        {"V10.20.30", "V10.20.3"},
        {"V3\r\nV4\n", "V3\r\n"},
    };
    const std::string path = m_board.Path(kOsVersionFile);
    for (const sCase& c : cases) {
        if (c.content)
            m_board.WriteFile(path, c.content);
        EXPECT_EQ(ReadOsVersion(), c.shown) << (c.content ? c.content : "(none)");
        // Reading must not create a missing file, nor, by the next check, change the content of an
        // existing one.
        EXPECT_EQ(m_board.Exists(path), c.content != nullptr);
        if (c.content) {
            EXPECT_EQ(m_board.ReadFile(path), c.content);
        }
    }
}

TEST_F(AppInformation, ASensorCellNamesItsModuleAndTheBarometerReadsAbsolute)
{
    cAppInformation screen(StyleAppArea());
    EXPECT_EQ(Text(screen.GetSensorText(false, 0)), "A Model: MOD0\nS/N: SN0\n0.000:2.000 BARG\nVersion: 1.50\n");
    EXPECT_EQ(Text(screen.GetSensorText(false, 1)),
              "B Model: MOD1\nS/N: SN1\n0.000:2.000 BARG\nVersion: 1.50\nAccuracy: 0.01% FS\n");
    EXPECT_EQ(Text(screen.GetSensorText(false, 3)),
              "Barometer Model: MOD3\nS/N: SN3\n0.000:2.000 BARA\nVersion: 1.50\n");
    // Every part asked of sensor 0 of the channel, the version with two places.
    for (const cMessage& call : m_bus.Calls()) {
        EXPECT_TRUE(call.IsSensorSelected());
        EXPECT_EQ(call.GetSensor(), 0);
        EXPECT_EQ(call.GetSource(), SOURCE_LOCAL);
    }
    const std::vector<cMessage> versions = m_bus.CallsOf(QRY_MSVER);
    // An assertion that ends the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(versions.back().GetNumericFormat(), FORMAT_FIXED_2);
}

TEST_F(AppInformation, SensorCellsShowForPresentModulesUnlessAnOptionHidesThem)
{
    struct sCase {
        std::vector<int> options;
        std::vector<std::string> cells;
    };
    // Two of the options each remove one cell, channel 0's or channel 1's; OPTION_BARATRON_ZERO
    // removes none and only turns channel 0's from green to purple.
    const sCase cases[] = {
        {{}, {"1,0 green", "1,1 blue", "2,1 cyan"}},
        {{OPTION_PTQCONLY}, {"1,1 blue", "2,1 cyan"}},
        {{OPTION_PSONLY}, {"1,0 green", "2,1 cyan"}},
        {{OPTION_BARATRON_ZERO}, {"1,0 purple", "1,1 blue", "2,1 cyan"}},
    };
    cAppInformation screen(StyleAppArea());
    for (const sCase& c : cases) {
        for (int option : c.options)
            cOption::GetInstance()->Set(option);
        // The options must be set before this call, which settles the visibility and colours that
        // SensorCells reads.
        screen.Activate(cMessage());
        EXPECT_EQ(SensorCells(screen), c.cells);
        for (int option : c.options)
            cOption::GetInstance()->Clear(option);
    }
    // The last case's option is cleared by now, so this brings back the three default cells that
    // the steps below start from.
    screen.Activate(cMessage());

    // Channel C plugged in: its cell at the next activation, which event 1
    // brings; a hidden cell keeps its text and colours.
    m_present[2] = true;
    // The module is present already, but the cells stay as they were until the event.
    EXPECT_EQ(SensorCells(screen), (std::vector<std::string>{"1,0 green", "1,1 blue", "2,1 cyan"}));
    screen.HandleEvent(DCODE_REDRAW, 0);
    EXPECT_EQ(SensorCells(screen), (std::vector<std::string>{"1,0 green", "1,1 blue", "2,0 red", "2,1 cyan"}));
    m_present[2] = false;
    screen.Activate(cMessage());
    // The cell is asked directly because SensorCells skips hidden ones.
    EXPECT_TRUE(ColourSetEquals(screen.Table().GetIconCell(2, 0)->GetColours(), ValueColoursRed()));
}

TEST_F(AppInformation, GoldenScreen)
{
    WriteOsVersion("V2.4\n");
    // Replaces the "not found" of SetUp, so the picture holds a real GPIB version.
    m_bus.Answer(QRY_GPIB_VERSION, "GPIB 2.1");
    cAppInformation screen(StyleAppArea());
    screen.Activate(cMessage());
    screen.Draw(false);
    EXPECT_TRUE(MatchesGolden("information-screen", {0, 0}, {539, 480}));
}

// The units, user-base, channel and head-pressure channel dialogs and the
// linearization panel in the hosted program with simulated modules: opened
// from their screens' entries, driven by console keys and touches, read
// through the window probe, and checked by remote queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/module-sim.h"
#include "support/probed-instrument.h"
#include "support/probed-program.h"
#include "support/wait.h"

namespace {

// What the dialogs of both fixtures are read and driven with.
template <class tBase>
class tcDialogDriver : public tBase {
protected:
    // The dialog's rows on show, top first: "text" or "text*" when down.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const sProbedWindow& w : this->Probe())
            if (w.level == 3 && w.depth == 2 && w.className == "cGIconButton" && w.id >= '0' && w.id <= '8')
                rows.push_back((w.texts.empty() ? "" : w.texts[0]) + (w.state == "down" ? "*" : ""));
        return rows;
    }
    bool WaitForRows(const std::vector<std::string>& rows)
    {
        return WaitUntil([&] { return Rows() == rows; });
    }
    bool WaitForDialog(const std::string& className)
    {
        return this->WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 3 && w.depth == 0 && w.className == className; });
    }
    // A window of the dialog by console key.
    bool HasKey(int key)
    {
        for (const sProbedWindow& w : this->Probe())
            if (w.level == 3 && w.id == key)
                return true;
        return false;
    }
    bool Ok(const std::string& command) { return this->Exec(command).rfind("ok=1", 0) == 0; }
    std::string Text(const std::string& command)
    {
        const std::string answer = this->Exec(command);
        const size_t at = answer.find("text=\"");
        return at == std::string::npos ? "" : answer.substr(at + 6, answer.find("\\r", at) - at - 6);
    }
    // The menu back on the screen, that screen current.
    bool WaitForMenuOn(int screen)
    {
        return WaitForDialog("cInputMenu") &&
               WaitUntil([&] { return Text("QRY_CURRENT_APP") == std::to_string(screen); });
    }
    bool WaitForPageInfo(const std::string& info)
    {
        return WaitUntil([&] { return Text("--param UNITS QRY_PAGE_INFO") == info; });
    }
    bool Key(const std::string& keys) { return this->m_program->Write(keys); }
    // A touch on the middle of the dialog's window that shows the text.
    bool Touch(const std::string& text)
    {
        sProbedWindow window;
        return this->WaitForWindow(
                   [&](const sProbedWindow& w) {
                       return w.level == 3 && w.className == "cGIconButton" && !w.texts.empty() && w.texts[0] == text;
                   },
                   &window) &&
               this->Tap(window.at.x + window.at.width / 2, window.at.y + window.at.height / 2);
    }
};

using E2eUnitsDialogs = tcDialogDriver<ProbedInstrument>;

// Modules on A (addressed, absolute) and B (keyword, gauge) only, with
// the avionics units option; C plugged in while the program runs.
class E2eChannelDialogs : public tcDialogDriver<ProbedProgram> {
protected:
    void StartWithModules()
    {
        std::string options(66, '0');
        options[62] = '1';
        ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
        for (const auto& place : {Place{"/dev/ttyUSB1", "addressed", ""}, Place{"/dev/ttyUSB0", "keyword", "TYPE=G"}})
            ASSERT_TRUE(Start(place));
        StartProgram();
    }
    struct Place {
        const char* device;
        const char* family;
        const char* value;
    };
    bool Start(const Place& place)
    {
        cModuleSim::sConfig config;
        config.device = place.device;
        config.family = place.family;
        if (*place.value)
            config.extra = {"--value", place.value};
        m_modules.push_back(std::make_unique<cModuleSim>(m_sandbox.Root(), config));
        return m_modules.back()->Ok();
    }
    void TearDown() override
    {
        ProbedProgram::TearDown();
        m_modules.clear();
    }

    std::vector<std::unique_ptr<cModuleSim>> m_modules;
};

} // namespace

// The units dialog from the measure screen's main unit of A in psi: the
// pages, the lists, the marking, an accepted unit; the auxiliary and
// temperature units; the two-point screen as caller.
TEST_F(E2eUnitsDialogs, UnitsFromTheMeasureScreen)
{
    StartProgram();
    ASSERT_EQ(TcpReply("UNITS PSI\r\nUNITS?\r\n"), " PSI\r\n");
    ASSERT_TRUE(Ok("CMD_APP_MEASURE"));
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_UNITS"));
    ASSERT_TRUE(WaitForDialog("cInputUnits"));
    EXPECT_TRUE(WaitForRows({"psi*", "in Hg 0°C", "in Hg 60°F", "in H₂O 4°C", "in H₂O 20°C", "in H₂O 60°F",
                             "ft H₂O 4°C", "ft H₂O 20°C"}));
    for (const char* info : {"1", "2"}) {
        ASSERT_TRUE(Key("F"));
        EXPECT_TRUE(WaitForPageInfo(info));
    }
    EXPECT_TRUE(WaitForRows({"mTorr", "% of Range", "User 1", "User 2"}));
    ASSERT_TRUE(Key("F"));
    EXPECT_TRUE(WaitForPageInfo("0"));
    ASSERT_TRUE(Key("FF"));
    ASSERT_TRUE(WaitForPageInfo("2"));

    // Imperial page 3 to Metric: Metric page 3, kept by a new opening.
    ASSERT_TRUE(Touch("Metric"));
    EXPECT_TRUE(WaitForPageInfo("12"));
    EXPECT_TRUE(WaitForRows({"Torr", "mTorr", "dyn/cm²", "g/cm²", "kg/cm²", "kg/m²", "User 1", "User 2"}));
    ASSERT_TRUE(Ok("--index 25 CMD_INPUT_MENU"));
    ASSERT_TRUE(WaitForDialog("cInputMenu"));
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_UNITS"));
    EXPECT_TRUE(WaitForPageInfo("2"));

    // Metric page 1, key '2': mbar on A, the menu back on the measure screen.
    ASSERT_TRUE(Touch("Metric"));
    ASSERT_TRUE(Key("F"));
    ASSERT_TRUE(WaitForPageInfo("10"));
    ASSERT_TRUE(Key("2"));
    EXPECT_TRUE(WaitForMenuOn(0));
    EXPECT_EQ(TcpReply("UNITS?\r\n"), " MBAR\r\n");

    // mbar marked on page 1 only; pressed again it is sent again.
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_UNITS"));
    EXPECT_TRUE(WaitForRows({"bar", "mbar*", "Pascal", "hPa", "kPa", "MPa", "mm H₂O 4°C", "cm H₂O 4°C"}));
    ASSERT_TRUE(Key("F"));
    EXPECT_TRUE(WaitForPageInfo("11"));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> rows = Rows();
        return rows.size() == 8 && rows[0] == "m H₂O 4°C";
    }));
    for (const std::string& row : Rows())
        EXPECT_EQ(row.find('*'), std::string::npos) << row;
    ASSERT_TRUE(Ok("--index 25 CMD_INPUT_MENU"));
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_UNITS"));
    ASSERT_TRUE(WaitForPageInfo("11"));
    ASSERT_TRUE(Key("F"));
    ASSERT_TRUE(WaitForPageInfo("12"));
    ASSERT_TRUE(Key("F"));
    ASSERT_TRUE(WaitForPageInfo("10"));
    ASSERT_TRUE(Touch("mbar"));
    EXPECT_TRUE(WaitForMenuOn(0));

    // The auxiliary pressure unit: a metric unit as the sub-unit command.
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_SUB_UNITS"));
    ASSERT_TRUE(Touch("Metric"));
    ASSERT_TRUE(WaitForPageInfo("10"));
    ASSERT_TRUE(Key("3"));
    EXPECT_TRUE(WaitForMenuOn(0));
    EXPECT_EQ(TcpReply("UNITS?\r\n"), " MBAR\r\n");
    EXPECT_EQ(Text("--channel 0 --index 1 QRY_SUB_UNITS"), "Pascal");

    // Temperature: three rows, no selectors, no paging.
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_TEMPERATURE_UNITS"));
    EXPECT_TRUE(WaitForRows({"°C*", "°F", "K"}));
    EXPECT_FALSE(HasKey('a'));
    EXPECT_FALSE(HasKey('F'));
    EXPECT_TRUE(WaitForPageInfo("40"));

    // Rate time: four rows, five with the rate option.
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_RATE_UNITS"));
    EXPECT_TRUE(WaitUntil([&] { return Rows().size() == 4; }));
    ASSERT_TRUE(Ok("--param 65 CMD_OPTADD_ENUM"));
    ASSERT_TRUE(Ok("--channel 0 CMD_APP_MEASURE_RATE_UNITS"));
    EXPECT_TRUE(WaitUntil([&] { return Rows().size() == 5 && Rows()[4] == "M15S"; }));

    // From the two-point screen the menu comes back on it.
    ASSERT_TRUE(Ok("CMD_APP_TWOPT"));
    ASSERT_TRUE(Ok("--channel 0 CMD_INPUT_UNITS"));
    ASSERT_TRUE(WaitForDialog("cInputUnits"));
    ASSERT_TRUE(Key("1"));
    EXPECT_TRUE(WaitForMenuOn(15));
}

// The user-unit base, the head-pressure channel and the linearization
// panel from their screens.
TEST_F(E2eUnitsDialogs, UserBaseHeadPressureChannelAndLinearizationPanel)
{
    StartProgram();
    ASSERT_TRUE(Ok("--param bar CMD_USER2B"));
    ASSERT_TRUE(Ok("CMD_APP_SETTINGS"));
    ASSERT_TRUE(Ok("--index 1 CMD_INPUT_USER_BASE"));
    ASSERT_TRUE(WaitForDialog("cInputUserBase"));
    EXPECT_TRUE(WaitForRows({"psi", "bar*", "Pascal"}));
    ASSERT_TRUE(Key("3"));
    EXPECT_TRUE(WaitForMenuOn(1));
    EXPECT_EQ(Text("QRY_USER2B"), "Pascal");
    ASSERT_TRUE(Ok("--index 1 CMD_INPUT_USER_BASE"));
    EXPECT_TRUE(WaitForRows({"psi", "bar", "Pascal*"}));
    ASSERT_TRUE(Ok("--param GERMAN CMD_LANGUAGE"));
    EXPECT_TRUE(WaitForRows({"psi", "bar", "Pascal*"}));
    ASSERT_TRUE(Ok("--param ENGLISH CMD_LANGUAGE"));

    // Head correction on all channels: "All" marked; channel B picked.
    ASSERT_TRUE(Ok("CMD_APP_HEADPRESS"));
    // The host's selection is its own: a port's channel stays while the
    // panel chooses ALL.
    ASSERT_TRUE(m_host.Send("HEADCHANALL NO\r\n"));
    const std::string hostAll = TcpReply("HEADCHANALL?\r\n");
    ASSERT_EQ(hostAll, " NO\r\n");
    ASSERT_TRUE(Ok("--source 1 --param ALL CMD_HEADPRESS_CHAN"));
    EXPECT_EQ(TcpReply("HEADCHANALL?\r\n"), hostAll);
    ASSERT_TRUE(Ok("--source 1 CMD_INPUT_HEADPRESS_CHANNEL"));
    ASSERT_TRUE(WaitForDialog("cInputHeadPressChannel"));
    EXPECT_TRUE(WaitForRows({"All*", "Channel A", "Channel B"}));
    ASSERT_TRUE(Key("2"));
    EXPECT_TRUE(WaitForMenuOn(17));
    EXPECT_EQ(Text("--source 1 QRY_HEADPRESS_CHAN"), "B");
    EXPECT_NE(Exec("--source 1 QRY_HEADPRESS_CHAN").find("number=1"), std::string::npos);
    EXPECT_EQ(TcpReply("HEADCHANALL?\r\n"), hostAll);
    // From another screen: nothing sent, the menu back.
    ASSERT_TRUE(Ok("CMD_APP_MEASURE"));
    ASSERT_TRUE(Ok("--source 1 CMD_INPUT_HEADPRESS_CHANNEL"));
    EXPECT_TRUE(WaitForRows({"All", "Channel A", "Channel B*"}));
    ASSERT_TRUE(Key("0"));
    EXPECT_TRUE(WaitForMenuOn(0));
    EXPECT_EQ(Text("--source 1 QRY_HEADPRESS_CHAN"), "B");

    // The linearization panel: "Adjust" and "Save" in the second and
    // fourth places; reset with nothing down answers ok.
    ASSERT_TRUE(Ok("CMD_INPUT_LINEARIZATION"));
    ASSERT_TRUE(WaitForDialog("cInputLinearization"));
    sProbedWindow adjust, save;
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == '0'; }, &adjust));
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == '1'; }, &save));
    EXPECT_EQ(adjust.texts, std::vector<std::string>{"Adjust"});
    EXPECT_EQ(save.texts, std::vector<std::string>{"Save"});
    EXPECT_EQ(save.at.y - adjust.at.y, 2 * (adjust.at.height + 4));
    EXPECT_GT(adjust.at.y, adjust.at.height);
    EXPECT_TRUE(Ok("CMD_INPUT_LINEARIZATION_RESET"));
}

// Modules on A and B only: the channel dialog's two rows, C's row after a
// hot plug; the frames screen and one outside the table as callers; the avionics
// selector by the sensor type.
TEST_F(E2eChannelDialogs, ChannelRowsCallersAndAvionics)
{
    StartWithModules();
    // Two sensors install the delta option; taken away, no computed channel.
    ASSERT_TRUE(Ok("--param 17 CMD_OPTDEL_ENUM"));
    ASSERT_TRUE(Ok("CMD_APP_MEASURE"));
    ASSERT_TRUE(Ok("CMD_INPUT_CHANNEL"));
    ASSERT_TRUE(WaitForDialog("cInputChannel"));
    ASSERT_TRUE(WaitForRows({"Channel A*", "Channel B"}));
    ASSERT_TRUE(Key("345"));
    ASSERT_TRUE(Ok("QRY_CURRENT_APP") && Ok("QRY_CURRENT_APP"));
    EXPECT_EQ(Text("QRY_CURRENT_INPUT"), "6");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Channel A*", "Channel B"}));

    // C plugged in while the dialog is open (three sensors install the
    // delta option again).
    ASSERT_TRUE(Start(Place{"/dev/ttyUSB2", "addressed", ""}));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> rows = Rows();
        return rows.size() >= 3 && rows[0] == "Channel A*" && rows[2] == "Channel C";
    })) << testing::PrintToString(Rows());

    // The frames screen, slot 2.
    ASSERT_TRUE(Ok("CMD_APP_FRAMES"));
    ASSERT_TRUE(Ok("--index 2 CMD_INPUT_CHANNEL"));
    ASSERT_TRUE(WaitForDialog("cInputChannel"));
    ASSERT_TRUE(Key("2"));
    EXPECT_TRUE(WaitForMenuOn(2));
    EXPECT_NE(Exec("--index 2 QRY_DISPLAY_CHANNEL").find("number=1"), std::string::npos);

    // A screen outside the table (information): no command (0, answered
    // ok), then the menu on the measure screen.
    ASSERT_TRUE(Ok("CMD_APP_INFO"));
    ASSERT_TRUE(Ok("CMD_INPUT_CHANNEL"));
    ASSERT_TRUE(WaitForDialog("cInputChannel"));
    ASSERT_TRUE(Key("1"));
    EXPECT_TRUE(WaitForMenuOn(0));

    // The logging screen, outside the reset table: its channel command
    // takes B (the next opening from it marks B), then the menu comes back
    // on the measure screen.
    const auto marked = [&](const std::string& row) {
        return WaitUntil([&] {
            const std::vector<std::string> rows = Rows();
            return std::find(rows.begin(), rows.end(), row + "*") != rows.end();
        });
    };
    ASSERT_TRUE(Ok("CMD_APP_LOGGING"));
    ASSERT_TRUE(Ok("CMD_INPUT_CHANNEL"));
    ASSERT_TRUE(marked("Channel A"));
    ASSERT_TRUE(Touch("Channel B"));
    EXPECT_TRUE(WaitForMenuOn(0));
    ASSERT_TRUE(Ok("CMD_APP_LOGGING"));
    ASSERT_TRUE(Ok("CMD_INPUT_CHANNEL"));
    EXPECT_TRUE(marked("Channel B")) << testing::PrintToString(Rows());
    ASSERT_TRUE(Ok("--index 25 CMD_INPUT_MENU"));

    // Avionics units: A absolute offers Altitude, B gauge Airspeed; the
    // barometer's altitude falls back to the pressure lists.
    const struct {
        int channel;
        const char* offered;
        const char* hidden;
    } sensors[] = {{0, "Altitude", "Airspeed"}, {1, "Airspeed", "Altitude"}};
    for (const auto& s : sensors) {
        ASSERT_TRUE(Ok("--channel " + std::to_string(s.channel) + " CMD_APP_MEASURE_SUB_UNITS"));
        ASSERT_TRUE(WaitForDialog("cInputUnits"));
        EXPECT_TRUE(Touch(s.offered)) << s.channel;
        EXPECT_TRUE(WaitUntil([&] { return Text("--param UNITS QRY_PAGE_INFO").rfind("5", 0) == 0; }))
            << s.channel;
        for (const sProbedWindow& w : Probe())
            EXPECT_FALSE(w.level == 3 && !w.texts.empty() && w.texts[0] == s.hidden) << s.channel;
    }
}

// The main menu in step with the screen on show, whoever showed it, on the
// instrument's own main loop (the instrument in the test's process, its
// remote ports played by the test, time on the clock seam): a host's APP
// of every name over each kind of screen used last, the title bar's
// symbols by the panel and the web feed, their hot key, a host on the PACE
// set, a menu return and a dialog's end. After each the menu shows the
// page that holds the screen's cell with that cell marked (none for the
// Software screen, which has no cell), and every other cell takes the
// first tap.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "command/command.h"
#include "gui/framebuffer.h"
#include "gui/screen-buffer.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "screens/app/app-caldata.h"
#include "screens/app/app-headpressure.h"
#include "screens/app/app-onepoint.h"
#include "screens/app/app-twopoint.h"
#include "support/instmgr-loop.h"
#include "support/menu-cells.h"
#include "support/sensor-presence.h"
#include "support/touch-panel.h"
#include "utility/option.h"

namespace {

// The instrument's own calibration and service passwords.
constexpr const char* kMenuCalibrationPassword = "860417";
constexpr const char* kMenuServicePassword = "205938";

// The longest a step waits for the instrument: 20 s of passes.
constexpr int kMenuWaitPasses = 200;

// The title bar's symbols among a screen's children.
constexpr int kMenuErrorSymbol = 3;
constexpr int kMenuUsbSymbol = 4;

// The cells a user sees on each page, item and picture, as the menu's
// table has them. The calibration and service pages are locked (no
// password given on the panel): only "Calibrate" and "Service" show.
using sShownCell = sMenuCellShown;
const std::vector<sShownCell> kMenuPages[] = {
    MenuCellsShown(0),
    MenuCellsShown(1),
    MenuCellsShown(2, true),
    MenuCellsShown(3, true),
};

int PageOfItem(int item) { return item < 6 ? 0 : item < 12 ? 1 : item < 18 ? 2 : 3; }

// The item of the cell shown at a point of the screen on page 0 or 1
// (their items in place order), -1 where no cell shows: the menu's grid
// spans x 68.4 to 94.9 % and y 11.2 to 87.8 % of the screen, 2 x 3 cells.
int ItemAt(int page, Point point)
{
    const double column = (point.x / 800.0 - 0.684) / (0.265 / 2);
    const double row = (point.y / 480.0 - 0.112) / (0.766 / 3);
    if (column < 0 || column >= 2 || row < 0 || row >= 3)
        return -1;
    const int item = page * 6 + static_cast<int>(row) * 2 + static_cast<int>(column);
    for (const sShownCell& cell : kMenuPages[page])
        if (cell.item == item)
            return item;
    return -1;
}

// The page as the test expects it: pictures, "*" after the marked cell.
std::string PageCells(int page, int marked)
{
    std::string cells;
    for (const sShownCell& cell : kMenuPages[page])
        cells += (cells.empty() ? "" : " ") + cell.icon + (cell.item == marked ? "*" : "");
    return cells;
}

// The state State() gives for a screen over a page of the menu.
std::string Shown(int screen, int page, int marked)
{
    return "screen " + std::to_string(screen) + " [" + PageCells(page, marked) + "]";
}

// The cell a user taps on the page shown: the one wanted when the page
// shows it, else the first that is not the screen's own.
int CellToTap(int page, int wanted, int shown)
{
    for (const sShownCell& cell : kMenuPages[page])
        if (cell.item == wanted && wanted != shown)
            return wanted;
    for (const sShownCell& cell : kMenuPages[page])
        if (cell.item != shown)
            return cell.item;
    return -1;
}

Point Centre(const cGWindow& window)
{
    const Geometry& g = window.GetGeometry();
    return {g.x + g.width / 2, g.y + g.height / 2};
}

class MenuRoads : public InstMgrLoop {
protected:
    explicit MenuRoads(const std::vector<std::string>& flags = {}) : InstMgrLoop(flags) {}
    using tStep = std::function<void()>;

    // The screens are laid out on the display's size, as in the program.
    void BeforeInstrument() override { m_frameBuffer = std::make_unique<cFrameBuffer>(); }
    void SetUp() override
    {
        InstMgrLoop::SetUp();
        m_passMicroseconds = 100000;
        m_panel = std::make_unique<cTouchFifo>(m_sandbox.Path("/dev/input/event0"));
        // The panel's driver, built now so that it takes the first touch.
        cInstMgr::TouchScreen();
        m_clock->AdvanceMicroseconds(m_passMicroseconds);
    }
    void TearDown() override
    {
        m_panel.reset();
        InstMgrLoop::TearDown();
        m_frameBuffer.reset();
    }

    // The steps one a pass, each at the pass's remote poll (a host's line
    // is taken in the same pass, a key, a touch or a point of the web feed
    // in the next); then the loop ends.
    void RunSteps(const std::vector<tStep>& steps)
    {
        size_t next = 0;
        m_onPass = [&](int) {
            if (next < steps.size()) {
                steps[next]();
            } else if (next == steps.size()) {
                EXPECT_EQ(write(m_keys, "q", 1), 1);
            }
            if (m_again)
                m_again = false;
            else
                ++next;
        };
        EXPECT_FALSE(m_instMgr->Run());
        m_onPass = nullptr;
    }
    // A step taken again at each pass until the instrument shows the
    // condition (at most kMenuWaitPasses).
    tStep Until(std::function<bool()> condition)
    {
        return [this, condition] {
            m_again = !condition() && ++m_waited < kMenuWaitPasses;
            EXPECT_LT(m_waited, kMenuWaitPasses);
            if (!m_again)
                m_waited = 0;
        };
    }

    static cInputMenu* Menu() { return dynamic_cast<cInputMenu*>(cGWinCollection::GetFocus(cScreenMgr::kLevelDialog)); }
    static int Screen() { return cInstMgr::ScreenMgr()->GetCurrentScreen(); }
    // The menu's cells on show, row by row: picture, "*" when down.
    static std::string Cells()
    {
        cInputMenu* menu = Menu();
        if (!menu)
            return "(no menu)";
        std::string cells;
        for (unsigned row = 0; row < cInputMenu::kRows; ++row)
            for (unsigned column = 0; column < cInputMenu::kColumns; ++column) {
                const cGIconButton* cell = menu->Grid().GetButton(row, column);
                if (cell->IsVisible())
                    cells += (cells.empty() ? "" : " ") + std::to_string(cell->GetIcon()) + (cell->IsDown() ? "*" : "");
            }
        return cells;
    }
    static std::string State() { return "screen " + std::to_string(Screen()) + " [" + Cells() + "]"; }

    // Where the item's cell of the menu on show is, where a title bar's
    // symbol of the screen on show is: found when the step runs.
    static std::function<Point()> CellOf(int item)
    {
        return [item] {
            const GridCell cell = cInputMenu::ItemCell(item);
            return Menu() ? Centre(*Menu()->Grid().GetButton(cell.row, cell.column)) : Point{0, 0};
        };
    }
    static std::function<Point()> SymbolOf(int child)
    {
        return [child] { return Centre(*cGWinCollection::GetFocus(cScreenMgr::kLevelScreen)->GetChild(child)); };
    }

    // Inputs, each with the passes it takes: a host's line, a tap on the
    // web feed, a press and release on the panel, a console key.
    static std::vector<tStep> Idle(int passes) { return std::vector<tStep>(static_cast<size_t>(passes), [] {}); }
    static std::vector<tStep> Join(std::initializer_list<std::vector<tStep>> parts)
    {
        std::vector<tStep> steps;
        for (const std::vector<tStep>& part : parts)
            steps.insert(steps.end(), part.begin(), part.end());
        return steps;
    }
    cRemotePort& Host() { return m_remotePorts[REMOTE_ETHERNET]; }
    std::vector<tStep> Line(cRemotePort& port, const std::string& text)
    {
        return Join({{[&port, text] { port.Send(text + "\r\n"); }}, Idle(1)});
    }
    std::vector<tStep> FeedTap(std::function<Point()> at)
    {
        const tStep feed = [this, at] {
            const Point point = at();
            const std::string text = std::to_string(point.x) + "," + std::to_string(point.y) + "\n";
            ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/dev/http_xy"), text));
        };
        return Join({{feed}, Idle(4)});
    }
    std::vector<tStep> PanelTap(std::function<Point()> at)
    {
        const tStep press = [this, at] {
            const Point point = at();
            const sRawPoint raw = RawOfScreenPoint(point.x, point.y);
            EXPECT_TRUE(m_panel->Write(TouchPackets::Press(raw.absX, raw.absY)));
        };
        const tStep lift = [this] { EXPECT_TRUE(m_panel->Write(TouchPackets::Release())); };
        return Join({{press, lift}, Idle(4)});
    }
    std::vector<tStep> KeyPress(char key)
    {
        return Join({{[this, key] { EXPECT_EQ(write(m_keys, &key, 1), 1); }}, Idle(2)});
    }
    // Until the screen on show shows the symbol (the stick counts as
    // mounted a second after it settled; a screen brings its symbols up
    // to date at a reading).
    tStep SymbolShown(int child)
    {
        return Until([child] {
            const auto* symbol =
                dynamic_cast<const cGButton*>(cGWinCollection::GetFocus(cScreenMgr::kLevelScreen)->GetChild(child));
            return symbol && symbol->IsEnabled();
        });
    }
    // The return to the menu that screens run, onto a screen.
    static void MenuReturn(int screen)
    {
        cMessage message;
        message.SetIndex(screen);
        cCommand::Instance()->Execute(CMD_INPUT_MENU, message);
    }

    std::unique_ptr<cFrameBuffer> m_frameBuffer;
    std::unique_ptr<cTouchFifo> m_panel;
    bool m_again = false;
    int m_waited = 0;
};

// A stick in the USB socket, and the PACE set installed.
class MenuRoadsWithStick : public MenuRoads {
protected:
    MenuRoadsWithStick() : MenuRoads({"--stick"}) {}
    void BeforeInstrument() override
    {
        const std::string file = m_sandbox.Path("/media/sdcard1/nvmem/.options");
        std::string options = cSandbox::ReadFile(file);
        options.resize(66, '0');
        options[OPTION_SCPI_GE] = '1';
        ASSERT_TRUE(cSandbox::WriteFile(file, options));
        MenuRoads::BeforeInstrument();
    }
};

} // namespace

// With the passwords given, a host's APP shows each of the 16 screens over
// each kind of screen used last (on the first page, on the second, the
// information screen, the troubleshoot screen): the menu marks the shown
// screen's cell on its page, and the cell used last, or another, takes the
// first tap, from the web feed and from the panel in turn.
TEST_F(MenuRoads, AHostsAppMarksTheScreensOwnCellOverEveryScreenUsedLast)
{
    const struct {
        const char* name;
        int screen;
    } names[] = {
        {"MEASURE", 0},    {"SETTINGS", 1}, {"FRAMES", 2}, {"SENSORS", 3},
        {"REMOTE", 4},     {"INFO", 5},     {"LEAK", 6},   {"TROUBLESHOOT", 7},
        {"LOGGING", 8},    {"CALDATA", 13}, {"ONEPT", 14}, {"TWOPT", 15},
        {"LINEARIZE", 16}, {"HEAD", 17},    {"USAGE", 19}, {"OPTIONS", 20},
    };
    // Measure and Settings (first page), Information (its last cell), Leak
    // Test and Troubleshoot (second page).
    const int usedLast[] = {0, 1, 5, 6, 7};

    std::vector<std::string> expected;
    std::vector<std::string> seen;
    std::vector<tStep> steps = Join({Line(Host(), std::string("INSTPW ") + kMenuCalibrationPassword),
                                     Line(Host(), std::string("INSTPW ") + kMenuServicePassword)});
    bool byPanel = false;
    for (int last : usedLast) {
        for (const auto& name : names) {
            const int page = PageOfItem(name.screen);
            const int tapped = CellToTap(page, last, name.screen);
            const std::string title = std::string("APP ") + name.name + " over " + std::to_string(last) + ": ";
            // The locked pages show only their first cell, which opens the
            // password screen (12 and 18).
            expected.push_back(title + "screen " + std::to_string(name.screen) + " [" + PageCells(page, name.screen) +
                               "] tap " + std::to_string(tapped) + " -> screen " + std::to_string(tapped));
            const std::vector<tStep> tap = byPanel ? PanelTap(CellOf(tapped)) : FeedTap(CellOf(tapped));
            byPanel = !byPanel;
            const std::vector<tStep> shown = Join(
                {{[last] { MenuReturn(last); }}, Line(Host(), std::string("APP ") + name.name),
                 {[&seen, title, tapped] { seen.push_back(title + State() + " tap " + std::to_string(tapped)); }}, tap,
                 {[&seen] { seen.back() += " -> screen " + std::to_string(Screen()); }}});
            steps.insert(steps.end(), shown.begin(), shown.end());
        }
    }
    RunSteps(steps);
    EXPECT_EQ(seen, expected);
}

// Every other road to a screen, each from a screen used last: the title
// bar's symbols by the panel, the web feed and the USB symbol's key, a host
// on the PACE set, the menu's own page arrow, a menu return, the file
// chooser's end, and a host that shows a calibration screen with its
// password (the calibration page stays locked on the panel: its key 'm'
// finds no Measure cell there, its "Calibrate" acts at once). Then the
// cells named take their first tap.
TEST_F(MenuRoadsWithStick, EveryRoadToAScreenLeavesTheMenuInStep)
{
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.StickDir() + "/ktr4700ii-next.gz", "program"));
    // The information box's cancel button (its console key 'x' is also the
    // Software screen's "Remove USB Device").
    const auto boxCancel = [] {
        cGWinCollection* box = cGWinCollection::GetFocus(cScreenMgr::kLevelDialog);
        for (int child = 0; child < box->GetChildCount(); ++child)
            if (box->GetChild(child)->HasId('x'))
                return Centre(*box->GetChild(child));
        return Point{0, 0};
    };
    cRemotePort& paceHost = m_remotePorts[REMOTE_USB];

    const struct {
        const char* road;
        int usedLast;
        std::vector<tStep> show;
        std::string shown;
        std::vector<std::pair<std::vector<tStep>, int>> then;
    } roads[] = {
        // The Software screen has no cell: none is marked.
        {"the USB symbol on the panel", 0,
         Join({{SymbolShown(kMenuUsbSymbol)}, PanelTap(SymbolOf(kMenuUsbSymbol))}), Shown(24, 0, -1),
         {{PanelTap(CellOf(0)), 0}}},
        {"the USB symbol on the web feed", 1,
         Join({{SymbolShown(kMenuUsbSymbol)}, FeedTap(SymbolOf(kMenuUsbSymbol))}), Shown(24, 0, -1),
         {{FeedTap(CellOf(1)), 1}}},
        {"the USB symbol's key", 6, Join({{SymbolShown(kMenuUsbSymbol)}, KeyPress('?')}),
         Shown(24, 0, -1), {{FeedTap(CellOf(0)), 0}}},
        {"the error symbol", 0,
         Join({Line(Host(), "NOSUCHKEYWORD"), {SymbolShown(kMenuErrorSymbol)}, PanelTap(SymbolOf(kMenuErrorSymbol))}),
         Shown(7, 1, 7), {{FeedTap(CellOf(6)), 6}}},
        // CMDSET chooses the set of every port.
        {"a host on the PACE set", 1,
         Join({Line(paceHost, "CMDSET PACE"), Line(paceHost, ":INST:TASK BASIC"), Line(paceHost, "CMDSET ZENTAR")}),
         Shown(0, 0, 0), {{PanelTap(CellOf(1)), 1}}},
        // The task marks no cell on the other pages: the arrow onto one
        // shows Measure under it, and the page stays.
        {"the page arrow after the PACE set's task", 1,
         Join({Line(paceHost, "CMDSET PACE"), Line(paceHost, ":INST:TASK BASIC"), Line(paceHost, "CMDSET ZENTAR"),
               KeyPress('F')}),
         Shown(0, 1, -1), {{FeedTap(CellOf(6)), 6}}},
        {"a menu return", 0, {[] { MenuReturn(6); }}, Shown(6, 1, 6), {{FeedTap(CellOf(7)), 7}}},
        {"the file chooser's end", 1,
         Join({{SymbolShown(kMenuUsbSymbol)}, KeyPress('?'), KeyPress('i'), KeyPress('1'), FeedTap(boxCancel)}),
         Shown(24, 0, -1), {{FeedTap(CellOf(1)), 1}}},
        {"a host's APP HEAD with the calibration password", 0,
         Join({Line(Host(), std::string("INSTPW ") + kMenuCalibrationPassword), Line(Host(), "APP HEAD")}),
         Shown(17, 2, -1), {{KeyPress('m'), 17}, {KeyPress('c'), 12}}},
    };

    std::vector<std::string> expected;
    std::vector<std::string> seen;
    std::vector<tStep> steps;
    for (const auto& road : roads) {
        std::string outcome = road.road + (": " + road.shown);
        for (const auto& next : road.then)
            outcome += " -> screen " + std::to_string(next.second);
        expected.push_back(outcome);
        const int last = road.usedLast;
        steps.push_back([last] { MenuReturn(last); });
        steps.insert(steps.end(), road.show.begin(), road.show.end());
        steps.push_back([&seen, &road] { seen.push_back(std::string(road.road) + ": " + State()); });
        for (const auto& next : road.then) {
            steps.insert(steps.end(), next.first.begin(), next.first.end());
            steps.push_back([&seen] { seen.back() += " -> screen " + std::to_string(Screen()); });
        }
    }
    RunSteps(steps);
    EXPECT_EQ(seen, expected);
}

// A screen shown while a dialog is open closes the dialog, neither its OK
// nor its cancel run: each dialog (the file-name keyboard of Logging's
// Start, the keypads of Settings, One Point, Two Point, the leak test and
// the calibration password) opened and typed into by touch, then a screen
// shown by each road (a host's APP, a host's PACE task, the title bar's
// USB symbol, its key). The menu is back beside the screen, on its page
// with its cell marked; a cell of that page shows its screen at the first
// tap, and a tap where the dialog's OK was takes what is drawn there now
// (a cell, or nothing). The dialog keeps what was typed, untouched, and
// the value it would set is as it was. (The units dialog needs a module:
// E2eDialogRoads.)
TEST_F(MenuRoadsWithStick, AScreenShownOverAnOpenDialogClosesIt)
{
    // Points of the screen's layout: a screen's rows (ten, 9 % apart from
    // 9.7 %), the keypad's keys and OK, the keyboard's keys and OK.
    const auto row = [](int index) { return Point{270, static_cast<int>((0.097 + (index + 0.5) * 0.09) * 480)}; };
    const auto at = [](Point point) { return std::function<Point()>([point] { return point; }); };
    const Point keypadOk = {580, 392};
    const std::vector<Point> keypadFourFive = {{580, 218}, {653, 218}};
    const std::vector<Point> keyboardQW = {{70, 182}, {134, 182}};
    const auto bus = [](int id) {
        cMessage message;
        return cCommand::Instance()->Execute(id, message)->GetText();
    };
    const auto stickFiles = [this] {
        const std::filesystem::directory_iterator files(m_sandbox.StickDir());
        return std::to_string(std::distance(begin(files), end(files))) + " files on the stick";
    };
    cRemotePort& paceHost = m_remotePorts[REMOTE_USB];

    const struct {
        const char* dialog;
        int origin;             // the screen that opens it
        Point opener;           // its row or button
        std::vector<Point> typed;
        const char* app;        // a host's APP onto another screen
        int appScreen;
        Point ok;               // where its OK was
        std::function<std::string()> value;
    } dialogs[] = {
        {"file-name keyboard", 8, row(6), keyboardQW, "SETTINGS", 1, {308, 407}, stickFiles},
        {"Settings keypad", 1, row(4), keypadFourFive, "MEASURE", 0, keypadOk, [&] { return bus(QRY_USER1S); }},
        {"One Point keypad", 14, row(5), keypadFourFive, "MEASURE", 0, keypadOk, [] { return std::string(); }},
        {"Two Point keypad", 15, row(4), keypadFourFive, "MEASURE", 0, keypadOk, [] { return std::string(); }},
        {"leak-test keypad", 6, row(4), keypadFourFive, "LOGGING", 8, keypadOk, [&] { return bus(QRY_LEAK_DWELL); }},
        {"password keypad", 12, {467, 283}, keypadFourFive, "MEASURE", 0, keypadOk, [] { return std::string(); }},
    };
    struct sRoad {
        const char* name;
        std::vector<tStep> show;
        int screen;  // 0: the dialog's APP screen
    };
    const auto roadsOf = [&](bool keyboard) {
        std::vector<sRoad> roads = {
            {"a host's APP", {}, -1},
            {"a host's PACE task",
             Join({Line(paceHost, "CMDSET PACE"), Line(paceHost, ":INST:TASK BASIC"), Line(paceHost, "CMDSET ZENTAR")}),
             0},
        };
        // The keyboard covers the title bar: no symbol to tap, no key of its
        // own for the symbol's.
        if (!keyboard) {
            roads.push_back({"the USB symbol", Join({{SymbolShown(kMenuUsbSymbol)}, PanelTap(SymbolOf(kMenuUsbSymbol))}), 24});
            roads.push_back({"the USB symbol's key", Join({{SymbolShown(kMenuUsbSymbol)}, KeyPress('?')}), 24});
        }
        return roads;
    };

    std::vector<std::string> expected;
    std::vector<std::string> seen;
    // The stick is in by then, so the logging screen offers its Start.
    std::vector<tStep> steps = {[] { MenuReturn(0); }, SymbolShown(kMenuUsbSymbol)};
    cGWinCollection* dialog = nullptr;
    std::string held;
    std::string value;
    // What the dialog holds: its typed text and entry state.
    const auto hold = [&dialog] {
        if (auto* keypad = dynamic_cast<cInputNumeric*>(dialog))
            return keypad->GetText().ToBytes() + " (" + std::to_string(keypad->GetEntryState()) + ")";
        if (auto* keyboard = dynamic_cast<cInputAlpha*>(dialog))
            return keyboard->GetEditText() + " (" + std::to_string(keyboard->GetEntryState()) + ")";
        return std::string(dialog ? "a choice" : "no dialog");
    };
    bool byPanel = false;
    for (const auto& d : dialogs) {
        for (sRoad road : roadsOf(d.origin == 8)) {
            if (road.screen < 0) {
                road.show = Line(Host(), std::string("APP ") + d.app);
                road.screen = d.appScreen;
            }
            const std::string title = std::string(d.dialog) + ", " + road.name + ": ";
            // The Software screen has no cell: the menu shows page 0.
            const int page = road.screen == 24 ? 0 : PageOfItem(road.screen);
            const int cell = CellToTap(page, 1, road.screen);
            const int okCell = ItemAt(page, d.ok);
            expected.push_back(title + "screen " + std::to_string(road.screen) + " [" + PageCells(page, road.screen) +
                               "] -> cell " + std::to_string(cell) + ": screen " + std::to_string(cell) +
                               " -> its OK: screen " + std::to_string(okCell < 0 ? cell : okCell) +
                               ", as typed, value kept");
            const auto tap = [&](std::function<Point()> point) {
                byPanel = !byPanel;
                return byPanel ? PanelTap(point) : FeedTap(point);
            };
            std::vector<tStep> typing;
            for (const Point& key : d.typed) {
                const std::vector<tStep> keyTap = tap(at(key));
                typing.insert(typing.end(), keyTap.begin(), keyTap.end());
            }
            const int origin = d.origin;
            const auto& valueOf = d.value;
            steps.insert(steps.end(), {[origin] { MenuReturn(origin); }, [origin] { ASSERT_EQ(Screen(), origin); }});
            const std::vector<tStep> opening = Join({tap(at(d.opener)), typing});
            steps.insert(steps.end(), opening.begin(), opening.end());
            steps.push_back([&dialog, &held, &value, &hold, &valueOf, title] {
                dialog = cGWinCollection::GetFocus(cScreenMgr::kLevelDialog);
                EXPECT_NE(dialog, Menu()) << title << "no dialog opened";
                held = hold();
                value = valueOf();
            });
            steps.insert(steps.end(), road.show.begin(), road.show.end());
            steps.push_back([&seen, title] { seen.push_back(title + State()); });
            const std::vector<tStep> taps =
                Join({tap(CellOf(cell)), {[&seen, cell] {
                          seen.back() += " -> cell " + std::to_string(cell) + ": screen " + std::to_string(Screen());
                      }},
                      tap(at(d.ok))});
            steps.insert(steps.end(), taps.begin(), taps.end());
            steps.push_back([&seen, &held, &value, &hold, &valueOf] {
                seen.back() += " -> its OK: screen " + std::to_string(Screen()) + ", " +
                               (hold() == held ? "as typed" : "typed into: " + held + " -> " + hold()) + ", " +
                               (valueOf() == value ? "value kept" : "value " + value + " -> " + valueOf());
            });
        }
    }
    RunSteps(steps);
    EXPECT_EQ(seen, expected);
}

// A host's APP HEAD shows the head correction as the panel's road shows it:
// the values asked in the sensor managers' units, which the screen converts
// itself (with the host's, converted twice, it showed 105.6 ft/s² and
// 154.4 °F for 32.2 ft/s² and 68 °F). Imperial: the metric category needs a
// channel with a module.
TEST_F(MenuRoads, AHostsHeadPressureScreenShowsWhatThePanelsShows)
{
    std::map<std::string, std::vector<std::string>> seen;
    const auto keep = [&seen](const std::string& road) {
        return tStep([&seen, road] {
            auto* screen = dynamic_cast<cAppHeadPressure*>(cGWinCollection::GetFocus(cScreenMgr::kLevelScreen));
            std::vector<std::string>& shown = seen[road];
            for (unsigned row = 0; screen && row < cAppHeadPressure::kRows; ++row)
                if (screen->Rows().GetButton(row, 0)->IsVisible())
                    shown.push_back(screen->GetRowLabel(false, row)->ToUtf8() + "|" +
                                    cMessage::Trim(screen->GetRowValue(false, row)->ToUtf8()));
        });
    };
    RunSteps(Join({Line(Host(), "HEADUNITS IMPERIAL"), {[] { MenuReturn(cAppHeadPressure::kScreenId); }}, Idle(1),
                   {keep("panel")}, {[] { MenuReturn(0); }},
                   Line(Host(), std::string("INSTPW ") + kMenuCalibrationPassword), Line(Host(), "APP HEAD"),
                   {keep("host")}}));
    EXPECT_EQ(seen["panel"], (std::vector<std::string>{"Local Gravity|32.1740 ft/s²", "Channel|ALL", "Media|Pneumatic",
                                                       "Height (KTR4700-DUT)|0.0 inch", "Media Density|Nitrogen",
                                                       "Media Temperature|68.0 °F", "|", "Units|Imperial"}));
    EXPECT_EQ(seen["host"], seen["panel"]);
}

// A host's unit while Two Point is on show: what is drawn is what a fresh
// draw of the screen shows, the channel line's unit and the reference rows
// in psi (only the unit button was drawn again, beside a header and rows
// still in bar). The channel has no module here: its range is not known,
// and shown as no number.
TEST_F(MenuRoads, TwoPointDrawsEveryRowWithAUnitAgainOnAHostsUnit)
{
    // The screen's application area, under the title bar.
    const Geometry area = {0, 49, 538, 430};
    const auto drawn = [area] {
        std::vector<uint8_t> pixels;
        const uint8_t* back = cScreenBuffer::BackPixels();
        for (int y = area.y; y < area.y + area.height; ++y) {
            const uint8_t* line = back + y * cScreenBuffer::kLineLength + area.x * cScreenBuffer::kBytesPerPixel;
            pixels.insert(pixels.end(), line, line + area.width * cScreenBuffer::kBytesPerPixel);
        }
        return pixels;
    };
    std::vector<uint8_t> afterUnit;
    std::vector<uint8_t> redrawn;
    std::string header;
    RunSteps(Join({Line(Host(), "UNITS BAR"), {[] { MenuReturn(cAppTwoPoint::kScreenId); }}, Idle(1),
                   Line(Host(), "UNITS PSI"), {[&] {
                       afterUnit = drawn();
                       auto* screen = dynamic_cast<cAppTwoPoint*>(cGWinCollection::GetFocus(cScreenMgr::kLevelScreen));
                       ASSERT_NE(screen, nullptr);
                       header = screen->ChannelRowText(false, 0)->ToUtf8();
                       screen->Draw(false);
                       redrawn = drawn();
                   }}}));
    EXPECT_NE(header.find(" ...  psi"), std::string::npos) << header;
    ASSERT_EQ(afterUnit.size(), redrawn.size());
    EXPECT_TRUE(afterUnit == redrawn) << "the screen shows rows in the old unit";
}

// Calibration Data, One Point and Two Point shown by a host's APP are the
// screens a finger opens from the menu's calibration page: with sensors on
// A and B, pixel for pixel the same (the host's showed the channel row
// flat, as with one sensor), and a tap on the channel row opens the
// channel dialog on both roads.
TEST_F(MenuRoads, ACalibrationScreenShownByAHostIsTheOneAFingerOpens)
{
    cSensorPresence presence;
    presence.Set(kChannelA, true);
    presence.Set(kChannelB, true);
    const struct {
        const char* name;
        int screen;
        std::function<cGIconButton*()> channelRow;
    } screens[] = {
        {"CALDATA", cAppCalData::kScreenId,
         [] { return dynamic_cast<cAppCalData&>(*cGWinCollection::GetFocus(cScreenMgr::kLevelScreen)).Rows().GetButton(0, 0); }},
        {"ONEPT", cAppOnePoint::kScreenId,
         [] {
             return dynamic_cast<cAppOnePoint&>(*cGWinCollection::GetFocus(cScreenMgr::kLevelScreen))
                 .Rows()
                 .GetButton(cAppOnePoint::kChannelRow, 0);
         }},
        {"TWOPT", cAppTwoPoint::kScreenId,
         [] {
             return dynamic_cast<cAppTwoPoint&>(*cGWinCollection::GetFocus(cScreenMgr::kLevelScreen))
                 .ChannelGroup()
                 .GetButton(0, 0);
         }},
    };
    // The calibration page opened on the panel: the password keypad of the
    // Calibrate screen, the password typed on its keys.
    const Point passwordEnter = {static_cast<int>(0.584 * 800), static_cast<int>(0.591 * 480)};
    std::vector<tStep> steps = Join({Line(Host(), std::string("INSTPW ") + kMenuCalibrationPassword),
                                     {[] { MenuReturn(cAppService::kCalibrationScreenId); }},
                                     PanelTap([passwordEnter] { return passwordEnter; })});
    for (const char* key = kMenuCalibrationPassword; *key; ++key)
        steps = Join({steps, KeyPress(*key)});
    steps = Join({steps, KeyPress('\n')});

    std::map<std::string, std::vector<uint8_t>> pictures;
    std::vector<std::string> seen;
    std::vector<std::string> expected;
    const auto keep = [&](const std::string& road) {
        return tStep([&, road] {
            const uint8_t* back = cScreenBuffer::BackPixels();
            pictures[road] = std::vector<uint8_t>(back, back + cScreenBuffer::kBytes);
            seen.push_back(road + ": screen " + std::to_string(Screen()));
        });
    };
    for (const auto& s : screens) {
        const std::function<cGIconButton*()> row = s.channelRow;
        const auto tapRow = [&, row](const std::string& road) {
            return Join({PanelTap([row] { return Centre(*row()); }),
                         {[&, road] {
                             const bool dialog = dynamic_cast<cInputChannel*>(
                                                     cGWinCollection::GetFocus(cScreenMgr::kLevelDialog)) != nullptr;
                             seen.back() += dialog ? ", the channel row opens the channel dialog"
                                                   : ", the channel row opens nothing";
                         }}});
        };
        const std::string touch = std::string(s.name) + " by touch";
        const std::string host = std::string(s.name) + " by a host";
        for (const std::string& road : {touch, host})
            expected.push_back(road + ": screen " + std::to_string(s.screen) +
                               ", the channel row opens the channel dialog");
        steps = Join({steps,
                      // The menu on the calibration page, over another of its screens.
                      {[] { MenuReturn(cAppLinearize::kScreenId); }}, Idle(1), PanelTap(CellOf(s.screen)),
                      {keep(touch)}, tapRow(touch), {[] { MenuReturn(0); }}, Idle(1),
                      Line(Host(), std::string("APP ") + s.name), {keep(host)}, tapRow(host)});
    }
    RunSteps(steps);
    EXPECT_EQ(seen, expected);
    for (const auto& s : screens) {
        const std::vector<uint8_t>& byTouch = pictures[std::string(s.name) + " by touch"];
        const std::vector<uint8_t>& byHost = pictures[std::string(s.name) + " by a host"];
        ASSERT_EQ(byTouch.size(), byHost.size()) << s.name;
        int differing = 0;
        for (size_t i = 0; i < byTouch.size(); i += cScreenBuffer::kBytesPerPixel)
            differing += std::equal(&byTouch[i], &byTouch[i] + cScreenBuffer::kBytesPerPixel, &byHost[i]) ? 0 : 1;
        EXPECT_EQ(differing, 0) << s.name << ": pixels that differ";
    }
}

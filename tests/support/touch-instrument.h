// The instrument as a person at it meets it: the hosted program with
// simulated modules on A, B and the barometer (ProbedInstrument), touched
// on the hosted panel at points of the screen's layout, never at points
// taken from the code under test.
//
// The whole-instrument walk: each end-to-end group names the screens and
// dialogs (window classes) it reaches, in a claim at file scope. The group
// fails at its end when a claimed window was never on show, and
// TouchWalk.EveryScreenAndDialogIsReached fails when a window class of the
// screens/ folder is claimed by no group.
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/touch-panel.h"
#include "tools/touch-inject/paced-touch.h"

// A point of the 800 x 480 screen.
struct sScreenPoint {
    int x;
    int y;
};

// The 800 x 480 screen in per cent: the menu's 3 x 2 grid covers x 68.4 to
// 94.9 and y 11.2 to 87.8; the forward arrow is 5 x 8.2 at 94.9, 0.5.
inline constexpr double kGridLeft = 0.684 * 800;
inline constexpr double kGridTop = 0.112 * 480;
inline constexpr double kCellWidth = 0.265 * 800 / 2;
inline constexpr double kCellHeight = 0.766 * 480 / 3;
constexpr sScreenPoint CellMiddle(int row, int column)
{
    return {static_cast<int>(kGridLeft + (column + 0.5) * kCellWidth),
            static_cast<int>(kGridTop + (row + 0.5) * kCellHeight)};
}
inline constexpr sScreenPoint kForwardArrow = {static_cast<int>((0.949 + 0.025) * 800), static_cast<int>((0.005 + 0.041) * 480)};
// A point of the measurement screen's application area that no button takes.
inline constexpr sScreenPoint kQuietPoint = {270, 470};

// The numeric keypad's 5 x 3 keys, in the side column where the menu's grid
// stands: x 68.4 to 94.9, y 27.9 to 87.9 (rows of 12 %).
inline constexpr double kKeypadTop = 0.279 * 480;
inline constexpr double kKeypadKeyHeight = 0.12 * 480;
constexpr sScreenPoint KeypadKeyMiddle(int row, int column)
{
    return {static_cast<int>(kGridLeft + (column + 0.5) * 0.265 * 800 / 3),
            static_cast<int>(kKeypadTop + (row + 0.5) * kKeypadKeyHeight)};
}
// The key of a console character: digits, '/' (+/-), '.', '\n' (OK),
// DEL (backspace) and 'x' (clear). Row 5 for any other character.
struct sKeypadKey {
    char key;
    int row;
    int column;
};
inline constexpr sKeypadKey kKeypadKeys[] = {
    {'1', 0, 0}, {'2', 0, 1}, {'3', 0, 2}, {'4', 1, 0},    {'5', 1, 1}, {'6', 1, 2}, {'7', 2, 0}, {'8', 2, 1},
    {'9', 2, 2}, {'/', 3, 0}, {'0', 3, 1}, {'.', 3, 2},    {'\n', 4, 0}, {'\x7f', 4, 1}, {'x', 4, 2},
};

// The calibration and service screen's password row: its Enter button,
// x 51.4 to 65.4, y 54.6 to 63.6.
inline constexpr sScreenPoint kPasswordEnter = {static_cast<int>(0.584 * 800), static_cast<int>(0.591 * 480)};

// The menu's cells: page, place, the screen a touch shows and its class.
struct sMenuCell {
    int page;
    int row;
    int column;
    int screen;
    const char* screenClass;
};
inline constexpr sMenuCell kMenuCells[] = {
    {0, 0, 0, 0, "cAppMeasure"},      {0, 0, 1, 1, "cAppSettings"},      {0, 1, 0, 2, "cAppFrames"},
    {0, 1, 1, 3, "cAppSensor"},       {0, 2, 0, 4, "cAppRemote"},        {0, 2, 1, 5, "cAppInformation"},
    {1, 0, 0, 6, "cAppLeakTest"},     {1, 0, 1, 7, "cAppTroubleshoot"},  {1, 1, 0, 8, "cAppLogging"},
    // The calibration page shows its first cell until a password opens
    // it; while the service page is locked the arrows do not reach it.
    {2, 0, 0, 12, "cAppService"},
};
// The calibration page's other cells, shown once the calibration password
// has opened it (TouchInstrument::UnlockCalibrationPage).
inline constexpr sMenuCell kCalibrationCells[] = {
    {2, 0, 1, 13, "cAppCalData"},  {2, 1, 0, 14, "cAppOnePoint"}, {2, 1, 1, 15, "cAppTwoPoint"},
    {2, 2, 0, 16, "cAppLinearize"}, {2, 2, 1, 17, "cAppHeadPressure"},
};

// How a claimed window is reached: by touches (and console keys), or from
// a remote port because no touch opens it.
enum class eReachedBy { Touch, Remote };

struct sTouchWalkClaim {
    std::string test;  // "Suite.Name"
    std::string windowClass;
    eReachedBy by;
};

// Registers the claims of a group; at file scope:
//   const cTouchWalkClaims kUnitsWalk("E2eTouchMeasure.UnitAndResolution", {"cInputUnits", ...});
class cTouchWalkClaims {
public:
    cTouchWalkClaims(const char* test, std::initializer_list<const char*> classes, eReachedBy by = eReachedBy::Touch);
    static const std::vector<sTouchWalkClaim>& All();
};

class TouchInstrument : public ProbedInstrument {
protected:
    void SetUp() override;
    // The options installed in the option file before start-up: air data
    // (11) gives the settings' instrument mode row. A group that needs the
    // baud dialog's sensor side adds 64, which also hides the menu's
    // Frames cell.
    virtual std::vector<size_t> WalkOptions() const { return {11}; }
    // Checks the claims of the test that ran against the windows it saw.
    void TearDown() override;

    // A finger on the panel at the program's own pace (the pace it keeps
    // beside the panel's FIFO, tools/touch-inject/paced-touch.h): pressed
    // once the program takes a press (its debounce and any press lockout
    // passed), lifted once the program has read and handled the press, and
    // done once it has handled the release.
    bool Touch(sScreenPoint point);

    // The screen on show: its ScreenId, and the class of the window at level 2.
    int CurrentScreen();
    std::string ScreenClass();
    bool WaitScreen(int screen, const std::string& screenClass);

    // A window of the class on show, waited for with a deadline; each one
    // seen counts for the walk's claims. Screens seen by WaitScreen count too.
    bool WaitWindow(const std::string& windowClass);
    // The class no longer on show (a dialog closed).
    bool WaitGone(const std::string& windowClass);
    const std::set<std::string>& Seen() const { return m_seen; }
    // A window the probe names otherwise (the install screen), checked on
    // show by the test itself.
    void Saw(const std::string& window) { m_seen.insert(window); }

    // The menu's page walked to with the forward arrow: while the service
    // page is locked the arrows cycle through pages 0, 1 and 2, once it is
    // open through 0, 1 and 3. Each page
    // change shows the screen of the page's marked cell: it is waited for,
    // so the next touch meets the new page.
    bool ShowPage(int page);
    // A cell of the page on show, which it marks.
    bool TouchCell(const sMenuCell& cell);
    // The screen of a menu cell shown by touches: the page walked to, the
    // cell touched, the screen waited for.
    bool OpenFromMenu(const sMenuCell& cell);
    // The menu opened by the program itself on a page, the cell of the
    // screen marked (a box's return to the menu): the walk goes on from
    // there.
    void MenuOpenedOn(int page, int screen);

    // Keys of the numeric keypad on show, touched in turn (kKeypadKeys);
    bool TypeOnKeypad(const std::string& keys);

    // The fresh card's passwords.
    static constexpr const char* kCalibrationPassword = "860417";
    static constexpr const char* kServicePassword = "205938";
    // From the measurement screen, while both guarded pages are locked: the
    // menu walked to the calibration page, its Calibrate cell shown, the
    // password row's keypad opened and the password typed on it. True when
    // the program took it: the calibration password opens the calibration
    // page (the menu on it, the Calibrate screen on show), the service
    // password only the service page (the menu on it, the Service screen
    // on show); from then on the arrows cycle through pages 0, 1 and 3,
    // and ShowPage follows.
    bool UnlockCalibrationPage() { return EnterPassword(kCalibrationPassword, 2); }
    bool UnlockServicePage() { return EnterPassword(kServicePassword, 3); }

    std::unique_ptr<cTouchFifo> m_panel;
    std::unique_ptr<cPacedTouch> m_pacedPanel;

private:
    bool EnterPassword(const std::string& password, int page);

    std::set<std::string> m_seen;
    int m_page = 0;
    bool m_servicePageOpen = false;
    // The screen of each page's marked cell: the first cell at start.
    int m_marked[4] = {0, 6, 12, 18};
};

/*
 * Starts the hosted program with chosen options, then drives it by touches and confirms their
 * effect through the probe and the current-screen query. The fixture keeps its own model of the
 * menu (page, marked cell of each page, service page open or not), which tells ShowPage what to
 * expect after each arrow, so touches that move the menu should go through these helpers. Windows
 * waited for successfully gather in m_seen, and TearDown compares them with the claims registered
 * at file scope.
 */
#include "support/touch-instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "support/sandbox.h"
#include "support/wait.h"

namespace {

std::vector<sTouchWalkClaim>& Claims()
{
    // Claims are registered by file-scope objects of several source files, whose order of
    // construction is not fixed; a static inside the function exists by the first call, whichever
    // comes first.
    static std::vector<sTouchWalkClaim> claims;
    return claims;
}

} // namespace

cTouchWalkClaims::cTouchWalkClaims(const char* test, std::initializer_list<const char*> classes, eReachedBy by)
{
    for (const char* windowClass : classes)
        Claims().push_back({test, windowClass, by});
}

const std::vector<sTouchWalkClaim>& cTouchWalkClaims::All() { return Claims(); }

void TouchInstrument::SetUp()
{
    ProbedInstrument::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked for
    // here.
    if (HasFatalFailure())
        return;
    // One character per option, indexed by its number, so options must be below 66: {11} turns the
    // twelfth character to '1'.
    std::string options(66, '0');
    for (size_t option : WalkOptions())
        options[option] = '1';
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    StartProgram();
    const std::string fifo = m_sandbox.Path("/dev/input/event0");
    m_panel = std::make_unique<cTouchFifo>(fifo);
    ASSERT_TRUE(m_panel->IsOpen());
    m_pacedPanel = std::make_unique<cPacedTouch>(
        fifo, [this](const std::vector<input_event>& packet) { return m_panel->Write(packet); });
}

void TouchInstrument::TearDown()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    for (const sTouchWalkClaim& claim : cTouchWalkClaims::All())
        if (claim.test == test) {
            EXPECT_EQ(m_seen.count(claim.windowClass), 1u) << test << " claims " << claim.windowClass << " but never saw it";
        }
    // The paced panel goes first, because its write callback uses m_panel.
    m_pacedPanel.reset();
    m_panel.reset();
    ProbedInstrument::TearDown();
}

bool TouchInstrument::Touch(sScreenPoint point)
{
    const sRawPoint raw = RawOfScreenPoint(point.x, point.y);
    const bool done = m_pacedPanel->Tap(raw.absX, raw.absY, std::chrono::steady_clock::now() + kDefaultDeadline);
    EXPECT_TRUE(done) << "touch at " << point.x << "," << point.y << ": " << m_pacedPanel->Why();
    return done;
}

int TouchInstrument::CurrentScreen()
{
    const std::string answer = Exec("QRY_CURRENT_APP");
    const size_t at = answer.find("text=\"");
    // Skips the six characters of text=" and lets atoi stop at the closing quote: text="12" gives
    // 12. An answer without that field gives -1, which matches no screen.
    return at == std::string::npos ? -1 : atoi(answer.c_str() + at + 6);
}

std::string TouchInstrument::ScreenClass()
{
    for (const sProbedWindow& window : Probe())
        if (window.level == 2 && window.depth == 0)
            return window.className;
    return "";
}

bool TouchInstrument::WaitScreen(int screen, const std::string& screenClass)
{
    // Both must hold in the same try: screens 12 and 18 share the class cAppService, so the class
    // alone does not tell them apart.
    const bool shown = WaitUntil([&] { return CurrentScreen() == screen && ScreenClass() == screenClass; });
    if (shown)
        m_seen.insert(screenClass);
    return shown;
}

bool TouchInstrument::WaitWindow(const std::string& windowClass)
{
    const bool shown = WaitForWindow([&](const sProbedWindow& window) { return window.className == windowClass; });
    if (shown)
        m_seen.insert(windowClass);
    return shown;
}

bool TouchInstrument::WaitGone(const std::string& windowClass)
{
    return WaitUntil([&] {
        for (const sProbedWindow& window : Probe())
            if (window.className == windowClass)
                return false;
        return true;
    });
}

bool TouchInstrument::ShowPage(int page)
{
    // Three steps make a full cycle, so a page the arrows do not reach ends in false. With the
    // service page open, asking for page 2 from 0 goes 1, 3, 0 and gives up.
    for (int step = 0; step < 3 && m_page != page; ++step) {
        if (!Touch(kForwardArrow))
            return false;
        m_page = m_page == 0 ? 1 : m_page == 1 ? (m_servicePageOpen ? 3 : 2) : 0;
        if (!WaitUntil([&] { return CurrentScreen() == m_marked[m_page]; }))
            return false;
    }
    return m_page == page;
}

bool TouchInstrument::TouchCell(const sMenuCell& cell)
{
    // Remembered because the program shows the marked cell's screen when the arrows return to the
    // page: after cell 8 on page 1, ShowPage waits for screen 8 there.
    m_marked[cell.page] = cell.screen;
    return Touch(CellMiddle(cell.row, cell.column));
}

bool TouchInstrument::OpenFromMenu(const sMenuCell& cell)
{
    return ShowPage(cell.page) && TouchCell(cell) && WaitScreen(cell.screen, cell.screenClass);
}

void TouchInstrument::MenuOpenedOn(int page, int screen)
{
    m_page = page;
    m_marked[page] = screen;
}

bool TouchInstrument::TypeOnKeypad(const std::string& keys)
{
    for (char key : keys) {
        const sKeypadKey* found = std::find_if(std::begin(kKeypadKeys), std::end(kKeypadKeys),
                                               [key](const sKeypadKey& k) { return k.key == key; });
        // A character missing from the table stops the typing, with the keys before it already
        // touched.
        if (found == std::end(kKeypadKeys) || !Touch(KeypadKeyMiddle(found->row, found->column)))
            return false;
    }
    return true;
}

bool TouchInstrument::EnterPassword(const std::string& password, int page)
{
    const sMenuCell* calibrate = std::find_if(std::begin(kMenuCells), std::end(kMenuCells),
                                              [](const sMenuCell& cell) { return cell.screen == 12; });
    // Refused once the service page is open, since the arrows then pass page 2 by. The added line
    // feed is the keypad's OK key.
    if (m_servicePageOpen || !OpenFromMenu(*calibrate) || !Touch(kPasswordEnter) || !WaitWindow("cInputNumeric") ||
        !TypeOnKeypad(password + "\n"))
        return false;
    // The screen unlocks the page and opens the menu on its first cell.
    const int screen = page == 2 ? 12 : 18;
    if (!WaitGone("cInputNumeric") || !WaitScreen(screen, "cAppService") || !WaitWindow("cInputMenu"))
        return false;
    // The model changes only after the keypad has gone and the screen and menu are on show, so a
    // refused password leaves the page locked here too.
    m_page = page;
    m_marked[page] = screen;
    m_servicePageOpen = page == 3;
    return true;
}

/*
 * Feeds touches and keys into the real main loop and collects what each one caused. RunSteps hangs
 * a callback on the end of each pass: it takes the events of the step before, then runs the next
 * step, whose input the following pass reads. The steps are closures made beforehand by Touch,
 * Lift, Key and At, so nothing is written before the loop reaches them. The base fixture supplies
 * the sandbox, clock and loop, and is therefore set up first and torn down last.
 */
#include "support/gui-harness.h"

#include <fcntl.h>
#include <unistd.h>

#include "modules/touchscreen.h"

namespace {

constexpr int64_t kPassMicroseconds = 100000;

std::string Joined(const tEvents& events)
{
    std::string text;
    for (const std::string& event : events)
        text += (text.empty() ? "" : " ") + event;
    return text;
}

} // namespace

void GuiHarness::SetUp()
{
    InstMgrLoop::SetUp();
    m_passMicroseconds = kPassMicroseconds;
    m_frameBuffer = std::make_unique<cFrameBuffer>();
    m_panel = std::make_unique<cTouchFifo>(m_sandbox.Path("/dev/input/event0"));
    // The panel's driver, built now so that it takes the first touch; its
    // debounce counts from here.
    cInstMgr::TouchScreen();
    // One pass of 100 ms is longer than the panel's debounce, so the first press of a test is not
    // swallowed.
    m_clock->AdvanceMicroseconds(kPassMicroseconds);
    m_events = std::make_unique<cButtonEvents>();
    const ColourSet colours = {0xff000000, 0xff3f3f3f, 0xff000000, 0xff3f3f3f, 0xff000000, 0, 0};
    m_screen = std::make_unique<cTestScreen>(WindowAttributes{{0, 0, 800, 480}, colours, {}});
    m_dialog = std::make_unique<cTestScreen>(WindowAttributes{{400, 240, 300, 200}, colours, {}});
}

void GuiHarness::TearDown()
{
    // The focus is taken away while the screens still exist, so that no level is left pointing at
    // a destroyed one.
    cGWinCollection::SetFocus(nullptr, 2);
    cGWinCollection::SetFocus(nullptr, 3);
    m_screen.reset();
    m_dialog.reset();
    m_events.reset();
    m_panel.reset();
    m_frameBuffer.reset();
    InstMgrLoop::TearDown();
}

void GuiHarness::ShowScreens()
{
    m_screen->Draw(false);
    m_dialog->Draw(false);
    cGWinCollection::SetFocus(m_screen.get(), 2);
    cGWinCollection::SetFocus(m_dialog.get(), 3);
    FlushScreen();
}

std::vector<std::string> GuiHarness::RunSteps(const std::vector<tStep>& steps)
{
    m_events->Register();
    // Throws away events from before the first step, which would otherwise be counted as its
    // result.
    m_events->Take();
    m_start = Clock::NowMicroseconds();
    std::vector<std::string> done;
    size_t next = 0;
    // Each call runs at the end of a pass: what the previous step did, then the next step.
    const auto stepOn = [&] {
        // With two steps, the first runs before the loop starts, pass 1 collects its result and
        // runs the second, and pass 2 collects that and writes the "q" that ends the loop.
        if (next > 0 && next <= steps.size())
            done.push_back(Joined(m_events->Take()) + (m_snapshot ? " | " + m_snapshot() : ""));
        if (next < steps.size()) {
            steps[next]();
        } else if (next == steps.size()) {
            EXPECT_EQ(write(m_keys, "q", 1), 1);
        }
        ++next;
    };
    stepOn();
    m_onPass = [&](int) { stepOn(); };
    EXPECT_FALSE(m_instMgr->Run());
    // The callback refers to locals of this function, so it must not outlive the call.
    m_onPass = nullptr;
    return done;
}

GuiHarness::tStep GuiHarness::Touch(int x, int y)
{
    return [this, x, y] {
        const sRawPoint raw = RawOfScreenPoint(x, y);
        EXPECT_TRUE(m_panel->Write(TouchPackets::Press(raw.absX, raw.absY)));
    };
}

GuiHarness::tStep GuiHarness::Lift()
{
    return [this] { EXPECT_TRUE(m_panel->Write(TouchPackets::Release())); };
}

GuiHarness::tStep GuiHarness::Key(char key)
{
    return [this, key] { EXPECT_EQ(write(m_keys, &key, 1), 1); };
}

GuiHarness::tStep GuiHarness::At(int milliseconds, tStep step)
{
    return [this, milliseconds, step] {
        // Times count from the start of RunSteps, not from the previous step: with a start of
        // 5000000 and 250 ms the clock is set to 5 s and 250000 us.
        const int64_t at = m_start + 1000LL * milliseconds;
        m_clock->Set(static_cast<int32_t>(at / 1000000), static_cast<int32_t>(at % 1000000));
        step();
    };
}

Colour GuiHarness::DisplayPixel(int x, int y) const
{
    const int fd = open(m_sandbox.Path("/dev/fb0").c_str(), O_RDONLY | O_CLOEXEC);
    const off_t offset = static_cast<off_t>(y) * cScreenBuffer::kLineLength + x * cScreenBuffer::kBytesPerPixel;
    // Four bytes blue, green, red, alpha: the colour's value on this machine.
    uint32_t raw = 0;
    // A missing file or a short read gives the colour value 0, not an error.
    if (fd >= 0 && pread(fd, &raw, sizeof raw, offset) != static_cast<ssize_t>(sizeof raw))
        raw = 0;
    if (fd >= 0)
        close(fd);
    return Colour(raw);
}

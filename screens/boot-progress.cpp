#include "screens/boot-progress.h"

#include <algorithm>

#include "gui/framebuffer.h"
#include "screens/screen-style.h"
#include "utility/log.h"
#include "utility/mstring.h"

namespace {

constexpr const char* kTitle = "Digital Pressure Indicator KTR4700";
constexpr int kTitleFont = 7;
constexpr int kLineFont = 3;

// The title's box: x, width and height; y follows the title's font.
constexpr int kTitleX = 20;
constexpr int kTitleWidth = 779;
constexpr int kTitleHeight = 50;
// Line n (the title being line 0) lies at (line height + 4) x n + 96, in a
// box that reaches past the right edge; its characters stop there.
constexpr int kLineX = 20;
constexpr int kLineTop = 96;
constexpr int kLineGap = 4;
constexpr int kLineWidth = 1000;
constexpr int kLineHeight = 36;
constexpr int kScreenBottom = 480;
// Icon n lies at (10, 22 x n + 22).
constexpr int kIconX = 10;
constexpr int kIconPitch = 22;

// Lines drawn so far: one counter for every object.
int g_lines = 0;

} // namespace

void cBootProgress::PrepareRenderer(int font)
{
    m_renderer.SetFont(font);
    m_renderer.SetAlignment(TEXT_ALIGN_VERTICAL);
    m_renderer.SetRightJustify(0);
    m_renderer.SetForeground(NamedColourNavy());
    m_renderer.SetTransparent(true);
}

cBootProgress::cBootProgress()
{
    PrepareRenderer(kTitleFont);
    const int lineHeight = m_renderer.GetFontObject().GetLineHeight();
    const int y = std::max(GetHeight() / 2 + 5 - lineHeight / 2, 0);
    m_renderer.DrawText(kTitleX, y, kTitleWidth, kTitleHeight, cMString(kTitle));
    ++g_lines;
    FlushScreen();
}

cBootProgress::cBootProgress(const char* message)
{
    PrepareRenderer(kLineFont);
    const int y = (m_renderer.GetFontObject().GetLineHeight() + kLineGap) * g_lines + kLineTop;
    if (y + kLineHeight > kScreenBottom) {
        KTR_DIAG(stderr, 0, "too many boot progress messages...\n");
    } else {
        m_renderer.DrawText(kLineX, y, kLineWidth, kLineHeight, cMString(message ? message : ""));
        ++g_lines;
    }
    FlushScreen();
}

cBootProgress::cBootProgress(IconId icon)
{
    LoadXpmIcon(icon);
    DrawAt(kIconX, kIconPitch * g_lines + kIconPitch);
    ++g_lines;
}

int cBootProgress::LineCount() { return g_lines; }

void cBootProgress::ResetLineCount() { g_lines = 0; }

/*
 * Paints a window in layers: background and outline, then texts, then a picture clipped to the
 * window, so later layers cover earlier ones. Setting icons only records ids; the picture is
 * decoded by the next Draw that has to show a different one. That loading comes before the
 * placing, because the position depends on the decoded size. RefreshColour turns a changed source
 * colour into a new background and goes through the same Draw.
 */
#include "gui/icon-window.h"

namespace {

// Where the picture of a window with a text starts.
constexpr int kIconIndent = 6;

// The start of a picture of the given size centred on the extent, the
// half rounded down; a larger picture overhangs both ends.
int Centred(int start, int extent, int size)
{
    const int spare = extent - size;
    // Plain division would round a negative spare towards zero; this form rounds it down: a spare
    // of -3 gives -(4 / 2) = -2, not -1.
    return start + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
}

} // namespace

cGIconWindow::cGIconWindow(const WindowAttributes& attributes, IconId icon, IconId pressedIcon,
                           const TextStyle& style, TextId id, TextId alternateId)
    : cGTextWindow(attributes, style, id, alternateId)
{
    SetIcon(icon, pressedIcon);
}

cGIconWindow::~cGIconWindow() = default;

bool cGIconWindow::Draw(bool pressed)
{
    if (!IsVisible())
        return false;
    if (m_frame)
        cGWindow::Draw(pressed);

    int iconWidth = 0, iconHeight = 0;
    const bool hasIcon = m_icons[0] != kNoIcon;
    if (hasIcon) {
        const IconId shown = pressed ? m_pressedIcons[0] : m_icons[0];
        if (m_image.GetIconId() != shown)
            m_image.LoadXpmIcon(shown);
        iconWidth = m_image.GetWidth();
        iconHeight = m_image.GetHeight();
    }

    const Geometry& g = m_attributes.geometry;
    const sTextSlot& first = m_texts.slots[0];
    // A text from a source other than the catalogue counts even when its id is 0, so its picture
    // is indented too.
    const bool hasText = first.id != 0 || first.kind != TEXT_SOURCE_CATALOGUE;
    const int x = hasText ? g.x + kIconIndent : Centred(g.x, g.width, iconWidth);
    const int y = Centred(g.y, g.height, iconHeight);

    const bool texts = hasText ? DrawTexts(pressed) : true;
    if (!hasIcon)
        return texts;
    // Nothing of the picture falls outside the window.
    return m_image.DrawClipped(x, y, {g.x, g.y}, {g.width, g.height}) != 0;
}

void cGIconWindow::SetIcon(IconId icon, IconId pressedIcon)
{
    m_iconCount = 0;
    m_icons[0] = icon;
    m_pressedIcons[0] = pressedIcon == kNoIcon ? icon : pressedIcon;
}

bool cGIconWindow::Configure(const WindowAttributes& attributes, IconId icon, IconId pressedIcon,
                             const TextStyle& style, TextId id, TextId alternateId)
{
    const bool onScreen = cGTextWindow::Configure(attributes, style, id, alternateId);
    SetIcon(icon, pressedIcon);
    m_colourSource = nullptr;
    m_frame = 1;
    return onScreen;
}

bool cGIconWindow::RefreshColour()
{
    if (!m_colourSource)
        return false;
    const Colour colour = m_colourSource(m_attributes.geometry.x, m_attributes.geometry.y);
    if (colour == m_attributes.colours.background)
        return false;
    SetBackgroundColour(colour);
    return Draw(false);
}

// The icon window: a text window with a compiled-in picture (IconTable) and
// another picture for its pressed look. With a text, the text is drawn
// first and the picture over it, 6 pixels in from the left; without one the
// picture is centred, a larger one too. The picture is clipped to the
// window. Pictures are decoded when the one to show changes.
// Icon buttons and icon table cells are icon windows.
#pragma once

#include <functional>

#include "gui/text-window.h"
#include "gui/xpm-image.h"

class cGIconWindow : public cGTextWindow {
public:
    // A colour asked for with the window's position; no operation attaches
    // one, so RefreshColour never draws.
    using tColourSource = std::function<Colour(int, int)>;

    // As the text window, then SetIcon; the frame drawn.
    cGIconWindow(const WindowAttributes& attributes, IconId icon, IconId pressedIcon, const TextStyle& style,
                 TextId id = 0, TextId alternateId = 0);
    // The text window's copy, the picture decoded again, the icons, the
    // colours and the frame flag.
    cGIconWindow(const cGIconWindow& other) = default;
    cGIconWindow& operator=(const cGIconWindow& other) = default;
    ~cGIconWindow() override;

    // Hidden: nothing, false. The window's background and outline (unless
    // the frame is off), the texts, then the picture of the look (none for
    // kNoIcon): the picture's result, or the texts' when there is none.
    bool Draw(bool pressed) override;

    // The picture and the pressed one (kNoIcon: the picture itself); nothing
    // is drawn.
    void SetIcon(IconId icon, IconId pressedIcon = kNoIcon);
    IconId GetIcon() const { return m_icons[0]; }
    IconId GetPressedIcon() const { return m_pressedIcons[0]; }
    // As the text window's, with SetIcon; no colour source, the frame drawn.
    bool Configure(const WindowAttributes& attributes, IconId icon, IconId pressedIcon, const TextStyle& style,
                   TextId id = 0, TextId alternateId = 0);
    // Off: drawing leaves out the window's own background and outline.
    void SetFrame(bool frame) { m_frame = frame ? 1 : 0; }
    bool HasFrame() const { return m_frame != 0; }
    // With a colour source whose colour differs from the background: that
    // background, and the window drawn (not pressed), with that result;
    // otherwise false.
    bool RefreshColour();

    const cXpmImage& GetImage() const { return m_image; }

private:
    int32_t m_iconCount = 0;
    cXpmImage m_image;
    // Only slot 0's pictures are shown.
    IconId m_icons[2] = {kNoIcon, kNoIcon};
    IconId m_pressedIcons[2] = {kNoIcon, kNoIcon};
    Colour m_colour;  // carried with the window, not drawn
    tColourSource m_colourSource;
    uint8_t m_frame = 1;
};

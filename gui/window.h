// The window base: a rectangle with a colour set and a frame style that can
// draw its background and outline, be shown, hidden, moved and resized
// within the screen, and be asked whether a touch hits it. Text and icon
// windows, buttons, collections, tables and graphs derive from it.
//
// Frame kinds (background by cGWindow::DrawBackground, outline by
// cGWindow::DrawFrame):
//   0, 1 to 23, 40 to 52, 61, 62   flat fill; kind 1 a one-pixel outline,
//                                  kind 3 three nested outlines
//   24 to 27                       rounded gradient fill, radius 9
//   28 to 30                       circle outline about (x, y), radius width
//   53 to 60                       L-shaped bands, arms f2 % of the width and
//                                  f3 % of the height
//   31 to 39, 63 and above         nothing
#pragma once

#include "command/response.h"
#include "gui/colour.h"
#include "gui/window-attributes.h"

class cGWindow {
public:
    // Copies the block; not clamped. Dirty and visible, not pressed, id 0.
    explicit cGWindow(const WindowAttributes& attributes = DefaultWindowAttributes);
    cGWindow(const cGWindow&) = default;
    cGWindow& operator=(const cGWindow&) = default;

    // Virtual operations, in this order.
    virtual cGWindow* GetWindow();
    virtual ~cGWindow();
    // Move or resize, then ClampToScreen; its result.
    virtual bool MoveTo(int x, int y);
    virtual bool MoveBy(int dx, int dy);
    virtual bool Resize(int width, int height);
    // The window lies within the rectangle.
    virtual bool IsInside(int x, int y, int width, int height) const;
    // Visible, and the point within the window, both far edges included.
    virtual bool HitTest(int x, int y) const;
    virtual bool HasId(int id) const;
    // Background, then the outline of kinds 1 and 3; false for a window of
    // size 0 x 0, a hidden one, or one reaching past x 800 or y 480.
    virtual bool Draw(bool pressed);
    // Touch input: the base takes none (RESPONSE_FAIL).
    virtual const cResponse* Press();
    virtual const cResponse* PressId(int id);
    virtual const cResponse* PressAt(int x, int y);
    virtual const cResponse* Release();
    virtual const cResponse* ReleaseId(int id);
    virtual const cResponse* ReleaseAt(int x, int y);

    // Replace the block or the geometry, then ClampToScreen; its result.
    bool SetAttributes(const WindowAttributes& attributes);
    bool SetGeometry(int x, int y, int width, int height);
    // Replace fields; nothing is redrawn.
    void SetBackgroundColour(Colour background);
    void SetPressedColours(Colour background, Colour text);
    void SetColours(const ColourSet& colours);
    void SetFrameStyle(const FrameStyle& frame);
    ColourSet GetColours() const { return m_attributes.colours; }
    FrameStyle GetFrameStyle() const { return m_attributes.frame; }
    const Geometry& GetGeometry() const { return m_attributes.geometry; }
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    // (width, height).
    Point GetSize() const;

    // Visibility gates drawing and input; nothing is redrawn.
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    bool IsVisible() const { return m_visible; }
    bool IsHidden() const { return !m_visible; }
    // Set by DrawBackground, cleared when Draw has finished.
    bool IsDirty() const { return m_dirty; }
    // The look of the last Draw.
    bool IsPressed() const { return m_pressed; }

    // The two halves of Draw; screens also clear a window's area with
    // DrawBackground alone. A fill colour 0x00000000 draws nothing and
    // leaves the dirty flag.
    bool DrawBackground(bool pressed);
    bool DrawFrame();

    // Brings the rectangle onto the screen (ScreenInfo); true when nothing
    // had to change.
    bool ClampToScreen();

protected:
    // Nothing to draw: size 0 x 0, or hidden.
    bool IsEmptyOrHidden() const;

    bool m_dirty = true;
    bool m_visible = true;
    bool m_pressed = false;
    int m_id = 0;
    WindowAttributes m_attributes;
};

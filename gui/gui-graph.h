// The graphs, window collections that draw straight into the back buffer
// (the caller flushes the screen):
//
// cGBarGraph   a horizontal or vertical bar whose filled length follows a
//              value (the install progress bar). Draw paints the window
//              only; the bar shows at the next Update.
// cGXYGraph    an x-y plot with clamped axes and a pen that draws a line
//              point by point, two labels showing the y limits and an
//              optional tolerance band (the linearisation error graph).
//              Draw paints the window, the labels and the band; plotted
//              lines live only in the back buffer.
// cGLineGraph  a strip chart plotting one pixel per sample.
//
// Equal (or inverted) limits scale over a difference of 0.00001, so points
// still land inside the plot area; points beyond the limits land on its edge.
#pragma once

#include <cstdint>

#include "gui/gui-wincoll.h"
#include "gui/text-window.h"
#include "gui/xpm-image.h"

// ---- Bar graph -------------------------------------------------------------

// Orientation 0 runs the bar along x, any other value along y (top down).
// Modes: 0 fills from the bar's start; 1 from its far end; 3 a marker of
// the bar's marker width at the value over the background; any other
// mode draws nothing.
struct BarGraphLayout {
    int32_t orientation = 0;
    int32_t mode = 0;
    Colour background;          // the unfilled part
    Colour colours[4];          // kept only
    int32_t stored[3] = {};     // kept only
    int32_t inset = 0;          // free pixels between the window's edge and the bar, each side
    int32_t stored4 = 0;        // kept only
    double scaleValues[4] = {};
    int32_t scalePixels[4] = {};  // of the scale values on bar 0; nothing draws them
    IconId icon = kNoIcon;      // decoded at Draw, never shown
};

struct BarRecord {
    Colour fill;
    int32_t markerWidth = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double value = 0.0;
    double scale = 0.0;  // pixels per unit
    int32_t start = 0;   // pixels along the bar
    int32_t end = 0;
    int32_t position = 0;
};

class cGBarGraph : public cGWinCollection {
public:
    static constexpr int kBars = 2;

    // Both bars from the one record, then set up.
    cGBarGraph(const WindowAttributes& attributes, const BarGraphLayout& layout, const BarRecord& bar);
    ~cGBarGraph() override;

    cGWindow* GetWindow() override;
    // Sets both bars up again from the current rectangle; the size
    // arguments are not applied. True.
    bool Resize(int width, int height) override;
    // The collection, never pressed; the bars wait for the next Update. True.
    bool Draw(bool pressed) override;

    // Stores the value and draws the bar: 1. A bar index above 1 draws
    // nothing, reports and gives 0.
    int Update(int bar, double value);
    int SetValue(double value) { return Update(0, value); }
    // As the constructor.
    void Reconfigure(const WindowAttributes& attributes, const BarGraphLayout& layout, const BarRecord& bar);

    // The pixel of a value on the bar (clamped to its range): start + inset
    // + the scaled distance from the minimum (mode 0), end + inset less it
    // (mode 1), 0 in the other modes.
    int ValueToPixel(int bar, double value) const;

    // Each stores one value. The bar setters refuse a bar above 1 with false.
    void SetMode(int mode) { m_layout.mode = mode; }
    // Also its pixel on bar 0. False for an index outside 0 to 3.
    bool SetScaleValue(int which, double value);
    bool SetBarColour(int bar, Colour colour);
    // Then the bar set up again.
    bool SetBarMinimum(int bar, double minimum);
    bool SetBarMaximum(int bar, double maximum);
    // Then the bar drawn with its value.
    bool SetMarkerWidth(int bar, int width);
    void SetBarBackground(Colour colour) { m_layout.background = colour; }
    // Colour 0 to 3, int 0 to 2; false for another index.
    bool SetLayoutColour(int which, Colour colour);
    bool SetLayoutInt(int which, int value);

    const BarGraphLayout& GetLayout() const { return m_layout; }
    // Bar 0 or 1.
    const BarRecord& GetBar(int bar) const { return m_bars[bar & 1]; }

private:
    static bool IsBar(int bar) { return bar == 0 || bar == 1; }
    bool IsHorizontal() const { return m_layout.orientation == 0; }
    void SetUpBar(int bar);
    void SetUpBars();
    // The bar's inner rectangle from a to b along it, full width across.
    void FillAlong(int from, int to, Colour colour) const;

    BarGraphLayout m_layout;
    BarRecord m_bars[kBars];
    cXpmImage m_image;
};

// ---- X-y graph -------------------------------------------------------------

// The tolerance band's terms: the uncertainty formula's.
struct BandParameters {
    int32_t additive = 0;  // only the low byte counts
    double percentFullScale = 0.0;
    double percentReading = 0.0;
};

struct XYGraphStyle {
    int32_t bandOn = 0;  // 1 draws the tolerance band
    Colour lineColour;
    Colour colour2;      // kept only
    Colour colour3;      // kept only
    Colour bandColour;
    int32_t margin = 0;  // pixels between the window's edge and the plot area, each side
    int32_t stored[3] = {};  // kept only
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    BandParameters band;
};

constexpr XYGraphStyle DefaultXYGraphStyle = {
    1, 0xff3f0000, 0xff243b24, 0xff000000, 0xff3f3f00, 1, {10, 10, 4}, -100.0, 100.0, -100.0, 100.0, {0, 0.0, 0.0}};

class cGXYGraph : public cGWinCollection {
public:
    // The labels, at fixed places on the screen: the upper one shows y
    // maximum, the lower one y minimum, as "+0.050%" with the language's
    // decimal separator, in font 2, 8 pixels in, on no fill.
    static WindowAttributes LabelAttributes(bool upper);
    static TextStyle LabelTextStyle();

    // Pen up, current point (0, 0), scaled from the window; the labels show
    // nothing until the first SetXMax and SetXMin.
    cGXYGraph(const WindowAttributes& attributes, const XYGraphStyle& style);
    ~cGXYGraph() override;

    cGWindow* GetWindow() override;
    // Rescales from the current rectangle; the size arguments are not
    // applied. True.
    bool Resize(int width, int height) override;
    // The collection (never pressed), the labels, and the band when on. True.
    bool Draw(bool pressed) override;

    // Each limit rescales; SetXMax sets the upper label up, SetXMin the lower.
    void SetXMin(double value);
    void SetXMax(double value);
    void SetYMin(double value);
    void SetYMax(double value);
    // Takes effect at the next rescale.
    void SetMargin(int margin) { m_style.margin = margin; }
    // Also lifts the pen.
    void SetLineColour(Colour colour);
    void SetBandColour(Colour colour) { m_style.bandColour = colour; }
    void SetStyleColour2(Colour colour) { m_style.colour2 = colour; }
    void SetStyleColour3(Colour colour) { m_style.colour3 = colour; }
    void SetStyleInt1(int value) { m_style.stored[0] = value; }
    void SetStyleInt2(int value) { m_style.stored[1] = value; }
    void SetStyleInt3(int value) { m_style.stored[2] = value; }
    void SetBandParameters(const BandParameters& band) { m_style.band = band; }
    void SetBandOn(bool on) { m_style.bandOn = on ? 1 : 0; }

    // The next point starts a new line.
    void PenUp() { m_penUp = true; }
    // The point clamped to the limits; a line to it from the previous point
    // unless the pen was up. 1.
    int PlotTo(double x, double y);

    const XYGraphStyle& GetStyle() const { return m_style; }
    // The current point (clamped) and its screen point.
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    Point GetScreenPoint() const { return {m_previousX, m_previousY}; }
    cGTextWindow& GetLabel(bool upper) { return upper ? m_upperLabel : m_lowerLabel; }

private:
    void Rescale();
    void SetUpLabel(bool upper);
    void DrawBand();
    // The texts of the labels' functors.
    const cMString* UpperLabelText(bool pressed, unsigned value);
    const cMString* LowerLabelText(bool pressed, unsigned value);
    static const cMString& LabelText(double y, cMString& text);

    cGTextWindow m_upperLabel;
    cGTextWindow m_lowerLabel;
    bool m_penUp = true;
    XYGraphStyle m_style;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_xScale = 0.0;
    double m_yScale = 0.0;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    // The last point in plot pixels, before the margin is added.
    int m_lastX = 0;
    int m_lastY = 0;
    int m_previousX = -1;
    int m_previousY = 0;
    cMString m_upperText;
    cMString m_lowerText;
};

// ---- Line graph ------------------------------------------------------------

// Orientation 1 puts the values along x and the samples down y; any other
// value the samples along x and the values up y.
struct LineGraphLayout {
    int32_t orientation = 1;
    Colour pointColour;
    Colour background;
    Colour colour3;       // kept only
    int32_t inset = 0;    // free pixels at each end of both axes
    int32_t stored[2] = {};  // kept only
    int32_t samples = 1;  // at most 1024
    double minimum = 0.0;
    double maximum = 0.0;
};

class cGLineGraph : public cGWinCollection {
public:
    static constexpr int kMaxSamples = 1024;

    cGLineGraph(const WindowAttributes& attributes, const LineGraphLayout& layout);
    ~cGLineGraph() override;

    cGWindow* GetWindow() override;
    // Sets up again from the current rectangle; the size arguments are not
    // applied. True.
    bool Resize(int width, int height) override;
    // The window in the layout's background, then a black band 4 pixels
    // thick across the middle of the value axis. True.
    bool Draw(bool pressed) override;

    // One pixel in the point colour. Ignored for a value outside the limits,
    // an index outside 0 to the sample count, or the pixel plotted last.
    // True when a pixel was set.
    bool PlotPoint(int index, double value);

    // These set up again.
    void SetOrientation(int orientation);
    void SetInset(int inset);
    void SetSamples(int samples);
    void SetLimits(double minimum, double maximum);
    // These plot the last point again.
    void SetPointColour(Colour colour);
    void SetBackground(Colour colour) { m_layout.background = colour; }
    void SetColour3(Colour colour) { m_layout.colour3 = colour; }
    void SetStored(int which, int value) { m_layout.stored[which & 1] = value; }

    const LineGraphLayout& GetLayout() const { return m_layout; }

private:
    void SetUp();
    bool ValuesAlongX() const { return m_layout.orientation == 1; }
    Point PixelOf(int index, double value) const;
    void ReplotLast();

    LineGraphLayout m_layout;
    double m_lastValue = 0.0;
    int m_lastIndex = -1;  // none plotted yet
    double m_valueScale = 0.0;
    double m_indexScale = 0.0;
    // Both axes: where they start (inset included) and how long they are.
    int m_valueStart = 0;
    int m_valueLength = 0;
    int m_indexStart = 0;
    int m_indexLength = 0;
    Point m_lastPixel{-1, -1};
};

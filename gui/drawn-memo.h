// What a window last put on the screen: a key of what it drew (its text,
// say) and a copy of its pixels in the back buffer right after. A redraw
// that would put the same pixels back again can then be skipped: anything
// drawn over the window since shows as a difference, so it is never skipped
// wrongly. For windows redrawn on every new reading.
//
// The area need not be a window's: a text drawn a few characters at a time
// notes the row of its characters, and asks of each character's cell
// whether it still holds what was noted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/window.h"

class cDrawnMemo {
public:
    // The window's pixels are as the last Note left them, and were drawn
    // from `key`.
    bool Unchanged(const cGWindow& window, const std::string& key) const;
    bool Unchanged(const Geometry& area, const std::string& key) const;
    // Only the pixels: as the last Note left them.
    bool PixelsUnchanged(const cGWindow& window) const;
    bool PixelsUnchanged(const Geometry& area) const;
    // A block of the area noted last from `key` holds the pixels noted
    // (false when the block reaches outside it or nothing is noted).
    bool BlockUnchanged(const Geometry& block, const std::string& key) const;
    // After drawing the window (or the area) from `key`.
    void Note(const cGWindow& window, const std::string& key);
    void Note(const Geometry& area, const std::string& key);
    // Nothing noted.
    void Forget() { m_noted = false; }

private:
    // Whether the pixels of the block (inside the noted part of the screen)
    // are those noted, looking only where drawing may have touched since
    // the serial.
    bool Same(int left, int top, int right, int bottom) const;

    bool m_noted = false;
    std::string m_key;
    Geometry m_geometry;
    // The screen's draw serial when the pixels were last known to be the
    // memo's: at the Note, or at a later look that found them so.
    mutable uint64_t m_serial = 0;
    // The pixels of the area's part on the screen, row by row.
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    std::vector<uint8_t> m_pixels;
};

// A count of the keys and touches offered to the windows on show: a window
// whose look a press may have changed is drawn again after one.
void NoteWindowInput();
unsigned WindowInputCount();

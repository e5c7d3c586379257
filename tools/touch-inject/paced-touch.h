// Touches written at the program's own pace, read from the pace file it
// keeps beside the panel's FIFO (hosted-board/touch-pace.h): a press once
// the program takes one (its debounce and press lockout passed), the
// release once the press has been read and handled (the flush after it
// included), and done once the release has been handled too. Shared by
// touch-inject's tap, the desktop viewer and the tests.
#pragma once

#include <linux/input.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "hosted-board/touch-pace.h"

class cPacedTouch {
public:
    using tDeadline = std::chrono::steady_clock::time_point;
    // Writes one packet to the FIFO in one write; false when it failed.
    using tWrite = std::function<bool(const std::vector<input_event>&)>;

    cPacedTouch(const std::string& fifoPath, tWrite write);

    // The pace the program published last; false while there is none.
    bool Read(sTouchPace& pace) const;
    // The program takes a press now: its pace published, its next-press
    // time come.
    bool WaitReady(tDeadline deadline) const;
    // The program has read this many packets and handled them.
    bool WaitPackets(uint64_t packets, tDeadline deadline) const;

    // Press, then release, at the raw point; each packet waited for.
    bool Tap(int absX, int absY, tDeadline deadline) const;
    // The packet once the program takes a press, waited for until read.
    bool Press(const std::vector<input_event>& packet, tDeadline deadline) const;
    // The packet written now, waited for until read.
    bool Release(tDeadline deadline) const;

    // What the last wait missed, for a message.
    const std::string& Why() const { return m_why; }

private:
    bool WriteAndWait(const std::vector<input_event>& packet, tDeadline deadline) const;

    std::string m_pacePath;
    tWrite m_write;
    mutable std::string m_why;
};

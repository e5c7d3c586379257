#include "communications/serial-read.h"

#include <functional>

namespace {

// Passes of Update, each followed by take (true once the count is there),
// until a pass after the one that completed the count, or the time-out.
bool ReadPasses(cComm& port, cTimer& timer, float seconds, const std::function<bool()>& take)
{
    timer.Start();
    bool done = false;
    for (;;) {
        if (done)
            return true;
        port.Update();
        done = take();
        if (timer.ElapsedSeconds() > seconds)
            return false;
    }
}

} // namespace

bool ReadQueuedText(cComm& port, std::deque<char>& queue, cTimer& timer, std::string& out, int count,
                    float seconds)
{
    out.clear();
    const size_t wanted = static_cast<size_t>(count < 0 ? 0 : count);
    return ReadPasses(port, timer, seconds, [&] {
        out.append(queue.begin(), queue.end());
        queue.clear();
        return out.size() >= wanted;
    });
}

bool ReadQueuedBuffer(cComm& port, std::deque<char>& queue, cTimer& timer, char* buffer, int count, float seconds,
                      int& collected)
{
    collected = 0;
    buffer[0] = '\0';
    return ReadPasses(port, timer, seconds, [&] {
        while (collected < count && !queue.empty()) {
            buffer[collected++] = queue.front();
            queue.pop_front();
        }
        buffer[collected] = '\0';
        return collected >= count;
    });
}

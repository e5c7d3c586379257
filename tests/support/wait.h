// Waiting on a condition with a deadline (never a fixed sleep as
// synchronisation).
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

// The default deadline is generous: on a loaded machine the sanitized program
// can take many seconds to start, and a passing test never waits it out.
constexpr std::chrono::seconds kDefaultDeadline{30};

// Polls the predicate until it holds or the deadline has passed; gives the
// predicate's last answer. The pause between polls grows from 1 ms to 8 ms:
// a quick condition is seen at once, and a long wait (a program starting)
// does not spend the processor asking the program under test.
template <class tPredicate>
bool WaitUntil(tPredicate predicate, std::chrono::milliseconds deadline = kDefaultDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return predicate();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(8));
    }
}

// Waiting on a condition with a deadline (never a fixed sleep as
// synchronisation).
#pragma once

#include <chrono>
#include <thread>

// The default deadline is generous: on a loaded machine the sanitized program
// can take many seconds to start, and a passing test never waits it out.
constexpr std::chrono::seconds kDefaultDeadline{30};

// Polls the predicate every couple of milliseconds until it holds or the
// deadline has passed; gives the predicate's last answer.
template <class tPredicate>
bool WaitUntil(tPredicate predicate, std::chrono::milliseconds deadline = kDefaultDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

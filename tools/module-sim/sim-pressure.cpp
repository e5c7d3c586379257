/*
 * Turns a one-line motion text into a pressure and its rate at a given time. Set parses the words
 * into a start, a rate or time constant and an origin; At computes the sample from the time
 * elapsed since that origin. At changes no state, so samples may be taken at any times and in any
 * order.
 */
#include "tools/module-sim/sim-pressure.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "tools/common/number-text.h"

namespace {

// The words of spec as numbers after an optional leading name.
bool Numbers(const std::vector<std::string>& words, size_t first, std::vector<double>& numbers)
{
    for (size_t i = first; i < words.size(); ++i) {
        double value = 0.0;
        if (!ReadNumberText(words[i], value))
            return false;
        numbers.push_back(value);
    }
    return true;
}

} // namespace

bool cSimPressure::Set(const std::string& spec, double now)
{
    std::istringstream in(spec);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.empty())
        return false;
    std::vector<double> n;
    // Built aside and assigned only at the end, so a refused text leaves the running motion
    // untouched.
    cSimPressure next;
    next.m_origin = now;
    if (words[0] == "ramp") {
        if (!Numbers(words, 1, n) || n.size() < 2 || n.size() > 3)
            return false;
        next.m_kind = RAMP;
        next.m_from = n[0];
        next.m_rate = n[1];
        next.m_limited = n.size() == 3;
        next.m_to = next.m_limited ? n[2] : 0.0;
        // A limit behind the start holds at once.
        if (next.m_limited && (next.m_to - next.m_from) * next.m_rate <= 0.0) {
            // "ramp 10 1 5" gives (5 - 10) * 1 = -5, so it starts at 5 with rate 0. A zero rate
            // with a limit also lands here.
            next.m_from = next.m_to;
            next.m_rate = 0.0;
        }
    } else if (words[0] == "leak") {
        if (!Numbers(words, 1, n) || n.size() != 3 || n[2] <= 0.0)
            return false;
        next.m_kind = LEAK;
        next.m_from = n[0];
        next.m_to = n[1];
        next.m_tau = n[2];
    } else {
        if (!Numbers(words, 0, n) || n.size() != 1)
            return false;
        next.m_from = n[0];
    }
    *this = next;
    return true;
}

cSimPressure::sSample cSimPressure::At(double now) const
{
    const double t = now > m_origin ? now - m_origin : 0.0;
    switch (m_kind) {
    case RAMP: {
        const double p = m_from + m_rate * t;
        // The factor m_rate makes one test serve both directions: from 10 at -2 towards 4, t = 4
        // gives p = 2 and (2 - 4) * -2 = 4, so 4 is held.
        if (m_limited && (p - m_to) * m_rate >= 0.0)
            return {m_to, 0.0};
        return {p, m_rate};
    }
    case LEAK: {
        const double left = (m_from - m_to) * std::exp(-t / m_tau);
        // The rate is the derivative of the decay: from 10 towards 2 with tau 5, it starts at -8 /
        // 5 = -1.6.
        return {m_to + left, -left / m_tau};
    }
    case CONSTANT:
        break;
    }
    return {m_from, 0.0};
}

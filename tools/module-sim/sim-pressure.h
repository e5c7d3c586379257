// The pressure a simulated module reads: a constant, a ramp or a leak
// decay, in the module's own unit, with its rate of change per second.
// Time is passed in (seconds on any steady scale), so the motion is pure.
#pragma once

#include <string>

class cSimPressure {
public:
    struct sSample {
        double pressure;
        double rate; // per second
    };

    // Takes a motion, its time origin now:
    //   "P"                 constant P
    //   "ramp FROM RATE"    FROM, changing by RATE a second
    //   "ramp FROM RATE TO" the same, holding at TO once reached
    //   "leak FROM TO TAU"  from FROM towards TO, time constant TAU seconds
    // A malformed one is refused (false) and the motion stays as it was.
    bool Set(const std::string& spec, double now);

    sSample At(double now) const;

private:
    enum eKind { CONSTANT, RAMP, LEAK };
    eKind m_kind = CONSTANT;
    double m_from = 0.0;
    double m_to = 0.0;
    double m_rate = 0.0;
    double m_tau = 1.0;
    bool m_limited = false;
    double m_origin = 0.0;
};

// cFilter: the measurement chain's one digital filter. One value in per
// reading cycle, one filtered value out, by the type word:
//   0 exponential smoother that lets steps larger than the band through,
//   1 third-order Butterworth low-pass (bilinear transform),
//   2 boxcar mean over a ring of the latest N values,
//   anything else passes values through.
// SetPercent, SetCutoff and SetLength also select their type; the last
// exponential output and the Butterworth histories survive type changes.
#pragma once

#include <vector>

class cFilter {
public:
    enum eType { EXPONENTIAL = 0, BUTTERWORTH = 1, BOXCAR = 2 };

    struct sAverage {
        double mean;
        bool valid;
    };

    cFilter();
    virtual ~cFilter() = default;
    cFilter(const cFilter&) = delete;
    cFilter& operator=(const cFilter&) = delete;

    bool Reset();
    double Apply(double value);
    // What the filter holds of the values before, as if each had been
    // gain x value + offset: a linear filter of unit gain then gives the
    // same of its output. Gain 0 starts it afresh at the offset.
    void Rescale(double gain, double offset);

    bool SetType(int type);
    int GetType() const { return m_type; }

    // Exponential.
    bool SetBand(double band);
    double GetBand() const { return m_band; }
    bool SetPercent(double percent);
    double GetPercent() const { return m_percent; }
    bool SetLastOutput(double value);
    double GetLastOutput() const { return m_lastOutput; }

    // Butterworth.
    bool SetCutoff(double hertz);
    double GetCutoff() const { return m_cutoff; }
    bool SetSamplePeriod(double seconds);
    double GetSamplePeriod() const { return m_samplePeriod; }
    bool IsBypassed() const { return m_bypass != 0.0; }

    // Boxcar.
    bool SetLength(int length);
    int GetLength() const { return m_length; }
    // The averaging window, 0 to kMaxWindow seconds, one boxcar value a
    // kWindowStep: its length is the window's steps rounded up, at least 1.
    static constexpr double kMaxWindow = 90.0;
    static constexpr double kWindowStep = 0.1;
    bool SetWindow(double seconds);
    // The window the boxcar of a window covers, in whole steps (0 stays 0);
    // a value outside 0 to kMaxWindow as it is. A step's value a float kept
    // (1.1 as 1.10000002) stays that step.
    static double StepWindow(double seconds);
    double GetWindow() const { return m_window; }
    sAverage GetAverage() const;
    bool Prime(double value);

private:
    double ApplyExponential(double x);
    double ApplyButterworth(double x);
    double ApplyBoxcar(double x);
    void ComputeButterworth(double hertz);
    double Mean() const;

    int m_type = EXPONENTIAL;
    double m_band = 0;
    double m_percent = 0;
    double m_lastOutput = 0;
    double m_bypass = 0;
    double m_cutoff = 0;
    double m_samplePeriod = 0;
    double m_gain = 0;
    double m_a1 = 0;  // weights the oldest output
    double m_a2 = 0;
    double m_a3 = 0;  // weights the newest output
    double m_x[4] = {};  // x0 current .. x3 oldest
    double m_y[4] = {};
    double m_window = 0;
    int m_length = 1;
    int m_ringIndex = 0;
    std::vector<double> m_ring;
};

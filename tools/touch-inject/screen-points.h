// Screen pixels to the panel's raw values, for touch-inject --screen: the
// inverse of the touch driver's two-point calibration, read from the
// board's calibration file as the driver writes it (or the driver's
// defaults when there is none). Screen x comes from the panel's ABS_Y axis,
// y from its ABS_X axis, each as display + truncate((raw - touch) x scale
// + 0.5) in single precision, scale = (display B - display A) / (touch B -
// touch A), or 1 for equal touch values. This is the tool's own copy of
// that rule, so that a change to the driver shows in the tests.
#pragma once

#include <string>

struct sRawTouch {
    int absX = 0;
    int absY = 0;
};

class cScreenPoints {
public:
    // The calibration of the file at the path; the defaults where the file
    // or one of its lines does not read.
    explicit cScreenPoints(const std::string& calibrationFile);

    // The raw values nearest the estimate that the driver maps to the
    // screen point; false when none within reach does.
    bool RawOf(int x, int y, sRawTouch& raw) const;

    // The calibration file's board path.
    static constexpr const char* kCalibrationFile = "/media/sdcard1/nvmem/.touchrc";

private:
    struct sAxis {
        int displayA;
        int displayB;
        int touchA;
        int touchB;
    };
    static bool AxisRaw(int screen, const sAxis& axis, int& raw);

    sAxis m_x;  // screen x, from ABS_Y
    sAxis m_y;  // screen y, from ABS_X
};

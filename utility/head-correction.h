// Head-pressure correction: the pressure of the column of medium between
// the sensor and the device under test,
//   (medium density - dry-air density at the ambient pressure) x gravity x height,
// in bar. One record per sensor; the local gravity is shared by all.
#pragma once

#include <cstdint>

#include "utility/mstring.h"
#include "utility/units.h"

class cOption;

// Limit keys; a value is accepted within (max - min) x 1e-6 beyond the limits.
enum eHeadLimit { HEAD_LIMIT_HEIGHT = 0, HEAD_LIMIT_DENSITY = 1, HEAD_LIMIT_TEMPERATURE = 2, HEAD_LIMIT_GRAVITY = 3 };

// Table value of a limit key, NaN for an unknown key.
double GetHeadLimitMin(uint32_t key);
double GetHeadLimitMax(uint32_t key);
double GetHeadLimitTolerance(uint32_t key);
// Whether a value lies within a limit, tolerance included (NaN never does).
bool WithinHeadLimit(uint32_t key, double value);

// The units of a limit key's quantity: the record's (the limits'), and the
// one a host gives and takes it in under the metric and the imperial unit
// system; UNIT_NONE for an unknown key.
struct sHeadUnits {
    unsigned base;
    unsigned metric;
    unsigned imperial;
};
sHeadUnits GetHeadUnits(uint32_t key);

// Standard gravity, m/s²; the local gravity until one is set.
constexpr double kStandardGravity = 9.80665;

// Names and text ids of the media and gas types.
struct MediaType {
    uint32_t key;
    cMString name;
    int32_t textId;
};
extern const MediaType kHeadMediaTypes[2];
extern const MediaType kHeadGasTypes[2];

class cHeadCorrection {
public:
    enum eMedia { MEDIA_GAS = 0, MEDIA_LIQUID = 1 };
    enum eGas { GAS_NITROGEN = 0, GAS_DRY_AIR = 1 };
    enum eError {
        HEAD_OK = 0,
        HEAD_UNKNOWN_GAS = 1,
        HEAD_ABOVE_2000_BAR = 2,
        HEAD_BELOW_1C = 3,
        HEAD_ABOVE_101C = 4,
    };

    // A correction in bar, or a density in kg/m³, with its error code. A
    // failure is a NaN value, with or without a code.
    struct sResult {
        double value;
        uint32_t error;
    };

    cHeadCorrection();

    // Gas, nitrogen, disabled, 0 m, 1000 kg/m³, 20 °C, metric with OPTION_TOVO;
    // the last medium density stays.
    bool Reset();

    bool SetMedia(unsigned media);
    unsigned GetMedia() const { return m_media; }
    bool SetGasType(unsigned gas);
    unsigned GetGasType() const { return m_gasType; }
    bool SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled != 0; }
    bool SetMetric(unsigned metric);
    bool IsMetric() const { return m_metric != 0; }

    // Meters; enables the correction when the height is not 0.
    bool SetHeight(double meters);
    double GetHeight() const { return m_height; }
    // Liquid density, kg/m³.
    bool SetDensity(double kgPerM3);
    double GetDensity() const { return m_density; }
    // The liquid density, or for gas the density of the last computation.
    double GetMediaDensity() const;
    // Medium temperature, °C.
    bool SetTemperature(double celsius);
    double GetTemperature() const { return m_temperature; }

    // The correction in bar for the medium and ambient pressures in bar.
    sResult Compute(double mediumBar, double ambientBar);
    // Density in kg/m³ of the medium at P (Pa) and T (K).
    sResult GasDensity(unsigned media, unsigned gas, double pascal, double kelvin) const;

private:
    uint8_t m_media = MEDIA_GAS;
    uint8_t m_gasType = GAS_NITROGEN;
    uint8_t m_enabled = 0;
    double m_height = 0.0;
    double m_density = 1000.0;
    double m_lastMediumDensity = 0.0;
    double m_temperature = 20.0;
    uint8_t m_metric = 0;
    cOption* m_options;
};

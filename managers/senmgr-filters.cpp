// Sensor-manager handlers: filters. Single values of the reading filter
// (group 0) or of the two rate filters (groups 1 and 2) of the sensor's
// present display category, the four presets on all twelve filters, and
// the averaging window.
#include "managers/senmgr.h"

#include <cstdint>
#include <string>

#include "managers/senmgr-replies.h"
#include "utility/filter.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

constexpr int kDisplayCodeFilter = 11;

// Presets, in the order their names are searched for.
constexpr const char* kPresetNames[] = {"OFF", "LOW", "NORMAL", "HIGH"};

constexpr unsigned kReadingGroup = 0;
constexpr unsigned kRateGroups[] = {1, 2};

// Below this span (bar) the presets come from table S; at or below it the
// preset band is four times wider.
constexpr double kSmallSpan = 0.35;
constexpr double kBandPerSpan = 0.00025;
constexpr double kSmallSpanBandFactor = 4.0;

enum ePresetTable { TABLE_SMALL_SPAN, TABLE_LARGE_SPAN, TABLE_BOXCAR };

// The largest measure type a preset lookup takes.
constexpr int kMaxMeasureType = 6;

// Sample period (s) of a module speed index; an index beyond the table
// takes the default module speed's.
constexpr double kSamplePeriods[] = {0.001, 0.002,  0.004,  0.008, 0.016, 0.02, 0.0255, 0.03,
                                     0.051, 0.0599, 0.0599, 0.08,  0.1,   0.12, 0.16,   0.24};

double SamplePeriod(uint32_t speed)
{
    return kSamplePeriods[speed < std::size(kSamplePeriods) ? speed : cPSensor::kDefaultModuleSpeed];
}

// One kind of single filter value: its setter and getter on a filter of the
// sensor, and the setting it is recorded in (a float, or 2 bytes for
// lengths).
struct sFilterValue {
    bool (*set)(cPSensor& sensor, unsigned group, unsigned category, const cMessage& message);
    double (*get)(const cPSensor& sensor, unsigned group, unsigned category);
    int readingSetting;  // recorded by the reading-filter command
    int rateSetting;     // recorded by the rate-filter command
    bool length;
    // The second rate filter only after the first accepted, and ok is the
    // first's result; else both run and ok is the second's.
    bool rateNeedsFirst;
};

enum eFilterValue { FILTER_PERCENT, FILTER_BAND, FILTER_CUTOFF, FILTER_LENGTH };

const sFilterValue kFilterValues[] = {
    {[](cPSensor& s, unsigned g, unsigned c, const cMessage& m) { return s.SetFilterPercent(g, c, m.GetFieldDouble(0)); },
     [](const cPSensor& s, unsigned g, unsigned c) { return s.GetFilterPercent(g, c); }, SETTING_FILTER_PERCENT,
     SETTING_RATE_FILTER_PERCENT, false, false},
    {[](cPSensor& s, unsigned g, unsigned c, const cMessage& m) { return s.SetFilterBand(g, c, m.GetFieldDouble(0)); },
     [](const cPSensor& s, unsigned g, unsigned c) { return s.GetFilterBand(g, c); }, SETTING_FILTER_BAND,
     SETTING_RATE_FILTER_BAND, false, true},
    {[](cPSensor& s, unsigned g, unsigned c, const cMessage& m) { return s.SetFilterCutoff(g, c, m.GetFieldDouble(0)); },
     [](const cPSensor& s, unsigned g, unsigned c) { return s.GetFilterCutoff(g, c); }, SETTING_FILTER_CUTOFF,
     SETTING_RATE_FILTER_CUTOFF, false, false},
    {[](cPSensor& s, unsigned g, unsigned c, const cMessage& m) {
         return s.SetFilterLength(g, c, static_cast<int>(m.GetFieldUInt(0)));
     },
     [](const cPSensor& s, unsigned g, unsigned c) { return static_cast<double>(s.GetFilterLength(g, c)); },
     SETTING_BOXCAR_LENGTH, SETTING_RATE_BOXCAR_LENGTH, true, false},
};

cPowerOn* Store() { return cPowerOn::GetInstance(); }

void StoreFloat(int id, double value, int channel) { Store()->SetFloat(id, static_cast<float>(value), channel); }

} // namespace

const cResponse* cSensorMgr::SetFilterValue(cMessage& message, int kind, bool rateFilters)
{
    m_response.Clear();
    const sFilterValue& value = kFilterValues[kind];
    cPSensor* sensor = GetSensorForMessage(message);
    const unsigned category = static_cast<unsigned>(sensor->GetDisplayCategory());
    const unsigned first = rateFilters ? kRateGroups[0] : kReadingGroup;
    bool ok = value.set(*sensor, first, category, message);
    if (rateFilters) {
        const unsigned second = kRateGroups[1];
        if (!value.rateNeedsFirst)
            ok = value.set(*sensor, second, category, message);
        else if (ok)
            value.set(*sensor, second, category, message);
    }
    if (ok) {
        const int id = rateFilters ? value.rateSetting : value.readingSetting;
        const double recorded = value.get(*sensor, first, category);
        if (value.length)
            Store()->SetUShort(id, static_cast<uint16_t>(recorded), message.GetChannel());
        else
            StoreFloat(id, recorded, message.GetChannel());
    }
    return AnswerResult(m_response, ok);
}

// CMD_FILTER, CMD_RFILTER: percent of the exponential filter
const cResponse* cSensorMgr::OnFilter(cMessage& message) { return SetFilterValue(message, FILTER_PERCENT, false); }
const cResponse* cSensorMgr::OnRateFilter(cMessage& message) { return SetFilterValue(message, FILTER_PERCENT, true); }

// CMD_WINDOW, CMD_RWINDOW: band of the exponential filter
const cResponse* cSensorMgr::OnWindow(cMessage& message) { return SetFilterValue(message, FILTER_BAND, false); }
const cResponse* cSensorMgr::OnRateWindow(cMessage& message) { return SetFilterValue(message, FILTER_BAND, true); }

// CMD_FILTERFREQ, CMD_RFILTERFREQ: cutoff of the Butterworth filter
const cResponse* cSensorMgr::OnFilterFrequency(cMessage& message) { return SetFilterValue(message, FILTER_CUTOFF, false); }
const cResponse* cSensorMgr::OnRateFilterFrequency(cMessage& message)
{
    return SetFilterValue(message, FILTER_CUTOFF, true);
}

// CMD_FILTERLEN, CMD_RFILTERLEN: length of the boxcar filter
const cResponse* cSensorMgr::OnFilterLength(cMessage& message) { return SetFilterValue(message, FILTER_LENGTH, false); }
const cResponse* cSensorMgr::OnRateFilterLength(cMessage& message) { return SetFilterValue(message, FILTER_LENGTH, true); }

double cSensorMgr::GetFilterPresetValue(bool boxcar, int measureType, int group, int category, int preset,
                                        double span) const
{
    if (measureType < 0 || measureType > kMaxMeasureType || group < 0 || group >= kFilterGroups || category < 0 ||
        category >= kFilterCategories || preset < 0 || preset >= kFilterPresets) {
        KTR_DIAG(stderr, 1, "Filter value parameter error...");
        return 0.0;
    }
    const int table = boxcar ? TABLE_BOXCAR : span < kSmallSpan ? TABLE_SMALL_SPAN : TABLE_LARGE_SPAN;
    return m_filterPresets[table][group][category][preset];
}

// CMD_FIXFILT: "OFF", "LOW", "NORMAL" or "HIGH" on all twelve filters. The
// rate filters end as boxcars of the preset's length, set last.
const cResponse* cSensorMgr::OnFilterPreset(cMessage& message)
{
    m_response.Clear();
    const std::string name = message.GetParamUpper();
    int preset = -1;
    for (int p = 0; p < kFilterPresets && preset < 0; ++p)
        if (name.find(kPresetNames[p]) != std::string::npos)
            preset = p;
    // A parameter naming no preset changes nothing.
    if (preset < 0)
        return AnswerResult(m_response, false);

    cPSensor* sensor = GetSensorForMessage(message);
    const int channel = message.GetChannel();
    const int type = sensor->GetSensorType();
    const double span = sensor->GetRangeMax() - sensor->GetRangeMin();
    const double band = span * kBandPerSpan * (span <= kSmallSpan ? kSmallSpanBandFactor : 1.0);
    const double samplePeriod = SamplePeriod(sensor->GetModuleSpeed());
    // Every setter runs, even after a failure; a value is recorded while
    // all so far succeeded. Each setting holds one value for all twelve
    // filters, the last recorded: it is written once, after the loop, not
    // once per filter with a trip to the medium each.
    struct sRecorded {
        int id;
        bool set;
        double value;
    };
    sRecorded recorded[] = {{SETTING_FILTER_BAND, false, 0.0},
                            {SETTING_RATE_FILTER_CUTOFF, false, 0.0},
                            {SETTING_FILTER_PERCENT, false, 0.0}};
    const auto record = [](sRecorded& setting, double value) {
        setting.set = true;
        setting.value = value;
    };
    bool ok = true;
    for (unsigned g = 0; g < static_cast<unsigned>(kFilterGroups); ++g) {
        for (unsigned c = 0; c < static_cast<unsigned>(kFilterCategories); ++c) {
            const int group = static_cast<int>(g);
            const int category = static_cast<int>(c);
            ok = sensor->SetFilterBand(g, c, band) && ok;
            if (ok)
                record(recorded[0], sensor->GetFilterBand(g, c));
            if (g == kReadingGroup) {
                ok = sensor->SetFilterPercent(g, c, GetFilterPresetValue(false, type, group, category, preset, span)) &&
                     ok;
            } else {
                ok = sensor->SetFilterSamplePeriod(g, c, samplePeriod) && ok;
                ok = sensor->SetFilterCutoff(g, c, GetFilterPresetValue(false, type, group, category, preset, span)) &&
                     ok;
                const double length = GetFilterPresetValue(true, type, group, category, preset, span);
                ok = sensor->SetFilterLength(g, c, static_cast<int>(length)) && ok;
                if (ok)
                    record(recorded[1], sensor->GetFilterCutoff(g, c));
            }
            if (ok)
                record(recorded[2], sensor->GetFilterPercent(g, c));
        }
    }
    for (const sRecorded& setting : recorded)
        if (setting.set)
            StoreFloat(setting.id, setting.value, channel);
    if (ok)
        Store()->SetByte(SETTING_FILTER_PRESET, static_cast<uint8_t>(preset), channel);
    else
        KTR_DIAG(stderr, 1, "filter set wrong\r\n");
    return AnswerResult(m_response, ok, kDisplayCodeFilter);
}

// CMD_AVGFILT: the averaging window (s); 0 without the option "AVGFILTER".
// Taken in the boxcar's whole steps, as it averages: 1.55 s is 1.6 s, for
// the host, the screen and the next start alike.
const cResponse* cSensorMgr::OnAverageFilter(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const double window =
        cFilter::StepWindow(cOption::GetInstance()->IsSet(OPTION_AVGFILTER) ? message.GetFieldDouble(0) : 0.0);
    const bool ok = GetSensorForMessage(message)->SetAveragingWindow(window);
    if (ok)
        StoreFloat(SETTING_AVERAGING_WINDOW, window, m_channel);
    return AnswerResult(m_response, ok, kDisplayCodeFilter);
}

// The instrument manager's text settings, each with the longest text its
// handler stores and its start-up loads back (the build holds each to its
// row of utility/setting-ids.def).
#pragma once

#include "utility/poweron.h"

constexpr tcTextSetting<SETTING_MASTER_PASSWORD, 6> kMasterPasswordSetting{};
constexpr tcTextSetting<SETTING_CALIBRATION_PASSWORD, 6> kCalibrationPasswordSetting{};
constexpr tcTextSetting<SETTING_SERVICE_PASSWORD, 6> kServicePasswordSetting{};
constexpr tcTextSetting<SETTING_INSTRUMENT_SERIAL_NUMBER, 8> kSerialNumberSetting{};
constexpr tcTextSetting<SETTING_SALES_SPECIAL, 8> kSalesSpecialSetting{};
constexpr tcTextSetting<SETTING_DEVIATION, 15> kDeviationSetting{};
constexpr tcTextSetting<SETTING_ASSET_TAG, 16> kAssetTagSetting{};

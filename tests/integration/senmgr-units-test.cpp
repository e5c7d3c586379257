// Unit, resolution and air-data commands on simulated modules, and the
// setup they keep: a start from a stored image, a setup saved and recalled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "support/recording-bus.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

using namespace SensorCommands;

namespace {

cPowerOn* UnitsStore() { return cPowerOn::GetInstance(); }

std::string UnitsKeyword(unsigned code) { return GetUnitKeyword(code); }

} // namespace

// One absolute and one gauge module show which kinds of unit display 0 accepts. Refusals come
// first, against values noted before them; then pressure, time and altitude units are set in turn,
// each checked for what it stores and what it leaves alone.
TEST(SensorMgrUnits, DisplayZeroTakesTheKindsTheModuleAndChannelAllow)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0, 'G')));
    ASSERT_TRUE(bench.Start());
    // Noted before any command: a pressure unit must not disturb the rate unit, and a refused unit
    // must not change the active one.
    const unsigned rateUnit = StoredByte(SETTING_RATE_UNITS, kChannelA);
    const unsigned unit = GetActiveUnit(kChannelA, 0);

    // Altitude needs an absolute module, airspeed a gauge one; an unknown
    // keyword is refused by the sensor.
    EXPECT_FALSE(Send(CMD_UNITS, kChannelB, UnitsKeyword(UNIT_FEET)).IsOk());
    EXPECT_FALSE(Send(CMD_UNITS, kChannelA, UnitsKeyword(UNIT_KNOTS)).IsOk());
    EXPECT_FALSE(Send(CMD_UNITS, kChannelA, "FOO").IsOk());
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), unit);

    // Puts display 0 on bar first, so that the following psi is a real change whatever the start
    // left.
    ASSERT_TRUE(Send(CMD_UNITS, kChannelA, UnitsKeyword(UNIT_BAR)).IsOk());
    const cResponse psi = Send(CMD_UNITS, kChannelA, UnitsKeyword(UNIT_PSI));
    EXPECT_TRUE(psi.IsOk());
    EXPECT_EQ(psi.GetDCode(), 10);
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), UNIT_PSI);
    // A pressure unit goes into slot 0 of the category setting, and the category itself is stored
    // as 0.
    EXPECT_EQ(StoredByte(SETTING_CATEGORY_UNITS, kChannelA), UNIT_PSI);
    EXPECT_EQ(StoredByte(SETTING_UNITS, kChannelA), 0u);
    EXPECT_EQ(StoredByte(SETTING_RATE_UNITS, kChannelA), rateUnit);

    // A rate time unit goes to displays 0 and 1 and to its own setting.
    ASSERT_TRUE(Send(CMD_UNITS, kChannelA, "MIN").IsOk());
    EXPECT_EQ(GetUnit(kChannelA, 0, UNIT_KIND_TIME), UNIT_MIN);
    EXPECT_EQ(GetUnit(kChannelA, 1, UNIT_KIND_TIME), UNIT_MIN);
    EXPECT_EQ(StoredByte(SETTING_RATE_UNITS, kChannelA), UNIT_MIN);
    // The time unit came through the same command as psi did, but must replace neither the stored
    // nor the active pressure unit.
    EXPECT_EQ(StoredByte(SETTING_CATEGORY_UNITS, kChannelA), UNIT_PSI);
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), UNIT_PSI);

    // Altitude on an absolute module: display 0 shows it.
    ASSERT_TRUE(Send(CMD_UNITS, kChannelA, UnitsKeyword(UNIT_METERS)).IsOk());
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), UNIT_METERS);
    EXPECT_EQ(StoredByte(SETTING_UNITS, kChannelA), 1u);
    // Altitude has slot 3 to itself, so the pressure unit in slot 0 is not overwritten by it.
    EXPECT_EQ(StoredByte(SETTING_CATEGORY_UNITS, kChannelA, 3), UNIT_METERS);
}

TEST(SensorMgrUnits, SecondaryRateAndTemperatureUnits)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(bench.Start());

    // Small letters and surrounding blanks are accepted, here and with the line end in the rate
    // command below.
    ASSERT_TRUE(Send(CMD_SUB_UNITS, kChannelA, " mbar ").IsOk());
    EXPECT_EQ(GetActiveUnit(kChannelA, 1), UNIT_MBAR);
    EXPECT_EQ(StoredByte(SETTING_CATEGORY_SUB_UNITS, kChannelA), UNIT_MBAR);
    EXPECT_FALSE(Send(CMD_SUB_UNITS, kChannelA, UnitsKeyword(UNIT_FEET)).IsOk());  // without "ADTS"

    // The time unit stored is the one set.
    ASSERT_TRUE(Send(CMD_RATE_UNITS, kChannelA, " hour\r\n").IsOk());
    EXPECT_EQ(GetUnit(kChannelA, 1, UNIT_KIND_TIME), UNIT_HOUR);
    EXPECT_EQ(StoredByte(SETTING_RATE_UNITS, kChannelA), UNIT_HOUR);
    // The rate command takes time units alone; the pressure unit that CMD_UNITS would accept is
    // refused.
    EXPECT_FALSE(Send(CMD_RATE_UNITS, kChannelA, UnitsKeyword(UNIT_PSI)).IsOk());

    // The screen's text of a unit is reduced to its letter; a remote port
    // sends the keyword.
    ASSERT_TRUE(Send(CMD_TEMPERATURE_UNITS, kChannelA, "\xB0" "F").IsOk());
    // The text above is written as two literals because F is a hex digit: in one literal the
    // escape would take it in as part of the number.
    EXPECT_EQ(GetUnit(kChannelA, 0, UNIT_KIND_TEMPERATURE), UNIT_FAHRENHEIT);
    EXPECT_EQ(StoredByte(SETTING_TEMPERATURE_UNITS, kChannelA), UNIT_FAHRENHEIT);
    // The reduction to a letter does not apply to a remote source, so this text is taken whole and
    // matches no keyword.
    EXPECT_FALSE(Send(CMD_TEMPERATURE_UNITS, kChannelA, "DEG F", kRemoteSource).IsOk());
    ASSERT_TRUE(Send(CMD_TEMPERATURE_UNITS, kChannelA, UnitsKeyword(UNIT_KELVIN), kRemoteSource).IsOk());
    // Display 1 is read here and display 0 above, as the temperature unit is set for both.
    EXPECT_EQ(GetUnit(kChannelA, 1, UNIT_KIND_TEMPERATURE), UNIT_KELVIN);

    ASSERT_TRUE(Send(CMD_SUB_UNITS_AUX_TWO, kChannelA, UnitsKeyword(UNIT_PSI)).IsOk());
    EXPECT_EQ(GetActiveUnit(kChannelA, 2), UNIT_PSI);
    EXPECT_EQ(StoredByte(SETTING_CATEGORY_SUB_UNITS_AUX_TWO, kChannelA), UNIT_PSI);
    EXPECT_FALSE(Send(CMD_SUB_UNITS_AUX_TWO, kChannelA, "FOO").IsOk());

    ASSERT_TRUE(Send(CMD_UTABLE, kChannelA, "7,16,44").IsOk());
    // The table entries have consecutive setting ids. Three numbers were sent, and the fourth
    // entry has to read 93.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StoredByte(SETTING_UNIT_TABLE_1 + i, kChannelA), (std::vector<unsigned>{7, 16, 44, 93}[i]));
}

// Follows one setting through the start, through refused commands and through accepted ones, while
// a recording bus counts how often the auxiliary displays are told to reload.
TEST(SensorMgrUnits, ResolutionFourToSevenAndTheAuxiliaryDisplaysAfterStartUp)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(UnitsStore()->SetByte(SETTING_RESOLUTION, 5, kChannelA));
    // Has to be listening before the start; otherwise a reload sent during the replay would go
    // unnoticed.
    cRecordingBus screens;
    screens.Answer(CMD_AUXDISP_RELOAD, "");
    ASSERT_TRUE(bench.Start());
    cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    EXPECT_EQ(sensor->GetResolution(), 5);
    // The stored 5 was replayed, yet no reload was sent: it belongs to changes made after the
    // start.
    EXPECT_TRUE(screens.CallsOf(CMD_AUXDISP_RELOAD).empty());

    // Refused: the sensor's resolution is stored all the same.
    ASSERT_TRUE(UnitsStore()->SetByte(SETTING_RESOLUTION, 0, kChannelA));
    // 3 and 8 lie outside the range of 4 to 7. 7 is inside it but needs the option "HIGHRES",
    // which is set further down.
    for (const char* digits : {"3", "8", "7"})
        EXPECT_FALSE(Send(CMD_RES, kChannelA, digits).IsOk()) << digits;
    // The zero written by hand has been replaced by the sensor's 5, so even a refused command
    // brings store and sensor back together.
    EXPECT_EQ(StoredByte(SETTING_RESOLUTION, kChannelA), 5u);
    EXPECT_TRUE(screens.CallsOf(CMD_AUXDISP_RELOAD).empty());

    const cResponse four = Send(CMD_RES, kChannelA, "4");
    EXPECT_TRUE(four.IsOk());
    EXPECT_EQ(four.GetDCode(), 13);
    cOption::GetInstance()->Set(OPTION_HIGHRES);
    EXPECT_TRUE(Send(CMD_RES, kChannelA, "7").IsOk());
    EXPECT_EQ(sensor->GetResolution(), 7);
    EXPECT_EQ(StoredByte(SETTING_RESOLUTION, kChannelA), 7u);
    // One reload for the 4 and one for the 7; the three refusals added none.
    EXPECT_EQ(screens.CallsOf(CMD_AUXDISP_RELOAD).size(), 2u);
}

// No module is needed: user units and the airspeed formula belong to the instrument, and their
// settings are read back without a channel.
TEST(SensorMgrUnits, UserUnitsAndTrueAirspeed)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.Start());

    // Bases: "BA" before "PA", else psi.
    const struct {
        int id;
        const char* text;
        unsigned base;
        unsigned index;
        int setting;
    } bases[] = {
        {CMD_USER1B, "mbar", UNIT_BAR, 1, SETTING_USER_UNIT_1_BASE},
        {CMD_USER1B, "kPa", UNIT_PASCAL, 1, SETTING_USER_UNIT_1_BASE},
        {CMD_USER2B, "inHg", UNIT_PSI, 2, SETTING_USER_UNIT_2_BASE},
        {CMD_USER2B, "Pascal bar", UNIT_BAR, 2, SETTING_USER_UNIT_2_BASE},
    };
    // "mbar" contains BA and "kPa" contains PA, in any case of letters. "inHg" has neither and
    // falls back to psi, and "Pascal bar" has both, where BA wins.
    for (const auto& b : bases) {
        const cResponse response = Send(b.id, kChannelA, b.text);
        EXPECT_TRUE(response.IsOk()) << b.text;
        EXPECT_EQ(response.GetDCode(), 46) << b.text;
        EXPECT_EQ(GetUserUnitBase(b.index), b.base) << b.text;
        EXPECT_EQ(StoredByte(b.setting), b.base) << b.text;
    }

    ASSERT_TRUE(Send(CMD_USER1S, kChannelA, "2.5").IsOk());
    // A scale this close to zero is refused, and the check below shows that the 2.5 set before
    // survives.
    EXPECT_FALSE(Send(CMD_USER1S, kChannelA, "0.0000001").IsOk());
    EXPECT_DOUBLE_EQ(GetUserUnitScale(1), 2.5);
    EXPECT_EQ(StoredFloat(SETTING_USER_UNIT_1_SCALE), 2.5f);
    ASSERT_TRUE(Send(CMD_USER2N, kChannelA, "GRAINS").IsOk());
    EXPECT_EQ(GetUserUnitName(2), "GRAINS");
    std::string name;
    ASSERT_TRUE(UnitsStore()->GetString(SETTING_USER_UNIT_2_NAME, name, 8));
    EXPECT_EQ(name, "GRAINS");

    // The air temperature of the formula: -100 to 100 degrees Celsius.
    ASSERT_TRUE(Send(CMD_TAS_TEMP, kChannelA, "15").IsOk());
    EXPECT_FALSE(Send(CMD_TAS_TEMP, kChannelA, "101").IsOk());
    // The formula works in kelvin, 15 + 273.15 = 288.15, while the setting keeps the 15 degrees
    // Celsius as entered. The refused 101 left both alone.
    EXPECT_NEAR(GetTasTemperature(), 288.15, 1e-4);
    EXPECT_EQ(StoredFloat(SETTING_TAS_TEMPERATURE), 15.0f);
    ASSERT_TRUE(Send(CMD_TAS_EN, kChannelA, "ON").IsOk());
    EXPECT_TRUE(IsTrueAirspeedMode());
    EXPECT_EQ(StoredByte(SETTING_TAS_ENABLE), 1u);
}

// A stored setup in force after a start, and kept through a saved setup.
TEST(SensorMgrUnits, AStoredSetupIsInForceAndASavedOneComesBack)
{
    // The settings are written before the start, so what is in force afterwards can come from the
    // replay alone. The setup is then saved, everything is changed by commands, and the recall has
    // to undo exactly the part that belongs to a setup.
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'G')));
    bench.SetOption(OPTION_AVGFILTER);
    ASSERT_TRUE(UnitsStore()->SetByte(SETTING_MEASURE_TYPE, 1, kChannelA));
    ASSERT_TRUE(UnitsStore()->SetByte(SETTING_FILTER_PRESET, 3, kChannelA));
    ASSERT_TRUE(UnitsStore()->SetByte(SETTING_RESOLUTION, 5, kChannelA));
    ASSERT_TRUE(UnitsStore()->SetByte(SETTING_CATEGORY_UNITS, UNIT_PSI, kChannelA));
    ASSERT_TRUE(UnitsStore()->SetByte(SETTING_RATE_UNITS, UNIT_MIN, kChannelA));
    ASSERT_TRUE(UnitsStore()->SetFloat(SETTING_AVERAGING_WINDOW, 2.0f, kChannelA));
    ASSERT_TRUE(bench.Start());
    cSensorMgr& a = bench.Manager(kChannelA);
    cPSensor* sensor = a.GetCurrentSensor();

    // Checks the sensor and the store together, because a recall that restored one without the
    // other would show up at the next start.
    const auto inForce = [&](int mode, double percent, int resolution, unsigned unit) {
        EXPECT_EQ(sensor->GetMeasureTypeMode(), mode);
        EXPECT_DOUBLE_EQ(sensor->GetFilterPercent(0, 0), percent);
        EXPECT_EQ(sensor->GetResolution(), resolution);
        EXPECT_EQ(GetActiveUnit(kChannelA, 0), unit);
        EXPECT_EQ(StoredByte(SETTING_MEASURE_TYPE, kChannelA), static_cast<unsigned>(mode));
        EXPECT_EQ(StoredByte(SETTING_RESOLUTION, kChannelA), static_cast<unsigned>(resolution));
        EXPECT_EQ(StoredByte(SETTING_CATEGORY_UNITS, kChannelA), unit);
    };
    // Preset 3 corresponds to 99 %, the "High" filter.
    inForce(1, 99.0, 5, UNIT_PSI);
    EXPECT_EQ(StoredByte(SETTING_FILTER_PRESET, kChannelA), 3u);
    EXPECT_EQ(GetUnit(kChannelA, 1, UNIT_KIND_TIME), UNIT_MIN);
    EXPECT_DOUBLE_EQ(sensor->GetAveragingWindow(), 2.0);

    // Saved before the changes, so that setup 2 holds the values just checked.
    ASSERT_TRUE(a.SaveSetup(2));
    // A gauge module can give an absolute pressure only with a barometric reference, so the
    // reference must be valid before CMD_ABSOLUTE is sent.
    a.SetBarometerValid(true);
    for (const auto& change : {std::make_pair(CMD_ABSOLUTE, ""), std::make_pair(CMD_FIXFILT, "OFF"),
                               std::make_pair(CMD_RES, "6"), std::make_pair(CMD_UNITS, "MBAR"),
                               std::make_pair(CMD_AVGFILT, "3"), std::make_pair(CMD_UTABLE, "1,2")})
        ASSERT_TRUE(Send(change.first, kChannelA, change.second).IsOk()) << cCommand::GetName(change.first);
    // Confirms that the changes took effect; otherwise the check after the recall would pass
    // without anything having been recalled. Mode 3 is the emulated absolute type.
    inForce(3, 0.0, 6, UNIT_MBAR);

    ASSERT_TRUE(a.RecallSetup(2));
    inForce(1, 99.0, 5, UNIT_PSI);
    // Not part of a setup: the averaging window and the unit table.
    EXPECT_DOUBLE_EQ(sensor->GetAveragingWindow(), 3.0);
    // The window was 2 when the setup was saved and 3 afterwards; it stays 3 on the sensor and in
    // the store.
    EXPECT_EQ(StoredFloat(SETTING_AVERAGING_WINDOW, kChannelA), 3.0f);
    // The second number of the "1,2" sent above.
    EXPECT_EQ(StoredByte(SETTING_UNIT_TABLE_2, kChannelA), 2u);
}

// End to end, numbers that are no numbers: every native keyword that takes
// a number refuses "nan", "inf", "-inf", "1e999", a number of 40 digits that
// no single-precision module word holds, "X", "0x1F" and nothing at all,
// sent over TCP with calibration unlocked. Each line records one
// error; no module receives a frame that sets a value; the settings files
// stay as they were, byte for byte; the keyword's query answers as before.
// The number forms a host may send are still taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"

namespace {

const char* const kNoNumbers[] = {
    "nan", "inf", "-inf", "1e999", "1234567890123456789012345678901234567890", "X", "0x1F", "",
};

struct sNumberKeyword {
    const char* keyword;
    const char* index;   // what comes before the number: a point, segment or coefficient
    const char* query;   // the query that shows the value; empty when there is none
    bool aloneIsACommand; // the keyword without a number does something of its own
};

const sNumberKeyword kKeywords[] = {
    // Filters
    {"RFILTERPCT", "", "RFILTERPCT?", false},
    {"RFILTER", "", "RFILTER?", false},
    {"WINDOW", "", "WINDOW?", false},
    {"RFILTERWIN", "", "RFILTERWIN?", false},
    {"RWINDOW", "", "RWINDOW?", false},
    {"AVGFILTER", "", "AVGFILTER?", false},
    {"RFILTERFREQ", "", "RFILTERFREQ?", false},
    {"RFREQ", "", "RFREQ?", false},
    {"RFILTERLEN", "", "RFILTERLEN?", false},
    // Resolution and unit table
    {"RESOLUTION", "", "RESOLUTION?", false},
    {"UTABLE", "", "", true}, // alone: an empty table
    // Calibration of the module and of the channel
    {"CALSPAN", "", "CALSPAN?", false},
    {"CALZERO", "", "CALZERO?", false},
    {"SETCALSPAN", "", "CALSPAN?", false},
    {"SETCALZERO", "", "CALZERO?", false},
    {"CAL_INTERVAL", "", "CAL_INTERVAL?", false},
    {"ZERO", "", "ZERO?", true}, // alone: a zero at 0
    {"SETZERO", "", "ZERO?", false},
    {"SETSPAN", "", "SPAN?", false},
    {"SPAN", "", "SPAN?", false},
    // Linearity and its points
    {"FACTORY_LINEARITY_SEG", "0,", "FACTORY_LINEARITY_SEG? 0", false},
    {"FACTORY_LINEARITY_SLP", "0,", "FACTORY_LINEARITY_SLP? 0", false},
    {"FACTORY_LINEARITY_INT", "0,", "FACTORY_LINEARITY_INT? 0", false},
    {"LINEARITY_PTS", "", "LINEARITY_PTS?", false},
    {"LINEARITY_SEG", "0,", "LINEARITY_SEG? 0", false},
    {"LINEARITY_SLP", "0,", "LINEARITY_SLP? 0", false},
    {"LINEARITY_INT", "0,", "LINEARITY_INT? 0", false},
    {"DESIREDPRESS", "0,", "DESIREDPRESS? 0", false},
    {"TRUEPRESS", "0,", "TRUEPRESS? 0", false},
    // The module's own words
    {"SENSOR.COEFF", "0,", "SENSOR.COEFF? 0", false},
    {"SENSOR.CM", "0,", "SENSOR.CM? 0", false},
    {"ACTUALPRESS", "0,", "ACTUALPRESS? 0", false},
    // Head-pressure correction
    {"HEADHEIGHT", "", "HEADHEIGHT?", false},
    {"HEIGHT", "", "HEIGHT?", false},
    {"MEDIADENSITY", "", "MEDIADENSITY?", false},
    {"GASDENSITY", "", "GASDENSITY?", false},
    {"MEDIATEMP", "", "MEDIATEMP?", false},
    {"GASTEMP", "", "GASTEMP?", false},
    {"LGRAVITY", "", "LGRAVITY?", false},
    {"LOCALGRAVITY", "", "LOCALGRAVITY?", false},
    // The module's parameters
    {"DUT_BAUD", "", "", false},
    {"SENSOR.ACC", "", "SENSOR.ACC?", false},
    {"SENSOR.RANGE.MIN", "", "SENSOR.RANGE.MIN?", false},
    {"SENSOR.RANGE.MAX", "", "SENSOR.RANGE.MAX?", false},
    {"SENSOR.PGAIN", "", "SENSOR.PGAIN?", false},
    {"SENSOR.POFFS", "", "SENSOR.POFFS?", false},
    {"SENSOR.TGAIN", "", "SENSOR.TGAIN?", false},
    {"SENSOR.TOFFS", "", "SENSOR.TOFFS?", false},
    {"SENSOR.PROFFS", "", "SENSOR.PROFFS?", false},
    {"SENSOR.COEFF", "1,", "SENSOR.COEFF? 1", false},
    {"SENSOR.CKSUM", "", "SENSOR.CKSUM?", false},
    {"SENSOR.SPEED", "", "SENSOR.SPEED?", false},
    {"SENSOR.OC", "", "SENSOR.OC?", false},
    {"SENSOR.ZDC", "", "SENSOR.ZDC?", false},
    {"SENSOR.SDC", "", "SENSOR.SDC?", false},
    {"SENSOR.CM", "1,", "SENSOR.CM? 1", false},
    {"SENSOR.ANALOG.RANGE.MIN", "", "SENSOR.ANALOG.RANGE.MIN?", false},
    {"SENSOR.ANALOG.RANGE.MAX", "", "SENSOR.ANALOG.RANGE.MAX?", false},
    {"SENSOR.ANALOG.ZERO", "", "SENSOR.ANALOG.ZERO?", false},
    {"SENSOR.ANALOG.CALZERO", "", "SENSOR.ANALOG.CALZERO?", false},
    {"SENSOR.ANALOG.SPAN", "", "SENSOR.ANALOG.SPAN?", false},
    {"SENSOR.ANALOG.CALSPAN", "", "SENSOR.ANALOG.CALSPAN?", false},
    {"SENSOR.ANALOG.COEFF", "1,", "SENSOR.ANALOG.COEFF? 1", false},
    // Leak test
    {"LEAK_DWELL", "", "LEAK_DWELL?", false},
    {"LEAK_DELTA_LIMIT", "", "LEAK_DELTA_LIMIT?", false},
    {"LEAK_PASS_RATE", "", "LEAK_PASS_RATE?", false},
    // Sequences
    {"SEQSEL", "", "SEQSEL?", false},
    {"SEQSTEP", "", "SEQSTEP?", false},
    {"DELAY", "", "", false},
    {"SEQDELAY", "", "", false},
    // Remote ports, display, data log
    {"ADDRESS", "", "ADDRESS?", false},
    {"SBAUD", "", "SBAUD?", false},
    {"SDATA", "", "SDATA?", false},
    {"SSTOP", "", "SSTOP?", false},
    {"PORT", "", "PORT?", false},
    {"OUTFORM", "", "OUTFORM?", false},
    {"LOUDNESS", "", "", false},
    {"BRIGHTNESS", "", "", false},
    {"LOG_TIME_INTERVAL", "", "LOG_TIME_INTERVAL?", false},
};

// Number forms a host may send, taken as the numbers they are.
const struct {
    const char* line;
    const char* query;
    const char* reply;
} kTaken[] = {
    {"LEAK_DWELL +1.5E+03\r\n", "LEAK_DWELL?\r\n", " +1.50000E+03\r\n"},
    {"RFILTERPCT .5\r\n", "RFILTERPCT?\r\n", " +5.00000E-01\r\n"},
    {"RFILTERPCT -0\r\n", "RFILTERPCT?\r\n", " +0.00000E+00\r\n"},  // a minus zero is zero
    {"WINDOW -0.0e3\r\n", "WINDOW?\r\n", " +0.00000E+00\r\n"},
    {"RESOLUTION +5.0E+00\r\n", "RESOLUTION?\r\n", " 5\r\n"},
    {"SENSOR.COEFF 2.0,-1.25e-3\r\n", "SENSOR.COEFF? 2\r\n", "  -1.250000E-03\r\n"},

};

} // namespace

class E2eNumbers : public HostedInstrument {
protected:
    // Every file of the card's settings folder, by name.
    std::map<std::string, std::string> SettingsFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_sandbox.Path("/media/sdcard1/nvmem")))
            files[entry.path().filename().string()] = cSandbox::ReadFile(entry.path().string());
        return files;
    }

    // The frames that set a value in any module (no queries).
    std::vector<std::string> ModuleSets()
    {
        std::vector<std::string> sets;
        for (eModule module : {MODULE_A, MODULE_B, MODULE_BAROMETER})
            for (const std::string& frame : Module(module).Records("RX"))
                if (frame.find('?') == std::string::npos)
                    sets.push_back(frame);
        return sets;
    }

    std::string Query(const sNumberKeyword& row) { return *row.query ? TcpReply(row.query + std::string("\r\n")) : ""; }
};

TEST_F(E2eNumbers, EveryKeywordThatTakesANumberRefusesWhatIsNoNumberAndChangesNothing)
{
    Start();
    ASSERT_TRUE(m_host.Send("CHAN A\r\nCALDISABLE OFF\r\n"));
    ASSERT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    const std::map<std::string, std::string> files = SettingsFiles();
    const std::vector<std::string> sets = ModuleSets();

    for (const sNumberKeyword& row : kKeywords) {
        const std::string before = Query(row);
        std::string lines;
        size_t count = 0;
        for (const char* value : kNoNumbers) {
            const std::string parameter = row.index + std::string(value);
            if (parameter.empty() && row.aloneIsACommand)
                continue;
            lines += row.keyword + (parameter.empty() ? "" : " " + parameter) + "\r\n";
            ++count;
        }
        ASSERT_TRUE(m_host.Send(lines));
        EXPECT_EQ(TakeErrors().size(), count) << row.keyword;
        EXPECT_EQ(Query(row), before) << row.keyword;
    }
    EXPECT_EQ(ModuleSets(), sets);
    EXPECT_EQ(SettingsFiles(), files);

    for (const auto& taken : kTaken) {
        ASSERT_TRUE(m_host.Send(taken.line));
        EXPECT_EQ(TcpReply(taken.query), taken.reply) << taken.line;
    }
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
}

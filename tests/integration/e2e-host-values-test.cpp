// End to end, what a host sets it reads back, in every set that reads the
// same setting, over TCP on the running instrument with simulated modules
// (the PACE and DQuartz options installed):
// - a calibration date set in SCPI is kept by the module and read by the
//   native, SCPI and PACE queries; every year two digits carry (1975 to
//   2074), set by each set's writer, reads back as written in every reader,
//   and so does a two-digit year of manufacture;
// - a SCPI zero the sensor refuses is the SCPI error, and a zero taken is
//   read by the next line;
// - SCPI head densities in kg/m³ and heights in mm, PACE heights in inches,
//   under either unit system of the native set;
// - the PACE head query names the gas set and reads back the height set;
// - numbers that are no numbers, out of range, beyond a module's
//   single-precision word, or an index with a fraction are each set's error
//   and change nothing; a minus zero is stored and answered as 0;
// - a channel name that names no channel, a sign where a whole number is
//   read unsigned, a coefficient index the module's family has no word for
//   are each set's error and change nothing;
// - a module's range and the display's decimals follow one rule whatever
//   the port sent before, a reload of the module's values too.
// One instrument start; each behaviour a table of host lines and replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"

namespace {

enum eHostSet { SET_NATIVE, SET_SCPI, SET_PACE, SET_DQUARTZ };
constexpr const char* kSetNames[] = {"ZENTAR", "SCPI", "PACE", "RWS"};

// One host line in a set and the reply it gets; nullptr: it answers
// nothing (the next line's reply shows a stray one).
struct sHostLine {
    eHostSet set;
    const char* line;
    const char* reply;
};

const char* const kScpiNoError = "0,\"No Error\"";
const char* const kScpiRefused = "-114,\"Parameter Out Of Range\"";
const char* const kPaceNoError = ":SYST:ERR 0, NO ERROR";
const char* const kNativeNoError = " NO ERROR OCCURRED";

// 1. The calibration date of channel B, set in SCPI.
const sHostLine kCalibrationDate[] = {
    {SET_SCPI, "CAL2:DATE 2026,01,15", nullptr},
    {SET_SCPI, "SYST:ERR?", kScpiNoError},
    {SET_SCPI, "CAL2:DATE?", "\"2026,01,15\""},
    {SET_PACE, ":INST:SENS2:CALD?", ":INST:SENS2:CALD 2026, 01, 15"},
    {SET_NATIVE, "CHAN B", nullptr},
    {SET_NATIVE, "DOC?", " 01/15/2026"},
    {SET_NATIVE, "SENSOR.DOC?", " 01/15/2026"},
    {SET_NATIVE, "CHAN A", nullptr},
    // A field out of range or no number: the handler's record and the
    // line's, the date as it was.
    {SET_SCPI, "CAL2:DATE 2026,13,15", nullptr},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "CAL2:DATE 2026,1e309,15", nullptr},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "CAL2:DATE 2075,01,15", nullptr},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "SYST:ERR?", kScpiNoError},
    {SET_SCPI, "CAL2:DATE?", "\"2026,01,15\""},
};

// 1b. Every year two digits carry, by each writer of channel B's date, in
// every reader; years outside them are refused and change nothing.
const int kYears[] = {1975, 1990, 1999, 2000, 2026, 2074};

// A writer's line for month 05, day 17 of a year.
struct sDateWriter {
    eHostSet set;
    std::string (*line)(int year);
};
const sDateWriter kDateWriters[] = {
    {SET_SCPI, [](int year) { return "CAL2:DATE " + std::to_string(year) + ",05,17"; }},
    {SET_NATIVE, [](int year) { return "DOC 05/17/" + std::to_string(year); }},
    {SET_NATIVE, [](int year) { return "SENSOR.DOC 05/17/" + std::to_string(year); }},
    {SET_NATIVE, [](int year) { return "DOC 05/17/" + std::to_string(year % 100); }},
};

// A reader's query and its reply for month 05, day 17 of a year.
struct sDateReader {
    eHostSet set;
    const char* query;
    std::string (*reply)(int year);
};
const sDateReader kDateReaders[] = {
    {SET_NATIVE, "DOC?", [](int year) { return " 05/17/" + std::to_string(year); }},
    {SET_NATIVE, "SENSOR.DOC?", [](int year) { return " 05/17/" + std::to_string(year); }},
    {SET_SCPI, "CAL2:DATE?", [](int year) { return "\"" + std::to_string(year) + ",05,17\""; }},
    {SET_PACE, ":INST:SENS2:CALD?", [](int year) { return ":INST:SENS2:CALD " + std::to_string(year) + ", 05, 17"; }},
};

// Years no two digits carry: each writer refuses them.
const int kYearsBeyond[] = {1974, 1950, 2075, 2099, 12345};

// 2. The zero of channel B (in bar, at 2 bar; the zero is kept within 1 %
// of its 100 bar span).
const sHostLine kZero[] = {
    {SET_SCPI, "CAL2:ZERO?", "+0.0000000E+000"},
    {SET_SCPI, "CAL2:ZERO 213.146", nullptr},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "SYST:ERR?", kScpiNoError},
    {SET_SCPI, "CAL2:ZERO?", "+0.0000000E+000"},
    {SET_SCPI, "CAL2:ZERO 2.1", nullptr},
    {SET_SCPI, "CAL2:ZERO?", "+1.0000000E-001"},
    {SET_SCPI, "SYST:ERR?", kScpiNoError},
    {SET_NATIVE, "CHAN B", nullptr},
    {SET_NATIVE, "ZERO?", " +1.00000E-01"},
    {SET_NATIVE, "CHAN A", nullptr},
};

// 3. The head medium of channel B in SCPI, in kg/m³ and mm whatever unit
// system the native set chose.
const sHostLine kHeadMedium[] = {
    {SET_NATIVE, "CHAN B", nullptr},
    {SET_NATIVE, "GASDENSITYUNITS KG/M3", nullptr},
    {SET_NATIVE, "MEDIA LIQUID", nullptr},
    {SET_NATIVE, "MEDIADENSITY 1000", nullptr},
    {SET_NATIVE, "HEADHEIGHT 10", nullptr},  // cm
    {SET_NATIVE, "MEDIADENSITY?", " +1.00000E+03"},
    {SET_SCPI, "SENS2:REF:MED?", "+1.0000000E+003"},
    {SET_SCPI, "SENS2:REF:HEIG?", "+1.0000000E+002"},
    {SET_SCPI, "SENS2:REF:MED 1200", nullptr},
    {SET_SCPI, "SENS2:REF:HEIG 254", nullptr},
    {SET_SCPI, "SYST:ERR?", kScpiNoError},
    {SET_SCPI, "SENS2:REF:MED?", "+1.2000000E+003"},
    {SET_SCPI, "SENS2:REF:HEIG?", "+2.5400000E+002"},
    {SET_NATIVE, "MEDIADENSITY?", " +1.20000E+03"},
    {SET_NATIVE, "HEADHEIGHT?", " +2.54000E+01"},
    {SET_NATIVE, "GASDENSITYUNITS LBS/CUFT", nullptr},
    {SET_NATIVE, "MEDIADENSITY?", " +7.49157E+01"},
    {SET_NATIVE, "HEADHEIGHT?", " +1.00000E+01"},  // inches
    {SET_SCPI, "SENS2:REF:MED?", "+1.2000000E+003"},
    {SET_SCPI, "SENS2:REF:HEIG?", "+2.5400000E+002"},
    {SET_SCPI, "SENS2:REF:MED 1000", nullptr},
    {SET_SCPI, "SENS2:REF:MED 62.4", nullptr},  // kg/m³: below the limit
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "SYST:ERR?", kScpiNoError},
    {SET_NATIVE, "MEDIADENSITY?", " +6.24298E+01"},
    {SET_NATIVE, "CHAN A", nullptr},
};

// 4. The PACE head correction of the port's channel B: the gas set and the
// height in inches (no metric option), under either unit system.
const sHostLine kPaceHead[] = {
    {SET_NATIVE, "CHAN B", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD AIR,10", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD?", ":SENS:PRES:CORR:HEAD DRY AIR, 10.000000"},
    {SET_NATIVE, "HEADHEIGHT?", " +1.00000E+01"},
    {SET_NATIVE, "MEDIA?", " GAS"},
    {SET_PACE, ":SENS:CORR:HEAD NITROGEN,-12.5", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD?", ":SENS:PRES:CORR:HEAD NITROGEN, -12.50000"},
    // Helium is refused and changes nothing.
    {SET_PACE, ":SENS:CORR:HEAD HELIUM,3", nullptr},
    {SET_PACE, ":SYST:ERR?", ":SYST:ERR -114,\"PARAMETER OUT OF RANGE\""},
    {SET_PACE, ":SYST:ERR?", kPaceNoError},
    {SET_PACE, ":SENS:CORR:HEAD?", ":SENS:PRES:CORR:HEAD NITROGEN, -12.50000"},
    {SET_NATIVE, "MEDIADENSITY DRY AIR", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD?", ":SENS:PRES:CORR:HEAD DRY AIR, -12.50000"},
    {SET_NATIVE, "GASDENSITYUNITS KG/M3", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD NITROGEN,10", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD?", ":SENS:PRES:CORR:HEAD NITROGEN, 10.000000"},
    {SET_NATIVE, "HEADHEIGHT?", " +2.54000E+01"},  // cm
    {SET_NATIVE, "GASDENSITYUNITS LBS/CUFT", nullptr},
    {SET_NATIVE, "CHAN A", nullptr},
};

// 4b. A minus zero is stored and answered as 0, in every set.
const sHostLine kMinusZero[] = {
    {SET_NATIVE, "WINDOW -0", nullptr},
    {SET_NATIVE, "WINDOW?", " +0.00000E+00"},
    {SET_SCPI, "SENS2:REF:HEIG -0", nullptr},
    {SET_SCPI, "SENS2:REF:HEIG?", "+0.0000000E+000"},
    {SET_NATIVE, "CHAN B", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD AIR,-0", nullptr},
    {SET_PACE, ":SENS:CORR:HEAD?", ":SENS:PRES:CORR:HEAD DRY AIR, 0.0000000"},
    {SET_NATIVE, "HEADHEIGHT?", " +0.00000E+00"},
    {SET_NATIVE, "CHAN A", nullptr},
    // Heights read back from the value as set: 12 in are 304.8 mm.
    {SET_NATIVE, "CHAN B", nullptr},
    {SET_NATIVE, "HEIGHT 12", nullptr},
    {SET_SCPI, "SENS2:REF:HEIG?", "+3.0480000E+002"},
    {SET_PACE, ":SENS:CORR:HEAD AIR,3", nullptr},
    {SET_SCPI, "SENS2:REF:HEIG?", "+7.6200000E+001"},
    {SET_NATIVE, "CHAN A", nullptr},
};

// 4c. A PACE reply of nine characters holds a number of ten or more with an
// exponent, never cut into another number.
const sHostLine kLongPaceNumbers[] = {
    {SET_PACE, ":SENS:FILT:FREQ 123456789", nullptr},
    {SET_PACE, ":SENS:FILT:FREQ?", ":SENS:PRES:FILT:LPAS:FREQ 123456789"},
    {SET_PACE, ":SENS:FILT:FREQ 1234567890", nullptr},
    {SET_PACE, ":SENS:FILT:FREQ?", ":SENS:PRES:FILT:LPAS:FREQ 1.235E+09"},
    {SET_PACE, ":SENS:FILT:FREQ 12345678901", nullptr},
    {SET_PACE, ":SENS:FILT:FREQ?", ":SENS:PRES:FILT:LPAS:FREQ 1.235E+10"},
    {SET_PACE, ":SENS:FILT:FREQ 123456789012", nullptr},
    {SET_PACE, ":SENS:FILT:FREQ?", ":SENS:PRES:FILT:LPAS:FREQ 1.235E+11"},
    {SET_PACE, ":SENS:FILT:FREQ 3.4E+38", nullptr},
    {SET_PACE, ":SENS:FILT:FREQ?", ":SENS:PRES:FILT:LPAS:FREQ 3.400E+38"},
    {SET_PACE, ":SENS:FILT:FREQ 12345.6789", nullptr},
    {SET_PACE, ":SENS:FILT:FREQ?", ":SENS:PRES:FILT:LPAS:FREQ 12345.678"},
    {SET_PACE, ":SYST:ERR?", kPaceNoError},
};

// 4d. Channel names: a text that names no channel is each set's error and
// the port keeps its channel (B here); a name that names one still moves it.
const sHostLine kChannelNames[] = {
    {SET_NATIVE, "LEAK_CHAN B", nullptr},
    {SET_NATIVE, "CHAN E", nullptr},
    {SET_NATIVE, "ERRORNO?", " PARAMETER ERROR: CHAN E"},
    {SET_NATIVE, "CHAN XYZ", nullptr},
    {SET_NATIVE, "ERRORNO?", " PARAMETER ERROR: CHAN XYZ"},
    {SET_NATIVE, "CHAN 9", nullptr},
    {SET_NATIVE, "ERRORNO?", " PARAMETER ERROR: CHAN 9"},
    {SET_NATIVE, "LEAK_CHAN E", nullptr},
    {SET_NATIVE, "ERRORNO?", " PARAMETER ERROR: LEAK_CHAN E"},
    {SET_NATIVE, "CHAN?", " B"},
    {SET_SCPI, "SYST:CHAN E", nullptr},
    {SET_SCPI, "SYST:ERR?", kScpiRefused},
    {SET_SCPI, "SYST:CHAN?", "B"},
    {SET_PACE, ":INST:CHAN E", nullptr},
    {SET_PACE, ":SYST:ERR?", ":SYST:ERR -108,\"PARAMETER NOT ALLOWED\""},
    {SET_PACE, ":INST:CHAN 9", nullptr},
    {SET_PACE, ":SYST:ERR?", ":SYST:ERR -108,\"PARAMETER NOT ALLOWED\""},
    {SET_PACE, ":SYST:CHAN E", nullptr},
    {SET_PACE, ":SYST:ERR?", ":SYST:ERR -114,\"PARAMETER OUT OF RANGE\""},
    {SET_PACE, ":SYST:ERR?", kPaceNoError},
    {SET_PACE, ":INST:CHAN?", ":INST:CHAN B"},
    {SET_NATIVE, "CHAN?", " B"},
    {SET_NATIVE, "LEAK_CHAN?", " B"},
    // Names that name a channel move the port still.
    {SET_NATIVE, "LEAK_CHAN A", nullptr},
    {SET_PACE, ":INST:CHAN B", nullptr},
    {SET_NATIVE, "CHAN?", " B"},
    {SET_PACE, ":INST:CHAN A", nullptr},
    {SET_NATIVE, "CHAN?", " A"},
    {SET_NATIVE, "CHAN DELTA", nullptr},
    {SET_NATIVE, "CHAN?", " DELTA"},
    {SET_NATIVE, "CHAN A", nullptr},
    {SET_NATIVE, "ERRORNO?", kNativeNoError},
};

// 4e. Coefficient indexes a query refuses: none the module's family holds
// (A is of the addressed family: 0 to 23), past the ten CM values or the
// five analog coefficients, and no whole index from 0.
const char* const kRefusedCoefficientQueries[] = {
    "SENSOR.COEFF? 24", "SENSOR.COEFF? 29", "SENSOR.CM? 10",     "SENSOR.ANALOG.COEFF? 5",
    "SENSOR.COEFF? 1.5", "SENSOR.COEFF? -1", "SENSOR.CM? -0", "SENSOR.ANALOG.COEFF? 4294967296",
};

// 5. A line whose number field gets each value of a list: it changes what
// the query reads not at all and leaves this many errors. "%" in the line
// stands for the value; a line of the DQuartz set answers as its query.
struct sBadNumber {
    eHostSet set;
    const char* line;
    std::vector<const char*> values;
    const char* query;  // its reply read before and after; may be several lines
    size_t errors;
};

const std::vector<const char*> kNoNumbers = {"1e309", "nan", "inf", "0x10", "3x", "-0"};
// Finite numbers that no single-precision module word holds.
const std::vector<const char*> kBeyondSingle = {"1234567890123456789012345678901234567890", "1e39", "-3.5e38"};
// Numbers that are no index: an index is a whole number.
const std::vector<const char*> kNoIndexes = {".5", "2.9", "-0"};

const sBadNumber kBadNumbers[] = {
    {SET_SCPI, "UNIT:INDEX %", kNoNumbers, "UNIT:INDEX?", 1},
    {SET_SCPI, "UNIT:NAME %", kNoNumbers, "", 1},
    {SET_SCPI, "UNIT:FACT %", kNoNumbers, "", 1},
    {SET_DQUARTZ, "*0100UN=%", kNoNumbers, "*0100UN", 1},
    {SET_DQUARTZ, "*0100UN=%", {"9", ".4"}, "*0100UN", 1},
    {SET_SCPI, "UNIT:INDEX %", {".5", "2.9"}, "UNIT:INDEX?", 1},
    // Beyond a module's word: the native fields of module A and the port's
    // filter, and the PACE filter.
    {SET_NATIVE, "SETCALSPAN %", kBeyondSingle, "CALSPAN?", 1},
    {SET_NATIVE, "SETCALZERO %", kBeyondSingle, "CALZERO?", 1},
    {SET_NATIVE, "LINEARITY_SLP 0,%", kBeyondSingle, "LINEARITY_SLP? 0", 1},
    {SET_NATIVE, "SENSOR.COEFF 0,%", kBeyondSingle, "SENSOR.COEFF? 0", 1},
    {SET_NATIVE, "SENSOR.CM 0,%", kBeyondSingle, "SENSOR.CM? 0", 1},
    {SET_NATIVE, "RFILTER %", kBeyondSingle, "RFILTER?", 1},
    {SET_NATIVE, "RFILTERFREQ %", kBeyondSingle, "RFILTERFREQ?", 1},
    {SET_PACE, ":SENS:FILT:FREQ %", kBeyondSingle, ":SENS:FILT:FREQ?", 1},
    {SET_NATIVE, "SENSOR.COEFF %,0.75", kNoIndexes, "SENSOR.COEFF? 0\r\nSENSOR.COEFF? 2", 1},
    // An index module A's family has no word for: its reader refuses it and
    // its save never sends it.
    {SET_NATIVE, "SENSOR.COEFF %,0.75", {"24", "29", "30"}, "SENSOR.COEFF? 0\r\nSENSOR.COEFF? 23", 1},
    // A whole number read unsigned takes no sign.
    {SET_NATIVE, "SENSOR.SPEED %", {"-2", "-1", "-0", "-4294967294"}, "SENSOR.SPEED?", 1},
    {SET_NATIVE, "UTABLE %", {"-1", "0,-2", "-0"}, "UTABLE?", 1},
    {SET_DQUARTZ, "*0100PR=%", kNoNumbers, "*0100PR", 1},
    {SET_DQUARTZ, "*0100PR=%", {"20000", "0"}, "*0100PR", 1},
    {SET_DQUARTZ, "*0100UF=%", kNoNumbers, "*0100UF", 1},
    {SET_DQUARTZ, "*9900BR=%", kNoNumbers, "*9900BR", 1},
    // The index of a split row: the text before its comma.
    {SET_NATIVE, "LINEARITY_SEG %,5", {"1e309", "1x", "0x10", "1e10"}, "LINEARITY_SEG? 0\r\nLINEARITY_SEG? 1", 1},
    {SET_PACE, ":SYST:SET VENT,%", {"1e309", "nan", "0x0", "3x"}, "", 1},
    // The PACE parameter forms: a factor letter or "#" form that is no
    // number in its whole.
    {SET_PACE, ":SENS:PRES:FILT:LPAS:BAND %", {"ABCK", "1e300T", "#H1FZ", "#Q18", "#H"}, ":SENS:PRES:FILT:LPAS:BAND?", 1},
};

std::string WithValue(const char* line, const char* value)
{
    std::string text = line;
    const size_t at = text.find('%');
    if (at != std::string::npos)
        text.replace(at, 1, value);
    return text;
}

} // namespace

class E2eHostValues : public HostedInstrument {
protected:
    void SetUp() override
    {
        HostedInstrument::SetUp();
        std::string options(66, '0');
        options[55] = '1';  // the DQuartz set
        options[63] = '1';  // the PACE emulation
        ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    }

    void Select(eHostSet set)
    {
        if (set == m_set)
            return;
        ASSERT_TRUE(m_host.Send(std::string("CMDSET ") + kSetNames[set] + "\r\n"));
        m_set = set;
    }

    // The replies of the lines of a query (one line each).
    std::string Replies(eHostSet set, const std::string& query)
    {
        Select(set);
        if (query.empty())
            return "";
        std::string replies;
        size_t start = 0;
        while (start <= query.size()) {
            const size_t end = query.find("\r\n", start);
            replies += TcpReply(query.substr(start, end - start) + "\r\n");
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
        return replies;
    }

    template <size_t N>
    void Walk(const sHostLine (&lines)[N])
    {
        for (const sHostLine& host : lines) {
            Select(host.set);
            if (host.reply)
                EXPECT_EQ(TcpReply(host.line + std::string("\r\n")), host.reply + std::string("\r\n")) << host.line;
            else
                ASSERT_TRUE(m_host.Send(host.line + std::string("\r\n"))) << host.line;
        }
    }

    // The errors that wait, read by the native set.
    std::vector<std::string> Errors()
    {
        Select(SET_NATIVE);
        return TakeErrors();
    }

    eHostSet m_set = SET_NATIVE;
};

TEST_F(E2eHostValues, WhatAHostSetsEverySetReadsBackAndNoNumberChangesAnything)
{
    ASSERT_TRUE(Module(MODULE_B).Control("pressure 2"));
    Start();
    ASSERT_TRUE(m_host.Send("CHAN B\r\nUNITS BAR\r\nCHAN A\r\nCALDISABLE OFF\r\n"));
    ASSERT_EQ(WaitReply("B?\r\n", " +2.00000E+00\r\n"), " +2.00000E+00\r\n");

    {
        SCOPED_TRACE("calibration date");
        Walk(kCalibrationDate);
        // The module holds the date.
        const std::vector<std::string> memory = cSandbox::ReadLines(m_sandbox.Root() + "/module-B.memory");
        EXPECT_NE(std::find(memory.begin(), memory.end(), "CAL_DATE 26,01,15"), memory.end());
    }
    {
        SCOPED_TRACE("two-digit years");
        Select(SET_NATIVE);
        ASSERT_TRUE(m_host.Send("CHAN B\r\n"));
        for (const int year : kYears) {
            for (const sDateWriter& writer : kDateWriters) {
                const std::string line = writer.line(year);
                SCOPED_TRACE(line);
                Select(writer.set);
                ASSERT_TRUE(m_host.Send(line + "\r\n"));
                for (const sDateReader& reader : kDateReaders) {
                    Select(reader.set);
                    std::string reply = TcpReply(reader.query + std::string("\r\n"));
                    // The date by value: a native reply's first byte marks a
                    // waiting error (a loaded machine's late module answer).
                    if (reader.set == SET_NATIVE && reply.rfind("E", 0) == 0)
                        reply[0] = ' ';
                    EXPECT_EQ(reply, reader.reply(year) + "\r\n") << reader.query;
                }
            }
        }
        for (const int year : kYearsBeyond) {
            // The first three writers: two digits alone always name a year.
            for (const sDateWriter& writer : {kDateWriters[0], kDateWriters[1], kDateWriters[2]}) {
                const std::string line = writer.line(year);
                SCOPED_TRACE(line);
                Select(writer.set);
                ASSERT_TRUE(m_host.Send(line + "\r\n"));
                EXPECT_FALSE(Errors().empty());
                Select(SET_SCPI);
                EXPECT_EQ(TcpReply("CAL2:DATE?\r\n"), "\"2074,05,17\"\r\n");
            }
        }
        Select(SET_NATIVE);
        ASSERT_TRUE(m_host.Send("CHAN A\r\n"));
        // The year of manufacture: two digits name their year.
        for (const int year : kYears) {
            Select(SET_NATIVE);
            ASSERT_TRUE(m_host.Send("INSTDOM 05/17/" + std::to_string(year % 100) + "\r\n"));
            EXPECT_EQ(TcpReply("DOM?\r\n"), " 05/17/" + std::to_string(year) + "\r\n");
        }
    }
    {
        SCOPED_TRACE("zero");
        Walk(kZero);
    }
    {
        SCOPED_TRACE("head medium");
        Walk(kHeadMedium);
    }
    {
        SCOPED_TRACE("PACE head");
        Walk(kPaceHead);
    }
    {
        SCOPED_TRACE("minus zero and heights");
        Walk(kMinusZero);
    }
    {
        SCOPED_TRACE("long PACE numbers");
        Walk(kLongPaceNumbers);
    }
    {
        SCOPED_TRACE("channel names");
        Walk(kChannelNames);
    }
    {
        SCOPED_TRACE("coefficient indexes");
        Select(SET_NATIVE);
        for (const char* query : kRefusedCoefficientQueries)
            EXPECT_EQ(TcpErrorAfter(query + std::string("\r\n")), " PARAMETER ERROR: " + std::string(query) + "\r\n");
        // The ones that are there answer.
        EXPECT_EQ(TcpReply("SENSOR.COEFF? 23\r\n"), "  +0.000000E+00\r\n");
        EXPECT_EQ(TcpReply("SENSOR.CM? 9\r\n"), "  +0.000000E+00\r\n");
        EXPECT_EQ(TcpReply("SENSOR.ANALOG.COEFF? 4\r\n"), " +0.00000E+00\r\n");
    }
    {
        SCOPED_TRACE("decimals");
        // A module's range is written with one rule, whatever index an
        // earlier line left, in every set that asks for it.
        Select(SET_NATIVE);
        const std::string range = TcpReply("SENSOR.RANGE.MAX?\r\n");
        EXPECT_EQ(range, " 100.000\r\n");
        for (const char* before : {"AUXDISP? 3\r\n", "AUXDISP? 2\r\n", "SENSOR.CM? 9\r\n", "DISPLAY_CHAN? 2\r\n"}) {
            TcpReply(before);
            EXPECT_EQ(TcpReply("SENSOR.RANGE.MAX?\r\n"), range) << before;
            EXPECT_EQ(TcpReply("SENSOR.RANGE.MIN?\r\n"), "   0.000\r\n") << before;
        }
        // A module read again keeps the display's decimals: those of its
        // unit (psi), not the module's (bar).
        const std::string decimals = TcpReply("DECPT?\r\n");
        EXPECT_EQ(decimals, " 2\r\n");
        ASSERT_TRUE(m_host.Send("SENSOR.DATA.LOAD\r\n"));
        ASSERT_TRUE(WaitAnsweredReadings(Module(MODULE_A), 2));
        EXPECT_EQ(TcpReply("DECPT?\r\n"), decimals);
        EXPECT_EQ(TcpReply("SENSOR.RANGE.MAX?\r\n"), range);
    }
    ASSERT_EQ(Errors(), std::vector<std::string>{});

    for (const sBadNumber& row : kBadNumbers) {
        for (const char* value : row.values) {
            const std::string line = WithValue(row.line, value);
            SCOPED_TRACE(line);
            const std::string before = Replies(row.set, row.query);
            if (row.set == SET_DQUARTZ)
                EXPECT_EQ(TcpReply(line + "\r\n"), before);
            else
                ASSERT_TRUE(m_host.Send(line + "\r\n"));
            EXPECT_EQ(Errors().size(), row.errors);
            EXPECT_EQ(Replies(row.set, row.query), before);
        }
    }
}

// Every remote line is masked for the port's last input: a line that names
// no password command costs a look at its bytes, not a reading by the
// parsers (whose scans build texts of their own).
#include <gtest/gtest.h>

#include <string>

#include "alloc/allocation-count.h"
#include "command/password-mask.h"

TEST(PasswordMaskAllocation, ALineWithoutAPasswordKeywordCostsOnlyItsCopy)
{
    // Longer than a string holds without a block of its own: the copy
    // returned is the one allocation.
    const char* const lines[] = {
        "?\r\n",
        "UNITS PSI;LEAK_PASS_RATE 5\r\n",
        "MEAS:PRES?;:SENS:PRES:RANG?\r\n",
        "SOURCE:PRESSURE:LPASS 5 ; SENS:PRES?\n",
        "*0100P3 *0100UN=2 *9900EW*0100TU=1\r\n",
        "_TMQ7 FUNC F1 UNITS,PSI\r\n",
    };
    MaskPasswords("");  // what it builds once, on first use
    for (const char* line : lines) {
        const std::string text = line;
        std::string shown;
        const long allocations = AllocationsDuring([&] { shown = MaskPasswords(text); });
        EXPECT_EQ(shown, text);
        EXPECT_LE(allocations, 1) << text;
    }
    // A password still is masked.
    EXPECT_EQ(MaskPasswords("SYST:PASS:CEN 4321;:UNIT:PRES PSI"), "SYST:PASS:CEN ****;:UNIT:PRES PSI");
}

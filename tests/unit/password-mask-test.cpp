// The masking of passwords in remote lines: every spelling the parsers take
// or nearly take for a password command, the password keyword wherever it
// stands, and the lines that must come back untouched.
#include <gtest/gtest.h>

#include <string>

#include "command/password-mask.h"

TEST(PasswordMask, ThePasswordOfEverySpellingBecomesAsterisks)
{
    const std::string longCode(90, '7');
    const struct {
        std::string line;
        std::string masked;
    } cases[] = {
        // The native keyword: case, '=' and blanks, line ends among the
        // separators, backspace editing.
        {"INSTPW 123456\r\n", "INSTPW ******\r\n"},
        {"instpw=abc", "instpw=***"},
        {"\r\n  InStPw \t= secret word\r\nnext", "\r\n  InStPw \t= ***********\r\nnext"},
        {"INSTPW\r\n123456", "INSTPW\r\n******"},  // the native parser reads 123456 as its parameter
        {"INSTPX\bW 123456", "INSTPW ******"},
        // Glued on, so the parser finds no keyword: masked all the same.
        {"INSTPW,205938", "INSTPW,******"},
        {"instpw;205938\r\n", "instpw;******\r\n"},
        {"INSTPW205938 x", "INSTPW********"},
        // Emulation lines: the native reading, and the dialect's own.
        {"_TMQ7 INSTPW 123456\r\n", "_TMQ7 INSTPW ******\r\n"},
        {"_tmq7,instpw,123456", "_tmq7,instpw,******"},
        {"INSTPW 12 _TMQ7", "INSTPW ********"},
        // The calibration-enable code of the PACE emulation: short and long
        // forms, suffixes, '=' and blanks, ";" and ":" chains.
        {":SYST:PASS:CEN 4321\n", ":SYST:PASS:CEN ****\n"},
        {"system:password:cenable 4321", "system:password:cenable ****"},
        {"SYST:PASS2:CEN 1234567", "SYST:PASS2:CEN *******"},
        {":syst:pass1:cen2 1234567\r\n", ":syst:pass1:cen2 *******\r\n"},
        {"SYSTEM:PASSWORD3:CENABLE 1234567", "SYSTEM:PASSWORD3:CENABLE *******"},
        {"SYST:PASS:CEN=4321", "SYST:PASS:CEN=****"},
        {"UNIT:PRES PSI;:syst:pass:cen = 4321", "UNIT:PRES PSI;:syst:pass:cen = ****"},
        {"SENS:PRES?; SYSTEM:PASSWORD:CEN 4321\r\n", "SENS:PRES?; SYSTEM:PASSWORD:CEN ****\r\n"},
        {"SYST:PASS:CEN 12:34", "SYST:PASS:CEN *****"},
        // A command after a ';' relative to the path of the one before it,
        // whether or not the instrument takes the first.
        {":SYST:KLOC OFF;PASS:CEN 4958263", ":SYST:KLOC OFF;PASS:CEN *******"},
        {":SYST:DATE 2026,01,15;pass2:cen 4958263\r\n", ":SYST:DATE 2026,01,15;pass2:cen *******\r\n"},
        {":SYST:PASS:CEN 1;CEN 7777777", ":SYST:PASS:CEN *;CEN *******"},
        {":SYST:PASS:CEN 1; cenable 7777777;:UNIT:PRES PSI", ":SYST:PASS:CEN *; cenable *******;:UNIT:PRES PSI"},
        {":UNIT:PRES PSI;PRES KPA", ":UNIT:PRES PSI;PRES KPA"},
        // Glued on with a comma or a quote, or with nothing: refused (or
        // read as a suffix), but the code was sent.
        {":SYST:PASS:CEN4958263", ":SYST:PASS:CEN*******"},
        {":syst:pass:cenable4958263;:UNIT:PRES PSI\r\n", ":syst:pass:cenable*******;:UNIT:PRES PSI\r\n"},
        {":SYST:PASS:CEN\"4958263\"", ":SYST:PASS:CEN\"********"},
        {":SYST:PASS:CEN,4958263\r\n", ":SYST:PASS:CEN,*******\r\n"},
        {"*CLS;syst:pass2:cen,4958263;:UNIT:PRES PSI", "*CLS;syst:pass2:cen,*******;:UNIT:PRES PSI"},
        {"SYST:PASS:CEN " + longCode, "SYST:PASS:CEN " + std::string(longCode.size(), '*')},
        // A header that goes on after its suffix is refused, but the code
        // was sent: after it, or glued into its word.
        {":SYST:PASS:CEN2X 4958263", ":SYST:PASS:CEN2X *******"},
        {"SYST:PASS:CEN3ABLE 4958263\r\n", "SYST:PASS:CEN3ABLE *******\r\n"},
        {"syst:pass:cenable2x=4958263;:UNIT:PRES PSI", "syst:pass:cenable2x=*******;:UNIT:PRES PSI"},
        {"SYST:PASS:CEN9X\t4958263", "SYST:PASS:CEN9X\t*******"},
        {"SYST:PASS:CEN2X4958263", "SYST:PASS:CEN2X*******"},
        // A command after a ';' is read on its own: after a header the
        // scanner refuses, a common command it reads to the next blank, or a
        // native command whose parameter runs on, in any set's syntax.
        {"*CLS;:SYST:PASS:CEN 4958263", "*CLS;:SYST:PASS:CEN *******"},
        {":BOGUS;:SYST:PASS:CEN 4958263\r\n", ":BOGUS;:SYST:PASS:CEN *******\r\n"},
        {"*cls; system:password2:cenable=4958263;:UNIT:PRES PSI", "*cls; system:password2:cenable=*******;:UNIT:PRES PSI"},
        {"SYST:PASS:CEN 1;BOGUS;SYST:PASS:CEN 2;*CLS", "SYST:PASS:CEN *;BOGUS;SYST:PASS:CEN *;*CLS"},
        {"UNITS PSI;INSTPW 205938", "UNITS PSI;INSTPW ******"},
        {"BOGUS 1; instpw=205938;UNITS PSI\r\nA?", "BOGUS 1; instpw=******;UNITS PSI\r\nA?"},
        {"UNITS PSI;_TMQ7 INSTPW 205938", "UNITS PSI;_TMQ7 INSTPW ******"},
        // A password keyword wherever else it stands: behind the DQuartz
        // write-enable prefix, in a sequence step, in another command's
        // parameter.
        {"*0100EWINSTPW 860417\r\n", "*0100EWINSTPW ******\r\n"},
        {"*0100EW:SYST:PASS:CEN 4958263", "*0100EW:SYST:PASS:CEN *******"},
        {"*0100ewsystem:password:cenable,4958263", "*0100ewsystem:password:cenable,*******"},
        {"SEQCMD INSTPW 860417", "SEQCMD INSTPW ******"},
        {"seqcmd instpw=860417;SEQSTEP 2", "seqcmd instpw=******;SEQSTEP 2"},
        {"UNITS PSI INSTPW 1234", "UNITS PSI INSTPW ****"},
        {"SEQLABEL SYST:PASS:CEN 12", "SEQLABEL SYST:PASS:CEN **"},
        {"UNITS PSI;SEQLABEL INSTPW 12;:SYST:PASS:CEN:STAT?", "UNITS PSI;SEQLABEL INSTPW **;:SYST:PASS:CEN:STAT?"},
        {"_tmq7 func f1 instpw,secret", "_tmq7 func f1 instpw,******"},
        // A keyword the DQuartz parser assembles once its channel addresses
        // and write-enable prefix are gone.
        {"IN*0100STPW 9701248\r\n", "IN*0100STPW *******\r\n"},
        {"I*0100NSTPW*0200 9701249", "I*0100NSTPW*0200 *******"},
        {"INSTPW 97*050001250", "INSTPW ************"},
        {"INS*0300TPW 97*050001251", "INS*0300TPW **" "*0500" "*****"},
        {"*0100EWCEN 9701300\r\n", "*0100EWCEN *******\r\n"},
        {"XXXXXEWINSTPW 9701301", "XXXXXEWINSTPW *******"},
        {"*0100EW*0200INS*0500TPW=9701302", "*0100EW*0200INS*0500TPW=*******"},
        {"UNITS PSI\nIN*0100STPW 9701303", "UNITS PSI\nIN*0100STPW *******"},
        // Read as the remote road reads a received line: the write-enable
        // prefix cut before the backspaces are applied, lines of one write
        // read as one line.
        {"*0100EW\b\bIN*0200STPW 9831023 EW", "*0100IN*0200STPW **********"},
        {"*0100EW\b\b\b\b\b\b\bIN*0200STPW 9831024\r\n", "IN*0200STPW *******\r\n"},
        {"*0100EW\bX\bIN*0200STPW 9831025", "*0100EIN*0200STPW *******"},
        {"UNITS?X\r\nIN*0200STPW 9850100 EW\r\n", "UNITS?X\r\nIN*0200STPW **********\r\n"},
        {"UNITS?X\r\nI*0200NSTPW 9850101 EW\r\nUNITS?\r\n", "UNITS?X\r\nI*0200NSTPW **********\r\nUNITS?\r\n"},
        // A serial write's lines, which the road joins into one: a code
        // after its header's line end, a keyword cut by a line end.
        {":SYST:PASS:CEN \n4958263\n", ":SYST:PASS:CEN \n*******\n"},
        {":SYST:PASS:CEN\r\n4958263\r\n", ":SYST:PASS:CEN\r\n*******\r\n"},
        {":SYST:PASS:C\nEN 9701812\n", ":SYST:PASS:C\nEN *******\n"},
        {"INST\r\nPW 860417\r\n", "INST\r\nPW ******\r\n"},
        // Typed and erased: shown as edited, so the code is gone.
        {"INSTPW 860417\b\b\b\b\b\b\r\n", "INSTPW \r\n"},
        {"INSTPW 86\b\b\b\b\b\b\b\b\bUNITS PSI", "UNITS PSI"},
        {":SYST:PASS:CEN 4958263\b\b\b\b\b\b\b1234", ":SYST:PASS:CEN ****"},
        // Other commands' parameters stay.
        {"SYST:PASS:CEN 4321;:UNIT:PRES PSI", "SYST:PASS:CEN ****;:UNIT:PRES PSI"},
        {"INSTPWX 123456", "INSTPWX 123456"},
        {"LEAK_PASS_RATE 5", "LEAK_PASS_RATE 5"},
        {"SOUR:LPASS 5", "SOUR:LPASS 5"},
        {"UNITS PSI\b\bA", "UNITS PSI\b\bA"},
        {"SYST:PASS:CEN:STAT?", "SYST:PASS:CEN:STAT?"},
        {":SYST:PASS:CEN2:STAT?;CEN?", ":SYST:PASS:CEN2:STAT?;CEN?"},
        {":SYST:PASS:CEN2X:STAT?;CEN2X?", ":SYST:PASS:CEN2X:STAT?;CEN2X?"},
        {"SEQLABEL DOCEN 12;TEMPUNITS CENTIGRADE", "SEQLABEL DOCEN 12;TEMPUNITS CENTIGRADE"},
        {"*0100UN=2;*0200PR 5", "*0100UN=2;*0200PR 5"},
        {"*0100ewCEN 5", "*0100ewCEN 5"},
        {"INSTPW\r\n", "INSTPW\r\n"},
        {"_TMQ7 INSTPW\r\n", "_TMQ7 INSTPW\r\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskPasswords(c.line), c.masked) << c.line;
}

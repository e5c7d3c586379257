// The German and Italian tables and the regional variants (English GB and
// CA, Swiss German, Swiss French), each checked against its descriptor.
#include <gtest/gtest.h>

#include "language/language.h"
#include "language/text-tables.h"
#include "support/language-check.h"
#include "utility/poweron.h"

namespace {

// Characters beyond ASCII.
constexpr char16_t kDegree = u'\u00B0', kSquared = u'\u00B2', kMicro = u'\u00B5';
constexpr char16_t kEllipsis = u'\u2026', kSubscriptTwo = u'\u2082';

// The block holds just eight texts laid over English, so the descriptor can name each one: quoted
// has eight ids, the same number as entries and distinct. A text added to the block means changing
// all three together.
sLanguageSpec EnglishGb()
{
    sLanguageSpec spec;
    spec.name = "English (GB)";
    spec.language = 2;
    spec.block = &kEnglishGbTexts;
    spec.entries = 8;
    spec.distinct = 8;
    // Set because quoted covers the whole block. German and Italian quote only part of theirs and
    // leave this alone.
    spec.listedInFull = true;
    spec.quoted = {{18, "English (GB)"}, {22, "English (GB)"}, {812, "metres"}, {830, "metre"},
                   {839, "litre"},       {841, "grams/litre"},  {555, "Restore Factory"},
                   {538, "Points"}};
    // The block does not hold these ids, so the words come from the English underneath.
    spec.reads = {{13, "Channels"}, {21, "English (CA)"}};
    // Both ids are entered in the block although the text equals the English one, which leaves six
    // of the eight as real differences.
    spec.sameAsParent = {{22}, {538}};
    return spec;
}

// More than the name sets this apart from the GB block: 812 is not held here, so it reads the
// English "Meters" where GB has "metres", 538 is not held either, and 555 has a longer wording.
sLanguageSpec EnglishCa()
{
    sLanguageSpec spec;
    spec.name = "English (CA)";
    spec.language = 1;
    spec.block = &kEnglishCaTexts;
    spec.entries = 6;
    spec.distinct = 6;
    spec.listedInFull = true;
    spec.quoted = {{18, "English (CA)"}, {21, "English (CA)"},  {830, "metre"},
                   {839, "litre"},       {841, "grams/litre"}, {555, "Restore Factory Calibration"}};
    spec.reads = {{13, "Channels"}, {812, "Meters"}, {22, "English (GB)"}};
    spec.sameAsParent = {{21}};
    return spec;
}

// Held and lacking ids have to add up: 361 held plus the 130 ids covered by lacking make 491, the
// same total as Italian's 388 plus 103. Giving German a text for a lacking id therefore raises
// entries and distinct by one and takes that id out of lacking.
sLanguageSpec German()
{
    sLanguageSpec spec;
    spec.name = "German";
    spec.language = 3;
    spec.block = &kGermanTexts;
    spec.entries = 361;
    spec.distinct = 361;
    // A pair is a range with both ends included, so {78, 87} stands for ten ids, and a single
    // number stands for one. The list need not be sorted: 148 and 536 come before 1.
    spec.lacking = {{148}, {536}, {1},         {58},        {70, 72},    {78, 87},    {109},       {120},
                    {157},       {158},       {161},       {165},       {174, 176},  {181},
                    {186, 188},  {221},       {222},       {238},       {239},       {250},
                    {270},       {286},       {358},       {413, 416},  {460},       {464},
                    {475},       {476},       {485},       {519},       {528, 533},  {539},
                    {561},       {562},       {564, 569},  {581, 589},  {607},       {608},
                    {615, 617},  {727},       {737, 751},  {759, 762},  {845},       {855, 879}, {882, 885}, {887, 889}};
    // 64 counts among the 361 held ids even though it has a list of its own. Swiss German does not
    // hold it and reads the word from here.
    spec.extra = {{64, "Verh\u00E4ltnis", 63}};
    spec.quoted = {
        {18, "Deutsch (DE)"},
        {19, "Chinesisch"},
        {20, "Englisch (USA)"},
        {21, "Englisch (CA)"},
        {22, "Englisch (GB)"},
        {23, "Franz\u00F6sisch (FR)"},
        {24, "Franz\u00F6sisch (CA)"},
        {25, "Franz\u00F6sisch (CH)"},
        {26, "Deutsch (DE)"},
        {27, "Deutsch (CH)"},
        {28, "Italienisch"},
        {29, "Japanisch"},
        {30, "Koreanisch"},
        {31, "Polnisch"},
        {32, "Portugiesisch (PT)"},
        {33, "Portugiesisch (BR)"},
        {34, "Russisch"},
        {35, "Spanisch"},
        {36, "Spanisch (LA)"},
        {60, "Kanal A"},
        {61, "Kanal B"},
        {62, "Extern"},
        {243, "Min/Max"},
        {244, "Max/Rate"},
        {359, "Touch Screen Kalibrierung \u2026. Auf Mitte des Zieles dr\u00FCcken"},
        {459, "Sekunden"},
        {461, "Sek"},
        {462, "Minutes"},
        {465, "Stunden"},
        {466, "Tage"},
        {467, "Wochen"},
        {468, "Monate"},
        {469, "Jahre"},
        {527, "Nullpunktabgleich"},
        {535, "Tara und Nullpunktabgleich"},
        {543, "Low Referenz"},
        {544, "Low Messwert"},
        {545, "High Referenz"},
        {546, "High Messwert"},
        {555, "Hersteller Kennline"},
        {563, "Hersteller Kennline?"},
        {595, "Servicepasswort \u00E4ndern"},
        {596, "Passwort\u00E4nderung"},
        {600, "H\u00F6henkorrektur"},
        {610, "H\u00F6he (Instr-DUT)"},
        {613, "Dichte"},
        {620, "Locale\nFallbeschleunigung"},
        {625, "Temperatur"},
        {810, "Fu\u00DF"},
        {812, "Meter"},
        {828, "Fu\u00DF"},
        {830, "Meter"},
        {842, "kg/m3"},
        {880, "Sensor antwortet nicht"},
        {881, "Nicht abgeschlossen"},
        {886, "Ziele verfehlt:\nKalibrierung\nnicht ge\u00E4ndert.\nErneut versuchen?"},
    };
    // Lacking ids read English: the command-set names stay the English words.
    spec.reads = {{0, ""},         {1, ""},        {413, "\u2190"},    {414, "\u2191"},
                  {415, "\u2192"}, {416, "\u2193"}, {475, "SCPI GE"}, {485, "RWS6400"},
                  {727, "Remote View\nEnabled"}};
    // These ids are held, but with the English wording, which is not the same as lacking: 462 is a
    // German entry that says "Minutes", while 460 has no entry at all. An id may stand in one of
    // the two lists, not in both.
    spec.sameAsParent = {{0},          {2},          {15},         {16},         {26},
                         {52, 56},     {63},         {65},         {66},         {100, 108},
                         {150},        {182},        {200},        {256},        {337},
                         {339},        {341},        {354},        {360, 412},   {417},
                         {418},        {439},        {462},        {463},        {471},
                         {474},        {496, 501},   {505},        {512},        {603},
                         {630},        {647},        {728, 731},   {763, 801},   {806},
                         {813},        {815, 819},   {821},        {824, 826},   {829},
                         {831, 838},   {840},        {843},        {844},        {846},
                         {848},        {853}};
    // The sum of the ranges above, where 360 to 412 gives 53 and 763 to 801 gives 39. It leaves
    // 361 - 170 = 191 texts that differ from English.
    spec.sameCount = 170;
    // The arrows are left out, unlike in Italian, because German lacks 413 to 416 and reads their
    // arrows from English.
    spec.allowed = {{kDegree}, {kSquared}, {kMicro}, {u'\u00DF'}, {u'\u00E4'}, {u'\u00F6'},
                    {u'\u00FC'}, {kEllipsis}, {kSubscriptTwo}};
    // The letter is allowed above, but only for the two ids that read "Fuß".
    spec.confined = {{u'\u00DF', {{810}, {828}}}};
    // 727 is absent although its text has a line break: the id is lacking, so the break belongs to
    // the English text.
    spec.lineBreaks = {{418}, {620}, {728, 731}, {886}};
    // Text 359 still passes, as one ellipsis character followed by one full stop is not three full
    // stops.
    spec.forbidden = {"..."};
    return spec;
}

// The parent here is German, so a lookup can take two steps. 810 is missing from this block and
// found in German; 460 is missing from both, since German lists it as lacking, and ends at the
// English "ms".
sLanguageSpec SwissGerman()
{
    sLanguageSpec spec;
    spec.name = "Swiss German";
    spec.language = 4;
    spec.block = &kSwissGermanTexts;
    spec.entries = 11;
    spec.distinct = 11;
    spec.listedInFull = true;
    spec.quoted = {{18, "Deutsch (CH)"}, {27, "Deutsch (CH)"}, {459, "Sekunden"}, {461, "Sek"},
                   {462, "Minutes"},     {463, "Min"},          {465, "Stunden"},  {466, "Tage"},
                   {467, "Wochen"},      {468, "Monate"},       {469, "Jahre"}};
    // Words only German holds read German; what neither holds reads English.
    spec.reads = {{810, "Fu\u00DF"},     {828, "Fu\u00DF"}, {26, "Deutsch (DE)"}, {64, "Verh\u00E4ltnis"},
                  {856, "File Exists"}, {460, "ms"},       {464, "M15S"}};
    // Same as German, that is: German also has "Deutsch (CH)" on 27. One, one, three and five ids
    // make the ten below, and only 18, the language's name for itself, is left over.
    spec.sameAsParent = {{27}, {459}, {461, 463}, {465, 469}};
    spec.sameCount = 10;
    // No characters are allowed beyond ASCII because the eleven texts need none; the ß and ä under
    // reads come out of the German table.
    return spec;
}

sLanguageSpec SwissFrench()
{
    sLanguageSpec spec;
    spec.name = "Swiss French";
    spec.language = 7;
    spec.block = &kSwissFrenchTexts;
    spec.entries = 11;
    spec.distinct = 11;
    spec.listedInFull = true;
    spec.quoted = {{18, "Fran\u00E7ais"}, {25, "Fran\u00E7ais"}, {459, "Secondes"}, {461, "Sec"},
                   {462, "Minutes"},      {463, "Min"},           {465, "Heures"},   {466, "Jours"},
                   {467, "Semaines"},     {468, "Mois"},          {469, "Ann\u00E9es"}};
    // One, three and five ids make nine. Two are left over instead of Swiss German's one, because
    // both 18 and 25 read "Français" in this block's own wording.
    spec.sameAsParent = {{459}, {461, 463}, {465, 469}};
    spec.sameCount = 9;
    // The first letter is needed by 18 and 25, the second by 469.
    spec.allowed = {{u'\u00E7'}, {u'\u00E9'}};
    return spec;
}

sLanguageSpec Italian()
{
    sLanguageSpec spec;
    spec.name = "Italian";
    spec.language = 10;
    spec.block = &kItalianTexts;
    spec.entries = 389;  // 461 twice
    // Counts ids, not entries, so the repeated 461 counts once. This is the number to add to the
    // 103 lacking ids when checking the total of 491.
    spec.distinct = 388;
    spec.lacking = {{148}, {536}, {1},         {58},        {120},       {186, 188},  {221},       {222},
                    {238},       {239},       {250},       {270},       {358},       {440},
                    {460},       {464},       {475},       {476},       {485},       {529, 533},
                    {539},       {564, 569},  {581, 583},  {585, 589},  {602, 608},  {615, 617},
                    {737, 751},  {759, 762},  {845},       {855, 879}, {882, 885}, {887, 889}};
    spec.extra = {{64, "Rapporto", 63}};
    spec.quoted = {
        {18, "Italiano"},
        {65, "Barometro"},
        {66, "Barometro"},
        {68, "Vuoto"},
        {69, "Vuoto"},
        {78, "Modalit\u00E0 strumento"},
        {171, "Tarare"},
        {190, "Regolare"},
        {219, "Acceso"},
        {220, "Spento"},
        {243, "Picco"},
        {244, "Picco/rateo"},
        {256, "Rateo"},
        {267, "Livello alto"},
        {268, "Livello basso"},
        {283, "Bloccato"},
        {336, "IP Indirizzo"},
        {339, "Maschera di rete"},
        {359, "Taratura touchscreen\u2026premere il centro del bersaglio"},
        {459, "Secondi"},
        {461, "Sec"},
        {465, "Hours"},
        {486, "GPIB Indirizzo"},
        {526, "Funzione Cal"},
        {528, "Campo"},
        {540, "Taratura un punto"},
        {541, "Taratura due punti"},
        {555, "Ripristino valori di fabbrica"},
        {595, "Modifica Password Service"},
        {596, "Modifica Password Taratura"},
        {600, "Battente pressione"},
        {609, "Diff.Altezza"},
        {610, "Diff.Altezza (KTR4700-DUT)"},
        {613, "Densit\u00E0 Gas"},
        {625, "Temperatura Gas"},
        {812, "Metri"},
        {830, "metri"},
        {842, "kg/m3"},
        {853, "Nativa"},
        {880, "Trasduttore non risponde"},
        {881, "Non completato"},
        {886, "Bersagli mancati:\ncalibrazione\nnon modificata.\nRiprovare?"},
    };
    // Three cases meet here: 28 is held with the English word, 440 and 602 are lacking and fall
    // back to English, and 196, which lacking does not list, gives "Not Translated".
    spec.reads = {{0, ""}, {1, ""}, {28, "Italian"}, {196, "Not Translated"}, {440, "Averaging Filter"},
                  {602, "Media"}};
    // The language names 19 to 36 all keep their English wording, whereas in German only 26 does.
    spec.sameAsParent = {{0},          {2},          {9},          {19, 36},     {52, 56},
                         {63},         {70, 72},     {81, 85},     {100, 108},   {150},
                         {200},        {286},        {322},        {337},        {341},
                         {360, 418},   {461, 463},   {465, 469},   {471},        {474},
                         {491},        {496, 501},   {512},        {527},        {547},
                         {548},        {593},        {729, 731},   {763, 801},   {806},
                         {813},        {815, 821},   {824, 826},   {829},        {831, 838},
                         {840},        {843},        {844},        {846},        {848}};
    spec.sameCount = 199;
    // This is why the range above starts at 729 while German's starts at 728: the text is nearly,
    // but not exactly, the English one.
    spec.oneLetterFromEnglish = {728};
    // The arrows belong to 413 to 416, which Italian holds and German lacks.
    spec.allowed = {{kDegree},   {kSquared},  {kMicro},    {u'\u00E0'}, {kEllipsis},
                    {kSubscriptTwo}, {u'\u2190'}, {u'\u2191'}, {u'\u2192'}, {u'\u2193'}};
    // 727 is listed because Italian has its own text for it, with a break.
    spec.lineBreaks = {{418}, {727}, {728, 731}, {886}};
    // The ellipsis stands without blanks; never three full stops.
    spec.forbidden = {"...", " \u2026", "\u2026 "};
    return spec;
}

} // namespace

// The first EnglishGb is only a test name, which gtest builds into a class name, so it does not
// hide the function of the same name called in the body. The tests below follow the same pattern.
TEST_F(LanguageTables, EnglishGb) { CheckLanguageTable(EnglishGb()); }
TEST_F(LanguageTables, EnglishCa) { CheckLanguageTable(EnglishCa()); }
TEST_F(LanguageTables, German) { CheckLanguageTable(German()); }
TEST_F(LanguageTables, SwissGerman) { CheckLanguageTable(SwissGerman()); }
TEST_F(LanguageTables, SwissFrench) { CheckLanguageTable(SwissFrench()); }
TEST_F(LanguageTables, Italian) { CheckLanguageTable(Italian()); }

// Chosen by locale, Swiss German names itself, and stays chosen when the
// catalogue is made anew from the stored setting. The display speaks German
// while the command words stay English.
TEST_F(LanguageTables, SwissGermanByLocaleAndAfterARestart)
{
    // An assertion, because the checks that follow mean nothing if the locale was refused.
    ASSERT_TRUE(cLanguage::SetLanguageByLocale("de_CH"));
    EXPECT_EQ(cLanguage::GetLanguage(), 4);
    EXPECT_EQ(Utf8(cLanguage::CurrentLanguageName(false)), "Deutsch (CH)");
    EXPECT_EQ(Utf8(cLanguage::Text(18)), "Deutsch (CH)");

    // Dropped before the second cLanguage is made; otherwise a choice still held in memory could
    // satisfy the checks without the stored setting being read.
    cPowerOn::DeleteInstance();
    cLanguage again;
    EXPECT_EQ(cLanguage::GetLanguage(), 4);
    EXPECT_EQ(Utf8(cLanguage::CurrentLanguageName(false)), "Deutsch (CH)");

    // 92 is not among the eleven Swiss German ids, so this word also shows that the fallback to
    // German works after the restart.
    EXPECT_EQ(Utf8(cLanguage::Text(92)), "Einfach");
    EXPECT_STREQ(cLanguage::EnglishTextUpper(92), "SINGLE");
    EXPECT_STREQ(cLanguage::EnglishText(471), "Zentar");
    // The index is passed in, and true asks for the upper-case English name, where false above
    // gave the language's own.
    EXPECT_EQ(cLanguage::LanguageName(true, 4), cMString("GERMAN (CH)"));
}

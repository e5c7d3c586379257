// The French and Spanish tables and their twins, Canadian French and Latin
// American Spanish, each checked against its descriptor; then what the twins
// keep of English, the service contacts and the choice by locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "language/language.h"
#include "language/text-tables.h"
#include "support/language-check.h"

namespace {

constexpr int kFrench = 5, kCanadianFrench = 6, kSpanish = 8, kLatinSpanish = 9;

// Characters beyond ASCII that all four tables share with English.
const std::vector<sCharRange> kSigns = {{u'\u00B0'}, {u'\u00B2'}, {u'\u00B5'}, {u'\u2026'},
                                        {u'\u2082'}, {u'\u2190'}, {u'\u2191'}, {u'\u2192'},
                                        {u'\u2193'}};

// The parameter is a copy, so a temporary list can be passed and kSigns stays as it is. Each
// descriptor gets its own letters followed by the nine signs.
std::vector<sCharRange> WithSigns(std::vector<sCharRange> letters)
{
    letters.insert(letters.end(), kSigns.begin(), kSigns.end());
    return letters;
}

// Expands ranges into single ids, both ends included; a range whose last is below its first still
// yields its first id. {465, 470} gives six ids, and ids listed twice count once.
std::set<TextId> Ids(const std::vector<sIdRange>& ranges)
{
    std::set<TextId> ids;
    for (const sIdRange& r : ranges)
        for (TextId id = r.first; id <= std::max(r.first, r.last); ++id)
            ids.insert(id);
    return ids;
}

// The English ids outside the given lists, one range each.
std::vector<sIdRange> EnglishIdsBut(std::initializer_list<std::vector<sIdRange>> lists)
{
    // Collects what to leave out, then walks the live English table. It must therefore run once
    // the texts are loaded, as it does when a descriptor is built inside a test. Ids in the lists
    // that English does not hold have no effect.
    std::set<TextId> left;
    for (const std::vector<sIdRange>& list : lists)
        for (TextId id : Ids(list))
            left.insert(id);
    std::vector<sIdRange> ids;
    // Ids above kLastDescribedEnglishId are left out, so English texts beyond it do not enter the
    // twins' lists.
    for (TextId id : HeldIds(0))
        if (!left.count(id) && id <= kLastDescribedEnglishId)
            ids.push_back({id});
    return ids;
}

// Both French tables lack these English ids (every multi-line English text
// among them but 418, 727 and the contacts).
const std::vector<sIdRange> kFrenchLacking = {{148}, {536}, 
    {1},        {58},       {120},      {186, 188}, {221},      {222},      {238},
    {239},      {250},      {270},      {358},      {440},      {460},      {464},
    {475},      {476},      {485},      {529, 533}, {539},      {564, 569}, {581, 583},
    {585, 589}, {602, 608}, {615, 617}, {737, 751}, {759, 762}, {845},      {855, 879}, {882, 885}, {887, 889}};

// Both French tables keep these English texts.
const std::vector<sIdRange> kFrenchAsEnglish = {
    {0},        {2},        {9},        {16},       {52, 56},   {63},       {66},
    {70, 72},   {79},       {81},       {94},       {100, 108}, {135},      {150},
    {165},      {175},      {176},      {182},      {286},      {322},      {337},
    {339},      {341},      {354},      {360, 418}, {443},      {461, 463}, {471},
    {474},      {491},      {496, 501}, {512},      {527},      {528},      {534},
    {538},      {647},      {729, 731}, {763, 801}, {811},      {813},      {815, 821},
    {824, 826}, {829},      {831, 838}, {840},      {843},      {844},      {846, 849}};

// French breaks 727 over two lines, which is the one difference from kSpanishLineBreaks.
const std::vector<sIdRange> kFrenchLineBreaks = {{418}, {727}, {728, 731}, {886}};

// What a French display shows of ids the tables lack.
const std::vector<sTextRow> kFrenchReads = {
    {1, ""},          {120, "Pressure"}, {855, "Graph Data"},      {221, "Enable"},
    {529, "Zeroing sensor\n"},           {196, "Not Translated"}, {475, "SCPI GE"}};

// Describes the French table. English is its fallback, so kFrenchAsEnglish serves as the list of
// texts equal to the parent; CanadianFrench reuses the lacking ids, the reads and the line breaks,
// and a change to those lists affects both.
sLanguageSpec French()
{
    sLanguageSpec spec;
    spec.name = "French";
    spec.language = kFrench;
    spec.block = &kFrenchTexts;
    spec.entries = 388;  // 461 twice
    spec.distinct = 387;
    spec.lacking = kFrenchLacking;
    // Quotes are exact down to control characters: 407 is one blank, 417 a carriage return and 418
    // a line feed. Ids 18 and 23 read the same here, but part in Canadian French, where 18 matches
    // 24.
    spec.quoted = {
        {0, ""},
        {2, "KTR4700"},
        {12, "Ecrans"},
        {18, "Fran\u00E7ais (FR)"},
        {19, "Chinois"},
        {20, "Anglais (USA)"},
        {21, "Anglais (CA)"},
        {22, "Anglais (GB)"},
        {23, "Fran\u00E7ais (FR)"},
        {24, "Fran\u00E7ais (CA)"},
        {25, "Fran\u00E7ais (CH)"},
        {26, "Allemand (DE)"},
        {27, "Allemand (CH)"},
        {28, "Italien"},
        {29, "Japonais"},
        {30, "Cor\u00E9en"},
        {31, "Polonais"},
        {32, "Portugais (PT)"},
        {33, "Portugais (BR)"},
        {34, "Russie"},
        {35, "Espagnol"},
        {36, "Espagnol (LA)"},
        {37, "Format du cadre"},
        {38, "Ecran simple"},
        {68, "Vide"},
        {69, "Vide"},
        {78, "Mode de l'instrument"},
        {85, "Donn\u00E9es a\u00E9ronaut."},
        {140, "Editer"},
        {237, "Relatif"},
        {359, "Calibration de l'\u00E9cran tactile\u2026Presser le centre des cibles"},
        {407, " "},
        {417, "\r"},
        {418, "\n"},
        {461, "Sec"},
        {471, "Zentar"},
        {474, "SCPI TOVO"},
        {555, "Restaurer \u00C9tal. usine"},
        {561, "Sauvegarder les donn\u00E9es de calibration ?"},
        {562, "Restaurer la calibration usine"},
        {563, "Restaurer la calibration usine ?"},
        {594, "Mot de passe utilisateur"},
        {595, "Changer le mot de passe utilisateur"},
        {596, "Changer le mot de passe"},
        {609, "Diff\u00E9rence"},
        {610, "Diff. de hauteur (KTR4700-DUT)"},
        {727, "Vue \u00E0 distance\nActiv\u00E9e"},
        {808, "% de la gamme DUT"},
        {814, "N\u0153uds"},
        {842, "kg/m3"},
        {880, "Capteur ne r\u00E9pond pas"},
        {881, "Non termin\u00E9"},
        {886, "Cibles manqu\u00E9es :\ncalibration\nnon modifi\u00E9e.\nR\u00E9essayer ?"},
    };
    spec.reads = kFrenchReads;
    spec.sameAsParent = kFrenchAsEnglish;
    // The ranges expand to 186 ids, 59 of them from 360 to 418 and 39 from 763 to 801. The same
    // 186 is repeated in TwinsKeepTheirEnglishTexts and has to move with it.
    spec.sameCount = 186;
    spec.allowed = WithSigns({{u'\u00E0'}, {u'\u00E7'}, {u'\u00E8'}, {u'\u00E9'}, {u'\u00EA'},
                              {u'\u00C9'}, {u'\u0153'}});
    // The accented capital is accepted in 555 alone; other words that could carry one, such as
    // those in 12 and 140, are written without it.
    spec.confined = {{u'\u00C9', {{555}}}, {u'\u0153', {{814}}}};
    spec.lineBreaks = kFrenchLineBreaks;
    // The ellipsis stands without blanks; never three full stops.
    spec.forbidden = {"...", " \u2026", "\u2026 "};
    return spec;
}

// The French ids with French's texts, but for its own name and its 555.
sLanguageSpec CanadianFrench()
{
    sLanguageSpec spec;
    spec.name = "Canadian French";
    spec.language = kCanadianFrench;
    spec.block = &kCanadianFrenchTexts;
    spec.entries = 388;
    spec.distinct = 387;
    spec.lacking = kFrenchLacking;
    // Few texts are needed here, as the rest is compared with French, whose own quotes fix much of
    // the wording. Ids 78, 461, 562 and 563 equal French and are quoted all the same, so a change
    // made to both tables is still noticed.
    spec.quoted = {{18, "Fran\u00E7ais (CA)"},
                   {23, "Fran\u00E7ais (FR)"},
                   {24, "Fran\u00E7ais (CA)"},
                   {78, "Mode de l'instrument"},
                   {461, "Sec"},
                   {555, "Restaurer premier \u00E9talonnage"},
                   {562, "Restaurer la calibration usine"},
                   {563, "Restaurer la calibration usine ?"}};
    // The lacking ids are the same in both French tables, so a lookup passes through French
    // without an answer and ends in English.
    spec.reads = kFrenchReads;
    // The parent here is French, not English. What remains after taking out the lacking ids, 18
    // and 555 must equal the French text, so a French text changed alone fails here until the twin
    // follows.
    spec.sameAsParent = EnglishIdsBut({kFrenchLacking, {{18}, {555}}});
    // The 387 distinct ids less 18 and 555.
    spec.sameCount = 385;
    // No accented capital.
    spec.allowed = WithSigns({{u'\u00E0'}, {u'\u00E7'}, {u'\u00E8'}, {u'\u00E9'}, {u'\u00EA'},
                              {u'\u0153'}});
    spec.confined = {{u'\u0153', {{814}}}};
    spec.lineBreaks = kFrenchLineBreaks;
    spec.forbidden = {"...", " \u2026", "\u2026 "};
    return spec;
}

// Differs from kLatinSpanishLacking in four ids: Spanish lacks 521 and 522 but holds 238 and 239,
// and the twin has it the other way round.
const std::vector<sIdRange> kSpanishLacking = {{148}, {536}, 
    {1},        {58},       {120},      {186, 188}, {221},      {222},      {250},
    {270},      {358},      {440},      {460},      {464},      {475},      {476},
    {485},      {521},      {522},      {529, 533}, {539},      {547},      {548},
    {564, 569}, {581, 583}, {585, 589}, {602, 608}, {615, 617}, {737, 751}, {759, 762},
    {845},      {855, 879}, {882, 885}, {887, 889}};

// Both Spanish tables use this list; their 727 stays on one line.
const std::vector<sIdRange> kSpanishLineBreaks = {{418}, {728, 731}, {886}};

// Describes the Spanish table, whose fallback is English and which in turn is the parent of
// LatinSpanish.
sLanguageSpec Spanish()
{
    sLanguageSpec spec;
    spec.name = "Spanish";
    spec.language = kSpanish;
    spec.block = &kSpanishTexts;
    spec.entries = 387;  // 461 twice
    spec.distinct = 386;
    spec.lacking = kSpanishLacking;
    // Id 64 is entered between English's ids, right after 63. The Latin American table does not
    // hold it and reads this text through the fallback.
    spec.extra = {{64, "Relaci\u00F3n", 63}};
    // Id 461 is quoted with the later of its two entries, the one a lookup returns. Blanks count:
    // 851 ends in one and 852 does not, and 359 has one on both sides of the ellipsis.
    spec.quoted = {
        {14, "M\u00F3dulo de medici\u00F3n"},
        {18, "Espa\u00F1ol"},
        {19, "Chino"},
        {20, "Ingl\u00E9s (USA)"},
        {21, "Ingl\u00E9s (CA)"},
        {22, "Ingl\u00E9s (GB)"},
        {23, "Franc\u00E9s (FR)"},
        {24, "Franc\u00E9s (CA)"},
        {25, "Franc\u00E9s (CH)"},
        {27, "Alem\u00E1n"},
        {28, "Italiano"},
        {29, "Japon\u00E9s"},
        {30, "Koreano"},
        {31, "Polaco"},
        {32, "Portugu\u00E9s (PT)"},
        {33, "Portugu\u00E9s (BR)"},
        {34, "Ruso"},
        {35, "Espa\u00F1ol"},
        {36, "Espa\u00F1ol (AL)"},
        {78, "Modo del instrumento"},
        {157, "Inicio"},
        {175, "Inicio"},
        {238, "Diferencial"},
        {239, "Dif."},
        {359, "Calibraci\u00F3n de la pantalla t\u00E1ctil \u2026 presione sobre los puntos indicados"},
        {459, "Segundos"},
        {461, "Sec"},
        {462, "Minutes"},
        {463, "Min"},
        {465, "Hours"},
        {466, "Days"},
        {467, "Weeks"},
        {468, "Months"},
        {469, "Years"},
        {486, "Direcci\u00F3n IEEE488"},
        {538, "Points"},
        {555, "Restaurar cal de f\u00E1brica"},
        {562, "Recuperar el ajuste de f\u00E1brica"},
        {595, "Cambiar contrase\u00F1a de servicio"},
        {596, "Cambiar contrase\u00F1a"},
        {610, "Altura (KTR4700-DUT)"},
        {727, "Vista remota habilitada"},
        {768, "pulg Hg 0\u00B0C"},
        {781, "Pa"},
        {808, "% del rango de la UBP"},
        {820, "Segundos"},
        {827, "pulgadas"},
        {828, "pies"},
        {830, "m"},
        {832, "pulg\u2082"},
        {836, "pulg\u2082"},
        {837, "pies\u2082"},
        {842, "kg/m3"},
        {847, "A"},
        {851, "Unidad auxiliar 1 "},
        {852, "Unidad auxiliar 2"},
        {880, "M\u00F3dulo no responde"},
        {881, "No completado"},
        {886, "Objetivos no tocados:\ncalibraci\u00F3n\nsin cambios.\nReintentar?"},
    };
    spec.reads = {{0, ""}, {1, ""}, {120, "Pressure"}, {196, "Not Translated"}, {407, " "}};
    spec.sameAsParent = {
        {0},        {2},        {52, 56},   {66},       {70, 72},   {94},       {100, 108},
        {150},      {286},      {337},      {360, 418}, {436},      {443},      {461, 463},
        {465, 469}, {471},      {474},      {497, 501}, {538},      {553},      {630},
        {730},      {763, 767}, {778, 780}, {782, 801}, {813},      {815},      {819},
        {824, 826}, {829},      {831},      {834},      {835},      {838},      {844},
        {846},      {848}};
    // A sum to check when editing: 360 to 418 give 59 ids, 782 to 801 give 20, and the rest add
    // 67.
    spec.sameCount = 146;
    // A letter that no text uses is reported, so the list follows the table closely; the twin's
    // list is the same but for U+00ED.
    spec.allowed = WithSigns({{u'\u00E1'}, {u'\u00E9'}, {u'\u00ED'}, {u'\u00F1'}, {u'\u00F3'},
                              {u'\u00FA'}});
    spec.lineBreaks = kSpanishLineBreaks;
    spec.forbidden = {"..."};
    return spec;
}

const std::vector<sIdRange> kLatinSpanishLacking = {{148}, {536}, 
    {1},        {58},       {120},      {186, 188}, {221},      {222},      {238},
    {239},      {250},      {270},      {358},      {440},      {460},      {464},
    {475},      {476},      {485},      {529, 533}, {539},      {547},      {548},
    {564, 569}, {581, 583}, {585, 589}, {602, 608}, {615, 617}, {737, 751}, {759, 762},
    {845},      {855, 879}, {882, 885}, {887, 889}};

// The ids whose text differs from Spanish.
const std::vector<sIdRange> kLatinSpanishOwn = {
    {9},        {11},       {12},       {14},       {18},       {29},       {32},
    {33},       {37, 45},   {63},       {65},       {68},       {78},       {80, 84},
    {92},       {109},      {136},      {137},      {161},      {181},      {197},
    {200},      {219},      {234},      {237},      {243},      {244},      {256},
    {267, 269}, {339},      {341},      {359},      {428},      {438},      {461},
    {462},      {465, 470}, {486},      {491, 494}, {502},      {503},      {516},
    {519},      {520},      {526},      {528},      {534},      {535},      {538},
    {540},      {541},      {543, 546}, {555},      {561, 563}, {574},      {580},
    {584},      {600},      {613},      {625},      {665},      {666},      {668, 671},
    {726, 728}, {752, 758}, {768, 772}, {776},      {781},      {807},      {808},
    {817},      {818},      {828, 830}, {832},      {833},      {836},      {837},
    {839},      {841},      {847},      {849},      {851},      {852},      {880}};

// Describes the twin against Spanish, so equality with the parent means the Spanish text. An id
// such as 83, which reads English here and is translated in Spanish, therefore counts among its
// own texts in kLatinSpanishOwn.
sLanguageSpec LatinSpanish()
{
    sLanguageSpec spec;
    spec.name = "Latin American Spanish";
    spec.language = kLatinSpanish;
    spec.block = &kLatinSpanishTexts;
    spec.entries = 386;  // 461 twice
    spec.distinct = 385;
    spec.lacking = kLatinSpanishLacking;
    spec.quoted = {
        {9, "Menu"},
        {11, "Programaci\u00F3n"},
        {12, "Marcos"},
        {14, "Transductores"},
        {18, "Espa\u00F1ol (AL)"},
        {29, "Japones"},
        {32, "Portugues (PT)"},
        {33, "Portugues (BR)"},
        {37, "Cuadro formato"},
        {38, "Cuadro simple"},
        {41, "Cuadro doble arriba"},
        {78, "Modo Instrumento"},
        {83, "Engine Pressure Ratio Test Set"},
        {161, "Alto"},
        {197, "Medida"},
        {200, "Standby"},
        {219, "Prendido"},
        {243, "Min/Max"},
        {244, "Max/Rate"},
        {256, "Rate"},
        {359, "Calibraci\u00F3n pantalla de tacto\u2026 presionar el blanco"},
        {387, "1"},
        {388, "2"},
        {444, "Alto"},
        {461, "Seg"},
        {462, "Minutos"},
        {465, "Horas"},
        {466, "Dias"},
        {467, "Semanas"},
        {468, "Meses"},
        {469, "A"},
        {470, "Juego de Comandos"},
        {486, "Direcci\u00F3n GPIB"},
        {521, "Precisi\u00F3n"},
        {522, "Incertidumbre"},
        {528, "Span"},
        {534, "Tare"},
        {535, "Cero de Tare"},
        {538, "Puntos"},
        {600, "Correci\u00F3n de altura"},
        {664, "Usuario 1"},
        {666, "Usuario 1 multiplicador"},
        {667, "Usuario 2"},
        {669, "Usuario 2 multiplicador"},
        {726, "Habilitar Pantalla"},
        {727, "Vista Remota"},
        {781, "Pascal"},
        {807, "Rango de %"},
        {808, "% DUT Rango"},
        {829, "Centimetro"},
        {833, "pie\u2082"},
        {837, "pie\u00B2"},
        {847, "Amperes"},
        {849, "Voltage"},
        {851, "Unidad 1 Auxiliar "},
        {852, "Unidad 2 Auxiliar"},
        {880, "Transductor no responde"},
        {881, "No completado"},
        {886, "Objetivos no tocados:\ncalibraci\u00F3n\nsin cambios.\nReintentar?"},
    };
    // The ids only Spanish holds read Spanish; what neither holds, English.
    spec.reads = {{64, "Relaci\u00F3n"}, {238, "Diferencial"}, {239, "Dif."},
                  {19, "Chino"},         {30, "Koreano"},     {120, "Pressure"},
                  {1, ""},               {196, "Not Translated"}};
    // Every shared id but the listed ones, 26 (German of Germany, worded as
    // in Spanish) among them.
    spec.sameAsParent = EnglishIdsBut({kLatinSpanishLacking, kLatinSpanishOwn, {{521}, {522}}});
    // Checked from the other side: 385 distinct ids, less the 128 of kLatinSpanishOwn, less 521
    // and 522, leave 255. Moving one id into the own list lowers this by one.
    spec.sameCount = 255;
    spec.allowed = WithSigns({{u'\u00E1'}, {u'\u00E9'}, {u'\u00F1'}, {u'\u00F3'}, {u'\u00FA'}});
    spec.lineBreaks = kSpanishLineBreaks;
    // The ellipsis follows its word and a blank follows it.
    spec.forbidden = {"...", " \u2026"};
    return spec;
}

// Every text a table holds equals English exactly on the listed ids and
// differs from it on all others.
void CheckEnglishKept(int language, const std::vector<sIdRange>& kept, size_t count)
{
    // This check goes straight to English, unlike sameAsParent, which for a twin compares with the
    // parent language.
    const std::set<TextId> same = Ids(kept);
    // Overlapping or repeated ranges shrink the set, so the total catches a slip in the list as
    // well as a lost id.
    EXPECT_EQ(same.size(), count);
    for (TextId id : HeldIds(language)) {
        if (!HoldsText(0, id))
            continue;
        if (same.count(id))
            EXPECT_EQ(TextUtf8(language, id), TextUtf8(0, id)) << language << ": id " << id;
        else
            EXPECT_NE(TextUtf8(language, id), TextUtf8(0, id)) << language << ": id " << id;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    // Starts with one empty line, so the result is never empty and back() is valid on it. An empty
    // text gives one empty line, and a text ending in a line feed gives an empty last line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// The texts a block enters for an id, in order.
std::vector<std::string> Entered(const sTextBlock& block, TextId id)
{
    // Reads the block rather than the loaded texts, because loading leaves one text per id and the
    // first entry of a repeated id would be gone.
    std::vector<std::string> texts;
    for (size_t i = 0; i < block.count; ++i)
        if (block.entries[i].id == id)
            texts.push_back(block.entries[i].text);
    return texts;
}

} // namespace

// Each descriptor is built inside the test body, after the fixture's SetUp, because the twins'
// lists are worked out from the loaded English table.
TEST_F(LanguageTables, French) { CheckLanguageTable(French()); }
TEST_F(LanguageTables, CanadianFrench) { CheckLanguageTable(CanadianFrench()); }
TEST_F(LanguageTables, Spanish) { CheckLanguageTable(Spanish()); }
TEST_F(LanguageTables, LatinSpanish) { CheckLanguageTable(LatinSpanish()); }

// The twins keep English where their parents do, and Latin American Spanish
// also where Spanish translates.
TEST_F(LanguageTables, TwinsKeepTheirEnglishTexts)
{
    CheckEnglishKept(kCanadianFrench, kFrenchAsEnglish, 186);
    // The total is 161 against 146 in Spanish. The lists cross: of the two tables, 83 and 200 stay
    // English here alone, while 462 and 465 to 468 are translated here and English in Spanish.
    CheckEnglishKept(
        kLatinSpanish,
        {{0},        {2},        {9},        {52, 56},   {63},       {66},       {70, 72},
         {81},       {83},       {84},       {94},       {100, 108}, {150},      {200},
         {234},      {256},      {286},      {337},      {339},      {341},      {360, 418},
         {436},      {438},      {443},      {463},      {471},      {474},      {497, 501},
         {528},      {534},      {553},      {630},      {730},      {763, 772}, {776},
         {778, 801}, {813},      {815},      {817, 819}, {824, 826}, {831},      {832},
         {834, 836}, {838},      {844},      {846},      {848}},
        161);
}

// 461 is entered twice; the later text stands.
TEST_F(LanguageTables, RepeatedEntriesInOrder)
{
    // The two French tables enter the same text twice, so there the order is invisible; in the
    // Spanish ones "Segundo" is entered first and gives way. This repeat is the one entry by which
    // entries exceeds distinct in the four descriptors.
    const struct {
        const sTextBlock* block;
        std::vector<std::string> texts;
    } cases[] = {
        {&kFrenchTexts, {"Sec", "Sec"}},
        {&kCanadianFrenchTexts, {"Sec", "Sec"}},
        {&kSpanishTexts, {"Segundo", "Sec"}},
        {&kLatinSpanishTexts, {"Segundo", "Seg"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entered(*c.block, 461), c.texts);
}

// Fictitious contacts in the English line layout: French changes the maker's
// e-mail line only; Spanish writes its own 728, 729 and 731; Latin American
// Spanish is Spanish with the English e-mail line in 728.
TEST_F(LanguageTables, ServiceContacts)
{
    const std::vector<std::string> english = Lines(TextUtf8(0, 728));
    for (int language : {kFrench, kCanadianFrench}) {
        const std::vector<std::string> own = Lines(TextUtf8(language, 728));
        // std::equal with three iterators reads as many lines from english as it is given from
        // own, so the sizes must agree before it is called.
        ASSERT_EQ(own.size(), english.size());
        EXPECT_TRUE(std::equal(own.begin(), own.end() - 1, english.begin()));
        EXPECT_NE(own.back(), english.back());
    }

    const std::vector<std::string> spanish = Lines(TextUtf8(kSpanish, 728));
    EXPECT_NE(spanish.back(), english.back());
    // The expected text is composed: Spanish lines with the last one taken from English. Comparing
    // whole vectors also fixes the number of lines.
    std::vector<std::string> latin = spanish;
    latin.back() = english.back();
    EXPECT_EQ(Lines(TextUtf8(kLatinSpanish, 728)), latin);

    const std::vector<std::string> country = Lines(TextUtf8(kSpanish, 731));
    ASSERT_EQ(country.size(), 5u);
    EXPECT_TRUE(std::none_of(country[3].begin(), country[3].end(), ::islower)) << country[3];

    const struct {
        TextId id;
        size_t lines;
    } layouts[] = {{728, 4}, {729, 4}, {730, 5}, {731, 5}};
    // Applies to the texts kept from English too, such as 730, so a contact with a changed number
    // of lines is caught in each of the four tables.
    for (int language : {kFrench, kCanadianFrench, kSpanish, kLatinSpanish}) {
        for (const auto& layout : layouts) {
            const std::vector<std::string> lines = Lines(TextUtf8(language, layout.id));
            ASSERT_EQ(lines.size(), layout.lines) << language << ": id " << layout.id;
            const std::string& mail = lines.back();
            // The last line must hold an at sign and one of two reserved domain endings, so an
            // ordinary mail address would fail here.
            EXPECT_TRUE(mail.find('@') != std::string::npos &&
                        (mail.find("example.com") != std::string::npos ||
                         mail.find(".invalid") != std::string::npos))
                << language << ": id " << layout.id;
        }
    }
}

// Chosen by locale, each language names itself; command words stay English.
TEST_F(LanguageTables, ChosenByLocale)
{
    const struct {
        const char* locale;
        int language;
        const char* name;
    } cases[] = {
        {"es_MX", kLatinSpanish, "Espa\u00F1ol (AL)"}, {"es_ES", kSpanish, "Espa\u00F1ol"},
        {"fr_CA", kCanadianFrench, "Fran\u00E7ais (CA)"}, {"fr_FR", kFrench, "Fran\u00E7ais (FR)"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(cLanguage::SetLanguageByLocale(c.locale)) << c.locale;
        EXPECT_EQ(cLanguage::GetLanguage(), c.language);
        EXPECT_EQ(Utf8(cLanguage::CurrentLanguageName(false)), c.name) << c.locale;
        // Id 18 is where each table keeps its own name, so the query and a plain lookup must
        // agree.
        EXPECT_EQ(Utf8(cLanguage::Text(18)), c.name) << c.locale;
        // EnglishText and EnglishTextUpper must give English whatever language is current. Here
        // 470 is a good witness, since Latin American Spanish has its own text for it.
        EXPECT_STREQ(cLanguage::EnglishText(470), "Command Set");
        EXPECT_STREQ(cLanguage::EnglishTextUpper(92), "SINGLE");
    }
}

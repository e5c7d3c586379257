// The Portuguese, Brazilian Portuguese, Polish and Russian tables against
// their descriptions: one descriptor each for the shared checker, and the
// few facts it has no field for.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "language/language.h"
#include "language/text-tables.h"
#include "support/language-check.h"
#include "support/language-hook.h"

namespace {

// Each character of first..last as its own entry, so that each must be used.
std::vector<sCharRange> Singles(char16_t first, char16_t last)
{
    std::vector<sCharRange> out;
    // Both ends are included: U+2190 to U+2193 gives four entries, and a first above last gives
    // none. last has to stay below U+FFFF, as c would otherwise wrap to zero and the loop would
    // not end.
    for (char16_t c = first; c <= last; ++c)
        out.push_back({c});
    return out;
}

// Appends the lists in the order given and keeps repeats, so a character named in two parts would
// be entered twice. Descriptors use it to mix letters written by hand with runs from Singles and
// the shared signs.
std::vector<sCharRange> Joined(std::vector<std::vector<sCharRange>> parts)
{
    std::vector<sCharRange> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Unit signs and keypad arrows that every table here keeps from English.
const std::vector<sCharRange> kSignsAndArrows = Joined(
    {{{u'\u00B0'}, {u'\u00B2'}, {u'\u00B5'}, {u'\u2082'}}, Singles(u'\u2190', u'\u2193')});

// Also the base for BrazilianPortuguese(), which copies the result, so a change to any count, list
// or text here applies to both tables.
sLanguageSpec Portuguese()
{
    sLanguageSpec spec;
    spec.name = "Portuguese";
    spec.language = 11;
    spec.block = &kPortugueseTexts;
    spec.entries = 387;
    // One less than entries because 461 is entered twice. With the 105 ids covered by lacking this
    // makes 491, and a text added for a lacking id has to move that balance on both sides.
    spec.distinct = 386;
    spec.lacking = {{148}, {536}, 
        {1}, {58}, {120}, {186, 188}, {221}, {222}, {238}, {239}, {250}, {270}, {358}, {440},
        {460}, {464}, {475}, {476}, {485}, {529, 533}, {539}, {547}, {548}, {564, 569},
        {581, 583}, {585, 589}, {602, 608}, {615, 617}, {737, 751}, {759, 762}, {845},
        {855, 879}, {882, 885}, {887, 889}
    };
    spec.extra = {{64, "Raz\u00E3o", 63}};
    spec.moved = {{538, 563}};
    // 18 has to stay first, since BrazilianPortuguese() replaces the entry by position. The blank
    // at the end of 137 is part of the expected text.
    spec.quoted = {
        {18, "Portugu\u00EAs (PT)"}, {19, "Chin\u00EAs"}, {20, "Ingl\u00EAs (EUA)"},
        {21, "Ingl\u00EAs (CA)"}, {22, "Ingl\u00EAs (GB)"}, {23, "Franc\u00EAs (FR)"},
        {24, "Franc\u00EAs (CA)"}, {25, "Franc\u00EAs (CH)"}, {26, "Alem\u00E3o (DE)"},
        {27, "Alem\u00E3o (CH)"}, {28, "Italiano"}, {29, "Japon\u00EAs"}, {30, "Coreano"},
        {31, "Polon\u00EAs"}, {32, "Portugu\u00EAs (PT)"}, {33, "Portugu\u00EAs (BR)"},
        {34, "Russo"}, {35, "Espanhol"}, {36, "Espanhol (LA)"},
        {78, "Modo de instrumento"}, {137, "Carregar configura\u00E7\u00E3o "},
        {664, "Usu\u00E1rio 1"}, {666, "Usu\u00E1rio 1 multiplicador"}, {667, "Usu\u00E1rio 2"},
        {669, "Usu\u00E1rio 2 multiplicador"}, {802, "Customizado 1"}, {803, "Customizado 2"},
        {804, "Customizado 3"}, {805, "Customizado 4"}, {610, "Altura (KTR4700-DUT)"},
        {726, "Capta\u00E7\u00E3o de tela habilitada"}, {727, "Visualiza\u00E7\u00E3o remota"},
        {325, "Display auxiliar"},
        {359, "Calibra\u00E7\u00E3o touchscreen ... Pressione ao centro de alvo"},
        {493, "Dados Bits"}, {494, "Pare Bits"}, {555, "Restaurar Fabrica"},
        {562, "Restaurar calibra\u00E7\u00E3o de f\u00E1brica"},
        {595, "Mudan\u00E7a de senha de servi\u00E7o"}, {596, "Alterar senha"},
        {600, "Pico de press\u00E3o"}, {521, "Precis\u00E3o"}, {522, "Exatid\u00E3o"}, {69, "Vac"},
        {810, "P\u00E9"}, {828, "P\u00E9"}, {818, "km/h"}, {842, "kg/m3"}, {461, "Seg"},
        {387, "1"}, {388, "2"},
        {880, "Transdutor n\u00E3o responde"},
        {881, "N\u00E3o conclu\u00EDdo"},
        {886, "Alvos n\u00E3o tocados:\ncalibra\u00E7\u00E3o\nn\u00E3o alterada.\nTentar novamente?"},
    };
    // 1, 58 and 221 are lacking, so they show what English holds. 196 is not in that list and
    // gives "Not Translated" instead of an English word.
    spec.reads = {{1, ""}, {58, "All"}, {196, "Not Translated"}, {221, "Enable"}};
    spec.sameAsParent = {
        {0}, {2}, {9}, {52, 56}, {63}, {66}, {70, 72}, {79}, {81}, {82}, {100, 108}, {150},
        {181}, {200}, {286}, {322}, {337}, {339}, {341}, {360, 418}, {428}, {438}, {443},
        {462}, {463}, {465, 469}, {471}, {474}, {497, 501}, {527}, {528}, {630}, {647},
        {728, 731}, {763, 801}, {806}, {813, 815}, {817}, {819}, {821}, {824, 826}, {829},
        {831, 838}, {840}, {843}, {844}, {846}, {848}
    };
    // The sum of the ranges above, with 59 ids from 360 to 418 and 39 from 763 to 801. The other
    // 386 - 180 = 206 held texts differ from English.
    spec.sameCount = 180;
    // Twelve letters and the eight shared signs and arrows. The arrows are needed because 413 to
    // 416 are held, inside the range 360 to 418.
    spec.allowed = Joined({{{u'\u00E1'}, {u'\u00E3'}, {u'\u00E7'}, {u'\u00E8'}, {u'\u00E9'},
                            {u'\u00EA'}, {u'\u00ED'}, {u'\u00F4'}, {u'\u00F5'}, {u'\u00FA'},
                            {u'\u00CD'}, {u'\u00DA'}},
                           kSignsAndArrows});
    // 727 is not here because the Portuguese wording fits on one line.
    spec.lineBreaks = {{418}, {728, 731}, {886}};
    return spec;
}

// The Portuguese table under its own index, with its own language name.
sLanguageSpec BrazilianPortuguese()
{
    // Works on a copy, so the Portuguese descriptor itself keeps its values. What is not
    // overwritten below is expected of both tables alike.
    sLanguageSpec spec = Portuguese();
    spec.name = "Brazilian Portuguese";
    spec.language = 12;
    spec.block = &kBrazilianPortugueseTexts;
    // Relies on 18 standing first in Portuguese(). With another id in front, this line would wipe
    // out that id's expectation and leave the European name expected for 18.
    spec.quoted[0] = {18, "Portugu\u00EAs (BR)"};
    return spec;
}

// There is no extra list, because this table does not hold 64. The total is therefore one lower
// than for the other tables: 383 held plus 107 lacking make 490.
sLanguageSpec Polish()
{
    sLanguageSpec spec;
    spec.name = "Polish";
    spec.language = 13;
    spec.block = &kPolishTexts;
    spec.entries = 384;
    spec.distinct = 383;
    spec.lacking = {{148}, {536}, 
        {1}, {58}, {120}, {175}, {176}, {186, 188}, {221}, {222}, {238}, {239}, {250}, {270},
        {358}, {440}, {460}, {464}, {475}, {476}, {485}, {529, 533}, {539}, {547}, {548},
        {564, 569}, {581, 583}, {585, 589}, {602, 608}, {615, 617}, {737, 751}, {759, 762},
        {845}, {855, 879}, {882, 885}, {887, 889}
    };
    spec.moved = {{538, 563}};
    // The blanks at the end of 136, 428 and 577 belong to the texts. 461 shows the later of its
    // two entries, "Sec", not the earlier "Sekunda".
    spec.quoted = {
        {18, "Polski"}, {31, "Polski"}, {78, "Tryb urz\u0105dzenia"},
        {610, "Wysoko\u015B\u0107 (KTR4700-DUT)"}, {79, "Wysoko\u015B\u0107"},
        {609, "Wysoko\u015B\u0107"}, {13, "Kana\u0142"}, {59, "Kana\u0142"},
        {555, "Odtworzenie wzorcowania fabrycznego"},
        {562, "Przywr\u00F3\u0107 ustawienia fabryczne"}, {218, "Bez"},
        {664, "U\u017Cytkownik 1"}, {667, "U\u017Cytkownik 2"},
        {665, "U\u017Cytkownik 1 podstawowe jednostki"}, {666, "U\u017Cytkownik 1 multiplier"},
        {669, "U\u017Cytkownik 2 multiplier"}, {670, "Uzytkownik podstawowe jednostki"},
        {671, "U\u017Cytkownik multiplier"}, {516, "Data Cal"}, {526, "Funkcja Cal"},
        {540, "Jeden punkt Cal"}, {541, "Dwa punkty Cal"}, {535, "Tare i Zero"},
        {68, "Vaccum"}, {69, "Vac"}, {283, "Zamkni\u0119ty"}, {322, "Obj\u0119to\u015B\u0107"},
        {237, "Wzgl\u0119dne"}, {236, "Absolutne"}, {80, "Predko\u015Bciomierz"},
        {853, "Miejscowa"}, {593, "Has\u0142o"}, {594, "Has\u0142o u\u017Cytkownika"},
        {595, "Has\u0142o administratora"}, {596, "Zmiana has\u0142a"},
        {359, "Kalibracja ekranu dotykowego"}, {727, "Widok zdalny/w\u0142\u0105czony"},
        {136, "Zapisz konfiguracje "}, {428, "Zatwierdz "}, {577, "Rzeczywiste "},
        {842, "kg/m3"}, {851, "Jednostki pomocnicze 1"}, {852, "Jednostki pomocnicze 2"},
        {459, "Sekundy"}, {461, "Sec"},
        {880, "Przetwornik nie odpowiada"},
        {881, "Nie uko\u0144czono"},
        {886, "Cele nie trafione:\nkalibracja\nniezmieniona.\nSpr\u00F3bowa\u0107 ponownie?"},
    };
    // 26, 34, 502 and 802 are held with the English wording, while 175, 176, 58 and 859 are
    // lacking and fall back to it. The reader sees English either way.
    spec.reads = {{26, "Deutsch (DE)"}, {34, "Russian"}, {502, "None"}, {802, "User 1"},
                  {175, "Initial"}, {176, "Final"}, {58, "All"},
                  {859, "Please insert a USB stick"}, {196, "Not Translated"}};
    // 461 belongs to {461, 463} only because its later entry equals English. If the earlier
    // "Sekunda" stood, the id would move to the own texts and the count below would be 240.
    spec.sameAsParent = {
        {0}, {2}, {9}, {19, 30}, {32, 36}, {52, 56}, {63}, {66}, {70, 72}, {81, 87},
        {100, 108}, {150}, {157}, {158}, {161}, {181}, {182}, {234}, {286}, {336}, {337},
        {339}, {341}, {354}, {360, 418}, {436}, {461, 463}, {465, 469}, {471}, {474}, {486},
        {491, 505}, {512}, {520}, {527}, {528}, {534}, {600}, {647}, {728, 731}, {763, 808},
        {810, 841}, {843}, {844}, {846, 850}
    };
    // Tied to kPolishOwn: 383 held less 241 leaves the 142 that OwnTextsAreTheListedIds expects.
    // Translating one of these ids lowers this number and adds the id to that list.
    spec.sameCount = 241;
    // Ten letters plus the eight shared entries. A new text with any other letter beyond ASCII
    // needs an entry here first.
    spec.allowed = Joined({{{u'\u00F3'}, {u'\u0105'}, {u'\u0107'}, {u'\u0119'}, {u'\u0142'},
                            {u'\u0144'}, {u'\u015A'}, {u'\u015B'}, {u'\u017B'}, {u'\u017C'}},
                           kSignsAndArrows});
    spec.lineBreaks = {{418}, {728, 731}, {886}};
    return spec;
}

// The fullest table of the four: 402 held ids and 89 lacking make 491. As in Portuguese, 461 is
// entered twice, which accounts for the one entry more.
sLanguageSpec Russian()
{
    sLanguageSpec spec;
    spec.name = "Russian";
    spec.language = 14;
    spec.block = &kRussianTexts;
    spec.entries = 403;
    spec.distinct = 402;
    spec.lacking = {{148}, {536}, 
        {1}, {58}, {120}, {186, 188}, {250}, {440}, {460}, {464}, {475}, {476}, {485},
        {529, 533}, {539}, {566}, {567}, {586, 589}, {602, 608}, {615, 617}, {737, 751},
        {759, 762}, {845}, {855, 879}, {882, 885}, {887, 889}
    };
    spec.extra = {{64, "Приращение", 63}};
    spec.moved = {{236, 239}, {547, 546}, {568, 563}, {569, 568}, {538, 565}};
    // Look-alike letters are written as code points (Latin ones as themselves).
    spec.quoted = {
        {18, "Русский"}, {19, "Китайский"}, {20, "Английский (США)"}, {21, "Английский (Ca)"},
        {22, "Английский (GB)"}, {23, "Французкий (FR)"}, {24, "Французкий (CA)"},
        {25, "Французкий (CH)"}, {26, "Немецкий (DE)"}, {27, "Немецкий (CH)"},
        {28, "Итальянский"}, {29, "Японский"}, {30, "Корейский"}, {31, "Польский"},
        {32, "Португальский (PT)"}, {33, "Португальский (BR)"}, {34, "Русский"},
        {35, "Испанский"}, {36, "Испанский (LA)"},
        {60, "Канал \u0410"}, {61, "Канал B"}, {62, "Канал \u0421"}, {402, "\u0421\u0415"},
        {610, "Разница высот (KTR4700-\u041A\u041F)"}, {256, "Приращение"},
        {78, "Режим прибора"}, {666, "Польз.1 коэфф-ты"}, {669, "Польз.2 коэфф-ты"},
        {136, "Сохранить"}, {137, "Загрузить"}, {138, "Сохранить"}, {139, "Загрузить"},
        {833, "футов\u2082"}, {837, "футов\u2082"}, {150, ""},
        {358, "Выполнить\nкалибровку\nэкрана?"}, {564, "Возврат на заводскиеl\nЗакончено"},
        {565, "Невозможно восстановить"}, {569, "Очистить коррекцию\nлинейности?"},
        {359, "Калибровка сенсорного дисплея\u2026Нажаить на центр цели"},
        {288, "Первичный "}, {520, "Интервал "}, {594, "Польз.пароль "}, {595, "Адм.пароль"},
        {596, "Изменить пароль"}, {336, "IP Адрес"}, {842, "\u043A\u0433/\u043C" "3"},
        {727, "Удаленный вид\nВключено"}, {461, "Сек"}, {387, "1"}, {388, "2"},
        {880, "Датчик не отвечает"},
        {881, "Не завершено"},
        {886, "Мимо целей:\nкалибровка\nне изменена.\nПовторить?"},
    };
    // 566 and 567 are lacking, so their line breaks are English ones and do not appear in
    // lineBreaks below.
    spec.reads = {{566, "Clear existing\nlinearity complete"},
                  {567, "Unable to clear\nexisting linearity"}, {58, "All"},
                  {859, "Please insert a USB stick"}, {196, "Not Translated"}};
    // The run from 360 to 418 is cut at 402, where Russian has two Cyrillic letters of its own.
    spec.sameAsParent = {
        {0}, {2}, {53, 56}, {70, 72}, {100, 108}, {286}, {337}, {360, 401}, {403, 418}, {471},
        {474}, {486}, {491}, {497, 501}, {728, 731}, {763, 801}, {824, 826}
    };
    // The run cut at 402 gives 42 and 16 ids, and 763 to 801 gives 39. What remains, 402 - 133 =
    // 269, must match the size of kRussianOwn.
    spec.sameCount = 133;
    // The capitals but Ё Ж Й Х Ц Щ Ъ Ы Ь Ю, all 32 small letters but ё.
    spec.allowed = Joined({Singles(u'\u0410', u'\u0415'), {{u'\u0417'}, {u'\u0418'}},
                           Singles(u'\u041A', u'\u0424'),
                           {{u'\u0427'}, {u'\u0428'}, {u'\u042D'}, {u'\u042F'}},
                           Singles(u'\u0430', u'\u044F'), {{u'\u2026'}}, kSignsAndArrows});
    // 358, 564, 569 and 727 break within their Russian wording, while 418 and 728 to 731 are held
    // with the English text.
    spec.lineBreaks = {{358}, {418}, {564}, {569}, {727}, {728, 731}, {886}};
    return spec;
}

// The ids with a text of their own, as the descriptions list them.
const std::vector<sIdRange> kPolishOwn = {
    {11, 18}, {31}, {37, 48}, {59, 62}, {65}, {68}, {69}, {78}, {79}, {80}, {92, 94},
    {109}, {135, 140}, {165}, {171}, {174}, {185}, {190}, {197}, {200}, {209}, {218, 220},
    {233}, {236}, {237}, {243}, {244}, {256}, {267, 269}, {283}, {288, 290}, {321}, {322},
    {325}, {359}, {428}, {438}, {439}, {442, 445}, {459}, {470}, {513}, {515}, {516},
    {519}, {521, 523}, {526}, {535}, {538}, {540}, {541}, {543, 546}, {553, 555}, {557},
    {561, 563}, {573, 575}, {577}, {580}, {584}, {593, 596}, {609}, {610}, {613}, {620},
    {625}, {629}, {630}, {664, 671}, {726}, {727}, {752, 758}, {842}, {851, 853}, {880, 881}, {886}
};
// Together with sameAsParent this divides the held ids into two parts that do not overlap, so an
// id moves from one list to the other when its text changes from English to Russian. 64, the extra
// id, is included through {59, 66}.
const std::vector<sIdRange> kRussianOwn = {
    {9}, {11, 48}, {52}, {59, 66}, {68}, {69}, {78, 87}, {92, 94}, {109}, {135, 140},
    {150}, {157}, {158}, {161}, {165}, {171}, {174, 176}, {181}, {182}, {185}, {190},
    {197}, {200}, {209}, {218, 222}, {233}, {234}, {236, 239}, {243}, {244}, {256},
    {267, 270}, {283}, {288, 290}, {321}, {322}, {325}, {336}, {339}, {341}, {354}, {358},
    {359}, {402}, {428}, {436}, {438}, {439}, {442, 445}, {459}, {461, 463}, {465, 469},
    {470}, {492, 496}, {502, 505}, {512}, {513}, {515}, {516}, {519, 523}, {526, 528},
    {534}, {535}, {538}, {540}, {541}, {543, 548}, {553, 555}, {557}, {561, 565}, {568},
    {569}, {573, 575}, {577}, {580, 585}, {593, 596}, {600}, {609}, {610}, {613}, {620},
    {625}, {629}, {630}, {647}, {664, 671}, {726}, {727}, {752, 758}, {802, 808},
    {810, 823}, {827, 844}, {846, 853}, {880, 881}, {886}
};

// Turns the short notation into single ids; being a set, the result is sorted and ranges that
// overlap count an id once.
std::set<TextId> ExpandRanges(const std::vector<sIdRange>& ranges)
{
    std::set<TextId> ids;
    // The larger of the two ends is the limit, so an entry whose last is below its first still
    // yields first: {31} gives 31 alone, while {11, 18} gives eight ids.
    for (const sIdRange& r : ranges)
        for (TextId id = r.first; id <= std::max(r.first, r.last); ++id)
            ids.insert(id);
    return ids;
}

} // namespace

TEST_F(LanguageTables, PortugueseMatchesItsDescription) { CheckLanguageTable(Portuguese()); }

TEST_F(LanguageTables, BrazilianPortugueseMatchesItsDescription)
{
    CheckLanguageTable(BrazilianPortuguese());
}

TEST_F(LanguageTables, PolishMatchesItsDescription) { CheckLanguageTable(Polish()); }

TEST_F(LanguageTables, RussianMatchesItsDescription) { CheckLanguageTable(Russian()); }

// Brazilian Portuguese holds every Portuguese id itself, with the same bytes
// but on 18, and never reads through Portuguese.
TEST_F(LanguageTables, BrazilianPortugueseIsPortugueseButForItsName)
{
    // Taken before PutText changes the Portuguese table further down, so the list is that of the
    // table as built.
    const std::vector<TextId> ids = HeldIds(11);
    // Compares the whole list of ids, so one missing or added in either table fails here, before
    // any text is compared.
    EXPECT_EQ(HeldIds(12), ids);
    for (TextId id : ids) {
        // Compares addresses, not contents. Equal bytes alone could also come from one shared
        // object, and this shows that each language has its own.
        EXPECT_NE(&cLanguage::GetText(12, id), &cLanguage::GetText(11, id)) << id;
        if (id != 18) {
            EXPECT_EQ(TextUtf8(12, id), TextUtf8(11, id)) << id;
        }
    }
    // Guards the exception made in the loop: 18 is not merely skipped, it has to differ.
    EXPECT_NE(TextUtf8(12, 18), TextUtf8(11, 18));

    // Plants texts in Portuguese alone, on two ids for which Brazilian Portuguese expects fallback
    // words. If its lookup passed through Portuguese, "pt only" would show up in the two checks
    // below.
    cLanguageTestHook::PutText(11, 196, "pt only");
    cLanguageTestHook::PutText(11, 221, "pt only");
    EXPECT_EQ(TextUtf8(12, 196), "Not Translated");
    // 221 is lacking in the descriptor, so the English word is the right answer even now that
    // Portuguese has a text.
    EXPECT_EQ(TextUtf8(12, 221), "Enable");
}

// The ids with a text of their own are exactly those the descriptions list.
TEST_F(LanguageTables, OwnTextsAreTheListedIds)
{
    // The own lists and the counts are written out separately from the descriptors, so an error in
    // one of them shows up as a disagreement instead of being carried along.
    const struct {
        sLanguageSpec spec;
        std::vector<sIdRange> own;
        size_t count;
    } cases[] = {
        {Polish(), kPolishOwn, 142},
        {Russian(), kRussianOwn, 269},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.name);
        const std::set<TextId> own = ExpandRanges(c.own);
        // Tests the hand-written list against its own count before the table is involved. The
        // label "descriptor" tells a slip in the list from a fault in the table.
        EXPECT_EQ(own.size(), c.count) << "descriptor";
        const std::set<TextId> same = ExpandRanges(c.spec.sameAsParent);
        // Collects the held ids that sameAsParent does not name. It goes by that list and compares
        // no texts: for Polish 383 - 241 = 142 ids remain, for Russian 402 - 133 = 269.
        std::set<TextId> differing;
        for (TextId id : HeldIds(c.spec.language))
            if (!same.count(id))
                differing.insert(id);
        // Set equality works both ways, so it catches an id missing from the own list as well as
        // one listed there but not held.
        EXPECT_EQ(differing, own);
    }
}

// Letters that look alike, by code point: the Latin ones are ASCII here.
TEST_F(LanguageTables, RussianLookAlikesByCodePoint)
{
    const struct {
        TextId id;
        // \x takes as many hex digits as follow, so the literal for 610 is split after \x52;
        // joined, the digits of "4700" would be read as part of that character.
        std::u16string tail;  // the text ends with these code units
    } cases[] = {
        {21, u"(\x43\x61)"},
        {60, u"\u041A\u0430\u043D\u0430\u043B \u0410"},
        {61, u"\u041A\u0430\u043D\u0430\u043B \x42"},
        {62, u"\u041A\u0430\u043D\u0430\u043B \u0421"},
        {402, u"\u0421\u0415"},
        {564, u"\u0438\u0435\x6C\n\u0417\u0430\u043A\u043E\u043D\u0447\u0435\u043D\u043E"},
        {610, u"(\x4B\x54\x52" u"4700-\u041A\u041F)"},
        {842, u"\u043A\u0433/\u043C\x33"},
    };
    for (const auto& c : cases) {
        const std::vector<uint16_t>& units = cLanguage::GetText(14, c.id).Units();
        // Has to come first: with a text shorter than the tail, the iterator computed below would
        // point before the start of the units.
        ASSERT_GE(units.size(), c.tail.size()) << c.id;
        // Compares code units from the end of the text, so a Latin letter in place of a Cyrillic
        // one fails even though both look the same in the message.
        EXPECT_TRUE(std::equal(c.tail.begin(), c.tail.end(), units.end() - c.tail.size()))
            << c.id << ": " << TextUtf8(14, c.id);
    }
    // The tail check ignores whatever stands in front, so the length makes it a full match: two
    // letters here, and five units for 842 with its slash and digit.
    EXPECT_EQ(cLanguage::GetText(14, 402).Length(), 2u);
    EXPECT_EQ(cLanguage::GetText(14, 842).Length(), 5u);
}

// The id entered twice, entry by entry: only the later one stands.
TEST_F(LanguageTables, RepeatedIdKeepsItsLaterEntry)
{
    // Only Polish has two different texts for the id, so it is the case that shows the order of
    // the entries; in the others both entries are alike.
    const struct {
        const sTextBlock* block;
        std::vector<std::string> texts;
    } cases[] = {
        {&kPortugueseTexts, {"Seg", "Seg"}},
        {&kBrazilianPortugueseTexts, {"Seg", "Seg"}},
        {&kPolishTexts, {"Sekunda", "Sec"}},
        {&kRussianTexts, {"Сек", "Сек"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        // Walks the raw entries of the block, because a lookup by id would return a single text
        // and hide the repetition.
        for (size_t i = 0; i < c.block->count; ++i)
            if (c.block->entries[i].id == 461)
                texts.push_back(c.block->entries[i].text);
        // Checks the number of entries as well as their order, so dropping or swapping one fails.
        EXPECT_EQ(texts, c.texts);
    }
}

// Selected by its locale, a language shows its own texts; the English words
// of the command sets stay English.
TEST_F(LanguageTables, SelectionShowsTheTablesAndCommandWordsStayEnglish)
{
    // Both Portuguese rows expect the same word for 92, so only the index and the name tell them
    // apart.
    const struct {
        const char* locale;
        int language;
        const char* name;    // its name, also text 18
        const char* single;  // text 92
    } cases[] = {
        {"pt_PT", 11, "Portugu\u00EAs (PT)", "\u00DAnico"},
        {"pt_BR", 12, "Portugu\u00EAs (BR)", "\u00DAnico"},
        {"pl_PL", 13, "Polski", "Pojedynczy"},
        {"ru_RU", 14, "Русский", "Одинарный"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Stops the whole test on a refused locale, as the checks below would otherwise run
        // against the language chosen in the previous round.
        ASSERT_TRUE(cLanguage::SetLanguageByLocale(c.locale));
        EXPECT_EQ(cLanguage::GetLanguage(), c.language);
        EXPECT_EQ(Utf8(cLanguage::CurrentLanguageName(false)), c.name);
        // The name is reached in two ways, through the name function and as text 18, and both must
        // give the same words.
        EXPECT_EQ(Utf8(cLanguage::Text(18)), c.name);
        EXPECT_EQ(Utf8(cLanguage::Text(92)), c.single);
        // Uses the id whose translated text was checked just above, so it proves that the command
        // word does not follow the display. 471 has the English wording in all four tables and
        // could not show that by itself.
        EXPECT_STREQ(cLanguage::EnglishTextUpper(92), "SINGLE");
        EXPECT_STREQ(cLanguage::EnglishText(471), "Zentar");
    }
}

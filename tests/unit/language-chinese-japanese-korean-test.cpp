// The Chinese, Japanese and Korean tables against their descriptors, plus
// what the shared checker does not know: the character sets of each script,
// the ids that may keep Latin letters and the Japanese spacing rules.
#include <gtest/gtest.h>

#include <iconv.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "language/language.h"
#include "language/text-tables.h"
#include "support/board-root.h"
#include "support/language-check.h"
#include "utility/poweron.h"

namespace {

constexpr int kChinese = 15;
constexpr int kKorean = 16;
constexpr int kJapanese = 17;

// Punctuation no table of the three uses.
const std::vector<std::string> kWidePunctuation = {"，", "：", "、", "。", "・"};

// The unit signs, arrows and their places: unit texts and keypad keys that
// Chinese and Korean keep equal to English.
std::vector<sCharPlaces> UnitSignPlaces()
{
    // Each row pairs a character with the inclusive id ranges it may appear in; U+00B5, for
    // instance, is accepted in 791 and reported anywhere else. The braces nest because the second
    // member is itself a list of ranges.
    return {
        {u'\u00B0', {{768, 775}, {786, 788}, {791, 797}, {824, 825}}},
        {u'\u00B2', {{785}, {799, 801}, {836, 838}, {843, 844}}},
        {u'\u00B5', {{791}}},
        {u'\u2082', {{770, 775}, {792, 797}, {832, 835}}},
        {u'\u2190', {{413}}},
        {u'\u2191', {{414}}},
        {u'\u2192', {{415}}},
        {u'\u2193', {{416}}},
    };
}

// The same eight characters that UnitSignPlaces confines, with the four arrows written as one
// range. The two lists belong together: a sign added here alone would be accepted in any id.
const std::vector<sCharRange> kUnitSigns = {
    {u'\u00B0'}, {u'\u00B2'}, {u'\u00B5'}, {u'\u2082'}, {u'\u2190', u'\u2193'},
};

sLanguageSpec Chinese()
{
    sLanguageSpec s;
    s.name = "Chinese";
    s.language = kChinese;
    s.block = &kChineseTexts;
    s.entries = 395;
    // One less than the entries, because one id is entered twice and counts once.
    s.distinct = 394;
    // Ranges include both ends, so {186, 188} stands for three ids. An id given a Chinese text
    // later must leave this list, and the entry counts go up with it.
    s.lacking = {{148}, {536}, {1},        {58},       {120},      {186, 188}, {221},      {222},
                 {238},      {239},      {250},      {270},      {358},      {440},
                 {460},      {464},      {475},      {476},      {485},      {530},
                 {531},      {539},      {564, 569}, {581, 583}, {585, 589}, {602, 609},
                 {615, 617}, {737, 751}, {845},      {855, 879}, {882, 885}, {887, 889}};
    s.extra = {{64, "比率", 63}};
    // Each pair gives an id and the one it stands behind in the block. The first two chain: 534
    // follows 527 and 535 follows 534, so the block runs 527, 534, 535.
    s.moved = {{534, 527}, {535, 534}, {547, 546}};
    // Texts are compared exactly, blanks included: 86 has none before its last word, while 87 has
    // one. Ids sharing a wording, such as 459, 461 and 820, are each quoted, so that changing one
    // of them is noticed.
    s.quoted = {
        {18, "中文"},           {19, "中文"},           {20, "英文 (USA)"},
        {21, "英文 (CA)"},      {22, "英文 (GB)"},      {23, "法语（FR）"},
        {24, "法语（CA）"},     {25, "法语（CH）"},     {26, "德国（DE）"},
        {27, "德语（CH）"},     {28, "意大利语"},       {29, "日语"},
        {30, "韩语"},           {31, "波兰语"},         {32, "葡萄牙语（PT）"},
        {33, "葡萄牙语（BR）"}, {34, "俄语"},           {35, "西班牙语"},
        {36, "西班牙语（LA）"}, {471, "zentar"},        {610, "高度差"},
        {664, "用户1"},         {665, "用户自定义单位1"}, {666, "用户自定义系数1"},
        {667, "用户2"},         {668, "用户自定义单位2"}, {669, "用户自定义系数2"},
        {218, "无"},            {502, "无"},            {157, "开始"},
        {219, "开始"},          {595, "管理员密码"},    {596, "更改密码"},
        {529, "清零传感器"},    {532, "清零完成"},      {533, "清零失败"},
        {336, "IP地址"},        {86, "Ps/Qc压力"},      {87, "Ps/Pt 压力"},
        {150, "？"},            {359, "屏幕校准…按压目标中心"}, {842, "kg/m3"},
        {64, "比率"},           {78, "设备状态"},       {459, "秒"},
        {461, "秒"},            {820, "秒"},            {462, "分"},
        {463, "分"},            {821, "分"},            {465, "时"},
        {822, "时"},            {802, "用户1"},         {803, "用户2"},
        {810, "英尺"},          {828, "英尺"},          {812, "米"},
        {830, "米"},            {13, "通道"},           {59, "通道"},
        {63, "差值"},           {81, "差值"},           {68, "真空"},
        {69, "真空"},           {562, "恢复出厂数据"},  {563, "恢复出厂数据"},
        {880, "传感器无响应"},
        {881, "未完成"},
        {886, "未触中目标\n校准未更改\n重试?"},
    };
    // These go through the lookup instead of the table's own texts. Ids 58, 221, 609 and 859 fall
    // in the lacking ranges, so the English text must come back.
    s.reads = {{1, ""},        {58, "All"},        {859, "Please insert a USB stick"},
               {221, "Enable"}, {609, "Height"},    {196, "Not Translated"}};
    s.sameAsParent = {{0},        {2},        {53, 56},   {70, 72},   {100, 108}, {286},
                      {337},      {360, 418}, {474},      {497, 501}, {728, 731}, {763, 801},
                      {814, 818}, {824, 826}, {832, 838}, {840},      {841},      {843},
                      {844},      {846, 848}};
    // The ranges above expand to 150 ids, of which 360 to 418 give 59 and 763 to 801 give 39. A
    // change to the list without this total is reported as a fault in the descriptor.
    s.sameCount = 150;
    s.allowed = kUnitSigns;
    s.allowed.insert(s.allowed.end(), {{u'\u4E00', u'\u9FFF'},
                                       {u'\uFF08'},
                                       {u'\uFF09'},
                                       {u'\uFF1F'},
                                       {u'\u2026'}});
    s.confined = UnitSignPlaces();
    // The region names in 23 to 27, 32, 33 and 36 are set in full-width parentheses, while the
    // English variants in 20 to 22 use ASCII ones after a blank.
    const std::vector<sIdRange> regions = {{23, 27}, {32, 33}, {36}};
    s.confined.insert(s.confined.end(), {{u'\uFF08', regions},
                                         {u'\uFF09', regions},
                                         {u'\uFF1F', {{150}}},
                                         {u'\u2026', {{359}}}});
    s.lineBreaks = {{418}, {728, 731}, {886}};
    s.forbidden = kWidePunctuation;
    s.forbidden.push_back("...");
    return s;
}

sLanguageSpec Japanese()
{
    sLanguageSpec s;
    s.name = "Japanese";
    s.language = kJapanese;
    s.block = &kJapaneseTexts;
    s.entries = 254;
    s.distinct = 253;
    // Among these are 360 to 418, 759 to 801 and 810 to 848, which take in each id of
    // UnitSignPlaces. The Japanese table therefore has no unit signs or arrows of its own, and its
    // allowed list leaves kUnitSigns out.
    s.lacking = {{148}, {536}, {1},        {2},        {58},       {78},       {120},      {186, 188},
                 {250},      {286},      {360, 418}, {440},      {460},      {464},
                 {475},      {476},      {485},      {497, 501}, {529, 533}, {539},
                 {566},      {567},      {586, 589}, {602, 608}, {615, 617}, {666},
                 {728, 731}, {737, 751}, {759, 801}, {810, 848}, {855, 879}, {882, 885}, {887, 889}};
    s.extra = {{64, "比", 63}};
    // Near twins are quoted separately because their spellings differ: 13 and 59 both mean
    // channel, and 218 and 502 write the same word in kana and in kanji. The wide blanks in 41,
    // 359, 665, 669 and 808 are U+3000, not ASCII.
    s.quoted = {
        {18, "日本語"},
        {29, "日本語"},
        {19, "中国語"},
        {20, "英語(アメリカ)"},
        {21, "英語(カナダ)"},
        {22, "英語(イギリス)"},
        {23, "フランス語(フランス)"},
        {24, "フランス語(カナダ)"},
        {25, "フランス語(スイス)"},
        {26, "ドイツ語(ドイツ)"},
        {27, "ドイツ語(スイス)"},
        {28, "イタリア語"},
        {30, "韓国語"},
        {31, "ポーランド語"},
        {32, "ポルトガル語(ポルトガル)"},
        {33, "ポルトガル語(ブラジル)"},
        {34, "ロシア語"},
        {35, "スペイン語"},
        {36, "スペイン語(ラテンアメリカ)"},
        {471, "ゼンター"},
        {610, "高さ(KTR4700-DUT)"},
        {547, "低過ぎ"},
        {548, "高過ぎ"},
        {665, "ユーザー1　基本単位"},
        {669, "ユーザー2　乗数"},
        {41, "フレーム　デュアル　上"},
        {46, "補助ディスプレイ 1"},
        {359, "タッチ画面校正　ターゲットの中心をタッチする"},
        {358, "タッチ画面校正を行いますか？"},
        {564, "工場校正の復帰が完了しました"},
        {565, "工場校正の復帰ができません"},
        {569, "現在の直線性補正を削除しますか？"},
        {727, "リモート監視が可能"},
        {197, "メインページ"},
        {13, "チャネル"},
        {59, "チャンネル"},
        {218, "なし"},
        {502, "無し"},
        {630, "ヤードポンド法"},
        {808, "DUTレンジの　%"},
        {64, "比"},
        {11, "設定"},
        {135, "設定"},
        {16, "情報"},
        {52, "情報"},
        {63, "デルタ"},
        {81, "デルタ"},
        {68, "真空"},
        {69, "真空"},
        {238, "差圧"},
        {239, "差圧"},
        {459, "秒"},
        {461, "秒"},
        {555, "工場校正の復帰"},
        {562, "工場校正の復帰"},
        {664, "ユーザー1"},
        {802, "ユーザー1"},
        {667, "ユーザー2"},
        {803, "ユーザー2"},
        {880, "トランスデューサ応答なし"},
        {881, "未完了"},
        {886, "ターゲットを外れた\n校正は変更なし\n再試行しますか？"},
    };
    // Id 150 is held by the table and merely equals English; 2, 78, 387, 388 and 666 are lacking
    // and come from the fallback.
    s.reads = {{78, "Instrument Mode"}, {387, "1"},   {388, "2"},
               {2, "KTR4700"},          {150, "?"},   {666, "User 1 multiplier"}};
    s.sameAsParent = {{0}, {53, 56}, {70, 72}, {100, 108}, {150}, {337}, {474}};
    s.sameCount = 20;
    // The katakana range is split around U+30FB, the middle dot, which kWidePunctuation forbids.
    // U+30FC, the long-vowel mark that many of the quoted names contain, stays allowed.
    s.allowed = {{u'\u4E00', u'\u9FFF'}, {u'\u3041', u'\u309F'}, {u'\u30A0', u'\u30FA'},
                 {u'\u30FC', u'\u30FF'}, {u'\uFF1F'},           {u'\u3000'}};
    // The U+3000 ids here are listed again in JapaneseSpacingAndQuestions. This entry keeps the
    // character out of other ids; the test also demands that each listed id has it.
    s.confined = {{u'\uFF1F', {{358}, {561}, {563}, {569}, {886}}},
                  {u'\u3000', {{41, 45}, {82}, {359}, {600}, {665}, {668, 671}, {807, 808}}}};
    s.lineBreaks = {{886}};
    s.forbidden = kWidePunctuation;
    // An opening parenthesis must touch the word before it, as in id 21, so neither an ASCII nor
    // an ideographic blank may precede it.
    s.forbidden.insert(s.forbidden.end(), {" (", "\u3000(", "..."});
    return s;
}

sLanguageSpec Korean()
{
    sLanguageSpec s;
    s.name = "Korean";
    s.language = kKorean;
    s.block = &kKoreanTexts;
    s.entries = 376;
    s.distinct = 376;
    s.lacking = {{148}, {536}, {1},        {58},       {120},      {175},      {176},      {186, 188},
                 {221},      {222},      {238},      {239},      {250},      {270},
                 {358},      {440},      {459},      {460},      {462, 469}, {475},
                 {476},      {485},      {529, 533}, {539},      {547},      {548},
                 {564, 569}, {581, 583}, {585, 589}, {602, 608}, {615, 617}, {737, 751},
                 {759, 762}, {845},      {855, 879}, {882, 885}, {887, 889}};
    s.extra = {{64, "비율", 63}};
    s.moved = {{538, 563}};
    // Odd blanks are part of the stored texts and must be kept when editing: 93 ends in one and 87
    // has two in a row.
    s.quoted = {
        {18, "한국어"},           {30, "한국어"},          {19, "중국어"},
        {20, "영어 (U.S.A)"},     {21, "영어 (CA)"},       {22, "영어 (GB)"},
        {23, "프랑스어 (FR)"},    {24, "프랑스어 (CA)"},   {25, "프랑스어 (CH)"},
        {26, "독일어 (DE)"},      {27, "독일어 (CH)"},     {28, "이탈리아어"},
        {29, "일본어"},           {31, "폴란드어"},        {32, "포르투갈어 (PT)"},
        {33, "포르투갈어 (BR)"},  {34, "러시아어"},        {35, "스페인어"},
        {36, "스페인어 (LA)"},    {609, "높이"},           {610, "높이"},
        {666, "사용자1 multiplier"}, {669, "사용자2 multiplier"}, {555, "Restore Factory"},
        {562, "공장 Cal 복원"},   {93, "듀얼 "},           {87, "Ps/Pt  압력"},
        {150, "문의"},            {218, "알수없음"},       {502, "알수없음"},
        {341, "입구"},            {595, "관리자 암호"},    {596, "비밀번호를 변경하시오."},
        {842, "kg/m3"},           {813, "킬로미터"},       {436, "오차"},
        {68, "배출"},             {14, "트랜스 듀서"},     {244, "정점 / 속도"},
        {535, "테어 & 영점"},     {60, "채널A"},           {61, "채널B"},
        {62, "채널C"},            {64, "비율"},            {78, "모드"},
        {13, "채널"},             {59, "채널"},            {16, "정보"},
        {52, "정보"},             {63, "델타"},            {81, "델타"},
        {461, "초"},              {820, "초"},
        {880, "트랜스 듀서 응답 없음"},
        {881, "완료되지 않음"},
        {886, "대상을 벗어남:\n교정 변경 안 됨.\n다시 시도?"},
    };
    s.reads = {{459, "Seconds"}, {462, "Minutes"}, {463, "Min"},
               {547, "Too Low"}, {548, "Too High"}, {58, "All"},
               {859, "Please insert a USB stick"}, {196, "Not Translated"}};
    s.sameAsParent = {{0},        {2},        {53, 56},   {70, 72},   {100, 108}, {185},
                      {286},      {337},      {360, 418}, {471},      {474},      {491},
                      {497, 501}, {503},      {504},      {538},      {543, 546}, {728, 731},
                      {763, 808}, {810, 812}, {814, 819}, {824, 826}, {828},      {831, 838},
                      {840},      {841},      {843},      {844},      {846, 848}, {853}};
    s.sameCount = 174;
    s.allowed = kUnitSigns;
    // The block of 11,172 precomposed syllables. Hangul written as separate jamo lies outside it
    // and would be reported.
    s.allowed.push_back({u'\uAC00', u'\uD7A3'});
    s.confined = UnitSignPlaces();
    s.lineBreaks = {{418}, {728, 731}, {886}};
    s.forbidden = kWidePunctuation;
    return s;
}

// Turns ranges into the set of ids they cover, both ends included. The max makes a range whose
// last is below its first count as one id instead of none, and overlapping ranges collapse in the
// set.
std::set<TextId> Expand(const std::vector<sIdRange>& ranges)
{
    std::set<TextId> ids;
    for (const sIdRange& r : ranges)
        for (TextId id = r.first; id <= std::max(r.first, r.last); ++id)
            ids.insert(id);
    return ids;
}

// The ids of a table's own texts (not those equal to English) in which some
// character satisfies the test.
std::set<TextId> OwnIdsWith(const sLanguageSpec& spec, const std::function<bool(uint16_t)>& test)
{
    // Texts kept from English are left out, because their Latin letters and blanks would otherwise
    // show up as the table's own.
    const std::set<TextId> same = Expand(spec.sameAsParent);
    std::set<TextId> ids;
    for (TextId id : HeldIds(spec.language)) {
        if (same.count(id))
            continue;
        for (uint16_t c : cLanguage::GetText(spec.language, id).Units())
            if (test(c))
                ids.insert(id);
    }
    return ids;
}

bool IsLatinLetter(uint16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether the C library's character set holds the character as one
// two-byte code of its national standard (both bytes 0xA1..0xFE).
bool InNationalSet(const char* charset, uint16_t c)
{
    iconv_t cd = iconv_open(charset, "UTF-8");
    // A character set the C library does not know makes the caller's check fail instead of passing
    // unnoticed.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = Utf8(cMString(static_cast<unsigned short>(c)));
    char out[8] = {};
    char* inPointer = &in[0];
    size_t inLeft = in.size();
    char* outPointer = out;
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(cd);
    // Plain char may be signed, and then a byte of 0xA1 or more would be negative and fail the
    // range test.
    const auto b0 = static_cast<unsigned char>(out[0]);
    const auto b1 = static_cast<unsigned char>(out[1]);
    // ASCII gives one byte and fails the length. In EUC-JP a half-width katakana gives two bytes
    // led by 0x8E, which the lower bound of 0xA1 turns away, and JIS X 0212 characters take three.
    return done != static_cast<size_t>(-1) && outPointer - out == 2 && b0 >= 0xA1 && b0 <= 0xFE &&
           b1 >= 0xA1 && b1 <= 0xFE;
}

// Lays out the files in a board directory and then builds a cLanguage before each test. gtest
// creates a new fixture per test, so each one gets its own board member.
class LanguageCjk : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
        board.WriteFile(board.Path("/media/sdcard1/ktr4700ii"), "program");
        board.WriteFile(board.Path("/media/sdcard1/nvmem/.poweron"), std::string(400, '\0'));
        // Built for its effect alone: the tests below call static members, so the object may go
        // out of scope here.
        cLanguage language;
    }
    // Runs before the fixture's members are destroyed, so the cPowerOn instance goes while board
    // still exists.
    void TearDown() override { cPowerOn::DeleteInstance(); }

    cBoardRoot board;
};

} // namespace

TEST_F(LanguageCjk, ChineseTable) { CheckLanguageTable(Chinese()); }
TEST_F(LanguageCjk, JapaneseTable) { CheckLanguageTable(Japanese()); }
TEST_F(LanguageCjk, KoreanTable) { CheckLanguageTable(Korean()); }

// Latin letters stay only where the tables keep a code, a symbol or a name.
TEST_F(LanguageCjk, LatinLettersOnlyWhereKept)
{
    // Set equality works both ways: a Latin letter in an unlisted id fails, and so does a listed
    // id that has lost its letters. Korean 555 appears because its text is Latin yet is not listed
    // as equal to English.
    const struct {
        sLanguageSpec spec;
        std::vector<sIdRange> latin;
    } cases[] = {
        {Chinese(), {{20, 27}, {32, 33}, {36}, {60, 62}, {86, 87}, {336}, {471}, {486}, {842}}},
        {Japanese(), {{60, 62}, {86, 87}, {336}, {486}, {610}, {808}}},
        {Korean(),
         {{20, 27}, {32, 33}, {36}, {60, 62}, {86, 87}, {336}, {486}, {555}, {562, 563},
          {666}, {669}, {671}, {842}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwnIdsWith(c.spec, IsLatinLetter), Expand(c.latin)) << c.spec.name;
}

// Japanese parts the words of a compound label with the ideographic space;
// an ASCII blank only where a word meets a digit, a channel letter or a name.
// Its questions end in the full-width question mark.
TEST_F(LanguageCjk, JapaneseSpacingAndQuestions)
{
    const sLanguageSpec spec = Japanese();
    const std::set<TextId> blank = Expand({{46, 48}, {60, 62}, {86, 87}, {336}, {486}});
    const std::set<TextId> wide =
        Expand({{41, 45}, {82}, {359}, {600}, {665}, {668, 671}, {807, 808}});
    EXPECT_EQ(OwnIdsWith(spec, [](uint16_t c) { return c == ' '; }), blank);
    EXPECT_EQ(OwnIdsWith(spec, [](uint16_t c) { return c == 0x3000; }), wide);
    for (TextId id : {358, 561, 563, 569}) {
        const std::vector<uint16_t>& text = cLanguage::GetText(kJapanese, id).Units();
        EXPECT_TRUE(!text.empty() && text.back() == 0xFF1F) << id;
    }
}

// Each script in its own national character set: simplified Han in GB2312,
// Japanese kanji and kana in JIS X 0208, Hangul in KS X 1001.
TEST_F(LanguageCjk, ScriptsLieInTheirNationalSets)
{
    const auto han = [](uint16_t c) { return c >= 0x4E00 && c <= 0x9FFF; };
    const auto kana = [](uint16_t c) { return c >= 0x3041 && c <= 0x30FF; };
    const auto hangul = [](uint16_t c) { return c >= 0xAC00 && c <= 0xD7A3; };
    const struct {
        int language;
        const char* charset;
        std::function<bool(uint16_t)> script;
    } cases[] = {
        {kChinese, "GB2312", han},
        {kJapanese, "EUC-JP", [&](uint16_t c) { return han(c) || kana(c); }},
        {kKorean, "EUC-KR", hangul},
    };
    for (const auto& c : cases) {
        int checked = 0;
        for (TextId id : HeldIds(c.language)) {
            for (uint16_t unit : cLanguage::GetText(c.language, id).Units()) {
                // Characters outside the script, such as digits and Latin letters, are passed
                // over; ASCII would fail the two-byte test.
                if (!c.script(unit))
                    continue;
                ++checked;
                EXPECT_TRUE(InNationalSet(c.charset, unit))
                    << c.charset << ": U+" << std::hex << unit << std::dec << " in id " << id;
            }
        }
        // Guards against a pass on nothing: a table without texts would leave the counter at 0.
        EXPECT_GT(checked, 100) << c.charset;
    }
}

// Selection by locale, then the language's name as the language-name query
// gives it: own script, or the English name in capitals.
TEST_F(LanguageCjk, SelectedByLocaleNamesItself)
{
    const struct {
        const char* locale;
        int language;
        const char* name;
        const char* capitals;
        TextId id;
        const char* text;
    } cases[] = {
        {"zh_CN", kChinese, "中文", "CHINESE", 150, "？"},
        {"ja_JP", kJapanese, "日本語", "JAPANESE", 388, "2"},
        {"ko_KR", kKorean, "한국어", "KOREAN", 93, "듀얼 "},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(cLanguage::SetLanguageByLocale(c.locale)) << c.locale;
        EXPECT_EQ(cLanguage::GetLanguage(), c.language);
        EXPECT_EQ(Utf8(cLanguage::CurrentLanguageName(false)), c.name);
        EXPECT_EQ(Utf8(cLanguage::CurrentLanguageName(true)), c.capitals);
        // Id 388 lies in the range the Japanese table lacks, so this case covers the fallback
        // after selection; 150 and 93 come from the tables themselves.
        EXPECT_EQ(Utf8(cLanguage::Text(c.id)), c.text) << c.locale;
    }
}

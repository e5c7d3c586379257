// The transducer settings screen drawn in the test's process, the sensor
// managers played by the test: which rows take which places for each
// channel and option set, the values the rows ask, the channel the screen
// settles on, what the rows open, the averaging keypad's road and what
// each event redraws.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-sensor.h"
#include "screens/display-codes.h"
#include "screens/input/entry-state.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

// The fixture plays the sensor managers and offers helpers that turn the screen and the recorded
// calls into short strings. It holds no screen: each test builds its own and then uses Options,
// m_present and Show to bring it to the wanted layout.
class AppSensor : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        // The set is looked up at every query, so a test changes which channels are present by
        // changing m_present, with no new answer to install.
        m_bus.AnswerWith(QRY_PRESENT, [this](const cMessage& m) { return m_present.count(m.GetChannel()) ? "YES" : "NO"; });
        m_bus.RespondWith(QRY_CHAN_TO_TEXT, [](const cMessage& m) {
            cResponse label(true);
            // The label is sent as a text number counted from 53: channel 2 gives 55, which is
            // "C".
            label.SetNumber(53 + m.GetChannel());  // "A", "B", "C"
            return label;
        });
        cResponse filter(true);
        // The filter's name travels in the number field, while the auxiliary, calibration and
        // delta answers below use the text id field. The screen shows either as a catalogue text.
        filter.SetNumber(Text("High"));
        m_bus.Answer(QRY_FIXFILT, filter);
        m_bus.Answer(QRY_AVGFILT, "45.5");
        m_bus.Answer(QRY_RES, "5");
        m_bus.RespondWith(QRY_AUXDISP, [](const cMessage& m) {
            static const char* const kKinds[] = {"Peak", "Rate", "None"};
            cResponse kind(true);
            // The kind depends on the line asked for: index 0 gives Peak, 1 Rate and 2 None. A
            // wrong index therefore shows as a wrong word in the row.
            kind.SetTextId(Text(kKinds[m.GetIndex() % 3]));
            return kind;
        });
        cResponse calFunction(true);
        calFunction.SetTextId(Text("Tare"));
        m_bus.Answer(QRY_CALDISP, calFunction);
        cResponse delta(true);
        delta.SetTextId(Text("A-B"));
        m_bus.Answer(QRY_DELTAF, delta);
        m_bus.Answer(QRY_REMOTE_SENSOR_BAUD, "38400");
        for (int id : {CMD_INPUT_MENU, CMD_INPUT_CHANNEL, CMD_INPUT_FILTER, CMD_INPUT_RESOLUTION, CMD_INPUT_AUXDISP,
                       CMD_INPUT_CALDISP, CMD_INPUT_DELTAF, CMD_INPUT_BAUD, CMD_AVGFILT})
            m_bus.Answer(id, "");
    }

    // The English catalogue's id of a text.
    static TextId Text(const std::string& english)
    {
        // Ids 1 to 999 are tried in turn and the lowest match wins. The result 0 means that no
        // text matched.
        for (TextId id = 1; id < 1000; ++id)
            if (cLanguage::Text(id).ToUtf8() == english)
                return id;
        return 0;
    }
    static void Options(const std::vector<int>& options)
    {
        // The options are shared by the whole process, so the former case's options are cleared
        // before the new ones are set. The list passed in is then the complete set.
        cOption::GetInstance()->ClearAll();
        for (int option : options)
            cOption::GetInstance()->Set(option);
    }
    static const cResponse* Run(int id, cMessage message) { return cCommand::Instance()->Execute(id, message); }
    // The screen shown on the channel, as the channel dialog leaves it.
    void Show(cAppSensor& screen, int channel)
    {
        cMessage message;
        message.SetChannel(channel);
        // The channel goes through the command and not to the screen passed in, so that screen
        // must be the one answering CMD_APP_SENSORS_CHAN. Running it also makes the screen lay out
        // its rows for the current options.
        Run(CMD_APP_SENSORS_CHAN, message);
        screen.Draw(false);
        // The queries of the layout and the drawing are dropped, and a test sees only what happens
        // after Show.
        m_bus.Clear();
    }
    // Each place that holds a row: "Label key", "(hidden)" and "(off)"
    // marked; the buttons past the rows must be hidden.
    static std::vector<std::string> Places(cAppSensor& screen)
    {
        std::vector<std::string> places;
        for (unsigned position = 0; position < cAppSensor::kRows; ++position) {
            cGIconButton* button = screen.Rows().GetButton(position, 0);
            // A place without a row must have an invisible button and is left out of the list. A
            // place whose row is hidden stays in it with a mark, because it still takes up a
            // position.
            if (screen.RowAt(position) == cAppSensor::ROW_NONE) {
                EXPECT_FALSE(button->IsVisible()) << position;
                continue;
            }
            // The button's id is the character of its key, so the filter row reads "Filter f".
            std::string place = screen.GetRowLabel(false, position)->ToUtf8() + " " + static_cast<char>(button->GetId());
            if (!button->IsVisible())
                place += " (hidden)";
            if (button->IsDisabled())
                place += " (off)";
            places.push_back(place);
        }
        return places;
    }
    // A full press and release on one row. The two halves matter separately, as
    // RowsOpenTheirDialogs shows by pressing one row and releasing on another.
    static void Key(cGWinCollection& window, char key)
    {
        window.PressId(key);
        window.ReleaseId(key);
    }
    // The ids the screen ran: "id channel index parameter".
    std::vector<std::string> Sent(const std::vector<int>& ids)
    {
        std::vector<std::string> sent;
        // The calls form the outer loop, so the result keeps the order in which they ran, whatever
        // the order of the ids asked for.
        for (const cMessage& call : m_bus.Calls())
            for (int id : ids)
                if (call.GetCommand() == id)
                    sent.push_back(std::to_string(id) + " " + std::to_string(call.GetChannel()) + " " +
                                   std::to_string(call.GetIndex()) + " " + call.GetParam());
        return sent;
    }

    std::set<int> m_present = {kChannelA, kChannelB, kChannelC, kChannelBarometric, kChannelComputed};
};

} // namespace

TEST_F(AppSensor, RowsTakeThePlacesOfTheShownRowsInTableOrder)
{
    struct sCase {
        int channel;
        std::vector<int> options;
        std::vector<std::string> places;
    };
    // These three places lead the list in each case below. The second has an empty label and the
    // key @, and is hidden.
    const std::vector<std::string> head = {"Channel !", " @ (hidden)", "Filter f"};
    const std::vector<std::string> aux = {"Resolution #", "Auxiliary Display 1 $", "Auxiliary Display 2 %",
                                          "Auxiliary Display 3 ^"};
    // The middle goes between the filter and the resolution, the tail after the auxiliary lines.
    // The first case gives 3 + 1 + 4 + 1 = 9 places, the fourth only 3 + 4 = 7.
    const auto join = [&](std::vector<std::string> middle, std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), aux.begin(), aux.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The averaging option adds a row before the resolution and moves the rest down by one. The
    // computed channel has the delta function in place of the cal function, and loses it when
    // OPTION_ADTS is set too. OPTION_BARATRON_ZERO hides the cal function but keeps its place, and
    // adds the baud row on channel C but not on B.
    const sCase cases[] = {
        {kChannelA, {OPTION_AVGFILTER}, join({"Averaging Filter a"}, {"Cal Function &"})},
        {kChannelA, {}, join({}, {"Cal Function &"})},
        {kChannelComputed, {OPTION_DELTA}, join({}, {"Delta Function d"})},
        {kChannelComputed, {OPTION_DELTA, OPTION_ADTS}, join({}, {})},
        {kChannelC, {OPTION_BARATRON_ZERO}, join({}, {"Cal Function & (hidden) (off)", "Baud b"})},
        {kChannelB, {OPTION_BARATRON_ZERO, OPTION_AVGFILTER},
         join({"Averaging Filter a"}, {"Cal Function & (hidden) (off)"})},
    };
    // One screen goes through all the cases, so the layout must follow the options at each Show
    // and not only at construction.
    cAppSensor screen(StyleAppArea());
    for (const sCase& c : cases) {
        Options(c.options);
        Show(screen, c.channel);
        EXPECT_EQ(screen.GetChannel(), c.channel);
        EXPECT_EQ(Places(screen), c.places) << c.channel << " " << c.options.size();
    }
    // Past the last row: none, and the diagnostic (dropped on standard error).
    TakeReports();
    EXPECT_EQ(screen.RowAt(10), cAppSensor::ROW_NONE);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"AppSensor selection not found:10\r\n"});
}

TEST_F(AppSensor, ValuesAreAskedOnTheScreensChannelAtEachDraw)
{
    // Averaging and the baud row together on channel C give the longest layout of these tests, ten
    // rows.
    Options({OPTION_AVGFILTER, OPTION_BARATRON_ZERO});
    cAppSensor screen(StyleAppArea());
    Show(screen, kChannelC);
    std::vector<std::string> values;
    for (unsigned position = 0; position < cAppSensor::kRows; ++position)
        if (screen.RowAt(position) != cAppSensor::ROW_NONE)
            values.push_back(screen.GetRowValue(false, position)->ToUtf8());
    // The hidden rows are asked too: place 1 gives an empty text and the hidden cal function still
    // gives "Tare". The averaging time has one decimal and is padded to eight characters, so
    // "45.5" gets four spaces in front.
    EXPECT_EQ(values, (std::vector<std::string>{"C", "", "High", "    45.5 Sec", "5", "Peak", "Rate", "None", "Tare",
                                                "38400"}));
    // Show cleared the bus, so these are just the calls made for the values. Each must name
    // channel C and ask for no unit conversion.
    for (const cMessage& call : m_bus.Calls()) {
        EXPECT_EQ(call.GetChannel(), kChannelC) << call.GetCommand();
        EXPECT_EQ(call.GetUnitsTo(), kUnitsNoConversion) << call.GetCommand();
    }
    // The index is the number of the auxiliary line, 0 to 2, and not the row's place, which is 5
    // to 7 here.
    std::vector<int> lines;
    for (const cMessage& call : m_bus.CallsOf(QRY_AUXDISP))
        lines.push_back(call.GetIndex());
    EXPECT_EQ(lines, (std::vector<int>{0, 1, 2}));

    // Asked again: a new answer shows at the next draw.
    m_bus.Answer(QRY_AVGFILT, "0");
    // Place 3 holds the averaging row under these options. The text is asked for without an
    // activation in between.
    EXPECT_EQ(screen.GetRowValue(false, 3)->ToUtf8(), "     0.0 Sec");
}

TEST_F(AppSensor, AnAbsentChannelIsReplacedAndTheChannelRowNeedsTwo)
{
    struct sCase {
        int channel;
        std::vector<int> options;
        std::set<int> present;
        int shown;
        bool channelRowPressable;
    };
    // With B absent the screen moves to C, and with no channel present to A. When only the
    // barometer is present under OPTION_ADTS, it settles on A, or on B if OPTION_PTQCONLY is set
    // too. Under OPTION_BARATRON_ZERO channel C is kept though m_present lacks it. The channel row
    // is pressable in the two cases that offer more than one channel.
    const sCase cases[] = {
        {kChannelB, {}, {kChannelC, kChannelBarometric}, kChannelC, true},
        {kChannelB, {}, {}, kChannelA, false},
        {kChannelC, {OPTION_ADTS}, {kChannelBarometric}, kChannelA, false},
        {kChannelC, {OPTION_ADTS, OPTION_PTQCONLY}, {kChannelBarometric}, kChannelB, false},
        {kChannelC, {OPTION_BARATRON_ZERO}, {kChannelA, kChannelB}, kChannelC, true},
        {kChannelB, {}, {kChannelB}, kChannelB, false},
    };
    cAppSensor screen(StyleAppArea());
    for (const sCase& c : cases) {
        Options(c.options);
        m_present = c.present;
        Show(screen, c.channel);
        EXPECT_EQ(screen.GetChannel(), c.shown) << c.channel;
        EXPECT_EQ(screen.Rows().GetButton(0, 0)->IsEnabled(), c.channelRowPressable) << c.channel;
        EXPECT_TRUE(screen.Rows().GetButton(0, 0)->IsVisible());
    }
    // A second channel appears: the next activation makes the row pressable.
    m_present.insert(kChannelA);
    screen.Activate(cMessage());
    EXPECT_EQ(screen.GetChannel(), kChannelB);
    EXPECT_TRUE(screen.Rows().GetButton(0, 0)->IsEnabled());
}

// Each row's key runs its own command with the screen's channel, the row's
// index and the English label; again on the selected row; a release on a
// row that is up brings the menu back on this screen's item.
TEST_F(AppSensor, RowsOpenTheirDialogs)
{
    // On channel C this option brings the baud row to place 8 and hides the cal function at place
    // 7.
    Options({OPTION_BARATRON_ZERO});
    cAppSensor screen(StyleAppArea());
    Show(screen, kChannelC);
    // The second b falls on a row that is already down and must run the baud command again, which
    // is why 472 stands twice in the expected list.
    for (char key : std::string("!f#$%^bb"))
        Key(screen, key);
    EXPECT_TRUE(screen.Rows().GetButton(8, 0)->IsDown());
    // The hidden rows keep their keys and take none.
    Key(screen, '&');
    Key(screen, '@');
    // The menu and the cal function commands are asked for as well, so an unwanted return to the
    // menu or a hidden row that answered would appear in the list. In "447 2 1 Auxiliary Display
    // 2" the 2 is channel C and the 1 the second line.
    EXPECT_EQ(Sent({CMD_INPUT_CHANNEL, CMD_INPUT_FILTER, CMD_INPUT_RESOLUTION, CMD_INPUT_AUXDISP, CMD_INPUT_CALDISP,
                    CMD_INPUT_BAUD, CMD_INPUT_MENU}),
              (std::vector<std::string>{"443 2 0 Channel", "458 2 0 Filter", "460 2 0 Resolution",
                                        "447 2 0 Auxiliary Display 1", "447 2 1 Auxiliary Display 2",
                                        "447 2 2 Auxiliary Display 3", "472 2 0 Baud", "472 2 0 Baud"}));

    m_bus.Clear();
    // The press alone opens nothing. The release falls on the resolution row, which is up, so
    // neither dialog command runs and the menu command 401 is sent instead.
    screen.PressId('f');
    screen.ReleaseId('#');
    EXPECT_EQ(Sent({CMD_INPUT_FILTER, CMD_INPUT_RESOLUTION, CMD_INPUT_MENU}),
              (std::vector<std::string>{"401 2 3 Resolution"}));

    // The delta row of the computed channel.
    Options({OPTION_DELTA});
    Show(screen, kChannelComputed);
    Key(screen, 'd');
    EXPECT_EQ(Sent({CMD_INPUT_DELTAF}), (std::vector<std::string>{"466 4 0 Delta Function"}));
}

TEST_F(AppSensor, TheAveragingKeypad)
{
    Options({OPTION_AVGFILTER});
    cAppSensor screen(StyleAppArea());
    Show(screen, kChannelB);
    cInputNumeric& keypad = screen.Keypad();

    Key(screen, 'a');
    EXPECT_EQ(cGWinCollection::GetFocus(3), &keypad);
    EXPECT_EQ(keypad.GetType(), 2);
    // Four characters, just enough for the upper limit "90.0".
    EXPECT_EQ(keypad.GetMaxLength(), 4u);
    // The literal is split because a hexadecimal escape takes in every hex digit after it: without
    // the break the 0 of "0.0" would become part of the last escape.
    EXPECT_EQ(screen.GetKeypadMinText(false, 0)->ToUtf8(), "\xE2\x86\x93" "0.0");
    EXPECT_EQ(screen.GetKeypadMaxText(false, 0)->ToUtf8(), "90.0\xE2\x86\x91");
    // The newline is the keypad's OK key, so the entry is typed and confirmed by keys alone.
    for (char key : std::string("12.5\n"))
        Key(keypad, key);
    // The setting is sent first and the menu follows only after it was accepted. Both carry
    // channel 1, index 3 and the typed text.
    EXPECT_EQ(Sent({CMD_AVGFILT, CMD_INPUT_MENU}), (std::vector<std::string>{"1015 1 3 12.5", "401 1 3 12.5"}));
    EXPECT_FALSE(screen.Rows().GetButton(3, 0)->IsDown());

    // Refused by the sensor manager: the keypad keeps the text, no menu.
    m_bus.Clear();
    // The value 100 is above the limit shown, yet it is still sent; the played command refuses it,
    // and the screen acts on that answer.
    m_bus.Answer(CMD_AVGFILT, "", false);
    Key(screen, 'a');
    for (char key : std::string("100\n"))
        Key(keypad, key);
    EXPECT_EQ(Sent({CMD_AVGFILT, CMD_INPUT_MENU}), (std::vector<std::string>{"1015 1 3 100"}));
    EXPECT_EQ(keypad.GetEntryState(), ENTRY_REFUSED);
    EXPECT_EQ(keypad.GetText().ToUtf8(), "100");

    // A place that holds no row opens nothing.
    cGWinCollection::SetFocus(nullptr, 3);
    cMessage nowhere;
    // Channel B with averaging fills places 0 to 8, so 9 is the first place without a row.
    nowhere.SetIndex(9);
    EXPECT_FALSE(Run(CMD_APP_SENSORS_NUMERIC, nowhere)->IsOk());
    EXPECT_EQ(cGWinCollection::GetFocus(3), nullptr);
}

TEST_F(AppSensor, EventsRedrawTheRowsAtTheirPlaces)
{
    cAppSensor screen(StyleAppArea());
    // Inside each place's round frame.
    const auto place = [&](const char* name, unsigned position) {
        // Nine pixels are taken off each side, so width and height shrink by 18.
        const Geometry at = screen.Rows().GetButton(position, 0)->GetGeometry();
        return std::make_pair(std::string(name), Geometry{at.x + 9, at.y + 9, at.width - 18, at.height - 18});
    };
    struct sCase {
        int channel;
        std::vector<int> options;
        int code;
        std::vector<std::string> drawn;
    };
    // Without averaging the resolution is at place 3, the auxiliary lines
    // at 4 to 6; the last place is the cal function's or the delta's. The
    // round frames reach past the places' insides ("elsewhere").
    const sCase cases[] = {
        {kChannelA, {}, DCODE_FILTER, {"2", "elsewhere"}},
        {kChannelA, {}, DCODE_RESOLUTION, {"3", "4", "5", "6", "elsewhere"}},
        {kChannelA, {OPTION_AVGFILTER}, DCODE_RESOLUTION, {"4", "5", "6", "7", "elsewhere"}},
        {kChannelA, {}, DCODE_DISPLAY_SETTING, {"4", "5", "6", "elsewhere"}},
        {kChannelA, {}, DCODE_DELTA_FUNCTION, {}},
        {kChannelComputed, {OPTION_DELTA}, DCODE_DELTA_FUNCTION, {"7", "elsewhere"}},
        {kChannelComputed, {OPTION_DELTA, OPTION_ADTS}, DCODE_DELTA_FUNCTION, {}},
    };
    for (const sCase& c : cases) {
        Options(c.options);
        Show(screen, c.channel);
        tRectangles places;
        // The name doubles as the position, read back with stoi. Place 1 is left out because its
        // row is hidden, so any drawing there would count as "elsewhere".
        for (const char* name : {"0", "2", "3", "4", "5", "6", "7", "8"})
            places.push_back(place(name, static_cast<unsigned>(std::stoi(name))));
        // Show has already drawn the screen, so only what the event itself draws is compared.
        EXPECT_EQ(DrawnBy([&] { screen.HandleEvent(c.code, c.channel); }, places), c.drawn)
            << c.channel << " " << c.code;
    }
}

TEST_F(AppSensor, GoldenScreen)
{
    Options({OPTION_AVGFILTER});
    cAppSensor screen(StyleAppArea());
    Show(screen, kChannelA);
    // The resolution row is pressed first, so the picture also covers a row that is down.
    Key(screen, '#');
    screen.Draw(false);
    EXPECT_TRUE(MatchesGolden("transducer-screen", {0, 0}, {539, 480}));
}

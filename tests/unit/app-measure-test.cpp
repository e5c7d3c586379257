// The measurement screen drawn in the test's process, the instrument played
// by a recording bus: the frames of each format, the formats and frame
// channels, the buttons of a frame and what they run, the auxiliary lines
// and the calibration display, the reading drawn two characters a reading
// (a shorter one clearing what the longer one before it drew, a whole
// drawing showing the readings at once, a host's commands leaving them in
// the front panel's form), peaks too wide for the display, changes of view
// that keep the peaks and the tare, the layouts of the instrument modes,
// and golden single and triple screens with fixed readings and a golden
// frame of overflow marks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-measure.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/language-check.h"
#include "support/screen-bench.h"
#include "utility/channel-names.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// The children of a frame's panel while its calibration display shows both
// buttons.
enum eWindow { CHANNEL, READING, ZERO, TARE, LINE_0, LINE_1, LINE_2, UNITS, MEASURE_TYPE, kWindows };
// The screen's own children come first: the title, five indicators, the
// content panel.
constexpr int kFirstFrame = 7;

std::string TextOf(cGTextWindow& window, int slot = 0)
{
    const cMString* text = window.TextSlots().CallFunctor(slot, false);
    return text ? Utf8(*text) : "(none)";
}

class MeasureScreen : public cScreenBench {
protected:
    explicit MeasureScreen(std::vector<int> options = {}) : cScreenBench(std::move(options)) {}

    // An instrument with modules on A and B and the barometer, all gauge
    // sensors in bar, showing these readings.
    void SetUp() override
    {
        cScreenBench::SetUp();
        cAppMeasure::SetStartup(true);
        InitUnitsDefaults();
        m_bus.AnswerWith(QRY_PRESENT, [this](const cMessage& m) { return m_present.count(m.GetChannel()) ? "YES" : "NO"; });
        m_bus.RespondWith(QRY_CHAN_TO_TEXT, [](const cMessage& m) {
            cResponse label(true);
            label.SetNumber(ChannelNameTextId(m.GetChannel()));
            return label;
        });
        m_bus.AnswerWith(QRY_DISPLAY_READING, [this](const cMessage& m) { return m_readings[m.GetChannel()]; });
        m_bus.AnswerWith(QRY_ABSOLUTE, [this](const cMessage&) { return m_absolute ? "YES" : "NO"; });
        m_bus.AnswerWith(QRY_EMULATION, [this](const cMessage&) { return m_absolute ? "YES" : "NO"; });
        m_bus.AnswerWith(QRY_MSERROR, [this](const cMessage& m) { return m_errors.count(m.GetChannel()) ? "YES" : "NO"; });
        m_bus.AnswerWith(QRY_BARO_PRESENT, [this](const cMessage&) { return m_present.count(3) ? "YES" : "NO"; });
        m_bus.AnswerWith(QRY_HAS_TEMPERATURE, [this](const cMessage&) { return m_temperature ? "YES" : "NO"; });
        m_bus.AnswerWith(QRY_CURRENT_MENU, [this](const cMessage&) { return std::to_string(m_currentScreen); });
        m_bus.AnswerWith(QRY_CURRENT_APP, [this](const cMessage&) { return std::to_string(m_currentScreen); });
        m_bus.Answer(QRY_DECPT, "2");
        m_bus.Answer(QRY_RANGEMIN, "0");
        m_bus.Answer(QRY_RANGEMAX, "10");
        m_bus.Answer(QRY_TARE_EN, "NO");
        m_bus.Answer(QRY_INPUT_MENU_GO_TO_INFO, "NO");
        for (int command : {CMD_INPUT_MENU, CMD_INPUT_UNITS, CMD_INPUT_CHANNEL, CMD_PEAKRESET, CMD_TARE})
            m_bus.Answer(command, "");
        m_bus.Answer(CMD_MEASURE_TYPE_EMULATED, cResponse(true), [this](cMessage&) { m_absolute = true; });
    }

    // The index-th frame of the shown format, and one of its windows: the
    // channel button is the text button, the reading the other text
    // window; of the icon buttons the zero button shows icon 88, the tare
    // button text 379, and the others come in the order lines, units,
    // measure type.
    cGWinCollection& Frame(cAppMeasure& screen, int index)
    {
        return *dynamic_cast<cGWinCollection*>(screen.GetChild(kFirstFrame + index));
    }
    template <class tWindow = cGIconButton>
    tWindow& Window(cAppMeasure& screen, int index, eWindow window)
    {
        cGWinCollection& frame = Frame(screen, index);
        int other = LINE_0;
        for (int i = 0; i < frame.GetChildCount(); ++i) {
            cGWindow* child = frame.GetChild(i);
            auto* icon = dynamic_cast<cGIconButton*>(child);
            eWindow kind = READING;
            if (dynamic_cast<cGTextButton*>(child))
                kind = CHANNEL;
            else if (icon && icon->GetIcon() == 88)
                kind = ZERO;
            else if (icon && icon->GetTextId() == 379)
                kind = TARE;
            else if (icon)
                kind = static_cast<eWindow>(other++);
            if (kind == window)
                return *dynamic_cast<tWindow*>(child);
        }
        ADD_FAILURE() << "no window " << window << " in frame " << index;
        return *dynamic_cast<tWindow*>(frame.GetChild(0));
    }
    // The commands run (queries left out), in order.
    std::vector<int> Commands() const
    {
        std::vector<int> commands;
        for (int id : m_bus.Ids())
            if (id < 3000)
                commands.push_back(id);
        return commands;
    }
    static void Tap(cGWinCollection& screen, const Geometry& at)
    {
        screen.PressAt(at.x + at.width / 2, at.y + at.height / 2);
        screen.ReleaseAt(at.x + at.width / 2, at.y + at.height / 2);
    }
    // The stored calibration display of a channel: its zero button shown.
    static void StoreZeroButton(int channel) { cPowerOn::GetInstance()->SetByte(SETTING_CAL_DISPLAY_1, 1, channel); }
    // A screen after start-up in the format, its slots showing the channels.
    static void Layout(cAppMeasure& screen, int format, const std::vector<int>& channels)
    {
        const int first[] = {0, 1, 3};
        for (size_t i = 0; i < channels.size(); ++i)
            screen.SetFrameChannel(first[format] + static_cast<int>(i), channels[i]);
        screen.SetDisplayFormat(format);
        cAppMeasure::SetStartup(false);
    }

    std::set<int> m_present = {kChannelA, kChannelB, kChannelBarometric};
    std::map<int, std::string> m_readings = {{0, "  12.3456"}, {1, "   1.0000"}, {2, "  -0.5000"}, {3, "   1.0132"},
                                             {4, "  11.3456"}};
    std::set<int> m_errors;
    bool m_absolute = false;
    bool m_temperature = false;
    int m_currentScreen = 0;
};

} // namespace

// The windows of every slot, in each format, where the layout puts them,
// with their console keys.
TEST_F(MeasureScreen, EachFormatShowsItsSlotsAtTheirPlaces)
{
    // The layout in pixels, a row per window, a column per slot.
    const Geometry layout[kWindows][cAppMeasure::kFrameSlots] = {
        {{4, 54, 530, 38}, {4, 50, 256, 31}, {4, 267, 256, 31}, {4, 50, 256, 31}, {4, 195, 256, 31}, {4, 340, 256, 31}},
        {{53, 145, 485, 154}, {115, 73, 422, 113}, {115, 290, 422, 113}, {269, 49, 264, 67}, {269, 194, 264, 67},
         {269, 339, 264, 67}},
        {{4, 100, 80, 32}, {4, 81, 80, 32}, {4, 298, 80, 32}, {4, 81, 80, 32}, {4, 226, 80, 32}, {4, 371, 80, 32}},
        {{4, 100, 80, 32}, {4, 81, 80, 32}, {4, 298, 80, 32}, {4, 81, 80, 32}, {4, 226, 80, 32}, {4, 371, 80, 32}},
        {{271, 344, 263, 31}, {4, 191, 263, 31}, {4, 408, 263, 31}, {4, 119, 263, 31}, {4, 264, 263, 31},
         {4, 408, 263, 31}},
        {{271, 390, 263, 31}, {4, 227, 263, 31}, {4, 444, 263, 31}, {4, 152, 263, 31}, {4, 297, 263, 31},
         {4, 442, 263, 31}},
        {{271, 435, 263, 31}, {271, 227, 263, 31}, {271, 444, 263, 31}, {271, 152, 263, 31}, {271, 297, 263, 31},
         {271, 442, 263, 31}},
        {{272, 299, 154, 31}, {272, 191, 154, 31}, {272, 408, 154, 31}, {272, 119, 154, 31}, {272, 264, 154, 31},
         {272, 408, 154, 31}},
        {{426, 299, 107, 31}, {426, 191, 107, 31}, {426, 408, 107, 31}, {426, 119, 107, 31}, {426, 264, 107, 31},
         {426, 408, 107, 31}},
    };
    const Geometry panels[cAppMeasure::kFrameSlots] = {{0, 49, 538, 430},  {0, 49, 538, 213},  {0, 266, 538, 213},
                                                       {0, 49, 538, 140},  {0, 194, 538, 140}, {0, 339, 538, 140}};
    const struct {
        int format;
        std::vector<int> slots;
    } formats[] = {{0, {0}}, {1, {1, 2}}, {2, {3, 4, 5}}};

    cAppMeasure screen(StyleAppArea());
    cMessage both;
    both.SetParam("TARE ZERO");
    for (const auto& f : formats) {
        ASSERT_TRUE(screen.SetDisplayFormat(f.format));
        cCommand::Instance()->Execute(CMD_CALDISP, both);
        ASSERT_EQ(screen.GetChildCount(), kFirstFrame + static_cast<int>(f.slots.size())) << f.format;
        for (size_t i = 0; i < f.slots.size(); ++i) {
            const int slot = f.slots[i];
            cGWinCollection& frame = Frame(screen, static_cast<int>(i));
            EXPECT_EQ(frame.GetGeometry(), panels[slot]) << slot;
            ASSERT_EQ(frame.GetChildCount(), kWindows) << slot;
            // The console keys; a button the calibration display put back has none.
            const int ids[kWindows] = {0, 0, 0, 0, 82 + 3 * slot, 83 + 3 * slot, 84 + 3 * slot, 117 + slot, 116 + slot};
            for (int w = 0; w < kWindows; ++w) {
                cGWindow& window = Window<cGWindow>(screen, static_cast<int>(i), static_cast<eWindow>(w));
                EXPECT_EQ(window.GetGeometry(), layout[w][slot]) << "slot " << slot << " window " << w;
                EXPECT_EQ(window.GetId(), ids[w]) << "slot " << slot << " window " << w;
            }
        }
    }
    EXPECT_FALSE(screen.SetDisplayFormat(3));
    EXPECT_EQ(screen.GetDisplayFormat(), 2);
    EXPECT_EQ(screen.GetChildCount(), kFirstFrame + 3);
}

// After start-up an unchanged format does nothing; a change on the
// measurement screen brings the menu back, elsewhere not; during start-up
// an unchanged format is shown again.
TEST_F(MeasureScreen, SettingTheFormatAfterStartUp)
{
    cAppMeasure screen(StyleAppArea());
    ASSERT_TRUE(cAppMeasure::IsStartup());
    m_bus.Clear();
    EXPECT_TRUE(screen.SetDisplayFormat(0));
    EXPECT_FALSE(m_bus.CallsOf(QRY_TARE_EN).empty());  // the frame set again
    EXPECT_TRUE(m_bus.CallsOf(CMD_INPUT_MENU).empty());

    cAppMeasure::SetStartup(false);
    screen.Draw(false);
    m_bus.Clear();
    EXPECT_EQ(DrawnBy([&] { EXPECT_TRUE(screen.SetDisplayFormat(0)); }, {}), std::vector<std::string>{});
    EXPECT_TRUE(m_bus.Calls().empty());

    EXPECT_TRUE(screen.SetDisplayFormat(1));
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), 0);
    EXPECT_EQ(m_bus.CallsOf(QRY_INPUT_MENU_GO_TO_INFO).size(), 1u);

    m_currentScreen = 2;
    m_bus.Clear();
    EXPECT_TRUE(screen.SetDisplayFormat(2));
    EXPECT_TRUE(m_bus.CallsOf(CMD_INPUT_MENU).empty());
}

// A slot outside the format is never drawn, whatever it is given.
TEST_F(MeasureScreen, ASlotOutsideTheFormatIsNeverDrawn)
{
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    screen.Draw(false);
    screen.HandleEvent(12, kChannelA);  // the indicators' first refresh
    EXPECT_EQ(DrawnBy(
                  [&] {
                      EXPECT_TRUE(screen.SetFrameChannel(4, kChannelB));
                      cMessage message;
                      message.SetChannel(kChannelB);
                      message.SetParam("PEAK");
                      cCommand::Instance()->Execute(CMD_AUXDISP, message);
                      screen.HandleEvent(12, kChannelB);
                  },
                  {}),
              std::vector<std::string>{});
    EXPECT_FALSE(screen.SetFrameChannel(6, kChannelB));
    EXPECT_FALSE(screen.SetFrameChannel(0, 5));
    EXPECT_EQ(screen.GetFrameChannel(0), kChannelA);
    // The look-ups of a channel no shown slot holds give a window of no
    // size, into which drawing draws nothing.
    cGTextWindow& nowhere = screen.FindReadingWindow(kChannelB);
    EXPECT_EQ(nowhere.GetGeometry(), (Geometry{0, 0, 0, 0}));
    EXPECT_EQ(DrawnBy([&] { nowhere.DrawStringChars(cMString("123"), 0, 2); screen.SlotAuxLine(kChannelB, 0, 0).Draw(false); }, {}),
              std::vector<std::string>{});
}

// The channel button opens the channel dialog only in the single frame
// while two channels are present; the next frame channel of slot 0 after a
// second module came enables it.
TEST_F(MeasureScreen, TheChannelButtonIsPressableInTheSingleFrameWithAChoice)
{
    m_present = {kChannelA};
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    cGTextButton& button = Window<cGTextButton>(screen, 0, CHANNEL);
    EXPECT_TRUE(button.IsDisabled());

    m_present = {kChannelA, kChannelC};
    EXPECT_TRUE(button.IsDisabled());
    screen.SetFrameChannel(0, kChannelA);
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_FALSE(FrameStyleDiffers(button.GetFrameStyle(), FrameStyleRoundBlack()));

    screen.Draw(false);
    Tap(screen, button.GetGeometry());
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_CHANNEL).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_CHANNEL)[0].GetChannel(), kChannelA);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_CHANNEL)[0].GetIndex(), 0);
    m_bus.Clear();
    Tap(screen, button.GetGeometry());
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
    EXPECT_TRUE(m_bus.CallsOf(CMD_INPUT_CHANNEL).empty());

    // The frames of two and three never offer it.
    Layout(screen, 2, {kChannelA, kChannelC, kChannelA});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Window<cGTextButton>(screen, i, CHANNEL).IsDisabled()) << i;
}

// The channel's label and range, the barometer's label alone, the computed
// channel's function, and under ADTS the air-data quantity.
TEST_F(MeasureScreen, TheChannelButtonNamesTheChannelAndItsRange)
{
    m_bus.Answer(QRY_DELTAF, "A-B");
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 2, {kChannelA, kChannelBarometric, kChannelComputed});
    EXPECT_EQ(TextOf(Window<cGTextButton>(screen, 0, CHANNEL)), "A:    0.00...   10.00");
    EXPECT_EQ(TextOf(Window<cGTextButton>(screen, 1, CHANNEL)), "Barometer");
    EXPECT_EQ(TextOf(Window<cGTextButton>(screen, 2, CHANNEL)), "Delta:A-B");
    // The range in the display unit with its decimals.
    SetUnit(kChannelA, 0, UNIT_MBAR);
    m_bus.Answer(QRY_DECPT, "1");
    EXPECT_EQ(TextOf(Window<cGTextButton>(screen, 0, CHANNEL)), "A:     0.0... 10000.0");

    cOption::GetInstance()->Set(OPTION_ADTS);
    SetUnit(kChannelA, 0, UNIT_FEET);
    SetUnit(kChannelComputed, 0, UNIT_KNOTS);
    EXPECT_EQ(TextOf(Window<cGTextButton>(screen, 0, CHANNEL)), "Ps:Altitude");
    EXPECT_EQ(TextOf(Window<cGTextButton>(screen, 2, CHANNEL)), "Pt:Airspeed");
    SetUnit(kChannelA, 0, UNIT_BAR);
    EXPECT_EQ(TextOf(Window<cGTextButton>(screen, 0, CHANNEL)), "Ps");
}

TEST_F(MeasureScreen, ChannelsWithAChoiceOfMeasureType)
{
    const struct {
        int channel;
        bool adts;
        unsigned unit;
        bool choice;
    } rows[] = {
        {kChannelA, false, UNIT_BAR, true},          {kChannelB, false, UNIT_PSI, true},
        {kChannelC, false, UNIT_BAR, true},          {kChannelBarometric, false, UNIT_BAR, false},
        {kChannelComputed, false, UNIT_BAR, false},  {kChannelA, false, UNIT_PERCENT_RANGE, false},
        {kChannelA, false, UNIT_PERCENT_SPAN, false}, {kChannelA, false, UNIT_FEET, false},
        {kChannelB, false, UNIT_KNOTS, false},       {kChannelA, true, UNIT_BAR, false},
        {kChannelB, true, UNIT_BAR, false},          {kChannelC, true, UNIT_BAR, true},
    };
    for (const auto& row : rows) {
        InitUnitsDefaults();
        if (row.adts)
            cOption::GetInstance()->Set(OPTION_ADTS);
        else
            cOption::GetInstance()->Clear(OPTION_ADTS);
        SetUnit(row.channel, 0, row.unit);
        EXPECT_EQ(cAppMeasure::HasMeasureTypeChoice(row.channel), row.choice)
            << row.channel << " " << row.adts << " " << row.unit;
    }
}

// With a barometer a gauge sensor's type can be emulated: the button runs
// the emulated type and stays down, reading "Absolute". Without a
// barometer it is disabled; on the barometer's frame shown disabled; for a
// channel without a choice hidden.
TEST_F(MeasureScreen, TheMeasureTypeButtonEmulatesTheOtherType)
{
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    cGIconButton& button = Window<cGIconButton>(screen, 0, MEASURE_TYPE);
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_TRUE(button.IsVisible());
    EXPECT_FALSE(FrameStyleDiffers(button.GetFrameStyle(), FrameStyleRoundBlack()));
    EXPECT_EQ(TextOf(button), "Gauge");
    screen.Draw(false);
    Tap(screen, button.GetGeometry());
    ASSERT_EQ(m_bus.CallsOf(CMD_MEASURE_TYPE_EMULATED).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_MEASURE_TYPE_EMULATED)[0].GetChannel(), kChannelA);
    EXPECT_EQ(TextOf(button), "Absolute");
    EXPECT_TRUE(button.IsDown());

    m_present = {kChannelA, kChannelB};
    screen.SetFrameChannel(0, kChannelA);
    EXPECT_TRUE(button.IsDisabled());
    EXPECT_FALSE(FrameStyleDiffers(button.GetFrameStyle(), FrameStyleRoundClear2()));

    Layout(screen, 2, {kChannelBarometric, kChannelComputed, kChannelB});
    EXPECT_TRUE(Window<cGIconButton>(screen, 0, MEASURE_TYPE).IsVisible());
    EXPECT_TRUE(Window<cGIconButton>(screen, 0, MEASURE_TYPE).IsDisabled());
    EXPECT_TRUE(Window<cGIconButton>(screen, 1, MEASURE_TYPE).IsHidden());
    SetUnit(kChannelB, 0, UNIT_PERCENT_RANGE);
    screen.SetFrameChannel(5, kChannelB);
    EXPECT_TRUE(Window<cGIconButton>(screen, 2, MEASURE_TYPE).IsHidden());
}

// A measure-type change on A sets the zero buttons of the frames showing A
// and no other.
TEST_F(MeasureScreen, AMeasureTypeChangeSetsTheZeroButtonsOfItsChannelOnly)
{
    for (int channel : {kChannelA, kChannelB})
        StoreZeroButton(channel);
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 2, {kChannelA, kChannelB, kChannelA});
    cMessage reset;
    cCommand::Instance()->Execute(CMD_APP_MEASURE_RESET, reset);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Window<cGIconButton>(screen, i, ZERO).GetFlags().hold) << i;
    cMessage message;
    message.SetChannel(kChannelA);
    message.SetIndex(CMD_MEASURE_TYPE_EMULATED);
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_APP_MEASURE_MTYPE, message)->IsOk());
    EXPECT_FALSE(Window<cGIconButton>(screen, 0, ZERO).GetFlags().hold);
    EXPECT_TRUE(Window<cGIconButton>(screen, 1, ZERO).GetFlags().hold);
    EXPECT_FALSE(Window<cGIconButton>(screen, 2, ZERO).GetFlags().hold);
    // Any other command in the index runs nothing.
    message.SetIndex(CMD_TARE);
    m_bus.Clear();
    EXPECT_FALSE(cCommand::Instance()->Execute(CMD_APP_MEASURE_MTYPE, message)->IsOk());
    EXPECT_TRUE(m_bus.CallsOf(CMD_TARE).empty());
}

// Tare on: the tare button in place of the zero button, down; a touch runs
// tare off, the next tare on again. Both words show both buttons in one
// place; "NONE" neither, and a tare that is on goes off (one that is off is
// left alone); the barometer takes no tare button and keeps its tare; the
// computed channel shows neither, whatever is stored.
TEST_F(MeasureScreen, TheCalibrationDisplayPutsTheZeroOrTheTareButtonInTheFrames)
{
    // The sensor manager's tare: its state, its calibration display, then
    // the screen's tare buttons.
    std::set<int> tared;
    m_bus.AnswerWith(QRY_TARE_EN, [&](const cMessage& m) { return tared.count(m.GetChannel()) ? "YES" : "NO"; });
    m_bus.Answer(CMD_TARE, cResponse(true), [&](cMessage& m) {
        if (m.GetFieldBool(0))
            tared.insert(m.GetChannel());
        else
            tared.erase(m.GetChannel());
        cMessage follow;
        follow.SetChannel(m.GetChannel());
        if (m.GetFieldBool(0)) {
            follow.SetParam("TARE");
            cCommand::Instance()->Execute(CMD_CALDISP, follow);
        }
        follow.SetParam(m.GetFieldBool(0));
        cCommand::Instance()->Execute(CMD_APP_MEASURE_TARE, follow);
    });
    StoreZeroButton(kChannelComputed);
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 2, {kChannelA, kChannelBarometric, kChannelComputed});
    const auto shown = [&](int index) {
        std::string buttons;
        if (Frame(screen, index).Contains(&screen.FindZeroButton(screen.GetFrameChannel(3 + index))))
            buttons += "zero ";
        for (int i = 0; i < Frame(screen, index).GetChildCount(); ++i)
            if (auto* b = dynamic_cast<cGIconButton*>(Frame(screen, index).GetChild(i)); b && b->GetTextId() == 379)
                buttons += b->IsDown() ? "tare(down)" : "tare(up)";
        return buttons;
    };
    EXPECT_EQ(shown(2), "");
    cMessage tare;
    tare.SetChannel(kChannelA);
    tare.SetParam("TRUE");
    cCommand::Instance()->Execute(CMD_TARE, tare);
    EXPECT_EQ(shown(0), "tare(down)");
    EXPECT_EQ(cCommand::Instance()->Execute(QRY_CALDISP, tare)->GetRawText(), "Tare\r\n");

    screen.Draw(false);
    m_bus.Clear();
    const Geometry place = Window(screen, 0, TARE).GetGeometry();
    Tap(screen, place);
    Tap(screen, place);
    std::vector<std::string> tares;
    for (const cMessage& call : m_bus.CallsOf(CMD_TARE))
        tares.push_back(call.GetParam());
    EXPECT_EQ(tares, (std::vector<std::string>{"FALSE", "TRUE"}));

    const struct {
        int channel;
        const char* display;
        bool tareOn;  // before
        int index;
        const char* buttons;
        bool tareOff;
        const char* query;
        uint8_t zeroStored, tareStored;
    } displays[] = {
        {kChannelA, "TARE,ZERO", true, 0, "zero tare(down)", false, "Tare\r\n", 1, 1},
        {kChannelA, "zero", true, 0, "zero ", true, "Zero\r\n", 1, 0},
        {kChannelA, "NONE", true, 0, "", true, "None\r\n", 0, 0},
        {kChannelA, "zero", false, 0, "zero ", false, "Zero\r\n", 1, 0},
        {kChannelA, "NONE", false, 0, "", false, "None\r\n", 0, 0},
        {kChannelBarometric, "TARE", true, 1, "", false, "None\r\n", 0, 0},
    };
    for (const auto& d : displays) {
        if (d.tareOn)
            tared.insert(d.channel);
        else
            tared.erase(d.channel);
        m_bus.Clear();
        cMessage message;
        message.SetChannel(d.channel);
        message.SetParam(d.display);
        const cResponse answer = *cCommand::Instance()->Execute(CMD_CALDISP, message);
        EXPECT_TRUE(answer.IsOk());
        EXPECT_EQ(answer.GetDCode(), 26);
        EXPECT_EQ(shown(d.index), d.buttons) << d.display;
        EXPECT_EQ(m_bus.CallsOf(CMD_TARE).size(), d.tareOff ? 1u : 0u) << d.display;
        EXPECT_EQ(cCommand::Instance()->Execute(QRY_CALDISP, message)->GetRawText(), d.query) << d.display;
        uint8_t zero = 9;
        uint8_t tareShown = 9;
        cPowerOn::GetInstance()->GetByte(SETTING_CAL_DISPLAY_1, zero, d.channel);
        cPowerOn::GetInstance()->GetByte(SETTING_CAL_DISPLAY_2, tareShown, d.channel);
        EXPECT_EQ(zero, d.zeroStored) << d.display;
        EXPECT_EQ(tareShown, d.tareStored) << d.display;
    }
}

TEST_F(MeasureScreen, KeywordsChooseTheLineType)
{
    const struct {
        const char* keyword;
        bool temperature;
        bool leakOption;
        int type;
    } rows[] = {
        {"PEAK", false, false, 1},   {"PEAK RATE", false, false, 1}, {"RATE", false, false, 2},
        {"UNITS", false, false, 3},  {"PRESSURE", false, false, 3},  {"UNCERTAINTY", false, false, 4},
        {"TEMP", false, false, 0},   {"TEMPERATURE", true, false, 5}, {"LEAK", false, false, 0},
        {"LEAK", false, true, 6},    {"NONE", true, true, 0},         {"", true, true, 0},
    };
    for (const auto& row : rows) {
        if (row.leakOption)
            cOption::GetInstance()->Set(OPTION_RATE_MIN15S);
        else
            cOption::GetInstance()->Clear(OPTION_RATE_MIN15S);
        EXPECT_EQ(cAppMeasure::AuxLineType(row.keyword, row.temperature), row.type) << row.keyword;
    }
}

// "AUXDISP 2,RATE": line 1 of every frame showing the channel shows the
// rate and its time unit, setting 97 is 2 and the query answers "Rate"; a
// line outside the three is refused and a query past them reads line 0.
TEST_F(MeasureScreen, TheLineCommandSetsTheLineOfEveryFrameShowingTheChannel)
{
    m_bus.Answer(QRY_RDECPT, "1");
    m_bus.Answer(QRY_DISPLAY_RATE, "     0.5");
    m_bus.Answer(QRY_AUXILIARY_DISPLAY_READING, "  12.3");
    m_bus.Answer(QRY_SUB_UNITS, "kPa");
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 2, {kChannelA, kChannelB, kChannelA});
    const auto set = [](int line, const char* keyword) {
        cMessage message;
        message.SetChannel(kChannelA);
        message.SetIndex(line);
        message.SetParam(keyword);
        return *cCommand::Instance()->Execute(CMD_AUXDISP, message);
    };
    const auto query = [](int line) {
        cMessage message;
        message.SetChannel(kChannelA);
        message.SetIndex(line);
        return *cCommand::Instance()->Execute(QRY_AUXDISP, message);
    };

    const cResponse rate = set(1, " rate ");
    EXPECT_TRUE(rate.IsOk());
    EXPECT_EQ(rate.GetDCode(), 26);
    for (int index : {0, 2})
        EXPECT_EQ(TextOf(Window(screen, index, LINE_1)), "     0.5 /Sec") << index;
    EXPECT_EQ(TextOf(Window(screen, 1, LINE_1)), "(none)");
    uint8_t stored = 0;
    ASSERT_TRUE(cPowerOn::GetInstance()->GetByte(SETTING_AUX_DISPLAY_2, stored, kChannelA));
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(query(1).GetRawText(), "Rate\r\n");
    EXPECT_EQ(query(1).GetNumber(), 2);

    EXPECT_TRUE(set(0, "PRESSURE").IsOk());
    EXPECT_EQ(query(0).GetRawText(), "Units\r\n");
    EXPECT_EQ(query(0).GetTextId(), 233);
    EXPECT_EQ(query(0).GetNumber(), 3);
    EXPECT_EQ(query(7).GetNumber(), 3);
    EXPECT_EQ(TextOf(Window(screen, 0, LINE_0)), "12.3 kPa");

    m_bus.Clear();
    EXPECT_FALSE(set(3, "PEAK").IsOk());
    EXPECT_FALSE(set(-1, "PEAK").IsOk());
    EXPECT_TRUE(m_bus.Calls().empty());
    EXPECT_EQ(query(2).GetRawText(), "None\r\n");
}

// A rate that shows only zeros shows no minus, whatever value arrives at
// whatever decimals (a rate of -0.2 at none read "-0 /Sec"); the field
// keeps its width, and a rate that shows a digit, or the overflow mark,
// keeps its sign.
TEST_F(MeasureScreen, TheRateLineShowsNoMinusZero)
{
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    cMessage line;
    line.SetChannel(kChannelA);
    line.SetIndex(1);
    line.SetParam("RATE");
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_AUXDISP, line)->IsOk());
    const struct {
        const char* decimals;
        const char* rate;
        const char* shown;
    } cases[] = {
        {"0", "-0.2", "       0 /Sec"},   {"0", "-0", "       0 /Sec"},       {"2", "-0.004", "    0.00 /Sec"},
        {"8", "-1e-9", "0.000000 /Sec"},   {"2", "-0.01", "   -0.01 /Sec"},    {"0", "-10", "     -10 /Sec"},
        {"1", "0.04", "     0.0 /Sec"},    {"1", "-------", "------- /Sec"},
    };
    for (const auto& c : cases) {
        m_bus.Answer(QRY_RDECPT, c.decimals);
        m_bus.Answer(QRY_DISPLAY_RATE, c.rate);
        EXPECT_EQ(TextOf(Window(screen, 0, LINE_1)), c.shown) << c.rate << " at " << c.decimals;
    }
    // The decimal comma of the language.
    cLanguage::SetLanguage(LANGUAGE_GERMAN);
    m_bus.Answer(QRY_RDECPT, "3");
    m_bus.Answer(QRY_DISPLAY_RATE, "-0.0001");
    EXPECT_EQ(TextOf(Window(screen, 0, LINE_1)), "   0,000 /Sek");
}

// A touch on a rate line opens the units dialog for the rate time, the next
// brings the menu back; on a peak line it resets the peaks. The peak's
// minimum and maximum stand left and right, in font 2 at a fine resolution
// or below the breakpoint, else in font 3.
TEST_F(MeasureScreen, TheLinesRunTheirCommands)
{
    m_bus.Answer(QRY_PEAKMIN, "0.5");
    m_bus.Answer(QRY_PEAKMAX, "12.5");
    m_bus.Answer(QRY_RES, "7");
    m_bus.Answer(QRY_BELOWQVBREAKPT, "NO");
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_1, 1, kChannelB);
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_2, 2, kChannelB);
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 1, {kChannelA, kChannelB});
    screen.Draw(false);

    cGIconButton& rate = Window(screen, 1, LINE_1);
    Tap(screen, rate.GetGeometry());
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_UNITS).size(), 1u);
    const cMessage units = m_bus.CallsOf(CMD_INPUT_UNITS)[0];
    EXPECT_EQ(units.GetChannel(), kChannelB);
    EXPECT_EQ(units.GetUnitsKind(), 4);
    EXPECT_EQ(units.GetIndex(), 0);
    m_bus.Clear();
    Tap(screen, rate.GetGeometry());
    EXPECT_EQ(Commands(), std::vector<int>{CMD_INPUT_MENU});

    cGIconButton& peak = Window(screen, 1, LINE_0);
    EXPECT_EQ(TextOf(peak, 0), "0.50↓");
    EXPECT_EQ(TextOf(peak, 1), "12.50↑");
    EXPECT_EQ(peak.GetTextStyle(0).font, 3);
    m_bus.Clear();
    Tap(screen, peak.GetGeometry());
    ASSERT_EQ(m_bus.CallsOf(CMD_PEAKRESET).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_PEAKRESET)[0].GetChannel(), kChannelB);

    const struct {
        bool highResolution;
        const char* belowBreakpoint;
        int font;
    } fonts[] = {{true, "NO", 2}, {false, "YES", 2}, {false, "NO", 3}};
    for (const auto& f : fonts) {
        if (f.highResolution)
            cOption::GetInstance()->Set(OPTION_HIGHRES);
        else
            cOption::GetInstance()->Clear(OPTION_HIGHRES);
        m_bus.Answer(QRY_BELOWQVBREAKPT, f.belowBreakpoint);
        screen.SetFrameChannel(2, kChannelB);
        EXPECT_EQ(peak.GetTextStyle(0).font, f.font) << f.highResolution << f.belowBreakpoint;
        EXPECT_EQ(peak.GetTextStyle(1).font, f.font) << f.highResolution << f.belowBreakpoint;
    }
}

// The units button opens the units dialog for its channel and puts the
// other down buttons up; its next touch brings the menu back. After a unit
// change it shows the new unit.
TEST_F(MeasureScreen, TheUnitsButtonOpensTheUnitsDialog)
{
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 1, {kChannelA, kChannelB});
    screen.Draw(false);
    cGIconButton& first = Window(screen, 0, UNITS);
    cGIconButton& second = Window(screen, 1, UNITS);
    EXPECT_EQ(TextOf(second), "bar");
    Tap(screen, first.GetGeometry());
    m_bus.Clear();
    Tap(screen, second.GetGeometry());
    EXPECT_FALSE(first.IsDown());
    EXPECT_TRUE(second.IsDown());
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_UNITS).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_UNITS)[0].GetChannel(), kChannelB);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_UNITS)[0].GetUnitsKind(), 0);
    m_bus.Clear();
    Tap(screen, second.GetGeometry());
    EXPECT_EQ(Commands(), std::vector<int>{CMD_INPUT_MENU});

    SetUnit(kChannelB, 0, UNIT_PSI);
    const Geometry at = second.GetGeometry();
    EXPECT_EQ(DrawnBy([&] { screen.HandleEvent(10, kChannelB); }, {{"units", {at.x + 6, at.y + 6, at.width - 12, at.height - 12}}})
                  .front(),
              "units");
    EXPECT_EQ(TextOf(second), "psi");
}

TEST_F(MeasureScreen, TheReadingText)
{
    cAppMeasure screen(StyleAppArea());
    const struct {
        bool baratron;
        int channel;
        bool present;
        bool error;
        const char* text;
    } rows[] = {
        {false, kChannelA, true, false, "  12.3456"},  {false, kChannelA, true, true, "  12.3456"},
        {false, kChannelC, false, false, "         "}, {true, kChannelC, false, false, "        ?"},
        {true, kChannelA, true, true, "        >"},   {true, kChannelB, true, true, "   1.0000"},
        {true, kChannelA, false, true, "        >"},
    };
    for (const auto& row : rows) {
        if (row.baratron)
            cOption::GetInstance()->Set(OPTION_BARATRON_ZERO);
        else
            cOption::GetInstance()->Clear(OPTION_BARATRON_ZERO);
        m_present = row.present ? std::set<int>{row.channel} : std::set<int>{};
        m_errors = row.error ? std::set<int>{row.channel} : std::set<int>{};
        cMessage message;
        message.SetChannel(row.channel);
        EXPECT_EQ(Utf8(screen.ReadingText(message)), row.text) << row.baratron << row.channel << row.present;
    }
}

// A reading reaches the frame two characters a new reading of its channel:
// nine characters after five; one arriving meanwhile waits its turn. A
// module error turns the reading amber, a good reading back.
TEST_F(MeasureScreen, AReadingIsDrawnTwoCharactersANewReading)
{
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 1, {kChannelA, kChannelB});
    screen.Draw(false);
    cGTextWindow& reading = Window<cGTextWindow>(screen, 0, READING);
    // Five readings of A (the value changing at one of them) and of B.
    const auto readings = [&](int changeAt) {
        std::vector<bool> complete;
        for (int event = 0; event < 5; ++event) {
            if (event == changeAt)
                m_readings[0] = "  99.9999";
            complete.push_back(screen.HandleEvent(12, kChannelA));
            screen.HandleEvent(12, kChannelB);
        }
        return complete;
    };
    EXPECT_EQ(readings(2), (std::vector<bool>{false, false, false, false, true}));
    // What was drawn is the first reading: a screen drawn again showing it
    // from the start looks the same.
    const std::vector<uint8_t> first = BackBuffer();
    m_readings[0] = "  12.3456";
    screen.Draw(false);
    readings(-1);
    EXPECT_EQ(BackBuffer(), first);

    m_errors = {kChannelA};
    screen.HandleEvent(12, kChannelA);
    EXPECT_EQ(reading.GetColours().text, ColoursAmberText().text);
    EXPECT_EQ(Window<cGTextWindow>(screen, 1, READING).GetColours().text, ChannelReadingColours(kChannelB).text);
    m_errors.clear();
    screen.HandleEvent(12, kChannelA);
    EXPECT_EQ(reading.GetColours().text, ChannelReadingColours(kChannelA).text);
}

// A command that reaches the screen from a host leaves its frames as they
// were: the screen asks for its readings in the front panel's form (nine
// characters; a host is answered without the padding) whoever sent the
// command, and a button the command set up runs as the front panel's.
TEST_F(MeasureScreen, AHostsCommandLeavesTheFramesAsTheyWere)
{
    m_readings = {{0, "    43.51"}, {1, "    69.00"}};
    m_bus.AnswerWith(QRY_DISPLAY_READING, [this](const cMessage& m) {
        const std::string& local = m_readings[m.GetChannel()];
        return m.IsRemote() ? local.substr(1) : local;
    });
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 1, {kChannelA, kChannelB});
    screen.Draw(false);
    const auto readings = [&] {
        for (int event = 0; event < 5; ++event)
            for (int channel : {kChannelA, kChannelB})
                screen.HandleEvent(12, channel);
    };
    readings();
    const std::vector<uint8_t> steady = BackBuffer();

    // What the sensor manager runs for TARE OFF, then its display code; the
    // lines and the calibration display set as they are.
    const struct {
        int command;
        int index;
        const char* param;
        int code;
    } commands[] = {
        {CMD_APP_MEASURE_TARE, 0, "FALSE", 24}, {CMD_AUXDISP, 1, "NONE", 26}, {CMD_CALDISP, 0, "NONE", 26}};
    for (const auto& c : commands) {
        cMessage host;
        host.SetSource(SOURCE_ETHERNET);
        host.SetChannel(kChannelA);
        host.SetIndex(c.index);
        host.SetParam(c.param);
        EXPECT_TRUE(cCommand::Instance()->Execute(c.command, host)->IsOk()) << c.command;
        screen.HandleEvent(c.code, kChannelA);
        m_bus.Clear();
        readings();
        EXPECT_TRUE(BackBuffer() == steady) << c.command;
        for (const cMessage& asked : m_bus.CallsOf(QRY_DISPLAY_READING))
            EXPECT_EQ(asked.GetSource(), SOURCE_LOCAL) << c.command;
    }

    // A rate line a host gave channel B opens the units dialog as the front
    // panel's touch.
    cMessage host;
    host.SetSource(SOURCE_ETHERNET);
    host.SetChannel(kChannelB);
    host.SetIndex(1);
    host.SetParam("RATE");
    cCommand::Instance()->Execute(CMD_AUXDISP, host);
    screen.Draw(false);
    m_bus.Clear();
    Tap(screen, Window(screen, 1, LINE_1).GetGeometry());
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_UNITS).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_UNITS)[0].GetSource(), SOURCE_LOCAL);
}

// A reading drawn step-wise over a longer one clears the places it no
// longer uses: it looks as the same reading drawn whole on a cleared
// frame. The overflow mark has eight characters, a reading nine.
TEST_F(MeasureScreen, AShorterReadingClearsThePlacesItNoLongerUses)
{
    const struct {
        const char* before;
        const char* after;
    } readings[] = {{"199999992", "++++++++"}, {"-19999999", "--------"}, {"  12.3456", "1.5"}};
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 2, {kChannelA, kChannelB, kChannelC});
    for (const auto& r : readings) {
        m_readings[0] = r.before;
        screen.Draw(false);
        m_readings[0] = r.after;
        bool complete = false;
        for (int event = 0; event < 5 && !complete; ++event)
            complete = screen.HandleEvent(12, kChannelA);
        ASSERT_TRUE(complete) << r.after;
        const std::vector<uint8_t> stepWise = BackBuffer();
        screen.Draw(false);
        EXPECT_TRUE(BackBuffer() == stepWise) << r.before << " then " << r.after;
    }
}

// Every whole drawing of the screen shows each frame's present reading at
// once, whole: it does not wait for the channels' next readings.
TEST_F(MeasureScreen, AWholeDrawingShowsTheReadingsAtOnce)
{
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 1, {kChannelA, kChannelB});
    screen.Draw(false);
    for (int event = 0; event < 5; ++event)
        for (int channel : {kChannelA, kChannelB})
            screen.HandleEvent(12, channel);
    const std::vector<uint8_t> shown = BackBuffer();

    // Half a reading drawn: a whole drawing drops the rest and draws the
    // reading there is.
    m_readings[1] = "  -7.2500";
    screen.HandleEvent(12, kChannelB);
    m_readings[1] = "   1.0000";
    // The reset's redraw, a redraw request, a language change, a display
    // option, a calibration change.
    for (int code : {47, 1, 4, 26, 24}) {
        screen.HandleEvent(code, kChannelA);
        EXPECT_TRUE(BackBuffer() == shown) << code;
    }
    // Another format and back: the frames' own readings, not the last ones
    // they drew long ago.
    ASSERT_TRUE(screen.SetDisplayFormat(0));
    screen.HandleEvent(47, 0);
    m_readings[0] = "  55.5555";
    ASSERT_TRUE(screen.SetDisplayFormat(1));
    screen.HandleEvent(47, 0);
    const std::vector<uint8_t> again = BackBuffer();
    for (int event = 0; event < 5; ++event)
        for (int channel : {kChannelA, kChannelB})
            screen.HandleEvent(12, channel);
    EXPECT_TRUE(BackBuffer() == again);
    EXPECT_FALSE(again == shown);
}

// A peak that does not fit the display's nine characters shows the
// reading's overflow mark, never a number cut short.
TEST_F(MeasureScreen, APeakTooWideShowsTheOverflowMark)
{
    double low = 0.0;
    double high = 0.0;
    m_bus.AnswerWith(QRY_PEAKMIN, [&](const cMessage&) { return std::to_string(low); });
    m_bus.AnswerWith(QRY_PEAKMAX, [&](const cMessage&) { return std::to_string(high); });
    m_bus.Answer(QRY_BELOWQVBREAKPT, "NO");
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_1, 1, kChannelA);
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    cGIconButton& peak = Window(screen, 0, LINE_0);
    const struct {
        const char* decimals;
        double low, high;
        const char* lowText;
        const char* highText;
    } peaks[] = {
        {"0", -2e9, 2e9, "--------↓", "++++++++↑"},
        {"2", -99999.99, 999999.99, "-99999.99↓", "999999.99↑"},
        {"2", -100000.0, 1000000.0, "--------↓", "++++++++↑"},
        {"0", -99999999.0, 999999999.0, "-99999999↓", "999999999↑"},
        {"4", -0.5, 12.25, "-0.5000↓", "12.2500↑"},
    };
    for (const auto& p : peaks) {
        m_bus.Answer(QRY_DECPT, p.decimals);
        low = p.low;
        high = p.high;
        EXPECT_EQ(TextOf(peak, 0), p.lowText) << p.low;
        EXPECT_EQ(TextOf(peak, 1), p.highText) << p.high;
    }
}

// The leak line (RATE_MIN15S): "Start" at its first drawing, the test's
// state while it runs, then its result, kept until a touch starts the next.
TEST_F(MeasureScreen, TheLeakLineFollowsTheFifteenSecondTest)
{
    cOption::GetInstance()->Set(OPTION_RATE_MIN15S);
    bool running = false;
    bool complete = false;
    m_bus.AnswerWith(QRY_LEAK_TEST_MIN15S_IN_PROCESS, [&](const cMessage&) { return running ? "YES" : "NO"; });
    m_bus.AnswerWith(QRY_LEAK_TEST_MIN15S_COMPLETE, [&](const cMessage&) { return complete ? "YES" : "NO"; });
    m_bus.Answer(QRY_RDECPT, "3");
    m_bus.Answer(QRY_RATE_LTM, "0.012");
    m_bus.Answer(CMD_LEAK_TEST_MIN15S_START, cResponse(true), [&](cMessage&) { running = true; });
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_3, 6, kChannelA);
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    cGIconButton& leak = Window(screen, 0, LINE_2);
    EXPECT_EQ(TextOf(leak), "Start /LTM");
    EXPECT_EQ(TextOf(leak), "Start /LTM");  // the first drawing's text stays
    screen.Draw(false);
    Tap(screen, leak.GetGeometry());
    ASSERT_EQ(m_bus.CallsOf(CMD_LEAK_TEST_MIN15S_START).size(), 1u);
    EXPECT_EQ(TextOf(leak), "In Process... /LTM");
    running = false;
    complete = true;
    EXPECT_EQ(TextOf(leak), "   0.012 /LTM");
    m_bus.Answer(QRY_RATE_LTM, "0.020");
    EXPECT_EQ(TextOf(leak), "   0.012 /LTM");
    Tap(screen, leak.GetGeometry());
    running = false;
    EXPECT_EQ(TextOf(leak), "   0.020 /LTM");
}

// A temperature line stored while the module reported a temperature is
// none when the frames are restored with a module that reports none.
TEST_F(MeasureScreen, ATemperatureLineGoesWithTheTemperature)
{
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_1, 5, kChannelA);
    m_temperature = true;
    m_bus.Answer(QRY_TEMPERATURE, "23.5");
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    EXPECT_EQ(TextOf(Window(screen, 0, LINE_0)), "23.5 °C");
    EXPECT_TRUE(Window(screen, 0, LINE_0).IsEnabled());

    m_temperature = false;
    screen.RestoreSettings();
    EXPECT_EQ(TextOf(Window(screen, 0, LINE_0)), "(none)");
    EXPECT_TRUE(Window(screen, 0, LINE_0).IsDisabled());
}

// The reset puts the frames' buttons up and gives the zero buttons their
// sensors' commands: an absolute sensor's opens the zero entry, a gauge
// sensor's zeroes to 0; the computed channel's keeps what it had.
TEST_F(MeasureScreen, TheResetSetsTheZeroButtonsByMeasureType)
{
    for (int channel : {kChannelA, kChannelB, kChannelComputed})
        StoreZeroButton(channel);
    m_bus.AnswerWith(QRY_ABSOLUTE, [](const cMessage& m) { return m.GetChannel() == kChannelA ? "YES" : "NO"; });
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 1, {kChannelA, kChannelB});
    m_bus.Answer(CMD_APP_MEASURE_NUMERIC, "");
    m_bus.Answer(CMD_APP_MEASURE_ZERO, "");
    cMessage reset;
    const cResponse answer = *cCommand::Instance()->Execute(CMD_APP_MEASURE_RESET, reset);
    EXPECT_TRUE(answer.IsOk());
    EXPECT_EQ(answer.GetDCode(), 47);
    screen.Draw(false);

    m_bus.Clear();
    Tap(screen, Window(screen, 0, ZERO).GetGeometry());
    Tap(screen, Window(screen, 0, ZERO).GetGeometry());
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_APP_MEASURE_NUMERIC, CMD_INPUT_MENU}));
    EXPECT_EQ(m_bus.CallsOf(CMD_APP_MEASURE_NUMERIC)[0].GetIndex(), 1);

    m_bus.Clear();
    Tap(screen, Window(screen, 1, ZERO).GetGeometry());
    Tap(screen, Window(screen, 1, ZERO).GetGeometry());
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_APP_MEASURE_ZERO, CMD_APP_MEASURE_ZERO}));
    EXPECT_DOUBLE_EQ(m_bus.CallsOf(CMD_APP_MEASURE_ZERO)[0].GetFieldDouble(0), 0.0);
    EXPECT_EQ(m_bus.CallsOf(CMD_APP_MEASURE_ZERO)[0].GetChannel(), kChannelB);
}

// The air-data channels: PS is A, PT the computed channel and QC channel B,
// the two swapped under VIRTUAL QC.
TEST_F(MeasureScreen, TheLayoutsOfTheInstrumentModes)
{
    const struct {
        int mode;
        std::vector<int> options;
        bool applied;
        int format;
        std::vector<int> channels;  // of the format's slots
    } rows[] = {
        {0, {}, false, 2, {kChannelA, kChannelB, kChannelC}},
        {0, {OPTION_BARATRON_ZERO}, true, 1, {kChannelA, kChannelC}},
        {1, {OPTION_ADTS}, true, 1, {kChannelA, kChannelB}},
        {1, {OPTION_ADTS, OPTION_PSONLY}, true, 0, {kChannelA}},
        {1, {OPTION_ADTS, OPTION_PTQCONLY, OPTION_VIRTUAL_QC}, true, 0, {kChannelB}},
        {1, {OPTION_ADTS, OPTION_PTQCONLY}, true, 0, {kChannelB}},
        {2, {OPTION_ADTS}, true, 1, {kChannelA, kChannelComputed}},
        {2, {OPTION_ADTS, OPTION_VIRTUAL_QC}, true, 1, {kChannelA, kChannelB}},
        {3, {OPTION_ADTS}, true, 1, {kChannelA, kChannelB}},
        {4, {OPTION_ADTS}, true, 0, {kChannelA}},
        {5, {OPTION_ADTS}, true, 0, {kChannelComputed}},
        {6, {OPTION_ADTS}, true, 0, {kChannelB}},
        {7, {OPTION_ADTS}, true, 0, {kChannelA}},
        {8, {OPTION_ADTS}, true, 0, {kChannelB}},
        {9, {OPTION_ADTS}, true, 1, {kChannelA, kChannelComputed}},
        {11, {OPTION_ADTS}, true, 1, {kChannelA, kChannelComputed}},
        {12, {OPTION_ADTS}, false, 2, {kChannelA, kChannelB, kChannelC}},
        {-1, {OPTION_ADTS}, false, 2, {kChannelA, kChannelB, kChannelC}},
    };
    cAppMeasure screen(StyleAppArea());
    for (const auto& row : rows) {
        cOption::GetInstance()->ClearAll();
        Layout(screen, 2, {kChannelA, kChannelB, kChannelC});
        for (int option : row.options)
            cOption::GetInstance()->Set(option);
        EXPECT_EQ(screen.ApplyInstrumentMode(row.mode), row.applied) << row.mode;
        EXPECT_EQ(screen.GetDisplayFormat(), row.format) << row.mode;
        const int first[] = {0, 1, 3};
        std::vector<int> channels;
        for (size_t i = 0; i < row.channels.size(); ++i)
            channels.push_back(screen.GetFrameChannel(first[row.format] + static_cast<int>(i)));
        EXPECT_EQ(channels, row.channels) << row.mode;
    }
}

// Whole redraws, frame rebuilds, and events the screen leaves alone; event
// 24 re-attaches the lines first.
TEST_F(MeasureScreen, EventsRedrawTheScreenOrRebuildTheFrames)
{
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_1, 1, kChannelA);
    m_bus.Answer(QRY_BELOWQVBREAKPT, "NO");
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    screen.Draw(false);
    // The units button without its rounded corners.
    const Geometry units = Window(screen, 0, UNITS).GetGeometry();
    const cScreenBench::tRectangles areas = {{"screen", {0, 0, 539, 480}},
                                             {"units", {units.x + 6, units.y + 6, units.width - 12, units.height - 12}}};
    const struct {
        int code;
        std::vector<std::string> drawn;
    } events[] = {
        {1, {"screen", "units"}},  {4, {"screen", "units"}}, {6, {"screen", "units"}}, {26, {"screen", "units"}},
        {47, {"screen", "units"}}, {24, {"screen", "units"}}, {10, {"units"}},         {13, {"units"}},
        {27, {"units"}},           {3, {}},                   {52, {}},
    };
    for (const auto& e : events)
        EXPECT_EQ(DrawnBy([&] { EXPECT_TRUE(screen.HandleEvent(e.code, kChannelA)); }, areas), e.drawn) << e.code;

    m_bus.Answer(QRY_BELOWQVBREAKPT, "YES");
    screen.HandleEvent(24, kChannelB);
    EXPECT_EQ(Window(screen, 0, LINE_0).GetTextStyle(0).font, 2);
}

TEST_F(MeasureScreen, GoldenSingleAndTripleScreens)
{
    m_bus.Answer(QRY_PEAKMIN, "-0.25");
    m_bus.Answer(QRY_PEAKMAX, "12.75");
    m_bus.Answer(QRY_RDECPT, "3");
    m_bus.Answer(QRY_DISPLAY_RATE, "0.125");
    m_bus.Answer(QRY_UNCERTAINTY, "0.002");
    m_bus.Answer(QRY_UNITS, "bar");
    m_bus.Answer(QRY_BELOWQVBREAKPT, "NO");
    for (int channel : {kChannelA, kChannelB, kChannelC}) {
        cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_1, 1, channel);
        cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_2, 2, channel);
        cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_3, 4, channel);
        cPowerOn::GetInstance()->SetByte(SETTING_CAL_DISPLAY_1, 1, channel);
    }
    m_present = {kChannelA, kChannelB, kChannelC, kChannelBarometric};
    cAppMeasure screen(StyleAppArea());
    const struct {
        const char* golden;
        int format;
        std::vector<int> channels;
    } screens[] = {{"measure-single", 0, {kChannelA}}, {"measure-triple", 2, {kChannelA, kChannelB, kChannelC}}};
    for (const auto& s : screens) {
        Layout(screen, s.format, s.channels);
        screen.Draw(false);
        for (int event = 0; event < 5; ++event)
            for (int channel : s.channels)
                screen.HandleEvent(12, channel);
        EXPECT_TRUE(MatchesGolden(s.golden, {0, 0}, {539, 480}));
    }
}

// A change of view replays the stored calibration displays; it never
// switches a tare off, so the peaks (which tare off resets) and a tare
// survive it. A stored configuration loaded without B's tare button ends
// B's tare.
TEST_F(MeasureScreen, AChangeOfViewKeepsThePeaksAndTheTare)
{
    const std::set<int> tared = {kChannelB};
    m_bus.AnswerWith(QRY_TARE_EN, [&](const cMessage& m) { return tared.count(m.GetChannel()) ? "YES" : "NO"; });
    cPowerOn* powerOn = cPowerOn::GetInstance();
    StoreZeroButton(kChannelA);
    powerOn->SetByte(SETTING_CAL_DISPLAY_2, 1, kChannelB);
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 1, {kChannelA, kChannelB});
    m_bus.Clear();
    for (int format : {2, 0, 1})
        ASSERT_TRUE(screen.SetDisplayFormat(format));
    for (int channel : {kChannelB, kChannelC, kChannelComputed, kChannelA})
        ASSERT_TRUE(screen.SetFrameChannel(2, channel));
    ASSERT_TRUE(screen.SetFrameChannel(2, kChannelB));
    ASSERT_TRUE(screen.CopySettings(0, 0));
    EXPECT_TRUE(m_bus.CallsOf(CMD_TARE).empty());

    ASSERT_TRUE(powerOn->SetConfiguration(1));
    for (int setting : {SETTING_AUX_DISPLAY_1, SETTING_AUX_DISPLAY_2, SETTING_AUX_DISPLAY_3, SETTING_CAL_DISPLAY_2})
        powerOn->SetByte(setting, 0, kChannelB);
    powerOn->SetByte(SETTING_CAL_DISPLAY_1, 1, kChannelB);
    ASSERT_TRUE(powerOn->SetConfiguration(0));
    ASSERT_TRUE(screen.CopySettings(1, 0));
    ASSERT_EQ(m_bus.CallsOf(CMD_TARE).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_TARE)[0].GetChannel(), kChannelB);
    EXPECT_EQ(m_bus.CallsOf(CMD_TARE)[0].GetParam(), "FALSE");
}

// The single frame when its pressure and its peaks outgrow the display:
// the reading's overflow mark where a nine-character reading stood, its
// ninth place cleared, and the peak line's marks.
TEST_F(MeasureScreen, GoldenOverflowMarks)
{
    m_bus.Answer(QRY_PEAKMIN, "-2000000000");
    m_bus.Answer(QRY_PEAKMAX, "2000000000");
    m_bus.Answer(QRY_DECPT, "0");
    m_bus.Answer(QRY_BELOWQVBREAKPT, "NO");
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_1, 1, kChannelA);
    m_readings[0] = "199999992";
    cAppMeasure screen(StyleAppArea());
    Layout(screen, 0, {kChannelA});
    screen.Draw(false);
    m_readings[0] = "++++++++";
    for (int event = 0; event < 4; ++event)
        screen.HandleEvent(12, kChannelA);
    EXPECT_TRUE(MatchesGolden("measure-overflow", {0, 140}, {539, 240}));
}

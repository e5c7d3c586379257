/*
 * Builds its texts at draw time from query replies. Activate hangs a text functor on the cells and
 * settles which sensor cells show; each functor then joins catalogue texts with the answers to
 * queries run on m_infoMessage. That one message is shared, so a sensor line first aims it with
 * SelectSensor, and a line that changes its number format puts the format back. Nothing but a
 * static buffer per functor outlives a draw, so drawing again is enough to pick up new replies or
 * another language, while a change of modules or options needs Activate.
 */
#include "screens/app/app-information.h"

#include <initializer_list>

#include "command/command.h"
#include "communications/comm-gpib.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/os-version.h"
#include "utility/program-version.h"
#include "screens/screen-texts.h"

namespace {

constexpr TextId kInfoTextInformation = 16;
constexpr IconId kIconInformation = 25;

constexpr TextId kTextVersion = 354;
constexpr TextId kTextModel = 505;
constexpr TextId kTextSerial = 512;
constexpr TextId kTextManufactured = 515;
constexpr TextId kTextAccuracy = 521;

// The service contacts: the maker's own, its parent company's (TOVO
// edition) and the private-label customer's (RKL GMBH edition).
constexpr TextId kContactMaker = 728;
constexpr TextId kContactParent = 729;
constexpr TextId kContactPrivateLabel = 730;

// A port without a board link has never asked the board and answers
// nothing.
bool IsGpibBoardMissing(const std::string& version)
{
    // The marker is searched for anywhere in the reply, so a longer text that merely contains it
    // counts as a missing board too.
    return version.empty() || version.find(cCommGpib::kVersionNotFound) != std::string::npos;
}

// The table fills the area under the title, one point below it.
constexpr WindowAttributes kTableAttributes = {
    ScreenPercentToGeometry(0.0f, TitleHeightPct() + 1.0f, TitleWidthPct(), ContentHeightPct()), ColoursDefault(),
    FrameStyleLine()};

TableLayout CellsLayout()
{
    TableLayout layout;
    layout.rows = 3;
    layout.columns = 2;
    layout.cellFrame = FrameStyleNone();
    // Activate reaches the cells through GetIconCell, so the table is laid out with icon cells
    // instead of text cells.
    layout.textCells = false;
    return layout;
}

// The sensor cells: the channel's cell, the option that hides it, and its
// colours.
struct sSensorCell {
    int channel;
    int row;
    int column;
    int hidingOption;  // -1: none
    // A function rather than a stored colour set: channel A's colours depend on an option, and
    // Activate calls this each time to get the present answer.
    ColourSet (*colours)();
};

ColourSet ChannelAColours()
{
    return cOption::GetInstance()->IsSet(OPTION_BARATRON_ZERO) ? ValueColoursPurple() : ValueColoursGreen();
}

const sSensorCell kSensorCells[] = {
    {kChannelA, 1, 0, OPTION_PTQCONLY, &ChannelAColours},
    {kChannelB, 1, 1, OPTION_PSONLY, &ValueColoursBlue},
    {kChannelC, 2, 0, -1, &ValueColoursRed},
    {kChannelBarometric, 2, 1, -1, &ValueColoursCyan},
};

cMString InfoText(TextId id) { return cLanguage::Text(id); }

// The parts one after the other.
cMString Cat(std::initializer_list<cMString> parts)
{
    cMString text;
    for (const cMString& part : parts)
        text += part;
    return text;
}

// "<text>: "
cMString Label(TextId id) { return Cat({InfoText(id), InfoText(kTextColon), InfoText(kTextBlank)}); }

// A reply's text (UTF-8).
cMString InfoReply(const std::string& text) { return cMString(text.c_str()); }

} // namespace

cAppInformation::cAppInformation(const WindowAttributes& attributes)
    : cAppBase(attributes), m_table(kTableAttributes, CellsLayout())
{
    m_infoMessage.SetSource(SOURCE_LOCAL);
    m_infoMessage.SetUnitsTo(kUnitsNoConversion);
    SetTitleIcon(kIconInformation);
    SetTitleText(kInfoTextInformation);
    Add(&m_table, 0);
}

cAppInformation::~cAppInformation() { cCommand::Forget(this); }

// The private label wins over the parent company: with both options set the result is 730, with
// only the TOVO option 729, with neither 728.
TextId cAppInformation::ContactTextId(bool tovo, bool rklGmbh)
{
    if (rklGmbh)
        return kContactPrivateLabel;
    return tovo ? kContactParent : kContactMaker;
}

void cAppInformation::Activate(const cMessage&)
{
    // Ties a text functor to a cell and then gives text 0 its style. The value is handed to the
    // functor at each draw; for a sensor cell it is the channel number.
    const auto attach = [this](int row, int column, auto member, unsigned value) {
        cGIconWindow* cell = m_table.GetIconCell(row, column);
        AttachTextFunctor(*cell, this, member, value);
        cell->SetTextStyle(TextStyleFont1Left(), 0);
    };
    attach(0, 0, &cAppInformation::GetContactText, 0);
    attach(0, 1, &cAppInformation::GetInstrumentText, 0);

    const cOption* options = cOption::GetInstance();
    for (const sSensorCell& sensor : kSensorCells) {
        SelectSensor(static_cast<unsigned>(sensor.channel));
        // The query is answered for the channel SelectSensor has just put into the message, so the
        // two calls must stay in this order.
        const bool present = cCommand::Instance()->Execute(QRY_PRESENT, m_infoMessage)->GetFieldBool(0);
        cGIconWindow* cell = m_table.GetIconCell(sensor.row, sensor.column);
        if (!present) {
            cell->Hide();
            continue;
        }
        // Being present is not enough: channel A is hidden while OPTION_PTQCONLY is set. The value
        // -1 fails the first test, so for channel C and the barometer presence alone decides. A
        // cell hidden here still gets its functor and colours below, unlike one without a module.
        if (sensor.hidingOption >= 0 && options->IsSet(sensor.hidingOption))
            cell->Hide();
        else
            cell->Show();
        attach(sensor.row, sensor.column, &cAppInformation::GetSensorText, static_cast<unsigned>(sensor.channel));
        m_table.SetCellColours(sensor.row, sensor.column, sensor.colours());
    }
}

bool cAppInformation::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    if (code == DCODE_REDRAW) {
        // Activate ignores its argument, so the screen's own message serves. It must run before
        // the draw, since it decides which cells are shown and in which colours.
        Activate(m_infoMessage);
        Draw(false);
    } else if (code == DCODE_LANGUAGE) {
        Draw(false);
    }
    return true;
}

// Returns the text by value, so a caller can hold several replies side by side, as the range line
// does with minimum and maximum.
std::string cAppInformation::Ask(int query)
{
    return cCommand::Instance()->Execute(query, m_infoMessage)->GetText();
}

void cAppInformation::SelectSensor(unsigned channel)
{
    m_infoMessage.SetSource(SOURCE_LOCAL);
    m_infoMessage.SetChannel(static_cast<int>(channel));
    m_infoMessage.SetSensor(0);
    m_infoMessage.SetSensorSelected(true);
}

const cMString* cAppInformation::GetContactText(bool, unsigned)
{
    static cMString text;
    const cOption* options = cOption::GetInstance();
    text = InfoText(ContactTextId(options->IsSet(OPTION_TOVO), options->IsSet(OPTION_RKL_GMBH)));
    // An empty reply leaves the contact alone in the cell; a reply of "12" adds a second line, "
    // Dev: 12".
    const std::string deviation = Ask(QRY_DEVIATION);
    if (!deviation.empty())
        text += Cat({"\n", InfoText(kTextBlank), InfoText(kTextBlank), "Dev", InfoText(kTextColon), InfoText(kTextBlank),
                     InfoReply(deviation)});
    return &text;
}

const cMString* cAppInformation::GetInstrumentText(bool, unsigned)
{
    static cMString text;
    text = Cat({Label(kTextModel), InfoReply(Ask(QRY_MODEL))});
    text += Cat({"\n", Label(kTextSerial), InfoReply(Ask(QRY_SERIAL_NUMBER))});
    const std::string salesSpecial = Ask(QRY_SALES_SPECIAL);
    // No line break comes first: the sales special shares the line of the serial number, three
    // blanks after it.
    if (!salesSpecial.empty())
        text += Cat({InfoText(kTextBlank), InfoText(kTextBlank), InfoText(kTextBlank), "SS", InfoText(kTextColon), InfoText(kTextBlank),
                     InfoReply(salesSpecial)});
    text += Cat({"\n", InfoText(kTextManufactured), InfoText(kTextColon), InfoReply(Ask(QRY_DOM))});
    text += Cat({"\n", Label(kTextVersion), InfoReply(ProgramVersionText())});
    // The version file's line end, when it was read with the version, ends
    // the line; else the GPIB version follows on it.
    text += Cat({"\nOS ", Label(kTextVersion), InfoReply(ReadOsVersion())});
    const std::string gpib = Ask(QRY_GPIB_VERSION);
    text += Cat({"GPIB Version: ", IsGpibBoardMissing(gpib) ? "Not present" : InfoReply(gpib)});
    return &text;
}

const cMString* cAppInformation::GetSensorText(bool, unsigned channel)
{
    // One buffer serves all the sensor cells, so the returned text holds only until the next call,
    // whichever channel that is for.
    static cMString text;
    // A braced list is evaluated from left to right, so the queries on the shared message run in
    // reading order. Each line selects its sensor itself and does not rely on the one before.
    text = Cat({GetSensorModelLine(channel), "\n", GetSensorSerialLine(channel), "\n",
                GetSensorRangeLine(channel), "\n", GetSensorVersionLine(channel), "\n"});
    const cMString accuracy = GetSensorAccuracyLine(channel);
    if (accuracy.Length() > 0)
        text += Cat({accuracy, "\n"});
    return &text;
}

cMString cAppInformation::GetSensorModelLine(unsigned channel)
{
    SelectSensor(channel);
    return Cat({InfoText(ChannelNameTextId(static_cast<int>(channel))), InfoText(kTextBlank), Label(kTextModel),
                InfoReply(Ask(QRY_MSMODEL))});
}

cMString cAppInformation::GetSensorSerialLine(unsigned channel)
{
    SelectSensor(channel);
    return Cat({Label(kTextSerial), InfoReply(Ask(QRY_MSSN))});
}

// "<min>:<max> <UNITS><type>": the barometer is always absolute.
cMString cAppInformation::GetSensorRangeLine(unsigned channel)
{
    SelectSensor(channel);
    // The limits are asked without conversion so that they fit the sensor's own unit, which is
    // printed behind them. Replies of "0.0", "100.0", "psi" and "G" give "0.0:100.0 PSIG".
    m_infoMessage.SetUnitsTo(kUnitsNoConversion);
    const std::string minimum = Ask(QRY_MSRNGMIN);
    const std::string maximum = Ask(QRY_MSRNGMAX);
    const std::string units = cCommand::Instance()->Execute(QRY_MSUNITS, m_infoMessage)->GetTextUpper();
    const std::string type = channel == static_cast<unsigned>(kChannelBarometric) ? "A" : Ask(QRY_MSPTYPE);
    return InfoReply(minimum + ":" + maximum + " " + units + type);
}

cMString cAppInformation::GetSensorVersionLine(unsigned channel)
{
    SelectSensor(channel);
    // The format is set for this one query and put back at once; left in the shared message, it
    // would go with the queries of the other lines and cells.
    m_infoMessage.SetNumericFormat(FORMAT_FIXED_2);
    const cMString version = InfoReply(Ask(QRY_MSVER));
    m_infoMessage.SetNumericFormat(FORMAT_DEFAULT);
    return Cat({Label(kTextVersion), version});
}

// Empty when the sensor has no accuracy text.
cMString cAppInformation::GetSensorAccuracyLine(unsigned channel)
{
    SelectSensor(channel);
    m_infoMessage.SetUnitsTo(kUnitsNoConversion);
    const std::string accuracy = Ask(QRY_ACCURACYST);
    // GetSensorText tests the length of this result and leaves out the whole line, its line break
    // included, when it is empty.
    return accuracy.empty() ? cMString() : Cat({Label(kTextAccuracy), InfoReply(accuracy)});
}

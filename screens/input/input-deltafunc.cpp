#include "screens/input/input-deltafunc.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-sensor.h"

namespace {

// Value: the delta-function code. The first and third characters of the
// English text name the two channels.
constexpr ChoiceRow kDeltaRows[] = {
    {1, 100, kNoIcon, kNoIcon, '1'},  // A-B
    {3, 102, kNoIcon, kNoIcon, '2'},  // B-A
    {7, 106, kNoIcon, kNoIcon, '3'},  // A+B
    {2, 101, kNoIcon, kNoIcon, '4'},  // A-C
    {5, 104, kNoIcon, kNoIcon, '5'},  // C-A
    {8, 107, kNoIcon, kNoIcon, '6'},  // A+C
    {4, 103, kNoIcon, kNoIcon, '7'},  // B-C
    {6, 105, kNoIcon, kNoIcon, '8'},  // C-B
    {9, 108, kNoIcon, kNoIcon, '9'},  // B+C
};

// The answer is searched in this order; a later hit replaces an earlier one.
struct sDeltaName {
    const char* name;
    int code;
};
constexpr sDeltaName kDeltaSearch[] = {
    {"A+B", 7}, {"A+C", 8}, {"B+C", 9}, {"A-B", 1}, {"A-C", 2}, {"B-A", 3}, {"B-C", 4}, {"C-A", 5}, {"C-B", 6},
};

sChoiceDialog DeltaDialog()
{
    sChoiceDialog dialog;
    dialog.title = 109;
    dialog.rows = kDeltaRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kDeltaRows));
    dialog.applyCommand = CMD_INPUT_DELTAF_EX;
    dialog.setting = CMD_DELTAF;
    dialog.ownerReset = CMD_APP_SENSORS_RESET;
    dialog.ownerScreen = cAppSensor::kScreenId;
    dialog.answer = ANSWER_OK;
    dialog.redrawEvents = EventSet({1});
    return dialog;
}

} // namespace

cInputDeltaFunc::cInputDeltaFunc(const WindowAttributes& attributes) : cInputChoiceBase(attributes, DeltaDialog()) {}

cInputDeltaFunc::~cInputDeltaFunc() = default;

bool cInputDeltaFunc::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    // The dialog message serves as scratch for the channel queries.
    for (unsigned row = 0; row < Dialog().rowCount; ++row) {
        const std::string name = cLanguage::EnglishText(kDeltaRows[row].text);
        bool present = true;
        for (size_t letter : {size_t{0}, size_t{2}}) {
            m_dialogMessage.SetParamChar(name, letter);
            m_dialogMessage.SetChannel(Query(QRY_CHAN_ENUM).GetInt());
            present = Query(QRY_PRESENT).GetFieldBool(0) && present;
        }
        ShowRow(row, present);
    }
    m_dialogMessage = message;
    return true;
}

int cInputDeltaFunc::CurrentChoice()
{
    const std::string answer = Query(QRY_DELTAF).GetRawText();
    int code = 0;
    for (const sDeltaName& entry : kDeltaSearch)
        if (answer.find(entry.name) != std::string::npos)
            code = entry.code;
    return RowOfValue(code);
}

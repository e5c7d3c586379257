/*
 * Offers one, two or three frames and marks the format the query reports. The base class handles
 * the pick from the table built by FrameFormatDialog; this class reads the answer and fits the
 * title style to the language. ApplyTitleStyle runs at each opening and again through
 * BeforeRedraw, so either picks up a change of language.
 */
#include "screens/input/input-frameformat.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-frames.h"

namespace {

// Value: the display format, sent as the index.
constexpr ChoiceRow kFrameFormatRows[] = {
    {0, 38, kNoIcon, kNoIcon, '1'},  // Frame single
    {1, 39, kNoIcon, kNoIcon, '2'},  // Frame dual
    {2, 40, kNoIcon, kNoIcon, '3'},  // Frame triple
};

// The letters of the answer, searched in this order.
struct sFrameLetter {
    char letter;
    int row;
};
// The order decides when an answer holds several of the letters: one with both T and S gives row
// 2, as T is tried first.
constexpr sFrameLetter kFrameLetters[] = {{'T', 2}, {'D', 1}, {'S', 0}};

constexpr int kFrameJapanese = 17;

sChoiceDialog FrameFormatDialog()
{
    sChoiceDialog dialog;
    dialog.title = 37;
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.rows = kFrameFormatRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kFrameFormatRows));
    dialog.applyCommand = CMD_INPUT_FRAME_FORMAT_EX;
    dialog.setting = CMD_DISPLAY_FORMAT;
    dialog.ownerReset = CMD_APP_FRAMES_RESET;
    dialog.ownerScreen = cAppFrames::kScreenId;
    dialog.take = TAKE_ROW_LOCAL;
    dialog.upStateCommand = false;
    dialog.rowValueAsIndex = true;
    return dialog;
}

} // namespace

cInputFrameFormat::cInputFrameFormat(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, FrameFormatDialog())
{
}

cInputFrameFormat::~cInputFrameFormat() = default;

bool cInputFrameFormat::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    ApplyTitleStyle();
    return true;
}

int cInputFrameFormat::CurrentChoice()
{
    const std::string answer = Query(QRY_DISPLAY_FORMAT).GetRawText();
    // The match is case-sensitive; an answer without a capital T, D or S ends at NoneIndex().
    for (const sFrameLetter& entry : kFrameLetters)
        if (answer.find(entry.letter) != std::string::npos)
            return entry.row;
    return NoneIndex();
}

void cInputFrameFormat::ApplyTitleStyle()
{
    SetTitleStyle(cLanguage::GetCurrentLanguage() == kFrameJapanese ? TextStyleFont2Left() : TextStyleFont3Left());
}

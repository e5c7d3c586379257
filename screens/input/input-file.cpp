/*
 * Lists the files that match a pattern and runs the opener's two commands on the one picked. Open
 * takes both command numbers and the pattern from its message, has ListFiles read the folder and
 * gives each shown button a message with one bare name. A release sends that message to OnSelect,
 * which runs the commands kept by Open, so a pick depends on the latest opening. The outcome of
 * the listing goes out through ReportStatus.
 */
#include "screens/input/input-file.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "command/command.h"
#include "hosted-board/board-path.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

namespace {

constexpr TextId kFileTitle = 740;
constexpr IconId kFileTitleIcon = 42;

constexpr const char* kNoFilesFound = "No valid files found on USB";
constexpr const char* kUnreadableFiles = "Unable to read USB files";

// What a label shows for a control character of a name, which the font
// has no picture for.
constexpr char kControlMark = '?';

ButtonCollectionLayout FileButtonsLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = cInputFile::kButtons;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack2();
    layout.xMargin = 2;
    layout.yMargin = 2;
    layout.yGap = 4;
    layout.exclusive = true;
    return layout;
}

bool IsRegularFile(const std::string& path)
{
    struct stat facts {};
    // stat follows symbolic links, so a link to a regular file counts as one; a failed stat drops
    // the entry.
    return stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

} // namespace

cInputFile::cInputFile(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_files({GeomDialogRows({kButtons, 1}), ColoursDefault(), FrameStyleNone()}, FileButtonsLayout(), 0),
      m_secondCommand(CMD_APP_UPGRADE)
{
    RegisterOnEveryChannel(this, CMD_INPUT_FILE_EX, &cInputFile::OnSelect);
    m_fileMessage.SetSource(SOURCE_LOCAL);
    SetTitleIcon(kFileTitleIcon);
    SetTitle(kFileTitle);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);
    for (unsigned index = 0; index < kButtons; ++index)
        HideButton(index);
    Add(&m_files, 0);
}

cInputFile::~cInputFile() { cCommand::Forget(this); }

cInputFile::eListing cInputFile::ListFiles(const std::string& pattern, size_t max, std::vector<std::string>& names)
{
    names.clear();
    const size_t slash = pattern.rfind('/');
    // Without a '/' there is no folder to read: the result is an empty list, not an error.
    if (slash == std::string::npos)
        return LISTED;
    const std::string folder = BoardPath(pattern.substr(0, slash + 1));
    const std::string wildcard = pattern.substr(slash + 1);
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        // Whatever stands at the folder's place, without the '/' that asks
        // for a folder.
        struct stat facts {};
        // A missing folder counts as an empty listing; one that exists but does not open, or a
        // plain file in its place, is unreadable. A lone "/" is kept whole, as cutting it would
        // leave no path.
        const std::string place = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
        return stat(place.c_str(), &facts) == 0 ? UNREADABLE : LISTED;
    }
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call because stat on an entry may have set it. FNM_PERIOD keeps "*" from
    // matching names with a leading dot.
    errno = 0;
    for (const dirent* entry; (entry = readdir(directory)) != nullptr; errno = 0)
        if (fnmatch(wildcard.c_str(), entry->d_name, FNM_PERIOD) == 0 && IsRegularFile(folder + entry->d_name))
            names.emplace_back(entry->d_name);
    // Read before closedir, which may change errno.
    const bool readFailed = errno != 0;
    closedir(directory);
    if (readFailed) {
        names.clear();
        return UNREADABLE;
    }
    // Byte order, whatever the locale.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; });
    // Cut after sorting, so of eleven matches the first eight in byte order remain, whatever order
    // readdir gave.
    if (names.size() > max)
        names.resize(max);
    return LISTED;
}

void cInputFile::HideButton(unsigned index)
{
    cGIconButton* button = m_files.GetButton(index, 0);
    button->SetText(0);
    button->Disable();
    button->Hide();
}

void cInputFile::ReportStatus(const cMessage& message, const char* text)
{
    cMessage status = message;
    status.SetParam(text);
    cCommand::Instance()->Execute(CMD_APP_UPGRADE_UPDATE_STATUS_TEXT, status);
}

bool cInputFile::Open(const cMessage& message)
{
    cInputBase::Open(message);
    m_okCommand = message.GetIndex();
    m_secondCommand = message.GetIndex2();
    m_pattern = message.GetParam();

    std::vector<std::string> names;
    if (ListFiles(m_pattern, kButtons, names) == UNREADABLE) {
        for (unsigned index = 0; index < kButtons; ++index)
            HideButton(index);
        ReportStatus(message, kUnreadableFiles);
        m_fileResponse.Clear();
        return false;
    }
    m_fileMessage = message;
    for (unsigned index = 0; index < kButtons; ++index) {
        if (index >= names.size()) {
            HideButton(index);
            continue;
        }
        cGIconButton* button = m_files.GetButton(index, 0);
        button->Show();
        button->Enable();
        // m_fileMessage is the template for the shown buttons: its parameter changes to the bare
        // name, and the opener's message is put back after the loop.
        m_fileMessage.SetParam(names[index]);
        AttachTextFunctor(*button, this, &cInputFile::FileLabel, m_fileMessage);
        button->SetTextStyle(TextStyleFont2Left(), 0);
        // Names that differ at their end stay apart.
        button->SetTextFit(cGTextWindow::TEXT_FIT_KEEP_END, 0);
        button->SetTextTransparent(true);
        m_files.SetButtonId(index, 0, '1' + static_cast<int>(index));
        button->SetReleaseCommand(CMD_INPUT_FILE_EX, m_fileMessage, cGButton::kDown);
        button->SetReleaseCommand(CMD_INPUT_FILE_EX, m_fileMessage, cGButton::kUp);
        m_files.SetButtonState(index, 0, cGButton::kUp);
    }
    m_fileMessage = message;
    ReportStatus(m_fileMessage, names.empty() ? kNoFilesFound : "");
    return true;
}

bool cInputFile::HandleEvent(int code, int param)
{
    if (code == DCODE_REDRAW || code == DCODE_LANGUAGE)
        cInputBase::HandleEvent(code, param);
    return true;
}

// A name with a control character looks as odd as it is; the command still
// gets the name itself.
const cMString* cInputFile::FileLabel(cMessage& message)
{
    std::string shown = message.GetParam();
    // The lambda takes unsigned char because iscntrl is undefined for negative values other than
    // EOF, which bytes from 0x80 up would be where char is signed. A name with a tab between a and
    // b shows as "a?b".
    std::replace_if(
        shown.begin(), shown.end(), [](unsigned char ch) { return std::iscntrl(ch) != 0; }, kControlMark);
    m_labelText = cMString(shown.c_str());
    return &m_labelText;
}

const cResponse* cInputFile::OnSelect(cMessage& message)
{
    m_fileMessage = message;
    m_fileResponse = *cCommand::Instance()->Execute(m_okCommand, m_fileMessage);
    // The second command needs the first one's ok; after a refusal the first answer is returned as
    // it is.
    if (m_fileResponse.IsOk())
        m_fileResponse = *cCommand::Instance()->Execute(m_secondCommand, m_fileMessage);
    return &m_fileResponse;
}

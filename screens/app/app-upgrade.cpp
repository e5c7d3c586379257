#include "screens/app/app-upgrade.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command/command.h"
#include "communications/comm-gpib.h"
#include "communications/port-roles.h"
#include "communications/unlock-sequence.h"
#include "gui/framebuffer.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "language/language.h"
#include "screens/app/app-upgrade-gpib.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/clock.h"
#include "utility/installer.h"
#include "utility/program-version.h"
#include "utility/system-call.h"
#include "utility/usb-logfile.h"

namespace {

constexpr TextId kUpgradeTitle = 737;
constexpr IconId kUpgradeTitleIcon = 90;
constexpr TextId kUpgradeInformation = 16;
constexpr TextId kTextLoadInstrument = 738;
constexpr TextId kTextLoadGpib = 742;
constexpr TextId kTextCouldNotCopy = 746;
constexpr TextId kTextCheckFileOnUsb = 747;
constexpr TextId kTextRebooting = 748;
constexpr TextId kTextOkToRemove = 751;

// The program's staging file, its backup and the digest tool's verdict.
constexpr const char* kStagedProgram = "/media/sdcard1/ktr4700ii.gz";
constexpr const char* kBackupProgram = "/media/sdcard1/ktr4700ii.bak";
constexpr const char* kDigestResult = "/tmp/mdresult";
constexpr const char* kDigestVerdict = "MD5 Equal";

// The status of a listed file whose name cannot be taken (a control
// character in it).
constexpr const char* kUnusableName = "File name holds a control character";

// "Rebooting..." stays this long before the program ends.
constexpr int64_t kRebootMicroseconds = 2000000;

// The rows: label, console key, the command a touch runs and its index.
// The file chooser's rows open it for their command (the index) on their
// pattern; the status row runs nothing and shows, the blank rows are
// hidden.
constexpr sAppRow kUpgradeRows[cAppUpgrade::kRows] = {
    {739, 'i', CMD_INPUT_FILE, CMD_APP_UPGRADE_INSTRUMENT_SW},  // Instrument Software
    {743, 'g', CMD_INPUT_FILE, CMD_APP_UPGRADE_GPIB},           // GPIB Software
    {0, ' ', CMD_NONE, 0},
    {0, ' ', CMD_NONE, 0},
    {0, ' ', CMD_NONE, 0},
    {0, ' ', CMD_NONE, 0},
    {0, ' ', CMD_NONE, 0},
    {750, 'x', CMD_APP_UPGRADE_UNMOUNT, 0},  // Remove USB Device
    {0, ' ', CMD_NONE, 0},
    {181, ' ', CMD_NONE, 0},  // Status
};
constexpr const char* kUpgradePatterns[cAppUpgrade::kRows] = {"/media/sda1/ktr4700ii*.gz", "/media/sda1/47163*.hex"};
constexpr unsigned kProgramRow = 0;
constexpr unsigned kGpibRow = 1;

// The rows at 1, 4 and 47.
constexpr sRowsScreen kUpgradeScreen = {
    cAppUpgrade::kScreenId, kUpgradeTitle, kUpgradeTitleIcon, kUpgradeRows, cAppUpgrade::kRows, 2, 2, 0, 4,
    CMD_APP_UPGRADE_RESET, DCODE_RESET, true, 0, EventSet({DCODE_REDRAW, DCODE_LANGUAGE, DCODE_RESET}), 0};

std::string StickFile(const std::string& name) { return BoardPath(std::string(kStickFolder) + "/" + name); }

// The first line of a text file; empty when it cannot be read.
std::string FirstLineOf(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace

cAppUpgrade::cAppUpgrade(const WindowAttributes& attributes)
    : cAppRowsBase(attributes, kUpgradeScreen), m_upgradePanel(StyleAppPanel()), m_box(StyleSideArea())
{
    RegisterCommands();
    m_message.SetSensor(0);
    m_message.SetIndex(0);
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_upgradePanel.SetColours(ColoursDefault());
    SelectedFile().clear();
    m_upgradePanel.Add(&m_rows, 0);
    Add(&m_upgradePanel, 0);
}

void cAppUpgrade::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_INSTRUMENT_SW, &cAppUpgrade::OnInstrumentSoftware);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_INSTRUMENT_SW_OK, &cAppUpgrade::OnInstrumentSoftwareOk);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_INSTRUMENT_SW_CANCEL, &cAppUpgrade::OnSoftwareCancel);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_UNMOUNT, &cAppUpgrade::OnUnmount);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_UNMOUNT_OK, &cAppUpgrade::OnUnmountOk);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_GPIB, &cAppUpgrade::OnGpibSoftware);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_GPIB_OK, &cAppUpgrade::OnGpibSoftwareOk);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_GPIB_CANCEL, &cAppUpgrade::OnSoftwareCancel);
    RegisterOnEveryChannel(this, CMD_APP_UPGRADE_UPDATE_STATUS_TEXT, &cAppUpgrade::OnUpdateStatusText);
}

std::string& cAppUpgrade::SelectedFile()
{
    static std::string name;
    return name;
}

bool cAppUpgrade::IsBareName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7F)
            return false;
    return true;
}

const cResponse* cAppUpgrade::Run(int id, const cMessage& message)
{
    m_upgradeResponse = *cCommand::Instance()->Execute(id, message);
    return &m_upgradeResponse;
}

// ---- Activation, rows and status ------------------------------------------------

void cAppUpgrade::Activate(const cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    OnReset(m_message);
    m_message.SetIndex2(CMD_APP_UPGRADE);
    FillRows(m_message);
    m_message.SetIndex(0);
    m_message.SetParam("");
    // The status row shows and takes no touch; a status too long for it
    // goes on in a second line.
    cGIconButton& status = *m_rows.GetButton(kStatusRow, 0);
    status.Show();
    status.Disable();
    status.SetTextFit(cGTextWindow::TEXT_FIT_WRAP, 1);
    SetStatusText("");
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetSensorSelected(true);
    m_message.SetSensor(0);
    m_upgradePanel.SetColours(ColoursDefault());
    for (unsigned row = 0; row < kRows; ++row)
        m_rows.SetButtonColours(row, 0, ColoursButton());
}

void cAppUpgrade::RowMessage(unsigned row, cMessage& message)
{
    if (kUpgradeRows[row].command == CMD_INPUT_FILE)
        message.SetParam(kUpgradePatterns[row]);
    else
        message.SetParam("");
}

const cMString* cAppUpgrade::RowValueText(bool, unsigned row)
{
    std::string value;
    if (row == kProgramRow) {
        char version[32];
        snprintf(version, sizeof version, "%d.%d.%d", kProgramVersionMajor, kProgramVersionMinor,
                 kProgramVersionPatch);
        value = version;
    } else if (row == kGpibRow) {
        cMessage query = m_message;
        query.SetUnitsTo(kUnitsNoConversion);
        value = cCommand::Instance()->Execute(QRY_GPIB_VERSION, query)->GetText();
        // A port without a board link has never asked the board.
        if (value.empty())
            value = cCommGpib::kVersionNotFound;
    } else if (row == kStatusRow) {
        value = m_statusText;
    }
    m_rowText = cMString(value.c_str());
    return &m_rowText;
}

void cAppUpgrade::SetStatusText(const std::string& text)
{
    m_statusText = text;
    m_rows.RedrawButton(kStatusRow, 0);
    if (!text.empty())
        FlushScreen();
}

void cAppUpgrade::PostStatus(TextId text)
{
    cMessage status = m_message;
    status.SetParam(cLanguage::Text(text));
    Run(CMD_APP_UPGRADE_UPDATE_STATUS_TEXT, status);
}

// CMD_APP_UPGRADE_UPDATE_STATUS_TEXT: the parameter's first line.
const cResponse* cAppUpgrade::OnUpdateStatusText(cMessage& message)
{
    const std::string& text = message.GetParam();
    SetStatusText(text.substr(0, text.find_first_of("\r\n")));
    return &RESPONSE_OK;
}

// ---- Choosing and confirming ------------------------------------------------------

// The outcome of a confirmed action replaces the question: the box's own
// way back to the menu is skipped once.
void cAppUpgrade::KeepBoxOpen()
{
    cMessage keep = m_message;
    keep.SetParam(true);
    Run(CMD_INPUT_MENU_GO_TO_INFO, keep);
}

const cResponse* cAppUpgrade::OpenBox(TextId text, const cMString& extra, int okCommand, int cancelCommand,
                                      const cMessage& message)
{
    m_box.SetTextFields(kUpgradeInformation, text, extra);
    m_box.SetCommands(okCommand, cancelCommand, CMD_NONE);
    return Run(CMD_INPUT_INFORMATION, message);
}

const cResponse* cAppUpgrade::Confirm(const cMessage& message, TextId question, int okCommand, int cancelCommand)
{
    m_message = message;
    const std::string& name = message.GetParam();
    if (!IsBareName(name)) {
        // The chooser lists it, so the operator hears why nothing follows.
        SelectedFile().clear();
        SetStatusText(kUnusableName);
        return &RESPONSE_FAIL;
    }
    SelectedFile() = name;
    return OpenBox(question, cMString(), okCommand, cancelCommand, m_message);
}

// CMD_APP_UPGRADE_INSTRUMENT_SW: the chosen program file.
const cResponse* cAppUpgrade::OnInstrumentSoftware(cMessage& message)
{
    return Confirm(message, kTextLoadInstrument, CMD_APP_UPGRADE_INSTRUMENT_SW_OK,
                   CMD_APP_UPGRADE_INSTRUMENT_SW_CANCEL);
}

// CMD_APP_UPGRADE_GPIB: the chosen firmware file.
const cResponse* cAppUpgrade::OnGpibSoftware(cMessage& message)
{
    return Confirm(message, kTextLoadGpib, CMD_APP_UPGRADE_GPIB_OK, CMD_APP_UPGRADE_GPIB_CANCEL);
}

// CMD_APP_UPGRADE_INSTRUMENT_SW_CANCEL and CMD_APP_UPGRADE_GPIB_CANCEL.
const cResponse* cAppUpgrade::OnSoftwareCancel(cMessage& message)
{
    SelectedFile().clear();
    return OnReset(message);
}

// ---- The program upgrade --------------------------------------------------------

// The chosen file is copied by the program, so its name is never part of a
// shell line; the other lines carry fixed, rooted, quoted paths. The
// verdict counts only when the digest tool wrote it in this run.
bool cAppUpgrade::InstallProgram()
{
    // A staged file left by an attempt before never stands in for a copy
    // that fails.
    std::error_code failed;
    std::filesystem::remove(BoardPath(kStagedProgram), failed);
    std::filesystem::copy_file(StickFile(SelectedFile()), BoardPath(kStagedProgram),
                               std::filesystem::copy_options::overwrite_existing, failed);
    cSystemCall::Run("mv " + ShellPath(kCardProgram) + " " + ShellPath(kBackupProgram));
    cSystemCall::Run("gunzip " + ShellPath(kStagedProgram));
    cSystemCall::Run("rm -f " + ShellPath(kDigestResult));
    struct stat facts {};
    if (lstat(BoardPath(kDigestResult).c_str(), &facts) == 0)
        return false;
    cSystemCall::Run("./checkmd5 " + ShellPath(kCardProgram) + " >> " + ShellPath(kDigestResult));
    return FirstLineOf(BoardPath(kDigestResult)).find(kDigestVerdict) != std::string::npos;
}

void cAppUpgrade::Reboot(const cMessage& message)
{
    KeepBoxOpen();
    m_box.SetTextFields(kUpgradeInformation, kTextRebooting, cMString());
    m_box.SetCommands(CMD_APP_UPGRADE, CMD_APP_UPGRADE, CMD_NONE);
    PostStatus(kTextRebooting);
    Run(CMD_INPUT_INFORMATION, message);
    // The loop runs no more: the box reaches the display here, and stays
    // while the program sleeps (a test's clock moves as it is read).
    FlushScreen();
    const int64_t start = Clock::MonotonicMicroseconds();
    for (int64_t left = kRebootMicroseconds; left > 0;
         left = kRebootMicroseconds - (Clock::MonotonicMicroseconds() - start))
        if (Clock::IsSystemTime())
            usleep(static_cast<useconds_t>(left));
    USBLogFile::CloseAll();
    ExitProgram(kExitStatus);
}

// CMD_APP_UPGRADE_INSTRUMENT_SW_OK: the new program installed and checked;
// ends the program when it is intact, else the old one is put back.
const cResponse* cAppUpgrade::OnInstrumentSoftwareOk(cMessage& message)
{
    const cMessage caller = message;
    const bool intact = InstallProgram();
    SelectedFile().clear();
    if (intact) {
        cSystemCall::Run("sync");
        Reboot(caller);
        return &m_upgradeResponse;
    }
    cSystemCall::Run("cp " + ShellPath(kBackupProgram) + " " + ShellPath(kCardProgram));
    // What did not unpack leaves the card.
    std::error_code ignored;
    std::filesystem::remove(BoardPath(kStagedProgram), ignored);
    cSystemCall::Run("sync");
    KeepBoxOpen();
    m_box.SetTextFields(kUpgradeInformation, kTextCouldNotCopy, cMString());
    m_box.SetCommands(CMD_APP_UPGRADE, CMD_APP_UPGRADE, CMD_NONE);
    PostStatus(kTextCheckFileOnUsb);
    return Run(CMD_INPUT_INFORMATION, caller);
}

// ---- The stick -----------------------------------------------------------------

// CMD_APP_UPGRADE_UNMOUNT
const cResponse* cAppUpgrade::OnUnmount(cMessage& message)
{
    return OpenBox(kTextOkToRemove, cMString(), CMD_APP_UPGRADE_UNMOUNT_OK, CMD_APP_UPGRADE, message);
}

// CMD_APP_UPGRADE_UNMOUNT_OK: the logs closed, the stick unmounted (its
// status not looked at), the measure screen the menu's current item.
const cResponse* cAppUpgrade::OnUnmountOk(cMessage& message)
{
    m_message = message;
    USBLogFile::CloseAll();
    cSystemCall::Run("umount " + ShellPath(kStickDevice));
    Run(CMD_APP_MEASURE, m_message);
    m_message.SetIndex(0);
    Run(CMD_INPUT_MENU_SET_CURRENT, m_message);
    return &RESPONSE_OK;
}

// ---- The GPIB board's firmware -------------------------------------------------

bool cAppUpgrade::DownloadGpibFirmware(cComm& port)
{
    cGpibDownload download(
        port, [this](const std::string& text) { SetStatusText(text); }, UnlockSequence(), BootloaderEntry());
    return download.Run(StickFile(SelectedFile()));
}

// CMD_APP_UPGRADE_GPIB_OK: returns only when the file fails its check.
const cResponse* cAppUpgrade::OnGpibSoftwareOk(cMessage& message)
{
    const cMessage caller = message;
    cComm* port = PortRoles::CommOf(ROLE_GPIB);
    if (port != nullptr && DownloadGpibFirmware(*port)) {
        SelectedFile().clear();
        Run(CMD_GPIB_INITIALIZE, m_message);
        Reboot(caller);
        return &m_upgradeResponse;
    }
    SelectedFile().clear();
    m_message.SetIndex(DCODE_RESET);
    Run(CMD_DCODE, m_message);
    m_message.SetIndex(0);
    KeepBoxOpen();
    m_box.SetTextFields(kUpgradeInformation, kTextCouldNotCopy, cMString(("\n" + m_statusText).c_str()));
    m_box.SetCommands(CMD_APP_UPGRADE, CMD_APP_UPGRADE, CMD_NONE);
    return Run(CMD_INPUT_INFORMATION, m_message);
}

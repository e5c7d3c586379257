// The upgrade screen "Software" (ScreenId 24): the instrument's program and
// the GPIB board's firmware from the USB stick, and the stick's removal.
//
// Rows: "Instrument Software" ('i', the running version) and "GPIB
// Software" ('g', the board's version) open the file chooser on their
// pattern; "Remove USB Device" ('x') asks before it unmounts the stick;
// "Status" shows the progress and outcome of the long actions, which run
// inside their handlers and push each status text to the display at once.
//
// The program upgrade copies the chosen file to the card, keeps the old
// program as ".bak", unpacks the new one and asks the digest tool for a
// fresh verdict: "MD5 Equal" in its first line ends the program with status
// 1 for the new one to start; anything else puts the backup back. The GPIB
// download (screens/app/app-upgrade-gpib.h) ends the program with status 1
// whatever the board answered, once the file passed its check.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-rows-base.h"
#include "screens/input/input-information.h"
#include "utility/mstring.h"

class cComm;

class cAppUpgrade : public cAppRowsBase {
public:
    static constexpr int kScreenId = 24;
    static constexpr unsigned kRows = 10;
    static constexpr unsigned kStatusRow = 9;
    // The program's exit status after an upgrade: the new program starts.
    static constexpr int kExitStatus = 1;

    // Registers the screen's commands on all five channels.
    explicit cAppUpgrade(const WindowAttributes& attributes);

    // The screen manager's show entry: the rows up and rebuilt, the status
    // row emptied. The rows are drawn at 1, 4 and 47.
    void Activate(const cMessage& message);

    // The status row's text: drawn at once, and a text that is not empty
    // pushed to the display.
    void SetStatusText(const std::string& text);
    const std::string& GetStatusText() const { return m_statusText; }

    // The bare name of the file chosen in the file chooser, shared by every
    // handler; emptied by the cancels, the end of an upgrade and a failed
    // firmware check.
    static std::string& SelectedFile();
    // A name the stick's folder may be joined with: not empty, no '/', not
    // "." or "..", no control character.
    static bool IsBareName(const std::string& name);

    // The row's value: the versions, the status.
    const cMString* RowValueText(bool pressed, unsigned row) override;

private:
    void RegisterCommands();
    // The file chooser's rows open it on their pattern for their command.
    void RowMessage(unsigned row, cMessage& message) override;
    const cResponse* OnInstrumentSoftware(cMessage& message);
    const cResponse* OnInstrumentSoftwareOk(cMessage& message);
    const cResponse* OnSoftwareCancel(cMessage& message);
    const cResponse* OnUnmount(cMessage& message);
    const cResponse* OnUnmountOk(cMessage& message);
    const cResponse* OnGpibSoftware(cMessage& message);
    const cResponse* OnGpibSoftwareOk(cMessage& message);
    const cResponse* OnUpdateStatusText(cMessage& message);

    // The chosen name kept and the question asked; a name that is not bare
    // is refused.
    const cResponse* Confirm(const cMessage& message, TextId question, int okCommand, int cancelCommand);
    // The next closing of the information box leaves it open.
    void KeepBoxOpen();
    // The information box set up and opened with the message.
    const cResponse* OpenBox(TextId text, const cMString& extra, int okCommand, int cancelCommand,
                             const cMessage& message);
    // The status text through the screen's own command, as a catalogue text.
    void PostStatus(TextId text);
    // The box "Rebooting...", two seconds, then the end of the program.
    void Reboot(const cMessage& message);
    // True when the digest tool's fresh verdict holds "MD5 Equal".
    bool InstallProgram();
    bool DownloadGpibFirmware(cComm& port);
    const cResponse* Run(int id, const cMessage& message);

    std::string m_statusText;
    cGWinCollection m_upgradePanel;
    // Only its class-wide fields are used: the box shown is the screen
    // manager's.
    cInputInformation m_box;
    cResponse m_upgradeResponse;
    cMString m_rowText;
};

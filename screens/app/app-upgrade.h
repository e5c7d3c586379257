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
#include "gui/gui-radio.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-base.h"
#include "screens/input/input-information.h"
#include "utility/mstring.h"

class cComm;

class cAppUpgrade : public cAppBase {
public:
    static constexpr int kScreenId = 24;
    static constexpr unsigned kRows = 10;
    static constexpr unsigned kStatusRow = 9;
    // The program's exit status after an upgrade: the new program starts.
    static constexpr int kExitStatus = 1;

    // Registers the screen's commands on all five channels.
    explicit cAppUpgrade(const WindowAttributes& attributes);
    ~cAppUpgrade() override;

    // The screen manager's show entry: the rows up and rebuilt, the status
    // row emptied.
    void Activate(const cMessage& message);
    // The base's handling; 1, 4 and 47: the rows drawn. True.
    bool HandleEvent(int code, int param) override;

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

    // Text functors of the rows.
    const cMString* RowLabel(bool pressed, unsigned row);
    const cMString* RowValue(bool pressed, unsigned row);

    cGRadioButtons& Rows() { return m_rows; }

private:
    void RegisterCommands();
    const cResponse* OnReset(cMessage& message);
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
    cGRadioButtons m_rows;
    // Only its class-wide fields are used: the box shown is the screen
    // manager's.
    cInputInformation m_box;
    cResponse m_upgradeResponse;
    cMString m_rowText;
};

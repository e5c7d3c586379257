// The troubleshoot screen (ScreenId 7): the last eight lines of one of two
// views, the error view (the error history every part of the instrument
// feeds) and the remote view (the lines the remote ports received and the
// replies they sent). Two buttons below the list choose the view.
//
// The lines are collected while the list is drawn: each row's text first
// takes the new traffic of the four port kinds and at most one error from
// the history into the two rings, then shows its line. The screen manager
// hands the screen every new reading, shown or not: while it holds the
// focus of the current level the list is drawn, otherwise one row's text
// runs only to collect. Remote lines come masked from the remote manager
// (a password's parameter one '*' per character) and stay so.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "gui/gui-table.h"
#include "screens/app/app-base.h"
#include "utility/error.h"
#include "utility/mstring.h"

class cAppTroubleshoot : public cAppBase {
public:
    static constexpr int kScreenId = 7;
    static constexpr int kLines = 8;
    enum eView { VIEW_ERRORS = 0, VIEW_REMOTE = 1 };

    // Eight lines written round: row 0 shows the oldest, row 7 the newest.
    class cLineRing {
    public:
        void Write(const cMString& line);
        // The line a row shows; empty while not yet written.
        const cMString& Line(unsigned row) const;

    private:
        cMString m_lines[kLines];
        unsigned m_next = 0;
        bool m_wrapped = false;
    };

    explicit cAppTroubleshoot(const WindowAttributes& attributes);
    ~cAppTroubleshoot() override;

    // CMD_APP_TROUBLESHOOT's show entry: a parameter containing "ERROR"
    // selects the error view; both error lists are emptied. Draws nothing.
    void Activate(const cMessage& message);
    // The base's handling while the screen is on show (a hidden screen
    // draws nothing of its own); 12, shown or not: new activity collected,
    // and the list drawn while the screen holds the focus of the current
    // level. True.
    bool HandleEvent(int code, int param) override;

    // The view shown (the view buttons' select functor).
    int CurrentView() { return m_view; }
    // A row's text: the collection, then the row's line of the view.
    const cMString* RowText(bool pressed, unsigned row);

    // The error view's line of a history record: "Error:" or "Status:", the
    // channel's label and ':' (not for code 16 or a record without channel),
    // the message's first line.
    static cMString ErrorLine(int code, bool hasChannel, int channel, const std::string& message);
    // The remote view's line: the port kind's name (by message source),
    // " RECV:" or " SEND:", the line; empty for a source that is no port.
    static cMString TrafficLine(int source, bool received, const std::string& line);

    static const cLineRing& ErrorRing() { return s_errorRing; }
    static const cLineRing& RemoteRing() { return s_remoteRing; }
    // Tests: both rings empty, as at program start.
    static void ClearRings();

private:
    // CMD_APP_TROUBLESHOOT_MENU: the view of the index; 0 and 1 redraw the list.
    const cResponse* OnMenu(cMessage& message);
    // New received lines and replies, then at most one error, into the rings.
    void Collect();
    // The first field of the query's answer to the work message.
    bool AskBool(int query);
    std::string AskText(int query);

    cGRadioButtons m_viewButtons;
    cGTable m_lineList;
    cMessage m_troubleMessage;
    cResponse m_troubleResponse;
    int m_view = VIEW_ERRORS;
    cError m_history;

    static cLineRing s_errorRing;
    static cLineRing s_remoteRing;
};

// The instrument information screen (ScreenId 5), read only: who services
// the instrument; its model, serial number, sales special, date of
// manufacture and the program, operating-system and GPIB board versions;
// and a cell for each sensor module present with its model, serial number,
// range, version and accuracy.
//
// A table of 3 x 2 icon cells: contact and instrument on top, channels A
// and B, C and the barometer below. Every text is a functor that asks its
// queries (and reads the version file) at each draw; which sensor cells
// show is decided only when the screen is activated (each showing, and
// event 1, which the hot plug and a change of options or marks raise). It
// registers no command.
#pragma once

#include <string>

#include "command/message.h"
#include "gui/gui-table.h"
#include "screens/app/app-base.h"
#include "utility/mstring.h"

class cAppInformation : public cAppBase {
public:
    static constexpr int kScreenId = 5;

    explicit cAppInformation(const WindowAttributes& attributes);
    ~cAppInformation() override;

    // The screen manager's show entry (the message is not used): the cell
    // functors attached, the sensor cells shown or hidden and coloured.
    void Activate(const cMessage& message);
    // The base's handling; 1: activated again and the whole screen drawn;
    // 4: the whole screen drawn. True.
    bool HandleEvent(int code, int param) override;

    // The cells' texts (one buffer each, rebuilt at every call).
    const cMString* GetContactText(bool pressed, unsigned unused);
    const cMString* GetInstrumentText(bool pressed, unsigned unused);
    const cMString* GetSensorText(bool pressed, unsigned channel);

    cGTable& Table() { return m_table; }

    // The service contact's text id for the installed editions.
    static TextId ContactTextId(bool tovo, bool rklGmbh);

private:
    // The reply text of a query (its first line) to the screen's message.
    std::string Ask(int query);
    // The message for a part of a sensor cell: source 1, the channel,
    // sensor 0 selected.
    void SelectSensor(unsigned channel);

    // The parts of a sensor cell, each asked of the channel's sensor 0.
    cMString GetSensorModelLine(unsigned channel);
    cMString GetSensorSerialLine(unsigned channel);
    cMString GetSensorRangeLine(unsigned channel);
    cMString GetSensorVersionLine(unsigned channel);
    cMString GetSensorAccuracyLine(unsigned channel);

    cGTable m_table;
    // Source 1, units-to 93; the queries go with it.
    cMessage m_infoMessage;
};

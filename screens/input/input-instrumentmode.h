// The instrument mode dialog (InputId 20): the air-data arrangement of the
// display, opened from the settings screen. Its rows are built at each
// opening from the installed options (57 Ps only, 58 Pt/Qc only, 44
// virtual Qc); a row the options rule out leaves its place empty. Labels
// are composed ("Ps" " " "Pressure", ...) in the current language, in font 2
// for French and Spanish of France, Canada, Spain and Mexico and for
// Russian, font 3 otherwise. A pick sends CMD_INSTRUMENT_MODE with the
// row's English keyword; a row released while up runs nothing.
#pragma once

#include "gui/text-style.h"
#include "screens/input/input-choice-base.h"
#include "utility/mstring.h"

class cInputInstrumentMode : public cInputChoiceBase {
public:
    static constexpr int kInputId = 20;
    static constexpr unsigned kRows = 8;

    explicit cInputInstrumentMode(const WindowAttributes& attributes);
    ~cInputInstrumentMode() override;

    // The row style, the base's opening, the opener's channel; the rows
    // built for the options in force. True.
    bool Open(const cMessage& message);
    // The first row whose mode is QRY_INSTRUMENT_MODE's number, hidden rows
    // included; else none.
    int CurrentChoice() override;

    // A row's label in the current language; empty above row 7.
    const cMString* RowText(bool pressed, unsigned row);
    static TextStyle RowTextStyle();
    void ApplyRowStyle();

protected:
    void BeforeRedraw() override { ApplyRowStyle(); }

private:
    int ModeOfRow(unsigned row) const;
    static bool ShownByOptions(TextId text);

    // Row 0's mode: air data, altitude or airspeed by the options.
    int m_airDataMode = 1;
    // The one label text, emptied at every call.
    cMString m_label;
};

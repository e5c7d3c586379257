// The linearization screen (ScreenId 16): a multi-point linearity
// correction of one channel, built by touch. Three pages share one panel:
// the setup page (a list of ten rows), the data page (a grid of up to 11
// points with the reading button) and the error graph. The side column
// shows the menu, the screen's own keypad, its OK/cancel prompt, the
// information box or the linearization dialog.
//
// The sensor manager owns the correction: the screen sends every value as
// a point command and keeps display copies of the points (in the base
// unit, bar), putting the old value back when a command is refused. The
// page on show is told by what the panel holds. The adjustment and the save
// are deferred to the seventh new reading of the channel.
#pragma once

#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-graph.h"
#include "gui/gui-radio.h"
#include "gui/gui-table.h"
#include "gui/text-window.h"
#include "screens/app/app-base.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class cAppLinearize : public cAppBase {
public:
    static constexpr int kScreenId = 16;
    static constexpr unsigned kMinPoints = 3;
    static constexpr unsigned kMaxPoints = 11;
    static constexpr unsigned kSetupRowCount = 10;
    static constexpr unsigned kGridColumns = 4;

    explicit cAppLinearize(const WindowAttributes& attributes);
    ~cAppLinearize() override;

    // The setup page of the screen's own channel (the opening message's
    // channel is not taken), after the calibration state is entered for it.
    void Activate(const cMessage& message);
    int GetChannel() const { return m_channel; }
    // The base's events, then the pages'. True.
    bool HandleEvent(int code, int param) override;

    // The references of n points spread evenly from low to high.
    static std::vector<double> SpreadReferences(double low, double high, unsigned n);
    // The graph's y half-range in % of full scale for the point errors
    // (also in % of full scale): the next step of the scale above the
    // largest magnitude.
    static double GraphHalfRange(const std::vector<double>& errors);
    // What the screen remembers for the program's run, back to its start:
    // the copy function's state, the keypad cell and the two counters.
    static void ForgetRunState();

private:
    enum class ePage { Setup, Data, Graph, None };
    struct sPending {
        bool armed = false;
        int channel = 0;
    };

    ePage Page() const;
    void RegisterCommands();
    // The dispatcher's answer, copied at once.
    cResponse Ask(int id, const cMessage& message) const;
    const cResponse& Run(int id, const cMessage& message);
    const cResponse* Answer(bool ok, int dcode);
    // The screen's message aimed at its channel: sensor 0, selected or not.
    void AimMessage(bool sensorSelected);
    bool TwoDirections(const cMessage& message) const;
    unsigned PointCount(const cMessage& message) const;

    // Setup page and the moves between pages.
    const cResponse* OnReset(cMessage& message);
    const cResponse* OnResetSetup(cMessage& message);
    const cResponse* OnChannel(cMessage& message);
    const cResponse* OnSetup(cMessage& message);
    const cResponse* OnGoBack(cMessage& message);
    const cResponse* OnDirection(cMessage& message);
    const cResponse* OnRestore(cMessage& message);
    const cResponse* OnRestoreOk(cMessage& message);
    const cResponse* OnClear(cMessage& message);
    const cResponse* OnClearOk(cMessage& message);
    const cResponse* OnSetupCancel(cMessage& message);
    void SetUpSetupRow(unsigned row, bool present);
    void SetupRowsUp();
    void Prompt(TextId text, int okCommand, int cancelCommand);
    // The question of the restore or the clear.
    const cResponse* AskToConfirm(TextId question, int okCommand);
    // The restore or the clear run, and its outcome in the prompt.
    // What a reset's box says: done, taken and not saved in the module, failed.
    struct sOutcomeTexts {
        TextId done;
        TextId notSaved;
        TextId failed;
    };
    const cResponse* Confirmed(const cMessage& keys, int command, unsigned row, const sOutcomeTexts& told);

    // Data page.
    const cResponse* OnData(cMessage& message);
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);
    const cResponse* OnCopyReadingToActual(cMessage& message);
    const cResponse* OnAdjust(cMessage& message);
    const cResponse* OnSave(cMessage& message);
    const cResponse* OnButtonOk(cMessage& message);
    void ResetPoints();
    void ResendPoints(const cMessage& message);
    // Every point's reference, then its actual value, sent as entered.
    void SendPoints(cMessage& message);
    void BuildTable(const cMessage& message);
    void UpdateBackButton();
    bool UpdateCopyButton();
    bool ApplyPointValue(cMessage& message);
    bool ApplyReference(cMessage& message, unsigned row, bool two);
    bool ApplyReading(cMessage& message, unsigned row, unsigned column, bool two);
    void AfterValueEntry();
    void RedrawGridCell(unsigned row, unsigned column);
    // The deferred adjustment and save, on a new reading of the channel.
    void Arm(sPending& pending, TextId progress);
    void FollowReading(int channel);
    void RunAdjust();
    void RunSave();
    void ShowResult(TextId text);
    void SetInformationTexts(TextId text);

    // Graph page.
    const cResponse* OnGraph(cMessage& message);
    void ShowGraph();

    // Text functors.
    const cMString* GetTitleText(cMessage& message);
    const cMString* GetChannelRowText(cMessage& message);
    const cMString* GetSetupRowLabel(cMessage& message);
    const cMString* GetSetupRowValue(cMessage& message);
    const cMString* GetUnitsRowText(cMessage& message);
    const cMString* GetUnitWindowText(cMessage& message);
    const cMString* GetReadingText(cMessage& message);
    const cMString* GetReferenceText(bool pressed, unsigned row);
    const cMString* GetUpscaleText(bool pressed, unsigned row);
    const cMString* GetDownscaleText(bool pressed, unsigned row);
    const cMString* GetActualText(bool pressed, unsigned row);
    const cMString* GetKeypadMinText(cMessage& message);
    const cMString* GetKeypadMaxText(cMessage& message);
    // The functors' message: set from the bound one, aimed at the channel.
    cMessage& FunctorMessage(const cMessage& bound);
    cMString ChannelLabel(cMessage& message) const;
    // The value of a list in the display unit, with the channel's decimals.
    void PointText(cMString& text, const std::vector<double>& values, unsigned row);
    // The keypad's limit for the cell the message names, in the display unit.
    cMString KeypadLimit(cMessage& message, int trueQuery, int actualQuery) const;
    // The channel's decimals as a numeric format.
    int DecimalsFormat(const cMessage& message) const;
    double ToBase(double display) const;
    double ToDisplay(double base) const;

    cInputNumeric m_keypad;
    cInputNag m_prompt;
    cGRadioButtons m_setupList;
    cGTextWindow m_titleWindow;
    cGTextButton m_readingButton;
    cGTextWindow m_unitWindow;
    cGIconButton m_backButton;
    int m_graphMode = 0;
    cGTable m_header;
    cGTable m_rowLabels;
    cGRadioButtons m_grid;
    cGXYGraph m_graph;
    bool m_reopenKeypadCleared = false;
    bool m_reopenKeypad = false;
    std::vector<double> m_references;
    std::vector<double> m_upscale;
    std::vector<double> m_downscale;
    std::vector<double> m_actual;
    sPending m_pendingAdjust;
    sPending m_pendingSave;
    int m_channel = 0;

    // One buffer per text functor.
    cMString m_titleText;
    cMString m_channelRowText;
    cMString m_setupLabelText;
    cMString m_setupValueText;
    cMString m_unitsRowText;
    cMString m_unitWindowText;
    cMString m_readingText;
    cMString m_referenceText;
    cMString m_upscaleText;
    cMString m_downscaleText;
    cMString m_actualText;
    cMString m_keypadMinText;
    cMString m_keypadMaxText;
    cMessage m_functorMessage;
};

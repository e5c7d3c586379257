// The linearization screen's graph page: each point's error in % of full
// scale over the sensor's range, against the uncertainty band.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "command/command.h"
#include "screens/app/app-linearize.h"
#include "screens/display-codes.h"

namespace {

// The half-ranges the y axis can take, in % of full scale.
constexpr double kScale[] = {0, 0.01, 0.02, 0.05, 0.1, 0.5, 1, 5, 10, 50, 100};
constexpr int kLastScale = static_cast<int>(std::size(kScale)) - 1;
// Steps up to this one are raised by one, so the points keep some room.
constexpr int kLastRaisedScale = 8;
// An error computed from two readings misses a step it equals by a few
// units in the last place ((75.05 - 75) * 100 / 100 is 0.04999999999999716):
// an error within this fraction of a step counts as reaching it.
constexpr double kScaleTolerance = 1e-9;

constexpr int kIndexRangeMax = 10;

} // namespace

double cAppLinearize::GraphHalfRange(const std::vector<double>& errors)
{
    double largest = -101.0;
    double smallest = 101.0;
    for (double error : errors) {
        largest = std::max(largest, error);
        smallest = std::min(smallest, error);
    }
    int k = 0;
    int m = 0;
    for (int j = 0; j <= kLastScale; ++j) {
        const double reached = kScale[j] * (1 - kScaleTolerance);
        if (reached <= largest)
            k = j;
        if (-reached >= smallest)
            m = j;
    }
    k = std::max(k, m);
    if (k <= kLastRaisedScale)
        ++k;
    return kScale[k];
}

const cResponse* cAppLinearize::OnGraph(cMessage& message)
{
    m_message = message;
    AimMessage(false);
    Run(CMD_INPUT_LINEARIZATION, m_message);
    ShowGraph();
    return Answer(true, DCODE_NONE);
}

void cAppLinearize::ShowGraph()
{
    AimMessage(false);
    m_panel.RemoveAll();
    m_panel.Add(&m_titleWindow, 0);
    m_panel.Add(&m_graph, 0);
    m_panel.Add(&m_backButton, 0);
    m_graphMode = 1;
    m_backButton.SetState(cGButton::kUp);
    UpdateBackButton();

    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetNumericFormat(FORMAT_EXP_7);
    m_message.SetIndex(kIndexRangeMax);
    const double xMax = Ask(QRY_RANGEMAX, m_message).GetDouble();
    m_graph.SetXMax(xMax);
    m_message.SetIndex(0);
    const double xMin = Ask(QRY_RANGEMIN, m_message).GetDouble();
    m_graph.SetXMin(xMin);
    const double fullScale = std::max(std::fabs(xMax), std::fabs(xMin));

    BandParameters band;
    band.additive = Ask(QRY_UNCERTAINTY_INFO_ADDITIVE, m_message).GetFieldBool(0) ? 1 : 0;
    band.percentFullScale = Ask(QRY_UNCERTAINTY_INFO_FSERROR, m_message).GetDouble();
    band.percentReading = Ask(QRY_UNCERTAINTY_INFO_READINGERROR, m_message).GetDouble();
    m_graph.SetBandParameters(band);

    // Without a range (no sensor) there is no error to show.
    std::vector<double> errors;
    const size_t points = fullScale > 0 ? std::min<size_t>(m_actual.size(), kMaxPoints) : 0;
    for (size_t i = 0; i < points && i < m_references.size(); ++i)
        errors.push_back((m_actual[i] - m_references[i]) * 100 / fullScale);
    const double half = GraphHalfRange(errors);
    m_graph.SetYMin(-half);
    m_graph.SetYMax(half);

    m_graph.PenUp();
    m_panel.Draw(false);
    for (size_t i = 0; i < errors.size(); ++i)
        m_graph.PlotTo(m_references[i], errors[i]);
    m_message.SetParam("");
}

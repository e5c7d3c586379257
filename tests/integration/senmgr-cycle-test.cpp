// The measurement cycle on simulated modules: the start-up gate of the
// new-data notices, the display peaks, the turndown switch's display code,
// the published readings and rates, the barometric reference, the computed
// channel and QRY_PRESENT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "managers/chanmgr.h"
#include "support/sensor-bench.h"
#include "support/wait.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// The module's reading reply: value and rate in bar.
std::string Reading(const char* value) { return std::string("value ? ") + value + " ,+0.00000"; }

// The reading filter of the pressure display passes readings unchanged (the
// filter presets are not replayed yet).
void Unfiltered(cPSensor* sensor) { ASSERT_TRUE(sensor->SetFilterPercent(0, 0, 0.0)); }

} // namespace

TEST(SensorMgrCycle, TheFirstNewReadingSettlesTheSecondIsNews)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.Start());
    cSensorMgr& a = bench.Manager(kChannelA);

    // Starts as true so that the false expected below must be written by NextReading and cannot be
    // left over from here.
    bool result = true;
    ASSERT_TRUE(bench.NextReading(kChannelA, result));
    EXPECT_FALSE(result);
    // The settling reading reset A's peaks to it.
    const double reading = a.GetCurrentSensor()->GetBaseReading();
    EXPECT_DOUBLE_EQ(a.GetPeakMax(), reading);
    EXPECT_DOUBLE_EQ(a.GetPeakMin(), reading);

    // The second new reading, on any channel, is news; so is every later one.
    ASSERT_TRUE(bench.NextReading(kChannelB, result));
    // B's first reading fetched here already counts as news, so the gate is one for all channels
    // and not one per channel. The flag was false before this call, so the true comes from it.
    EXPECT_TRUE(result);
    ASSERT_TRUE(bench.NextReading(kChannelA, result));
    EXPECT_TRUE(result);
}

TEST(SensorMgrCycle, PeaksMoveOnlyBeyondThemselves)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.Start());
    cSensorMgr& a = bench.Manager(kChannelA);
    cPSensor* sensor = a.GetCurrentSensor();
    // Without this the reading would approach a new module value in steps, and the comparisons
    // with exact values below would depend on the filter.
    Unfiltered(sensor);
    ASSERT_TRUE(bench.NextReading(kChannelA));
    ASSERT_TRUE(bench.NextReading(kChannelA));  // past the start-up gate
    // The module has reported one constant value so far, so maximum and minimum are the same
    // number. The last check of the test relies on that when it compares the minimum with this
    // maximum.
    const double peak = a.GetPeakMax();
    const int decimals = a.GetPeakMaxDecimals();

    // Fewer decimals from now on; an equal reading leaves both peaks alone.
    ASSERT_TRUE(sensor->SetResolution(4));
    // If resolution 4 gave the same number of decimals, the checks below could not tell kept
    // decimals from newly taken ones.
    ASSERT_NE(sensor->GetDecimalPlaces(0), decimals);
    ASSERT_TRUE(bench.NextReading(kChannelA));
    // The case needs a reading exactly equal to the peak; a slightly higher or lower one would
    // rightly move a peak and its decimals.
    ASSERT_DOUBLE_EQ(sensor->GetBaseReading(), peak);
    EXPECT_DOUBLE_EQ(a.GetPeakMax(), peak);
    EXPECT_EQ(a.GetPeakMaxDecimals(), decimals);
    EXPECT_EQ(a.GetPeakMinDecimals(), decimals);

    // A higher reading is a new maximum, with the decimals of its time.
    ASSERT_TRUE(bench.Sim(kChannelA).Control(Reading("1.50000")));
    // Control does not say when the new value arrives, so the condition itself fetches a reading
    // on every evaluation. It ends at the first one above the old maximum, which is then the
    // reading the peak must hold.
    ASSERT_TRUE(WaitUntil([&] { return bench.NextReading(kChannelA) && sensor->GetBaseReading() > peak; }));
    EXPECT_DOUBLE_EQ(a.GetPeakMax(), sensor->GetBaseReading());
    EXPECT_EQ(a.GetPeakMaxDecimals(), sensor->GetDecimalPlaces(0));
    // A reading above both peaks moves the maximum alone; the minimum stays at the old value.
    EXPECT_DOUBLE_EQ(a.GetPeakMin(), peak);
}

TEST(SensorMgrCycle, EachTurndownSwitchSendsDisplayCode24Once)
{
    cSensorBench bench;
    // Turndown at 10 % of 0..10 bar.
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(10.0, 'A', "ZENTAR, TESTMOD, 620123, V5.02",
                                                                   {"ACC=0.02%QV 10", "QV=1", "?=  5.00000 ,+0.00000"})));
    ASSERT_TRUE(bench.Start());
    cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    ASSERT_TRUE(sensor->IsTurndownEnabled());
    Unfiltered(sensor);
    // Gets past the start-up gate in the high range: 5 bar lies above the turndown limit of 1 bar
    // (10 % of 10 bar).
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(bench.NextReading(kChannelA));
    ASSERT_FALSE(sensor->IsLowRangeActive());
    // Throws away the codes collected since the start, so that the lists compared below hold those
    // of the switch alone.
    bench.TakeDisplayCodes(kChannelA);

    // 0.5 bar is below the 1 bar limit and brings the low range; the 5 bar sent later leads back
    // to the high one.
    ASSERT_TRUE(bench.Sim(kChannelA).Control(Reading("0.50000")));
    ASSERT_TRUE(WaitUntil([&] { return bench.NextReading(kChannelA) && sensor->IsLowRangeActive(); }));
    // Further readings within the low range must not send the code again.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(bench.NextReading(kChannelA));
    // Comparing the whole list checks both that 24 came once and that no other code came with it.
    // Taking the codes empties the list for the switch back.
    EXPECT_EQ(bench.TakeDisplayCodes(kChannelA), std::vector<int>{24});

    ASSERT_TRUE(bench.Sim(kChannelA).Control(Reading("5.00000")));
    ASSERT_TRUE(WaitUntil([&] { return bench.NextReading(kChannelA) && !sensor->IsLowRangeActive(); }));
    ASSERT_TRUE(bench.NextReading(kChannelA));
    EXPECT_EQ(bench.TakeDisplayCodes(kChannelA), std::vector<int>{24});
}

TEST(SensorMgrCycle, APublishesTheRateItsDisplayShowsBThePerSecondRate)
{
    cSensorBench bench;
    // Both modules report a rate of 0.1 bar/s.
    for (int channel : {kChannelA, kChannelB})
        ASSERT_TRUE(bench.AddModule(channel, cSensorBench::BarModule(2.0, 'A', "ZENTAR, TESTMOD, 620123, V5.02",
                                                                     {"?=  1.00000 ,+0.10000"})));
    ASSERT_TRUE(bench.Start());
    // The hourly unit makes the two rules give different numbers: A's displayed rate is 0 until an
    // hour has passed, while B's per-second rate is already positive.
    for (int channel : {kChannelA, kChannelB})
        ASSERT_TRUE(SetUnit(channel, 0, UNIT_HOUR));
    cPSensor* a = bench.Manager(kChannelA).GetCurrentSensor();
    cPSensor* b = bench.Manager(kChannelB).GetCurrentSensor();
    // Both filtered rates must have left 0 first. Otherwise A's published 0 would prove nothing,
    // as it would also be there before any rate had arrived.
    ASSERT_TRUE(WaitUntil([&] {
        return bench.NextReading(kChannelA) && bench.NextReading(kChannelB) && a->GetFilteredRate() > 0.0 &&
               b->GetFilteredRate() > 0.0;
    }));
    const cSensorMgr::sPublished& published = cSensorMgr::Published();
    // No hour has passed: A's hourly change is still 0.
    EXPECT_EQ(published.rate[kChannelA], a->GetBaseRate());
    EXPECT_EQ(published.rate[kChannelA], 0.0);
    // Compared without a tolerance: B's published rate and readings have to be the very numbers
    // its sensor returns, with no rounding or unit conversion on the way.
    EXPECT_EQ(published.rate[kChannelB], b->GetFilteredRate());
    EXPECT_EQ(published.reading[kChannelB], b->GetReading());
    EXPECT_EQ(published.unfiltered[kChannelB], b->GetUnfilteredReading());
}

TEST(SensorMgrCycle, WithoutABarometerTheReferenceIsTheStandardAtmosphere)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    // Under this option the expected reference is 1.0; the next test, which does not set it,
    // expects 1.01325 on the computed channel. It is set before Start so that the start already
    // finds it.
    bench.SetOption(OPTION_METRIC);
    ASSERT_TRUE(bench.Start());
    // The reference holds a usable number even with no barometer, so this flag is what tells a
    // measured value from an assumed one.
    EXPECT_FALSE(cSensorMgr::Published().barometerValid);
    EXPECT_DOUBLE_EQ(cSensorMgr::Published().barometric, 1.0);
    EXPECT_DOUBLE_EQ(bench.Manager(kChannelA).GetBarometricReading(), 1.0);
    EXPECT_FALSE(cOption::GetInstance()->IsSet(OPTION_BAROMETER));
}

TEST(SensorMgrCycle, ANewBarometricReadingBecomesTheReferenceOfAAndBButNotOfTheComputedChannel)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.AddModule(kChannelBarometric,
                                cSensorBench::BarModule(1.3, 'B', "ZENTAR, BPM100, 700001, V1.10",
                                                        {"?=  1.20000 ,+0.00000"})));
    ASSERT_TRUE(bench.Start());
    EXPECT_TRUE(cSensorMgr::Published().barometerValid);
    // The test never sets this option itself: it comes with the module on the barometric channel,
    // and stays clear in the test above, which has none.
    EXPECT_TRUE(cOption::GetInstance()->IsSet(OPTION_BAROMETER));
    Unfiltered(bench.Manager(kChannelBarometric).GetCurrentSensor());

    // 1.1 lies between the standard atmosphere of 1.01325 and the module's 1.2, so passing it
    // shows that the measured value has replaced the assumed one.
    ASSERT_TRUE(WaitUntil([&] { return bench.NextReading(kChannelBarometric) &&
                                       cSensorMgr::Published().barometric > 1.1; }));
    const double barometric = cSensorMgr::Published().barometric;
    EXPECT_DOUBLE_EQ(barometric, 1.2);
    EXPECT_DOUBLE_EQ(bench.Manager(kChannelBarometric).GetBarometricReading(), barometric);
    for (int channel : {kChannelA, kChannelB})
        EXPECT_DOUBLE_EQ(bench.Manager(channel).GetCurrentSensor()->GetBarometricReference(), barometric) << channel;
    // The computed channel keeps the standard atmosphere although A and B, checked just above,
    // have already taken 1.2.
    EXPECT_DOUBLE_EQ(bench.Manager(kChannelComputed).GetCurrentSensor()->GetBarometricReference(), 1.01325);
}

namespace {

// QRY_PRESENT of channels A, B and C answered by the test, each call noted.
class cPresenceRecorder {
public:
    // The flags are indexed by channel number with A as 0, so the list needs an entry for each of
    // A, B and C. The bus is given this object's address, so it must stay where it is while
    // commands can reach it.
    explicit cPresenceRecorder(std::vector<bool> present) : m_present(std::move(present))
    {
        for (int channel = kChannelA; channel <= kChannelC; ++channel)
            cCommand::Instance()->RegisterCmd(channel, QRY_PRESENT, this, &cPresenceRecorder::Answer);
    }
    std::vector<int> Take()
    {
        std::vector<int> asked;
        // The swap leaves the log empty, so each Take returns the calls since the one before.
        asked.swap(m_asked);
        return asked;
    }

private:
    const cResponse* Answer(cMessage& message)
    {
        m_asked.push_back(message.GetChannel());
        // A pointer to this member is returned, so the reply lasts until the next query overwrites
        // it. Clearing it first keeps anything of the previous answer out.
        m_response.Clear();
        // Indexing a vector<bool> gives a proxy object; the cast makes it a real bool for SetText.
        m_response.SetText(static_cast<bool>(m_present[static_cast<size_t>(message.GetChannel())]));
        m_response.SetOk(true);
        return &m_response;
    }

    std::vector<bool> m_present;
    std::vector<int> m_asked;
    cResponse m_response;
};

} // namespace

TEST(SensorMgrCycle, TheComputedChannelRecomputesAfterNewInputsAndCountsAnAbsentBAsZero)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A', "ZENTAR, TESTMOD, 620123, V5.02",
                                                                   {"?=  1.25000 ,+0.00000"})));
    // Stored before Start so that the start finds the function already chosen.
    ASSERT_TRUE(cPowerOn::GetInstance()->SetByte(SETTING_DELTA_FUNCTION, 1));  // A - B
    ASSERT_TRUE(bench.Start());
    // A answers present, B and C absent. Created after Start, so queries made during the start are
    // not in its log.
    cPresenceRecorder presence({true, false, false});
    cChannelMgr& computed = bench.Channel(kChannelComputed);

    // No input has arrived since the start, so this Update must not compute and therefore asks no
    // channel.
    computed.Update();
    EXPECT_TRUE(presence.Take().empty());
    ASSERT_TRUE(bench.NextReading(kChannelA));
    computed.Update();
    // All three inputs are asked in channel order, although A - B does not use C.
    EXPECT_EQ(presence.Take(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(bench.Manager(kChannelComputed).HasNewReading());
    // With the absent B counted as 0, the difference is A's own reading: 1.25 - 0 = 1.25.
    EXPECT_DOUBLE_EQ(bench.Manager(kChannelComputed).GetCurrentSensor()->GetReading(),
                     cSensorMgr::Published().reading[kChannelA]);
    // The update before has used up A's new reading; with no further one there is nothing to
    // recompute.
    computed.Update();
    EXPECT_TRUE(presence.Take().empty());
}

TEST(SensorMgrCycle, PresentAnswersByChannelAndOptions)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.Start());
    cOption* options = cOption::GetInstance();
    const struct {
        int option;  // installed for the row, -1 none
        const char* present[kChannelCount];
    } cases[] = {
        {-1, {"NO", "YES", "NO", "NO", "NO"}},
        {OPTION_DELTA, {"NO", "YES", "NO", "NO", "YES"}},
        {OPTION_PSONLY, {"NO", "NO", "NO", "NO", "NO"}},
    };
    // Options are not cleared between rows, so they add up: in the last row OPTION_DELTA is still
    // set, and OPTION_PSONLY turns even the computed channel and the fitted B to NO.
    for (const auto& c : cases) {
        if (c.option >= 0)
            options->Set(c.option);
        for (int channel = 0; channel < kChannelCount; ++channel) {
            const cResponse reply = cSensorBench::Execute(QRY_PRESENT, channel);
            EXPECT_TRUE(reply.IsOk());
            EXPECT_EQ(reply.GetText(), c.present[channel]) << c.option << " " << channel;
        }
    }
    options->Clear(OPTION_PSONLY);
    options->Set(OPTION_PTQCONLY);
    // OPTION_DELTA is still set from the table and gave YES there; OPTION_PTQCONLY overrides it
    // for the computed channel but leaves B alone.
    EXPECT_EQ(cSensorBench::Execute(QRY_PRESENT, kChannelComputed).GetText(), "NO");
    EXPECT_EQ(cSensorBench::Execute(QRY_PRESENT, kChannelB).GetText(), "YES");
    // No module is fitted on this channel: the validity flag alone turns its answer from NO to
    // YES.
    bench.Manager(kChannelBarometric).SetBarometerValid(true);
    EXPECT_EQ(cSensorBench::Execute(QRY_PRESENT, kChannelBarometric).GetText(), "YES");
}

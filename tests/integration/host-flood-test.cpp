// A host that never stops sending, on the instrument's own main loop with a
// simulated module: its lines are answered as fast as they come, and still
// the module's reading request goes out within one round of the channels
// of falling due.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/remotemgr.h"
#include "managers/senmgr.h"
#include "modules/psensor.h"
#include "communications/protocol.h"
#include "support/instrument-bench.h"
#include "utility/channels.h"

TEST(HostFlood, AModuleRequestWaitsForAtMostARoundOfTheHostsRequests)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(10.0)));
    bench.Build();
    cPSensor& sensor = *cInstMgr::ChannelMgr(kChannelA)->GetSensorMgr()->GetCurrentSensor();
    ASSERT_TRUE(sensor.IsFound());

    // Every line the host's port takes is followed by the next.
    cRemotePort& host = bench.RemotePort(REMOTE_USB);
    long sent = 1;
    host.Send("?\r\n");
    host.OnUpdate([&] {
        ++sent;
        host.Send("?\r\n");
    });
    // From a pass that finds the request due (its last reply taken, so the
    // channel's next turn sends it) to the pass that finds it sent: the
    // host's lines taken meanwhile. The channels take one pass each. Sent
    // is told by the count of requests, not by the request being open nor
    // by it no longer being due: on a loaded machine a reply can come
    // within the pass that sent its request (the module's answer to the
    // request before, late past its time-out), and the program held back
    // for a reading period after the send makes the next one due before
    // the pass looks.
    long dueAt = -1;
    uint32_t requestsAtDue = 0;
    std::vector<long> waits;
    bench.OnPass([&] {
        host.TakeWritten();
        const uint32_t requests = sensor.GetReadingRequestsSent();
        if (dueAt >= 0 && requests != requestsAtDue) {
            waits.push_back(sent - dueAt);
            dueAt = -1;
        } else if (dueAt < 0 && !sensor.GetProtocol()->IsExpectingResponse() && sensor.IsReadingRequestDue()) {
            dueAt = sent;
            requestsAtDue = requests;
        }
    });
    ASSERT_TRUE(bench.RunUntil([&] { return waits.size() >= 20; }));
    std::string counted;
    for (long wait : waits)
        counted += " " + std::to_string(wait);
    EXPECT_LE(*std::max_element(waits.begin(), waits.end()), kChannelCount)
        << "host lines taken while a request was due:" << counted << " (" << sent << " lines)";
    // Each pass answered a line, at least.
    EXPECT_GT(sent, 20 * kChannelCount);
}

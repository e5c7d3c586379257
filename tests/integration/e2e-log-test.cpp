// End to end, the road of a data-log record: a host starts the data log
// over TCP while channel A's pressure ramps; the records go to the USB
// stick's CSV file; pulling the stick closes the file with every record
// taken so far.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"
#include "support/usb-log.h"
#include "support/wait.h"

namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    return fields;
}

} // namespace

TEST_F(HostedInstrument, TheDataLogOfARampIsOnTheStickWithEveryRecordOnceItIsPulled)
{
    ASSERT_TRUE(m_sandbox.InsertStick());
    ASSERT_TRUE(Module(MODULE_A).Control("pressure ramp 2 0.5 90"));
    Start();
    // The instrument takes the stick as mounted a second after it came: the
    // host starts the log until it runs (each start before answers "no
    // stick" in the error list).
    // The channel's rate filter takes a number of readings to settle on the
    // module's rate: the log starts once the instrument's rate is there.
    double rate = 0.0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string reply = m_host.Send("CHAN A\r\nRATE?\r\n") ? m_host.ReceiveLine(10000) : "";
            rate = reply.size() > 1 ? std::atof(reply.c_str() + 1) : 0.0;
            return std::fabs(rate - 7.25) < 0.02 * 7.25;
        },
        std::chrono::seconds(30)))
        << rate;
    ASSERT_TRUE(m_host.Send("LOG_TIME_INTERVAL 100\r\n"));
    auto logging = [&] { return m_host.Send("LOG_GRAPH?\r\n") ? m_host.ReceiveLine(10000).substr(1) : ""; };
    EXPECT_TRUE(WaitUntil([&] { return m_host.Send("LOG_GRAPH_START\r\n") && logging() == "YES\r\n"; },
                          std::chrono::seconds(30)));
    for (const std::string& error : TakeErrors())
        EXPECT_EQ(error.substr(1), "NO USB DETECTED: UNABLE TO LOG DATA\r\n");
    const auto started = std::chrono::steady_clock::now();
    // Long enough that a record's lag behind its reading, which a loaded
    // machine stretches now and then, is small beside the span fitted.
    ASSERT_TRUE(WaitAnsweredReadings(Module(MODULE_A), 200));

    ASSERT_TRUE(m_sandbox.RemoveStick());
    const double loggedFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(WaitUntil([&] { return logging() == "NO\r\n"; }, std::chrono::seconds(20)));
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);

    // Lines of the file without their CR LF.
    std::vector<std::string> lines = cSandbox::ReadLines(m_sandbox.StickDir() + "/ZENTAR_DATA_LOG.csv");
    for (std::string& line : lines) {
        EXPECT_EQ(line.empty() ? '\r' : line.back(), '\r');
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "DEVICE_ID," + kIdentity.substr(1, kIdentity.size() - 3));
    EXPECT_EQ(lines[2], "CHANNEL,RANGE,UNITS,PTYPE,DEVICE_ID");
    size_t row = 3;
    const char* const names[] = {"A,", "B,", "BAROMETER,"};
    for (const char* name : names)
        EXPECT_EQ(lines[row++].rfind(name, 0), 0u) << lines[row - 1];
    while (row < lines.size() && !lines[row].empty())
        ++row;
    ASSERT_LT(row + 1, lines.size());
    EXPECT_EQ(lines[++row].rfind("TIME,A,A_RATE,B,B_RATE,BAROMETER,BAROMETER_RATE", 0), 0u) << lines[row];
    const size_t columns = Fields(lines[row]).size();

    // One record per interval from the start to the pull, A rising at
    // 0.5 bar/s (7.25 psi/s).
    const size_t first = row + 1;
    double lastTime = -0.1;
    double lastA = 0.0;
    std::vector<double> times, pressures, rates;
    for (row = first; row < lines.size(); ++row) {
        const std::vector<std::string> fields = Fields(lines[row]);
        ASSERT_EQ(fields.size(), columns) << lines[row];
        times.push_back(DataLogSeconds(fields[0]));
        pressures.push_back(std::atof(fields[1].c_str()));
        rates.push_back(std::atof(fields[2].c_str()));
        EXPECT_GT(times.back(), lastTime) << lines[row];
        EXPECT_GE(pressures.back(), lastA) << lines[row];
        lastTime = times.back();
        lastA = pressures.back();
    }
    ASSERT_GE(times.size(), 10u);
    EXPECT_GE(lastTime, loggedFor - 0.5);
    // Over the second half of the records (the display filter has settled
    // on the ramp): the pressures' slope and the rate column.
    // The slope is a least-squares fit: a record carries the last reading
    // taken, so one record alone can lag its time by a reading or two on a
    // loaded machine.
    const size_t half = times.size() / 2;
    const double count = static_cast<double>(times.size() - half);
    double meanTime = 0.0, meanPressure = 0.0;
    for (size_t i = half; i < times.size(); ++i) {
        meanTime += times[i] / count;
        meanPressure += pressures[i] / count;
    }
    double covariance = 0.0, variance = 0.0;
    for (size_t i = half; i < times.size(); ++i) {
        covariance += (times[i] - meanTime) * (pressures[i] - meanPressure);
        variance += (times[i] - meanTime) * (times[i] - meanTime);
    }
    ASSERT_GT(variance, 0.0);
    EXPECT_NEAR(covariance / variance, 7.25, 0.1 * 7.25);
    // The rate column: the instrument's rate over its last readings, which
    // on a loaded machine arrive unevenly; the median of the settled half.
    std::vector<double> settled(rates.begin() + static_cast<long>(half), rates.end());
    std::nth_element(settled.begin(), settled.begin() + static_cast<long>(settled.size() / 2), settled.end());
    EXPECT_NEAR(settled[settled.size() / 2], 7.25, 0.2 * 7.25) << lines.back();
}

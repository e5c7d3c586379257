// The remote line road on a test instrument, for the fuzz target
// (remote-line-fuzz.cpp) and the regression test of the inputs it found:
// the instrument built as the program builds it, without devices, with a
// test port on each remote row; lines go in as a host sends them and take
// the road of a real line (remote manager, native parser and command set,
// the handlers). Build one per process, on a sandbox board (KTR_ROOT set,
// the working directory its zentar folder). The instrument's designed holds
// are left out, as the host harnesses leave them out: TOUCHCAL waits up to
// 30 s for three touches no one gives here, so the road refuses it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class cRemoteLineRoad {
public:
    // A line longer than the TCP port takes is dropped by the port.
    static constexpr size_t kLongestLine = 65535;

    cRemoteLineRoad();
    ~cRemoteLineRoad();
    cRemoteLineRoad(const cRemoteLineRoad&) = delete;
    cRemoteLineRoad& operator=(const cRemoteLineRoad&) = delete;

    // The bytes, cut into lines after each CR or LF (a last line without
    // one gets an LF), on the TCP row with the native command set; returns
    // what the instrument wrote back.
    std::string Feed(const uint8_t* data, size_t size);

    // The bytes as a sequence file of channel A's manager: loaded and saved,
    // then that file loaded and saved again. A saved file loads back as it
    // was, so the two saved files are equal.
    struct sSavedTwice {
        std::string first;
        std::string second;
    };
    sSavedTwice SequenceFileRoundTrip(const uint8_t* data, size_t size);

    // The designed holds the road has refused in place of the instrument.
    int HoldsLeftOut() const;

private:
    struct sParts;
    std::unique_ptr<sParts> m_parts;
};

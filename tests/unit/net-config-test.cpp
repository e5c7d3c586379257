/*
 * Exercises the NetConfig functions that check addresses, derive a network from them, and read and
 * write the settings as text. IsValidAddress and DecimalAddress refuse anything but four complete
 * groups, while DeriveNetworkAndBroadcast goes on with short or oversized input. Read updates the
 * settings it is handed and returns a count of key hits, not a verdict on the values. Format
 * writes text that Read takes back with all five hits.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "communications/net-config.h"

TEST(NetConfig, AddressCheck)
{
    struct sCase {
        const char* text;
        bool valid;
    } cases[] = {
        {"10.0.0.20", true},         {"255.255.255.255", true}, {"0.0.0.0", true},
        {"192.168.001.009", true},   {"192.168.1.300", false},  {"192.168.1", false},
        {"1.2.3.4.5", false},        {"1.2.3.", false},         {".1.2.3", false},
        {"1..2.3", false},           {"1.2.3.4 ", false},       {"1.2.3.-4", false},
        {"1.2.3.1000", false},       {"a.b.c.d", false},        {"", false},
        {"0255.255.255.255", false}, // 16 characters
    };
    for (const sCase& c : cases)
        EXPECT_EQ(NetConfig::IsValidAddress(c.text), c.valid) << c.text;
}

// The address the setting commands hand on: decimal groups, no leading
// zeros, nothing written for a text that is refused.
TEST(NetConfig, DecimalAddress)
{
    // A leading zero does not mean octal here: 010 becomes 10, where inet_aton would make it 8,
    // and 08 becomes 8.
    struct sCase {
        const char* text;
        const char* dotted;  // nullptr: refused
    } cases[] = {
        {"192.168.1.200", "192.168.1.200"}, {"192.168.001.010", "192.168.1.10"}, {"010.0.0.08", "10.0.0.8"},
        {"000.000.000.000", "0.0.0.0"},     {"255.255.255.255", "255.255.255.255"},
        {"192.168.1.256", nullptr},         {"1.2.3.4.5", nullptr},           {"1.2.3", nullptr},
        {"0x7f.0.0.1", nullptr},            {"1.2.3.0009", nullptr},          {"1.2..3", nullptr},
        {"1.2.3.4\r\n", nullptr},           {"127.1", nullptr},               {"", nullptr},
    };
    for (const sCase& c : cases) {
        // A refused text must leave the output alone, so "kept" has to survive.
        std::string dotted = "kept";
        EXPECT_EQ(NetConfig::DecimalAddress(c.text, dotted), c.dotted != nullptr) << c.text;
        EXPECT_EQ(dotted, c.dotted ? c.dotted : "kept") << c.text;
    }
}

TEST(NetConfig, NetworkAndBroadcastByteByByte)
{
    // A network byte is the address byte AND the mask byte; a broadcast byte is the address byte
    // OR the inverted mask byte. Line ends after the last number do no harm here, although
    // DecimalAddress refuses them.
    struct sCase {
        const char* ip;
        const char* mask;
        const char* network;
        const char* broadcast;
    } cases[] = {
        {"192.168.10.77", "255.255.255.0", "192.168.10.0", "192.168.10.255"},
        {"10.0.0.20", "255.255.255.0", "10.0.0.0", "10.0.0.255"},
        // 172.16.45.3 / 255.255.240.0: 45 & 240 = 32, 45 | 15 = 47
        {"172.16.45.3", "255.255.240.0", "172.16.32.0", "172.16.47.255"},
        // a missing field counts 0; a field is kept modulo 256 (300 -> 44)
        {"10.1.300", "255.255.255.0", "10.1.44.0", "10.1.44.255"},
        {"1.2.3.4\r\n", "255.0.0.0\n", "1.0.0.0", "1.255.255.255"},
    };
    for (const sCase& c : cases) {
        std::string network, broadcast;
        NetConfig::DeriveNetworkAndBroadcast(c.ip, c.mask, network, broadcast);
        EXPECT_EQ(network, c.network) << c.ip;
        EXPECT_EQ(broadcast, c.broadcast) << c.ip;
    }
}

namespace {

struct sRead {
    int hits;
    sNetSettings settings;
};

// The start settings let a test tell a field that Read left alone from one that it set.
sRead ReadText(const std::string& text, sNetSettings start = sNetSettings())
{
    // The stream reads straight from the string's own buffer, so it must be closed before the
    // string goes away. Mode "r" never writes there, which is why casting away const is harmless.
    FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    // ASSERT_NE cannot stand here because it returns without a value, hence the separate check of
    // the pointer below.
    EXPECT_NE(file, nullptr);
    sRead result{0, start};
    if (file) {
        result.hits = NetConfig::Read(file, result.settings);
        fclose(file);
    }
    return result;
}

} // namespace

TEST(NetConfig, ReadCountsKeyHits)
{
    // The text also holds NETWORK, BROADCAST and HOSTNAME lines and a closing echo that names the
    // keys again, yet the count stays at 5.
    sRead full = ReadText(NetConfig::Format(sNetSettings()));
    EXPECT_EQ(full.hits, 5);

    // Keys anywhere in a line; lines end at CR or LF; the value after the key.
    sRead r = ReadText("IPADDR=192.168.10.77\r\nNETMASK=255.255.0.0\nGATEWAY=192.168.10.1\nPORT=70000\n"
                       "DHCP=maybe yes\n");
    EXPECT_EQ(r.hits, 5);
    EXPECT_EQ(r.settings.ipAddress, "192.168.10.77");
    EXPECT_EQ(r.settings.netmask, "255.255.0.0");
    EXPECT_EQ(r.settings.gateway, "192.168.10.1");
    EXPECT_EQ(r.settings.tcpPort, 4464); // 70000 - 65536
    // The value is "maybe yes", so a yes further along in it is enough.
    EXPECT_TRUE(r.settings.dhcp);

    // A second IPADDR stands in for the missing GATEWAY; the gateway stays.
    sNetSettings start;
    start.gateway = "172.16.0.1";
    r = ReadText("IPADDR=1.2.3.4\nIPADDR=5.6.7.8\nNETMASK=255.0.0.0\nPORT=1024\nDHCP=no\n", start);
    // Hits count matches, not different keys, so 5 does not prove that each key was there. Of two
    // IPADDR lines the later one wins.
    EXPECT_EQ(r.hits, 5);
    EXPECT_EQ(r.settings.ipAddress, "5.6.7.8");
    EXPECT_EQ(r.settings.gateway, "172.16.0.1");
    EXPECT_FALSE(r.settings.dhcp);

    // Without DHCP there are four hits.
    EXPECT_EQ(ReadText("IPADDR=1.2.3.4\nNETMASK=255.0.0.0\nGATEWAY=1.0.0.1\nPORT=1024\n").hits, 4);
}

TEST(NetConfig, ReadGivesInvalidAddressesTheirDefault)
{
    sNetSettings start;
    start.ipAddress = "1.1.1.1";
    sRead r = ReadText("IPADDR=192.168.1.300\nNETMASK=255.255.255.0; rm -rf /\nGATEWAY=10.0.0.254garbage\n"
                       "PORT=50000\nDHCP=no\n",
                       start);
    EXPECT_EQ(r.hits, 5);
    EXPECT_EQ(r.settings.ipAddress, "10.0.0.20");
    EXPECT_EQ(r.settings.netmask, "255.255.255.0");
    EXPECT_EQ(r.settings.gateway, "10.0.0.1");
    EXPECT_EQ(r.settings.tcpPort, 50000);
}

TEST(NetConfig, FormatWritesTheTwelveLines)
{
    // Netmask and gateway are not set, so their defaults appear in the expected text.
    sNetSettings s;
    s.ipAddress = "192.168.10.77";
    s.network = "192.168.10.0";
    s.broadcast = "192.168.10.255";
    s.tcpPort = 50001;
    s.dhcp = true;
    const std::string text = NetConfig::Format(s);
    const std::string expectedTail = "echo \"lan parameters:\"\n"
                                     "IPADDR=192.168.10.77\n"
                                     "NETMASK=255.255.255.0\n"
                                     "NETWORK=192.168.10.0\n"
                                     "BROADCAST=192.168.10.255\n"
                                     "GATEWAY=10.0.0.1\n"
                                     "PORT=50001\n"
                                     "DHCP=yes\n"
                                     "HOSTNAME=\n"
                                     "echo ${HOSTNAME} ${IPADDR} ${NETMASK} ${NETWORK} ${BROADCAST} ${GATEWAY} "
                                     "${PORT} ${DHCP}\n";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the second line is not compared; the exact comparison begins after its line
    // feed.
    ASSERT_EQ(text.rfind("# ifconfig configuration file\n# ", 0), 0u);
    size_t second = text.find('\n') + 1;
    size_t third = text.find('\n', second) + 1;
    EXPECT_EQ(text.substr(third), expectedTail);
}

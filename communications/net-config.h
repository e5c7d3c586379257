// The network settings of the Ethernet port and their file ".ifconfig":
// address check, derived network and broadcast, reading and writing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct sNetSettings {
    std::string ipAddress = "10.0.0.20";
    std::string netmask = "255.255.255.0";
    std::string network = "10.0.0.0";
    std::string broadcast = "10.0.0.255";
    std::string gateway = "10.0.0.1";
    uint16_t tcpPort = 49405;
    bool dhcp = false;
};

namespace NetConfig {

// Longest address text kept.
constexpr size_t kAddressLength = 15;
// Key hits a complete file has (IPADDR, NETMASK, GATEWAY, PORT, DHCP).
constexpr int kCompleteHits = 5;
constexpr const char* kFileName = "/.ifconfig";

// Four dot-separated fields of 1 to 3 decimal digits, each at most 255,
// shorter than 16 characters in all.
bool IsValidAddress(const std::string& text);

// A dotted address as its four decimal numbers: a valid address (above)
// written without leading zeros ("192.168.001.010" is 192.168.1.10: a
// leading zero never means octal). False, and the output untouched, for a
// text that is not valid.
bool DecimalAddress(const std::string& text, std::string& dotted);

// Network (ip AND mask) and broadcast (ip OR NOT mask), byte by byte; each
// text is split at '.', CR and LF, a missing field counting 0.
void DeriveNetworkAndBroadcast(const std::string& ip, const std::string& mask, std::string& network,
                               std::string& broadcast);

// Reads the key lines of an open settings file into the settings and
// returns the number of key hits: in every line that holds a key, the rest
// after it (the port: the decimal number strtoul reads there, kept modulo
// 65536; the last such line counts). An address that fails the check takes
// that field's default; the host name is never read. The text after the
// port's key, as the line held it, goes to portText when given.
int Read(FILE* file, sNetSettings& settings, std::string* portText = nullptr);

// How the settings file read: missing (it cannot be opened), incomplete (a
// key hit count other than kCompleteHits: the instrument starts from the
// defaults then) or complete.
enum class eLoad { Missing, Incomplete, Complete };
// The settings file read as the instrument reads it at its start, into the
// settings (which hold what was read also when it is incomplete).
eLoad Load(const std::string& path, sNetSettings& settings, std::string* portText = nullptr);

// The twelve lines of the settings file.
std::string Format(const sNetSettings& settings);

// The settings directory chosen at start: the card's when the card is
// there, else the board flash's (both rooted).
std::string ChooseDirectory();

} // namespace NetConfig

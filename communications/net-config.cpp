/*
 * Reads, checks and writes the text file with the network settings of the Ethernet port. Load
 * opens the file and has Read pick out KEY=value entries, then judges completeness by the number
 * of hits. Addresses pass through IsValidAddress on the way in, and a bad one is replaced by its
 * default. Format produces text whose keys Read finds again. Network and broadcast are written but
 * not read back; DeriveNetworkAndBroadcast computes them from address and mask.
 */
#include "communications/net-config.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/typed-number.h"

namespace NetConfig {

namespace {

// The four bytes of a dotted text; fields beyond the fourth are ignored.
std::array<unsigned, 4> Bytes(const std::string& text)
{
    // Fields that are missing or hold no digits count as 0.
    std::array<unsigned, 4> bytes{0, 0, 0, 0};
    size_t field = 0;
    size_t start = 0;
    while (field < bytes.size() && start <= text.size()) {
        size_t end = text.find_first_of(".\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        // Base 10 is fixed, so "010" is 10 and not octal 8. The remainder keeps each field in a
        // byte: 300 becomes 44.
        bytes[field++] = static_cast<unsigned>(std::strtoul(text.substr(start, end - start).c_str(), nullptr, 10)) % 256u;
        start = end + 1;
    }
    return bytes;
}

std::string Dotted(const std::array<unsigned, 4>& bytes)
{
    char text[20];
    snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

// The keys of the file and where each one's value goes.
enum eKey { KEY_IPADDR, KEY_NETMASK, KEY_GATEWAY, KEY_PORT, KEY_DHCP };

struct sKey {
    const char* text;
    eKey key;
};

constexpr sKey kKeys[] = {
    {"IPADDR=", KEY_IPADDR}, {"NETMASK=", KEY_NETMASK}, {"GATEWAY=", KEY_GATEWAY},
    {"PORT=", KEY_PORT},     {"DHCP=", KEY_DHCP},
};

void TakeAddress(const std::string& value, std::string& field, const char* fallback)
{
    // An invalid address gives the default, not the value the field had before.
    std::string address = value.substr(0, kAddressLength);
    field = IsValidAddress(address) ? address : fallback;
}

} // namespace

bool IsValidAddress(const std::string& text)
{
    // Four fields of three digits and three dots make 15 characters at most.
    if (text.size() >= 16)
        return false;
    int fields = 0;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('.', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        unsigned long byte = 0;
        if (part.size() > 3 || !ReadTypedDigits(part, 255, byte))
            return false;
        ++fields;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Counting every field refuses both "1.2.3" and "1.2.3.4.5".
    return fields == 4;
}

bool DecimalAddress(const std::string& text, std::string& dotted)
{
    if (!IsValidAddress(text))
        return false;
    // Going through numbers drops leading zeros. A refused text leaves dotted unchanged.
    dotted = Dotted(Bytes(text));
    return true;
}

void DeriveNetworkAndBroadcast(const std::string& ip, const std::string& mask, std::string& network,
                               std::string& broadcast)
{
    std::array<unsigned, 4> address = Bytes(ip);
    std::array<unsigned, 4> netmask = Bytes(mask);
    std::array<unsigned, 4> net{};
    std::array<unsigned, 4> cast{};
    for (size_t i = 0; i < 4; ++i) {
        net[i] = address[i] & netmask[i];
        // The complement also sets the bits above the byte, so they are masked off. With address
        // byte 130 and mask byte 192, the network byte is 128 and the broadcast byte is 130 | 63 =
        // 191.
        cast[i] = (address[i] | ~netmask[i]) & 0xFFu;
    }
    network = Dotted(net);
    broadcast = Dotted(cast);
}

// Fields whose key does not appear keep the value the caller passed in.
int Read(FILE* file, sNetSettings& settings, std::string* portText)
{
    const sNetSettings defaults;
    int hits = 0;
    char buffer[256];
    // A line longer than 255 characters arrives in pieces, and each piece is searched as a line of
    // its own.
    while (fgets(buffer, sizeof buffer, file)) {
        buffer[strcspn(buffer, "\r\n")] = '\0';
        const std::string line = buffer;
        for (const sKey& key : kKeys) {
            // The key may stand anywhere in the line, so an entry behind a # is taken too.
            size_t at = line.find(key.text);
            if (at == std::string::npos)
                continue;
            // Counts finds, not distinct keys or good values: a key on two lines counts twice with
            // the later one winning, and an address replaced by its default still counts.
            ++hits;
            const std::string value = line.substr(at + strlen(key.text));
            switch (key.key) {
            case KEY_IPADDR:
                TakeAddress(value, settings.ipAddress, defaults.ipAddress.c_str());
                break;
            case KEY_NETMASK:
                TakeAddress(value, settings.netmask, defaults.netmask.c_str());
                break;
            case KEY_GATEWAY:
                TakeAddress(value, settings.gateway, defaults.gateway.c_str());
                break;
            case KEY_PORT:
                settings.tcpPort = static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
                // The caller gets the text as it stands in the file, before conversion to a
                // number.
                if (portText)
                    *portText = value;
                break;
            case KEY_DHCP:
                // Only lower-case "yes" turns DHCP on; any other value turns it off.
                settings.dhcp = line.find("yes") != std::string::npos;
                break;
            }
        }
    }
    return hits;
}

eLoad Load(const std::string& path, sNetSettings& settings, std::string* portText)
{
    // The e flag closes the file in programs started by exec. Any failure to open, not just an
    // absent file, is reported as Missing, with settings untouched.
    FILE* file = fopen(path.c_str(), "re");
    if (!file)
        return eLoad::Missing;
    const int hits = Read(file, settings, portText);
    fclose(file);
    // An Incomplete result still leaves the values that were found in settings.
    return hits == kCompleteHits ? eLoad::Complete : eLoad::Incomplete;
}

std::string Format(const sNetSettings& settings)
{
    std::string text;
    text += "# ifconfig configuration file\n";
    text += "# network settings of the Ethernet port\n";
    text += "echo \"lan parameters:\"\n";
    text += "IPADDR=" + settings.ipAddress + "\n";
    text += "NETMASK=" + settings.netmask + "\n";
    text += "NETWORK=" + settings.network + "\n";
    text += "BROADCAST=" + settings.broadcast + "\n";
    text += "GATEWAY=" + settings.gateway + "\n";
    text += "PORT=" + std::to_string(settings.tcpPort) + "\n";
    text += settings.dhcp ? "DHCP=yes\n" : "DHCP=no\n";
    text += "HOSTNAME=\n";
    // The names here have no = after them, so Read does not count this line as a hit.
    text += "echo ${HOSTNAME} ${IPADDR} ${NETMASK} ${NETWORK} ${BROADCAST} ${GATEWAY} ${PORT} ${DHCP}\n";
    return text;
}

std::string ChooseDirectory() { return BoardPath(SettingsFolder()); }

} // namespace NetConfig

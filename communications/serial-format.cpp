/*
 * Builds termios attributes from a settings record and finds a parity word in a text; the index
 * found uses the same numbering that selects the parity flags.
 */
#include "communications/serial-format.h"

#include <cstring>

namespace {

constexpr speed_t kSpeeds[kBaudIndexes] = {B9600, B19200, B38400, B57600, B115200};

// The parity words, in the order they are looked for.
struct sParityWord {
    const char* word;
    int index;
};
constexpr sParityWord kParityWords[] = {{"EVEN", 2}, {"ODD", 1}, {"NONE", 0}};

} // namespace

struct termios SerialAttributesOf(const cCommSettings& settings)
{
    struct termios attributes;
    // Zeroing also leaves the output and local flags clear: no output processing, echo or line
    // editing.
    memset(&attributes, 0, sizeof attributes);
    const speed_t speed = kSpeeds[settings.baudIndex];
    attributes.c_iflag = IGNPAR;
    attributes.c_cflag = speed | (settings.dataBitsIndex != 0 ? CS8 : CS7) | CLOCAL | CREAD;
    if (settings.stopBitsIndex == 1)
        attributes.c_cflag |= CSTOPB;
    // Even is PARENB alone, as termios takes even parity unless PARODD is set.
    if (settings.parityIndex == 1 || settings.parityIndex == 2)
        attributes.c_cflag |= PARENB;
    if (settings.parityIndex == 1)
        attributes.c_cflag |= PARODD;
    cfsetispeed(&attributes, speed);
    cfsetospeed(&attributes, speed);
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;
    return attributes;
}

int ParityIndexOfText(std::string& text)
{
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    // Table order decides, not text order: "none, even" gives 2.
    for (const sParityWord& parity : kParityWords)
        if (text.find(parity.word) != std::string::npos)
            return parity.index;
    return -1;
}

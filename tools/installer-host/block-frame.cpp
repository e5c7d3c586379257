/*
 * Builds and reads the byte strings of a block frame with shifts, so the low byte comes first
 * whatever the host's byte order.
 */
#include "tools/installer-host/block-frame.h"

#include <cstring>

namespace BlockFrame {

std::string Int32(int32_t value)
{
    const uint32_t u = static_cast<uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((u >> (8 * i)) & 0xff);
    return bytes;
}

int32_t Int32Of(const std::string& bytes)
{
    uint32_t u = 0;
    // From the high byte down: 00 02 00 00 gives 0x200, or 512. Fewer than four bytes make at()
    // throw std::out_of_range.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes.at(static_cast<size_t>(i)));
    int32_t value = 0;
    memcpy(&value, &u, sizeof value);
    return value;
}

uint32_t Sum(const std::string& data)
{
    uint32_t sum = 0;
    // Without the cast, bytes from 0x80 up could count as negative where char is signed.
    for (char ch : data)
        sum += static_cast<unsigned char>(ch);
    return sum;
}

std::string Block(const std::string& data) { return Block(data, Sum(data)); }

std::string Block(const std::string& data, uint32_t sum)
{
    if (data.empty())
        return Int32(0);
    return Int32(static_cast<int32_t>(data.size())) + Int32(static_cast<int32_t>(sum)) + data;
}

} // namespace BlockFrame

#include "support/install-blocks.h"

#include <zlib.h>

#include <cstring>

namespace InstallBlocks {

namespace {

uint32_t Sum(const std::string& data)
{
    uint32_t sum = 0;
    for (char ch : data)
        sum += static_cast<unsigned char>(ch);
    return sum;
}

std::string Frame(const std::string& data, uint32_t sum)
{
    if (data.empty())
        return Int32(0);
    return Int32(static_cast<int32_t>(data.size())) + Int32(static_cast<int32_t>(sum)) + data;
}

} // namespace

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
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes.at(static_cast<size_t>(i)));
    int32_t value = 0;
    memcpy(&value, &u, sizeof value);
    return value;
}

std::string Block(const std::string& data) { return Frame(data, Sum(data)); }

std::string BadSumBlock(const std::string& data) { return Frame(data, Sum(data) + 1); }

std::string End() { return Int32(0); }

std::string Command(int32_t number) { return Block(Int32(number)); }

std::string Value(int32_t value) { return Block(Int32(value)); }

std::string Gzip(const std::string& bytes)
{
    z_stream stream {};
    // Window bits 15 + 16: a gzip header and trailer.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "";
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return done ? out : "";
}

} // namespace InstallBlocks

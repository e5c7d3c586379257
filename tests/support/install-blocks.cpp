/*
 * Gives tests the installer's frames through the tool's own BlockFrame, so both agree on the
 * layout, and makes payloads: gzip data and repeatable noise. Commands and values share one form,
 * a block around a 4-byte number.
 */
#include "support/install-blocks.h"

#include <zlib.h>

#include <random>

#include "tools/installer-host/block-frame.h"

namespace InstallBlocks {

std::string Int32(int32_t value) { return BlockFrame::Int32(value); }

int32_t Int32Of(const std::string& bytes) { return BlockFrame::Int32Of(bytes); }

std::string Block(const std::string& data) { return BlockFrame::Block(data); }

std::string BadSumBlock(const std::string& data) { return BlockFrame::Block(data, BlockFrame::Sum(data) + 1); }

// A bare zero length, with no sum behind it.
std::string End() { return Int32(0); }

std::string Command(int32_t number) { return Block(Int32(number)); }

std::string Value(int32_t value) { return Block(Int32(value)); }

std::string Gzip(const std::string& bytes)
{
    z_stream stream {};
    // Window bits 15 + 16: a gzip header and trailer.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "";
    // Room for the whole output, so that one call with Z_FINISH can reach the end of the stream;
    // otherwise the result is empty.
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

std::string Noise(size_t size, unsigned seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes with every
    // library.
    std::minstd_rand random(seed);
    std::string bytes;
    while (bytes.size() < size)
        bytes += static_cast<char>(random() & 0xff);
    return bytes;
}

} // namespace InstallBlocks

// The host's side of the remote installer's block protocol, for tests that
// script or speak it themselves: frames and gzip data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace InstallBlocks {

// A signed 32-bit value, little-endian.
std::string Int32(int32_t value);
int32_t Int32Of(const std::string& bytes);
// Length, sum and data; the empty data gives the end block.
std::string Block(const std::string& data);
// The same with a sum that is one too high.
std::string BadSumBlock(const std::string& data);
std::string End();
std::string Command(int32_t number);
// A block holding one 4-byte value.
std::string Value(int32_t value);
// The bytes as gzip data.
std::string Gzip(const std::string& bytes);
// Bytes that do not compress, the same for the same seed.
std::string Noise(size_t size, unsigned seed = 7);

} // namespace InstallBlocks

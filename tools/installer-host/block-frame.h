// The installer's block frames from the host's side: signed 32-bit
// little-endian integers, the byte sum and whole blocks. Kept apart from the
// instrument's code, so that a wrong constant on either side fails a test.
#pragma once

#include <cstdint>
#include <string>

namespace BlockFrame {

std::string Int32(int32_t value);
// The value of the first four bytes.
int32_t Int32Of(const std::string& bytes);
// The data bytes added as unsigned, modulo 2^32.
uint32_t Sum(const std::string& data);
// Length, sum and data; empty data gives the end block (the length alone).
std::string Block(const std::string& data);
// The same framing with a given sum.
std::string Block(const std::string& data, uint32_t sum);

} // namespace BlockFrame

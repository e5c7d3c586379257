// The instrument's channels: three sensor channels A, B and C, the
// barometric channel and the computed channel (the difference of two
// others). Every per-channel table is kChannelCount long.
#pragma once

constexpr int kChannelA = 0;
constexpr int kChannelB = 1;
// Channel C also takes a module plugged in while the instrument runs.
constexpr int kChannelC = 2;
constexpr int kChannelBarometric = 3;
constexpr int kChannelComputed = 4;
constexpr int kChannelCount = kChannelComputed + 1;

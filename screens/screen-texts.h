// Text ids that several screens put into their rows and labels.
#pragma once

#include "language/language.h"

constexpr TextId kTextBarometer = 65;
constexpr TextId kTextBaro = 66;
constexpr TextId kTextAbsolute = 236;
constexpr TextId kTextGauge = 237;
constexpr TextId kTextColon = 405;
constexpr TextId kTextBlank = 407;
constexpr TextId kTextUp = 414;
constexpr TextId kTextDown = 416;

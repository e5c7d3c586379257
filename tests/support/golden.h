// Golden images: a block of the back buffer compared, pixel for pixel, with
// a picture kept in tests/golden/NAME.png (made by the same conversion as
// the fb-png tool). With KTR_UPDATE_GOLDEN=1 in the environment the block
// is written to that file instead (tests/golden/README.md).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gui/colour.h"

::testing::AssertionResult MatchesGolden(const std::string& name, Point at, Point size);

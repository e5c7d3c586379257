// This executable counts every operator new while a test asks it to; it is
// apart from the unit tests so their allocations keep the sanitizer's own
// checks.
#pragma once

#include <functional>

// The allocations the action makes.
long AllocationsDuring(const std::function<void()>& action);

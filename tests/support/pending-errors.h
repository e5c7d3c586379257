// The program's pending errors, taken oldest first (the list is empty after).
#pragma once

#include <string>
#include <vector>

struct sPendingError {
    int code;
    int type;
    std::string message;
};

std::vector<sPendingError> TakePendingErrors();

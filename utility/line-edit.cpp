#include "utility/line-edit.h"

// In one pass: what stands before the first backspace never holds one, so
// taking the character before each backspace as it comes is the same as
// restarting from the start after each removal.
std::string ApplyBackspaces(const std::string& text)
{
    std::string edited;
    edited.reserve(text.size());
    for (char ch : text) {
        if (ch != '\b')
            edited += ch;
        else if (!edited.empty())
            edited.pop_back();
    }
    return edited;
}

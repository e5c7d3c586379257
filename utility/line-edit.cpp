#include "utility/line-edit.h"

// In one pass: what stands before the first backspace never holds one, so
// taking the character before each backspace as it comes is the same as
// restarting from the start after each removal.
std::string ApplyBackspaces(const std::string& text, std::vector<size_t>* places)
{
    std::string edited;
    edited.reserve(text.size());
    if (places) {
        places->clear();
        places->reserve(text.size());
    }
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\b') {
            edited += text[at];
            if (places)
                places->push_back(at);
        } else if (!edited.empty()) {
            edited.pop_back();
            if (places)
                places->pop_back();
        }
    }
    return edited;
}

/*
 * Keeps two process-wide strings, each in a function-local static that starts from its default on
 * first use. The setters check a candidate before replacing anything, and masking searches for the
 * sequence then in use.
 */
#include "communications/unlock-sequence.h"

namespace {

std::string& Sequence()
{
    static std::string sequence = kDefaultUnlockSequence;
    return sequence;
}

std::string& Entry()
{
    static std::string entry = kDefaultBootloaderEntry;
    return entry;
}

bool IsPrintableAscii(const std::string& text)
{
    for (unsigned char ch : text)
        if (ch < 0x20 || ch >= 0x7F)
            return false;
    return true;
}

} // namespace

const std::string& UnlockSequence()
{
    return Sequence();
}

bool SetUnlockSequence(const std::string& sequence)
{
    if (sequence.empty())
        return false;
    // Bytes from 0x80 up pass here, unlike in IsPrintableAscii.
    for (unsigned char ch : sequence)
        if (ch < 0x20 || ch == 0x7F)
            return false;
    Sequence() = sequence;
    return true;
}

std::string MaskUnlockSequence(const std::string& text)
{
    const std::string& sequence = Sequence();
    std::string masked;
    size_t from = 0;
    // Resumes behind each match; an empty sequence would never advance, which SetUnlockSequence's
    // refusal prevents. With "^|", "a^|b" becomes "a<unlock>b".
    for (size_t at; (at = text.find(sequence, from)) != std::string::npos; from = at + sequence.size())
        masked.append(text, from, at - from).append(kUnlockPlaceholder);
    return masked.append(text, from, std::string::npos);
}

const std::string& BootloaderEntry() { return Entry(); }

bool SetBootloaderEntry(const std::string& entry)
{
    if (entry.size() != kBootloaderEntryLength || !IsPrintableAscii(entry))
        return false;
    Entry() = entry;
    return true;
}

/*
 * Plays the module itself: it takes one frame without its CR and returns the reply's bytes, with a
 * note for the transcript. HandleFrame strips the prefixes and passes the rest to the family's
 * handler; a command with "?" goes through AnswerQuery to QueryReply and Fill, another through
 * FindSet to StoreSet. Values live in m_values by storage key and index, filled from the keyword
 * table at construction. Sets that store something are also noted by Keep for the memory file. A
 * moving pressure replaces the stored reading as of m_now, so the time has to be set before a
 * frame is handled.
 */
#include "tools/module-sim/sim-module.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The sequence that opens the module's parameters for writing.
const std::string kUnlock = "^|";
// The value holding the command set a keyword module runs (0: its own).
const std::string kCommandSetKey = "CMD_SET";
// The key naming the addressed reading request "?" (its query keyword is empty).
const std::string kReadingKey = "?";
// The stored reading of each family (storage keys).
struct sReadingKey {
    eSimFamily family;
    const char* key;
};
constexpr sReadingKey kReadingKeys[] = {{SIM_ADDRESSED, ""}, {SIM_KEYWORD, "PRESS"}};

// The user zero and span the instrument writes (storage keys): a module
// reads span x pressure + zero, in its own unit.
struct sUserCalibrationKeys {
    eSimFamily family;
    const char* zero;
    const char* span;
};
constexpr sUserCalibrationKeys kUserCalibrationKeys[] = {{SIM_ADDRESSED, "ZC", "SC"}, {SIM_KEYWORD, "ZERO", "SPAN"}};

// The identity of each family (storage key of its reply) and the set that
// writes its serial number.
struct sIdentityKeys {
    eSimFamily family;
    const char* identity;
    const char* serialSet;
};
constexpr sIdentityKeys kIdentityKeys[] = {{SIM_ADDRESSED, "ID", "SN"}, {SIM_KEYWORD, "*IDN", "ZEN_SN"}};

const sIdentityKeys& IdentityKeysOf(eSimFamily family)
{
    for (const sIdentityKeys& keys : kIdentityKeys)
        if (keys.family == family)
            return keys;
    // A reference has to be returned, so a family without a row gets the first one.
    return kIdentityKeys[0];
}

// The identity with another serial number: the serial is the field before
// the last comma ("ZENTAR, DPM100, 600123, V3.10"), its leading blanks kept.
// False when the identity has no such field.
bool WithSerial(std::string& identity, const std::string& serial)
{
    // In "ZENTAR, DPM100, 600123, V3.10" last is the comma before V3.10 and before is the one
    // ahead of 600123; the blank is passed over and the number replaced. With a single comma the
    // field starts at 0. A comma at position 0 is turned down first, as last - 1 would wrap.
    const size_t last = identity.rfind(',');
    if (last == std::string::npos || last == 0)
        return false;
    const size_t before = identity.rfind(',', last - 1);
    size_t start = before == std::string::npos ? 0 : before + 1;
    while (start < last && identity[start] == ' ')
        ++start;
    identity.replace(start, last - start, serial);
    return true;
}

bool IsReading(eSimFamily family, const std::string& key)
{
    for (const sReadingKey& reading : kReadingKeys)
        if (reading.family == family && key == reading.key)
            return true;
    return false;
}

std::string TrimLeft(const std::string& text)
{
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string Trim(const std::string& text)
{
    std::string left = TrimLeft(text);
    size_t end = left.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : left.substr(0, end + 1);
}

// The key under which a row's value is stored: its query keyword, or its set keyword when it has
// no query. A row with neither, the addressed reading, gets the empty key.
const char* StorageKey(const sSimKeyword& row)
{
    return row.query[0] ? row.query : row.set;
}

// Splits "KEY[index]" into key and index.
void SplitKey(const std::string& key, std::string& name, std::string& index)
{
    // "R[3]" gives the name R and the index 3. Without a closing bracket at the end the whole text
    // is the name.
    size_t open = key.find('[');
    if (open != std::string::npos && key.size() > open + 1 && key.back() == ']') {
        name = key.substr(0, open);
        index = key.substr(open + 1, key.size() - open - 2);
    } else {
        name = key;
        index.clear();
    }
}

// A query command: the keyword up to '?' (leading blanks removed, cut at its
// first blank) and the index text between keyword and '?' or after '?'.
void SplitQuery(const std::string& command, std::string& keyword, std::string& index)
{
    // The command must contain a "?", which both handlers check before they come here. "U 3?" and
    // "U? 3" both give the keyword U and the index 3; if both places hold a text, the one before
    // the mark wins. A bare "?" gives the empty keyword of the reading.
    size_t mark = command.find('?');
    std::string head = TrimLeft(command.substr(0, mark));
    size_t blank = head.find(' ');
    keyword = head.substr(0, blank);
    index = blank == std::string::npos ? std::string() : Trim(head.substr(blank));
    std::string tail = Trim(command.substr(mark + 1));
    if (index.empty())
        index = tail;
}

// "ZC  0.5" gives ZC and "0.5". Blanks after the argument stay part of it.
void SplitSet(const std::string& command, std::string& keyword, std::string& arguments)
{
    std::string head = TrimLeft(command);
    size_t blank = head.find(' ');
    keyword = head.substr(0, blank);
    arguments = blank == std::string::npos ? std::string() : TrimLeft(head.substr(blank));
}

// A number as the modules send a single-precision value in hex: eight
// digits, least significant byte first (1.0 is "0000803F").
std::string SingleHex(const std::string& number)
{
    const float value = strtof(number.c_str(), nullptr);
    uint32_t bits = 0;
    // Copies the bits, since reading a float through an integer pointer is undefined. 1.0 has the
    // bits 3F800000, which the shifts below print from the low byte up.
    memcpy(&bits, &value, sizeof bits);
    char hex[9];
    snprintf(hex, sizeof hex, "%02X%02X%02X%02X", bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF, bits >> 24);
    return hex;
}

// A value kept as its set wrote it, as its query answers it: the number
// divided by the row's factor ("20" kept, "0.02" answered); a text that is
// no number as it is.
std::string Answered(const std::string& kept, unsigned keptPerAnswered)
{
    char* end = nullptr;
    // The whole text must be a number, so "20 bar" and an empty text come back unchanged. The
    // factor must not be 0, which QueryReply checks.
    const double number = strtod(kept.c_str(), &end);
    if (end == kept.c_str() || *end != '\0')
        return kept;
    char text[32];
    snprintf(text, sizeof text, "%g", number / keptPerAnswered);
    return text;
}

} // namespace

cSimModule::cSimModule(eSimFamily family, char address) : m_family(family), m_address(address)
{
    // The empty index holds a keyword's plain value, which GetValue also falls back on for an
    // index that was not written.
    for (unsigned i = 0; i < kSimKeywordCount; ++i) {
        const sSimKeyword& row = kSimKeywords[i];
        if (row.family == family)
            m_values[StorageKey(row)][""] = row.value;
    }
}

const sSimKeyword* cSimModule::FindQuery(const std::string& keyword) const
{
    for (unsigned i = 0; i < kSimKeywordCount; ++i) {
        const sSimKeyword& row = kSimKeywords[i];
        // A row without a query matches the empty keyword just when it has no set either.
        // Otherwise the reading request "?" could find a row that can only be set.
        if (row.family == m_family && (row.query[0] || !row.set[0]) && keyword == row.query)
            return &row;
    }
    return nullptr;
}

const sSimKeyword* cSimModule::FindSet(const std::string& keyword) const
{
    for (unsigned i = 0; i < kSimKeywordCount; ++i) {
        const sSimKeyword& row = kSimKeywords[i];
        // Rows without a set are passed over, so an empty keyword does not match them.
        if (row.family == m_family && row.set[0] && keyword == row.set)
            return &row;
    }
    return nullptr;
}

// Takes a query or a set keyword, with an index in brackets if need be, and stores under the row's
// storage key. It does not call Keep, unlike a set from the instrument. False when neither search
// finds the keyword.
bool cSimModule::SetValue(const std::string& key, const std::string& value)
{
    std::string name, index;
    SplitKey(key, name, index);
    if (name == kReadingKey)
        name.clear();
    const sSimKeyword* row = FindQuery(name);
    if (!row)
        row = FindSet(name);
    if (!row)
        return false;
    // A fixed reading ends a moving pressure, which would otherwise hide the new value.
    if (IsReading(m_family, StorageKey(*row)))
        m_pressure.reset();
    m_values[StorageKey(*row)][index] = value;
    return true;
}

bool cSimModule::SetPressure(const std::string& spec)
{
    // Read into a local first, so a bad text leaves the present pressure running.
    cSimPressure pressure;
    if (!pressure.Set(spec, m_now))
        return false;
    m_pressure = pressure;
    return true;
}

// A number at the start is enough: "1.5 bar" gives 1.5. A missing or unreadable value gives the
// fallback, so the calibration then changes nothing.
double cSimModule::StoredNumber(const std::string& key, double fallback) const
{
    const std::string text = GetValue(key);
    char* end = nullptr;
    const double value = strtod(text.c_str(), &end);
    return end == text.c_str() ? fallback : value;
}

// Addressed: "  14.69590 ,+0.00000" (pressure, a blank, comma, rate); keyword:
// the first two fields of "14.69590,0.00000,0.00100,23.50,0". The user zero
// and span correct the moving pressure as the module's own calibration does.
std::string cSimModule::MovingReading(const std::string& key, const std::string& stored) const
{
    // Passes on the stored text for other keywords, and for the reading too while no moving
    // pressure is set.
    if (!m_pressure || !IsReading(m_family, key))
        return stored;
    cSimPressure::sSample sample = m_pressure->At(m_now);
    for (const sUserCalibrationKeys& keys : kUserCalibrationKeys) {
        if (keys.family != m_family)
            continue;
        // With span 1.01 and zero 0.5 a pressure of 10 reads 10.6, and a rate of 1 reads 1.01. The
        // zero is a constant and leaves the rate alone.
        const double span = StoredNumber(keys.span, 1.0);
        sample.pressure = span * sample.pressure + StoredNumber(keys.zero, 0.0);
        sample.rate *= span;
    }
    char text[64];
    if (m_family == SIM_ADDRESSED) {
        snprintf(text, sizeof text, "%10.5f ,%+.5f", sample.pressure, sample.rate);
        return text;
    }
    snprintf(text, sizeof text, "%.5f,%.5f", sample.pressure, sample.rate);
    // Finds the second comma so that the further fields are kept: at 12.5 without a rate the
    // example above becomes "12.50000,0.00000,0.00100,23.50,0". With fewer commas the two numbers
    // stand alone.
    size_t second = stored.find(',');
    if (second != std::string::npos)
        second = stored.find(',', second + 1);
    return second == std::string::npos ? text : text + stored.substr(second);
}

// Takes the storage key, not the set keyword or "?" that SetValue also understands. An index that
// was not written gets the plain value, and an unknown name gets an empty text.
std::string cSimModule::GetValue(const std::string& key) const
{
    std::string name, index;
    SplitKey(key, name, index);
    auto values = m_values.find(name);
    if (values == m_values.end())
        return "";
    auto value = values->second.find(index);
    if (value == values->second.end())
        value = values->second.find("");
    return value == values->second.end() ? std::string() : value->second;
}

// Takes the stored value or list, puts a moving pressure in its place, converts it to the answered
// unit, and then fills the reply's form.
std::string cSimModule::QueryReply(const sSimKeyword& row, const std::string& index) const
{
    std::string key = StorageKey(row);
    std::string value = index.empty() && row.items > 0 ? ListValue(row)
                                                       : GetValue(index.empty() ? key : key + "[" + index + "]");
    value = MovingReading(key, value);
    // 0 marks a row whose value is answered as it was kept; the test also keeps Answered from
    // dividing by 0.
    if (row.keptPerAnswered != 0)
        value = Answered(value, row.keptPerAnswered);
    std::string form = row.reply;
    // The other form is used when the command set is anything but "0".
    if (row.foreignReply[0] && GetValue(kCommandSetKey) != "0")
        form = row.foreignReply;
    // The default form: at address 1 a U of 14 answers "1 U 14" from an addressed module and "14"
    // from a keyword module.
    if (form.empty()) {
        if (m_family == SIM_ADDRESSED)
            form = index.empty() ? "{a} {k} {v}" : "{a} {k} {i} {v}";
        else
            form = index.empty() ? "{v}" : "{i} {v}";
    }
    return Fill(form, row, index, value) + LineEnd();
}

// Joins the items 0 to row.items - 1, with the separator between them and not after the last. An
// item that was not written shows the keyword's plain value.
std::string cSimModule::ListValue(const sSimKeyword& row) const
{
    std::string list;
    for (int i = 0; i < row.items; ++i) {
        const std::string index = std::to_string(i);
        if (i > 0)
            list += row.between;
        list += Fill(row.item, row, index, GetValue(std::string(StorageKey(row)) + "[" + index + "]"));
    }
    return list;
}

std::string cSimModule::Fill(const std::string& form, const sSimKeyword& row, const std::string& index,
                             const std::string& value) const
{
    std::string address(1, m_wrongAddress ? m_wrongAddress : m_address);
    std::string out;
    for (size_t i = 0; i < form.size(); ++i) {
        // A mark is three characters: i += 2 and the loop's own step pass it. An unknown letter is
        // copied as it stands. Inserted text is not searched again, so a value containing "{k}"
        // comes out unchanged.
        if (form[i] == '{' && i + 2 < form.size() && form[i + 2] == '}') {
            switch (form[i + 1]) {
            case 'a': out += address; i += 2; continue;
            case 'k': out += row.query; i += 2; continue;
            case 'i': out += index; i += 2; continue;
            case 'v': out += value; i += 2; continue;
            case 'x': out += SingleHex(value); i += 2; continue;
            default: break;
            }
        }
        out += form[i];
    }
    return out;
}

// Carries out a set; false means a bad argument, with nothing stored.
bool cSimModule::StoreSet(const sSimKeyword& row, const std::string& arguments)
{
    // The serial number has no value of its own but is a field of the identity. It is kept under
    // its set keyword, so that Restore takes it through SetSerial again.
    if (IsSerialSet(row.set)) {
        if (!SetSerial(arguments))
            return false;
        Keep(row.set, arguments);
        return true;
    }
    // A set without a query has no value to read back, so it is accepted and nothing is stored.
    if (!row.query[0])
        return true;
    if (!row.indexed) {
        m_values[row.query][""] = arguments;
        Keep(row.query, arguments);
        return true;
    }
    // "2 0.5" stores 0.5 at index 2 and keeps it as "KEY[2]", the form that SplitKey takes apart
    // at Restore. An index without a value is a bad argument.
    size_t blank = arguments.find(' ');
    if (blank == std::string::npos)
        return false;
    const std::string index = arguments.substr(0, blank);
    const std::string value = TrimLeft(arguments.substr(blank));
    m_values[row.query][index] = value;
    Keep(std::string(row.query) + "[" + index + "]", value);
    return true;
}

// ---------------------------------------------------------------------------
// Identity and the module's memory

bool cSimModule::IsSerialSet(const std::string& keyword) const
{
    return keyword == IdentityKeysOf(m_family).serialSet;
}

bool cSimModule::SetSerial(const std::string& serial)
{
    // A comma in the number would add a field to the identity, and the next change would then
    // replace the wrong part.
    if (serial.empty() || serial.find(',') != std::string::npos)
        return false;
    std::string& identity = m_values[IdentityKeysOf(m_family).identity][""];
    return WithSerial(identity, serial);
}

// Holds the last value for each key. The count rises even when the value is the same, and
// cSimMemory compares it to see whether to save.
void cSimModule::Keep(const std::string& key, const std::string& value)
{
    m_written[key] = value;
    ++m_writes;
}

bool cSimModule::Restore(const std::string& key, const std::string& value)
{
    if (IsSerialSet(key) ? !SetSerial(value) : !SetValue(key, value))
        return false;
    // Restored values must count as written, because the memory file is replaced whole: without
    // this the next save would drop them.
    Keep(key, value);
    return true;
}

// True when the key has a reply of its own, even an empty one: an entry without bytes stands for
// silence. The bytes go out as they were given, with no line end added.
bool cSimModule::KeywordOverride(const std::string& key, std::string& reply, std::string& note) const
{
    auto entry = m_keywordReplies.find(key);
    if (entry == m_keywordReplies.end())
        return false;
    reply = entry->second.value_or("");
    note += (entry->second ? "own reply " : "silent ") + key;
    return true;
}

bool cSimModule::AnswerQuery(const std::string& command, std::string& reply, std::string& note) const
{
    std::string keyword, index;
    SplitQuery(command, keyword, index);
    // Looked up before the table, so a reply can also be given to a query the module does not
    // know. The "?" keeps it apart from the set of the same name.
    if (KeywordOverride(keyword + "?", reply, note))
        return true;
    if (const sSimKeyword* row = FindQuery(keyword)) {
        note += "query " + keyword;
        reply = QueryReply(*row, index);
        return true;
    }
    note += "unknown query " + keyword;
    return false;
}

std::string cSimModule::HandleFrame(const std::string& frame, std::string& note)
{
    std::string text = frame;
    note.clear();
    if (m_family == SIM_KEYWORD && text.compare(0, 2, "#*") == 0) {
        text.erase(0, 2);
        note += "broadcast ";
    }
    // The unlock sequence may come bare, ahead of the next frame.
    while (text.size() > kUnlock.size() && text.compare(0, kUnlock.size(), kUnlock) == 0) {
        // The frame must be longer than the sequence, so a frame that is nothing but the sequence
        // goes on to the handler. "^|#1ZC 0.5" leaves "#1ZC 0.5" and the note begins with "unlock
        // ".
        text.erase(0, kUnlock.size());
        note += "unlock ";
    }
    if (m_family == SIM_ADDRESSED)
        return HandleAddressed(text, note);
    return HandleKeyword(text, note);
}

std::string cSimModule::HandleAddressed(const std::string& received, std::string& note)
{
    // Line noise before the '#' is skipped.
    size_t start = received.find('#');
    // A frame needs at least the "#" and an address after it, which makes frame[1] below valid.
    if (start == std::string::npos || received.size() < start + 2) {
        note += "no frame";
        return "";
    }
    std::string frame = received.substr(start);
    char address = frame[1];
    // "*" reaches a module at any address; the reply still carries the module's own.
    if (address != m_address && address != '*') {
        note += "other address";
        return "";
    }
    std::string command = frame.substr(2);
    std::string keyword, rest;
    std::string reply(1, m_wrongAddress ? m_wrongAddress : m_address);
    // A "?" anywhere makes the command a query, even inside what looks like a set's argument.
    if (command.find('?') != std::string::npos) {
        std::string answer;
        if (AnswerQuery(command, answer, note))
            return answer;
        return m_unknownReply ? reply + " UNKNOWN COMMAND" + LineEnd() : "";
    }
    SplitSet(command, keyword, rest);
    std::string own;
    // A reply set for this keyword stands in for the whole command, so the value is not stored.
    if (KeywordOverride(keyword, own, note))
        return own;
    const sSimKeyword* row = FindSet(keyword);
    if (!row) {
        note += "unknown command " + keyword;
        return "";
    }
    // An addressed module has no refusal prompt: a set it refuses is
    // neither executed nor acknowledged.
    if (!m_refusal.empty()) {
        note += "refused " + keyword;
        return "";
    }
    if (!StoreSet(*row, rest)) {
        note += "bad argument " + keyword;
        return "";
    }
    note += "set " + keyword;
    // Checked after StoreSet: the value is written though the instrument hears nothing.
    if (m_withholdAck) {
        note += " ack withheld";
        return "";
    }
    // The acknowledgement is this one letter, without the line end that query replies carry.
    return "R";
}

std::string cSimModule::HandleKeyword(const std::string& command, std::string& note)
{
    static const std::string kUnknown = "Unknown command";
    if (command.empty()) {
        note += "empty";
        return "";
    }
    std::string keyword, rest;
    if (command.find('?') != std::string::npos) {
        std::string answer;
        // An unknown query gets the same text as an unknown set, so the instrument always hears
        // something unless a reply of its own silences the keyword.
        return AnswerQuery(command, answer, note) ? answer : kUnknown + LineEnd();
    }
    SplitSet(command, keyword, rest);
    std::string own;
    if (KeywordOverride(keyword, own, note))
        return own;
    const sSimKeyword* row = FindSet(keyword);
    if (!row) {
        note += "unknown command " + keyword;
        return kUnknown + LineEnd();
    }
    if (m_withholdAck) {
        note += "set " + keyword + " ack withheld";
        return "";
    }
    // The refusal text takes the place of "Ready", and the value stays as it was.
    if (!m_refusal.empty()) {
        note += "refused " + keyword;
        return m_refusal + LineEnd();
    }
    // Reached for an indexed set without a value, or a serial number that is empty or has a comma.
    if (!StoreSet(*row, rest)) {
        note += "bad argument " + keyword;
        return "Invalid Data" + LineEnd();
    }
    note += "set " + keyword;
    return "Ready" + LineEnd();
}

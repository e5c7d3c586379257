// The command reference of the remote command sets (docs/commands.md), made
// from the tables the program is built from: the native and emulation
// keyword lists, the SCPI and PACE-emulation command trees and common
// commands, the DQuartz keywords, the simple rows of every set, the number
// forms of the internal commands, the option names and the screens a host
// may show by name. What a code means, and which lock or option it needs,
// is meanings.def beside this file, an example of every row examples.def;
// a code a host can reach without a meaning there (or a meaning no code
// uses), and a row without its example, stop the tool.
//
//   command-reference             the reference on standard output
//   command-reference --check F   0 when the file F holds exactly that, else 1
#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/cmd-dquartz.h"
#include "command/cmd-internal.h"
#include "command/command.h"
#include "command/number-forms.h"
#include "command/parser-scpi-ge.h"
#include "command/parser-scpi.h"
#include "managers/screenmgr.h"
#include "tools/command-reference/command-reference-options.h"
#include "utility/option.h"

namespace {

// The command sets as the meanings name them; the emulation dialect shares
// the native set's codes.
enum eSet { SET_NATIVE, SET_SCPI, SET_PACE, SET_DQUARTZ };

// What a command needs besides its parameter.
enum eNeed {
    NEED_CALIBRATION,  // calibration enabled: CALDISABLE OFF (it is on at every start)
    NEED_OPTION,       // an installed option
};

// ---------------------------------------------------------------------------
// The program's tables

struct sKeywordRow {
    int code;
    const char* keyword;
};
constexpr sKeywordRow kNativeKeywords[] = {
#define KTR_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-keywords.def"
#undef KTR_KEYWORD
};
constexpr sKeywordRow kEmulationKeywords[] = {
#define KTR_EMULATION_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-emulation-keywords.def"
#undef KTR_EMULATION_KEYWORD
};
constexpr sKeywordRow kDQuartzKeywords[] = {
#define KTR_DQUARTZ_KEYWORD(keyword, code) {code, keyword},
#include "command/dquartz-keywords.def"
#undef KTR_DQUARTZ_KEYWORD
};

struct sSimpleRow {
    int code;
    int id;
    int unitsFrom;
    int unitsTo;
    bool split;
    const char* fixed;
};
constexpr int kNoConversion = 93;
constexpr int kDisplayUnit = 88;
constexpr sSimpleRow kNativeRows[] = {
#define KTR_SIMPLE(code, id, from, to, split, fixed) {code, id, from, to, split, fixed},
#include "command/cmd-zentar-map.def"
#undef KTR_SIMPLE
};
constexpr sSimpleRow kScpiRows[] = {
#define KTR_SCPI_SIMPLE(code, id, from, to) {code, id, from, to, false, ""},
#include "command/cmd-scpi-map.def"
#undef KTR_SCPI_SIMPLE
};
constexpr sSimpleRow kPaceRows[] = {
#define KTR_PACE_SIMPLE(code, id) {code, id, kNoConversion, kNoConversion, false, ""},
#include "command/cmd-scpi-ce-map.def"
#undef KTR_PACE_SIMPLE
};
constexpr sSimpleRow kDQuartzRows[] = {
#define KTR_DQUARTZ_SIMPLE(code, id) {code, id, kNoConversion, kNoConversion, false, ""},
#include "command/cmd-dquartz-map.def"
#undef KTR_DQUARTZ_SIMPLE
};

struct sOptionName {
    int option;
    const char* name;
};
constexpr sOptionName kOptionNames[] = {
#define KTR_OPTION(number, id, name, logText, listed) {id, name},
#include "utility/option-ids.def"
#undef KTR_OPTION
};

// ---------------------------------------------------------------------------
// The meanings

// An internal command as a simple row runs it.
struct sIdMeaning {
    int id;
    const char* parameter;  // what the parameter is, beside its number form
    const char* meaning;
};
// A code of one set: a custom handler or a code without a row; it overrides
// the meaning of a simple row. Its parameter takes the number form of id.
struct sCodeMeaning {
    eSet set;
    int code;
    int id;
    const char* parameter;
    const char* meaning;
};
struct sIdNeed {
    int id;
    eNeed need;
    int option;
};
struct sCodeNeed {
    eSet set;
    int code;
    eNeed need;
    int option;
};

constexpr sIdMeaning kIdMeanings[] = {
#define KTR_MEANING(id, parameter, meaning) {id, parameter, meaning},
#define KTR_CODE(set, code, id, parameter, meaning)
#define KTR_NEEDS(id, need, option)
#define KTR_CODE_NEEDS(set, code, need, option)
#include "tools/command-reference/meanings.def"
#undef KTR_MEANING
#undef KTR_CODE
#undef KTR_NEEDS
#undef KTR_CODE_NEEDS
};
constexpr sCodeMeaning kCodeMeanings[] = {
#define KTR_MEANING(id, parameter, meaning)
#define KTR_CODE(set, code, id, parameter, meaning) {set, code, id, parameter, meaning},
#define KTR_NEEDS(id, need, option)
#define KTR_CODE_NEEDS(set, code, need, option)
#include "tools/command-reference/meanings.def"
#undef KTR_MEANING
#undef KTR_CODE
#undef KTR_NEEDS
#undef KTR_CODE_NEEDS
};
constexpr sIdNeed kIdNeeds[] = {
#define KTR_MEANING(id, parameter, meaning)
#define KTR_CODE(set, code, id, parameter, meaning)
#define KTR_NEEDS(id, need, option) {id, need, option},
#define KTR_CODE_NEEDS(set, code, need, option)
#include "tools/command-reference/meanings.def"
#undef KTR_MEANING
#undef KTR_CODE
#undef KTR_NEEDS
#undef KTR_CODE_NEEDS
};
constexpr sCodeNeed kCodeNeeds[] = {
#define KTR_MEANING(id, parameter, meaning)
#define KTR_CODE(set, code, id, parameter, meaning)
#define KTR_NEEDS(id, need, option)
#define KTR_CODE_NEEDS(set, code, need, option) {set, code, need, option},
#include "tools/command-reference/meanings.def"
#undef KTR_MEANING
#undef KTR_CODE
#undef KTR_NEEDS
#undef KTR_CODE_NEEDS
};

// ---------------------------------------------------------------------------
// The examples

// The sections of the reference, each with examples of its own.
enum eSection { EX_NATIVE, EX_EMULATION, EX_SCPI, EX_PACE, EX_DQUARTZ };

// What comes back for an example's line.
enum eOutcome {
    OUT_TAKEN,      // nothing, and no error waits
    OUT_ANSWER,     // the reply (nothing when it is empty), and no error waits
    OUT_REFUSED,    // nothing, and the errors wait
    OUT_ANSWER_AND_ERROR,  // the reply, and the errors wait
    OUT_LATER,      // the reply once the instrument's own steps have got there (asked again until then)
    OUT_STREAM,     // the reply again and again, until a later line stops it
    OUT_CLOSES,     // the Ethernet port starts again: the TCP connection closes
    OUT_NONE,       // no example; the text says why
};

// The errors a line leaves, oldest first.
constexpr size_t kMostErrors = 3;

// An example, or a step after it (row nullptr): a line that reads back what
// the example set, in the example's set or another (the section names it).
struct sExample {
    eSection section;
    const char* row;  // the first keyword or header of its row
    eOutcome outcome;
    const char* line;
    const char* reply;
    const char* errors[kMostErrors];
};
constexpr sExample kExamples[] = {
#define KTR_TAKES(section, row, line) {section, row, OUT_TAKEN, line, "", {}},
#define KTR_ANSWERS(section, row, line, reply) {section, row, OUT_ANSWER, line, reply, {}},
#define KTR_REFUSES(section, row, line, ...) {section, row, OUT_REFUSED, line, "", {__VA_ARGS__}},
#define KTR_ANSWERS_REFUSED(section, row, line, reply, ...) {section, row, OUT_ANSWER_AND_ERROR, line, reply, {__VA_ARGS__}},
#define KTR_LATER(section, row, line, reply) {section, row, OUT_LATER, line, reply, {}},
#define KTR_STREAMS(section, row, line, reply) {section, row, OUT_STREAM, line, reply, {}},
#define KTR_CLOSES(section, row, line) {section, row, OUT_CLOSES, line, "", {}},
#define KTR_NO_EXAMPLE(section, row, why) {section, row, OUT_NONE, "", why, {}},
#define KTR_THEN(section, line, reply) {section, nullptr, OUT_ANSWER, line, reply, {}},
#define KTR_THEN_TAKES(section, line) {section, nullptr, OUT_TAKEN, line, "", {}},
#define KTR_THEN_LATER(section, line, reply) {section, nullptr, OUT_LATER, line, reply, {}},
#define KTR_THEN_REFUSES(section, line, ...) {section, nullptr, OUT_REFUSED, line, "", {__VA_ARGS__}},
#define KTR_THEN_ANSWERS_REFUSED(section, line, reply, ...) {section, nullptr, OUT_ANSWER_AND_ERROR, line, reply, {__VA_ARGS__}},
#include "tools/command-reference/examples.def"
#undef KTR_TAKES
#undef KTR_ANSWERS
#undef KTR_REFUSES
#undef KTR_ANSWERS_REFUSED
#undef KTR_LATER
#undef KTR_STREAMS
#undef KTR_CLOSES
#undef KTR_NO_EXAMPLE
#undef KTR_THEN
#undef KTR_THEN_TAKES
#undef KTR_THEN_LATER
#undef KTR_THEN_REFUSES
#undef KTR_THEN_ANSWERS_REFUSED
};

// ---------------------------------------------------------------------------
// Looking things up, and what was used

std::vector<std::string> g_faults;
std::set<int> g_usedIds;
std::set<std::pair<int, int>> g_usedCodes;
std::set<int> g_usedIdNeeds;
std::set<std::pair<int, int>> g_usedCodeNeeds;
std::set<const sExample*> g_usedExamples;

const sIdMeaning* IdMeaning(int id)
{
    for (const sIdMeaning& row : kIdMeanings)
        if (row.id == id)
            return &row;
    return nullptr;
}

const sCodeMeaning* CodeMeaning(eSet set, int code)
{
    for (const sCodeMeaning& row : kCodeMeanings)
        if (row.set == set && row.code == code)
            return &row;
    return nullptr;
}

std::string OptionName(int option)
{
    for (const sOptionName& row : kOptionNames)
        if (row.option == option)
            return row.name;
    return "?";
}

std::string NeedText(eNeed need, int option)
{
    return need == NEED_CALIBRATION ? "`CALDISABLE OFF`" : "option " + OptionName(option);
}

std::string FormText(eNumberForm form)
{
    switch (form) {
    case eNumberForm::NONE: return "";
    case eNumberForm::NUMBER: return "number";
    case eNumberForm::WHOLE: return "whole number";
    case eNumberForm::WHOLE_FROM_ZERO: return "whole number from 0";
    case eNumberForm::NUMBER_OR_RESET: return "number, or `?` to clear";
    case eNumberForm::ZERO_TARGET: return "number, `?` to clear, or nothing (0)";
    case eNumberForm::NUMBER_OR_NAME: return "number or name";
    case eNumberForm::INDEX_AND_NUMBER: return "index,number";
    case eNumberForm::TWO_NUMBERS: return "number,number";
    case eNumberForm::FOUR_NUMBERS: return "four numbers, comma-separated";
    case eNumberForm::WHOLES: return "whole numbers from 0, comma-separated";
    case eNumberForm::HOST_TEXT: return "";
    }
    return "";
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

std::string Code(const std::string& text) { return "`" + text + "`"; }

// One row of a table: what the parameter is, what it needs, what it does.
struct sEntry {
    std::string parameter;
    std::string needs;
    std::string meaning;
};

// The parameter of a row: the number form of its id (its numbers in the
// display unit when the row converts from it) with the hint after it; a
// split row's parameter begins with an index, which a hint names itself.
std::string ParameterText(int id, const char* hint, bool split, int unitsFrom)
{
    std::string form = FormText(NumberFormOf(id));
    const size_t number = form.find("number");
    if (number != std::string::npos && unitsFrom == kDisplayUnit)
        form.insert(number + std::string("number").size(), " in the display unit");
    std::string text = form;
    if (hint[0] != '\0')
        text = form.empty() ? hint : form + " (" + hint + ")";
    else if (split)
        text = form.empty() ? "index" : "index," + form;
    return text.empty() ? "—" : text;
}

std::string NeedsOf(eSet set, int code, int id)
{
    std::vector<std::string> needs;
    for (const sIdNeed& need : kIdNeeds)
        if (need.id == id) {
            needs.push_back(NeedText(need.need, need.option));
            g_usedIdNeeds.insert(need.id);
        }
    for (const sCodeNeed& need : kCodeNeeds)
        if (need.set == set && need.code == code) {
            needs.push_back(NeedText(need.need, need.option));
            g_usedCodeNeeds.insert({set, code});
        }
    return needs.empty() ? "—" : Join(needs, ", ");
}

const sSimpleRow* SimpleRowOf(const sSimpleRow* begin, const sSimpleRow* end, int code)
{
    for (const sSimpleRow* row = begin; row != end; ++row)
        if (row->code == code)
            return row;
    return nullptr;
}

// The entry of a code: its meaning in the meanings (first) or the meaning
// of the internal command its simple row runs.
template <size_t N>
bool EntryOf(eSet set, int code, const sSimpleRow (&rows)[N], const std::string& what, sEntry& entry)
{
    const sSimpleRow* row = SimpleRowOf(std::begin(rows), std::end(rows), code);
    if (const sCodeMeaning* meaning = CodeMeaning(set, code)) {
        g_usedCodes.insert({set, code});
        const int id = row && meaning->id == CMD_NONE ? row->id : meaning->id;
        const bool fixed = row && row->fixed[0] != '\0';
        entry = {fixed ? "—"
                       : ParameterText(id, meaning->parameter, row && row->split,
                                       row ? row->unitsFrom : kNoConversion),
                 NeedsOf(set, code, row ? row->id : CMD_NONE), meaning->meaning};
        return true;
    }
    if (!row) {
        g_faults.push_back("no meaning for code " + std::to_string(code) + " of " + what);
        return false;
    }
    const sIdMeaning* meaning = IdMeaning(row->id);
    if (!meaning) {
        g_faults.push_back("no meaning for " + cCommand::GetName(row->id) + " (" + what + ")");
        return false;
    }
    g_usedIds.insert(row->id);
    std::string text = meaning->meaning;
    if (row->fixed[0] != '\0')
        text += ": " + Code(row->fixed);
    if (row->unitsTo == kDisplayUnit && IsQueryId(row->id))
        text += ", in the display unit";
    const bool fixed = row->fixed[0] != '\0';
    entry = {fixed ? "—" : ParameterText(row->id, meaning->parameter, row->split, row->unitsFrom),
             NeedsOf(set, code, row->id), text};
    return true;
}

// The command set a section's lines are sent in, as a step names it.
const char* SetName(eSection section)
{
    switch (section) {
    case EX_NATIVE:
    case EX_EMULATION: return "native";
    case EX_SCPI: return "SCPI";
    case EX_PACE: return "PACE";
    case EX_DQUARTZ: return "DQuartz";
    }
    return "";
}

// "error `A`", "errors `A` and `B`", "errors `A`, `B` and `C`".
std::string ErrorsText(const sExample& step)
{
    std::vector<std::string> errors;
    for (const char* error : step.errors)
        if (error)
            errors.push_back(Code(error));
    if (errors.size() < 2)
        return "error " + Join(errors, "");
    const std::string last = errors.back();
    errors.pop_back();
    return "errors " + Join(errors, ", ") + " and " + last;
}

// One line of an example and what comes back (tests/clients/reference_test.py
// reads these forms).
std::string StepText(const sExample& step)
{
    const std::string line = Code(step.line);
    const std::string reply = Code(step.reply);
    switch (step.outcome) {
    case OUT_TAKEN: return line;
    case OUT_ANSWER: return line + " → " + (step.reply[0] == '\0' ? "nothing" : reply);
    case OUT_REFUSED: return line + " → " + ErrorsText(step);
    case OUT_ANSWER_AND_ERROR: return line + " → " + reply + " and " + ErrorsText(step);
    case OUT_LATER: return line + " → " + reply + " a moment later";
    case OUT_STREAM: return line + " → " + reply + " and again until stopped";
    case OUT_CLOSES: return line + " → the TCP connection closes";
    case OUT_NONE: return std::string("none: ") + step.reply;
    }
    return "—";
}

// A step's faults: a backtick in its texts, an error where its set has no
// error query, an error outcome without an error.
void CheckStep(const sExample& step, const std::string& row)
{
    for (const char* text : {step.line, step.reply})
        if (std::string(text).find('`') != std::string::npos)
            g_faults.push_back("a backtick in the example of " + row);
    const bool errs = step.outcome == OUT_REFUSED || step.outcome == OUT_ANSWER_AND_ERROR;
    if (errs && step.section == EX_DQUARTZ)
        g_faults.push_back("an error in the example of " + row + ", whose set has no error query");
    if (errs != (step.errors[0] != nullptr))
        g_faults.push_back("the errors of the example of " + row + " do not match its outcome");
    for (const char* error : step.errors)
        if (error && std::string(error).find('`') != std::string::npos)
            g_faults.push_back("a backtick in the example of " + row);
}

// The example of a row as its cell shows it: the line in backticks, what
// comes back, then the steps that read back what it set: "; then" and each
// step, with its set's name when it is not the row's.
std::string ExampleCell(eSection section, const std::string& row)
{
    const sExample* example = nullptr;
    for (const sExample& candidate : kExamples)
        if (candidate.section == section && candidate.row && row == candidate.row) {
            if (example)
                g_faults.push_back("two examples of " + row);
            example = &candidate;
        }
    if (!example) {
        g_faults.push_back("no example of " + row);
        return "—";
    }
    g_usedExamples.insert(example);
    CheckStep(*example, row);
    std::string cell = StepText(*example);
    const sExample* end = std::end(kExamples);
    for (const sExample* step = example + 1; step != end && !step->row; ++step) {
        g_usedExamples.insert(step);
        CheckStep(*step, row);
        if (step->outcome == OUT_NONE || example->outcome == OUT_NONE)
            g_faults.push_back("a step after the example of " + row + " that has none");
        const std::string set = std::string(SetName(step->section)) != SetName(section)
                                    ? std::string(SetName(step->section)) + " "
                                    : std::string();
        cell += (step == example + 1 ? "; then " : "; ") + set + StepText(*step);
    }
    return cell;
}

std::string Cell(const std::string& text)
{
    std::string cell;
    for (char ch : text)
        cell += ch == '|' ? std::string("\\|") : std::string(1, ch);
    return cell;
}

void TableHead(std::ostream& out, const char* first)
{
    out << "| " << first << " | Kind | Parameter | Needs | Meaning | Example |\n|---|---|---|---|---|---|\n";
}

void TableRow(std::ostream& out, const std::string& keywords, const std::string& kind, const sEntry& entry,
              const std::string& example)
{
    out << "| " << Cell(keywords) << " | " << kind << " | " << Cell(entry.parameter) << " | " << Cell(entry.needs)
        << " | " << Cell(entry.meaning) << " | " << Cell(example) << " |\n";
}

std::string KindOf(const std::string& keyword)
{
    return !keyword.empty() && keyword.back() == '?' ? "query" : "command";
}

// ---------------------------------------------------------------------------
// Keyword sets: native, emulation, DQuartz

// The keywords of each code, in table order, a keyword once.
using tCodeKeywords = std::vector<std::pair<int, std::vector<std::string>>>;

void AddKeyword(tCodeKeywords& codes, int code, const std::string& keyword)
{
    auto found = std::find_if(codes.begin(), codes.end(), [code](const auto& c) { return c.first == code; });
    if (found == codes.end()) {
        codes.push_back({code, {}});
        found = codes.end() - 1;
    }
    if (std::find(found->second.begin(), found->second.end(), keyword) == found->second.end())
        found->second.push_back(keyword);
}

std::string Keywords(const std::vector<std::string>& names)
{
    std::vector<std::string> quoted;
    for (const std::string& name : names)
        quoted.push_back(Code(name));
    return Join(quoted, ", ");
}

// A table of keywords, a row per code. In the native syntax a blank ends
// the keyword, so a keyword holding one is never matched, and the code
// tells commands (below 253) from queries.
template <size_t K, size_t N>
void KeywordTable(std::ostream& out, eSet set, eSection section, const sKeywordRow (&keywords)[K],
                  const sSimpleRow (&rows)[N], const char* what, bool nativeSyntax)
{
    constexpr int kFirstQueryCode = 253;
    tCodeKeywords codes;
    for (const sKeywordRow& row : keywords) {
        const std::string keyword = row.keyword;
        if (!keyword.empty() && !(nativeSyntax && keyword.find(' ') != std::string::npos))
            AddKeyword(codes, row.code, keyword);
    }
    TableHead(out, "Keyword");
    for (const auto& [code, names] : codes) {
        sEntry entry;
        if (!EntryOf(set, code, rows, std::string(what) + " " + names.front(), entry))
            continue;
        std::string kind = KindOf(names.front());
        if (nativeSyntax)
            kind = code == 0 ? "—" : code < kFirstQueryCode ? "command" : "query";
        TableRow(out, Keywords(names), kind, entry, ExampleCell(section, names.front()));
    }
    out << "\n";
}

void ScreenTable(std::ostream& out)
{
    out << "| `APP` name | Password it needs (`INSTPW`) |\n|---|---|\n";
    for (int screen = 0; screen < cScreenMgr::RemoteScreens(); ++screen) {
        const cScreenMgr::RemoteAppEntry entry = cScreenMgr::GetRemoteAppEntry(screen);
        if (entry.command == CMD_NONE)
            continue;
        const char* password = entry.service ? "service" : entry.calibration ? "calibration" : "—";
        out << "| " << Code(entry.name) << " | " << password << " |\n";
    }
    out << "\n";
}

// ---------------------------------------------------------------------------
// SCPI trees

// The path of a row: its node numbers from level 0 while they are not 0.
template <class tNode>
std::vector<int> PathOf(int row, tNode node, int levels)
{
    std::vector<int> path;
    for (int level = 0; level < levels && node(row, level) != 0; ++level)
        path.push_back(node(row, level));
    return path;
}

// A keyword in the SCPI manner: the short form in capitals, the rest of the
// long form in small letters; without "?". A short form that is no part of
// the long one is a keyword of its own (both are matched).
std::vector<std::string> ScpiKeywords(std::string longForm, std::string shortForm)
{
    for (std::string* form : {&longForm, &shortForm})
        if (!form->empty() && form->back() == '?')
            form->pop_back();
    if (longForm.compare(0, shortForm.size(), shortForm) != 0)
        return {longForm, shortForm};
    for (size_t i = shortForm.size(); i < longForm.size(); ++i)
        longForm[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(longForm[i])));
    return {longForm};
}

bool HoldsDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

struct sHeader {
    std::string text;
    int code;
};

// The headers of a tree, in table order, each text once (the first row of a
// text is the one the search finds): a level is named by the first row of
// its path; suffix marks stand after their keyword, and a level the search
// may pass over stands in brackets: the search takes only the first default
// node among the children of a node, so only that one may be left out. A
// level named by a query node keeps its "?" unless a sibling carries the
// plain keyword (the search descends from that one): the command below
// VALue? is reached as VALue?:VALue. Left out: rows whose code only names a
// path and that have children, and rows whose keyword holds a digit (the
// parsers take digits for a suffix, so no header reaches them).
template <class tMark>
std::vector<sHeader> Headers(const cScpiTree& tree, int levels, int pathCode, tMark mark)
{
    auto node = [&tree](int row, int level) { return tree.Node(row, level); };
    std::vector<std::vector<int>> paths;
    for (int row = 0; row < tree.Rows(); ++row)
        paths.push_back(PathOf(row, node, levels));
    auto firstOf = [&](const std::vector<int>& path) {
        const auto found = std::find(paths.begin() + 1, paths.end(), path);
        return static_cast<int>(found - paths.begin());
    };
    auto firstDefaultSibling = [&](const std::vector<int>& path) {
        for (int row = 1; row < tree.Rows(); ++row) {
            const std::vector<int>& other = paths[static_cast<size_t>(row)];
            if (other.size() == path.size() && std::equal(path.begin(), path.end() - 1, other.begin()) &&
                tree.IsDefault(row))
                return row;
        }
        return -1;
    };
    auto plainSibling = [&](const std::vector<int>& path, std::string keyword) {
        keyword.pop_back();
        for (int row = 1; row < tree.Rows(); ++row) {
            const std::vector<int>& other = paths[static_cast<size_t>(row)];
            if (other.size() == path.size() && std::equal(path.begin(), path.end() - 1, other.begin()) &&
                tree.LongKeyword(row) == keyword)
                return true;
        }
        return false;
    };
    std::vector<sHeader> headers;
    std::set<std::string> seen;
    for (int row = 1; row < tree.Rows() && !tree.IsSentinel(row); ++row) {
        const std::vector<int>& path = paths[static_cast<size_t>(row)];
        const bool parent = std::any_of(paths.begin(), paths.end(), [&path](const std::vector<int>& below) {
            return below.size() == path.size() + 1 && std::equal(path.begin(), path.end(), below.begin());
        });
        if ((parent && tree.Code(row) == pathCode) || HoldsDigit(tree.LongKeyword(row)) ||
            HoldsDigit(tree.ShortKeyword(row)))
            continue;
        std::vector<std::string> texts = {""};
        for (size_t level = 0; level < path.size(); ++level) {
            const bool last = level + 1 == path.size();
            const std::vector<int> prefix(path.begin(), path.begin() + static_cast<long>(level) + 1);
            const int named = last ? row : firstOf(prefix);
            const std::string longKeyword = tree.LongKeyword(named);
            const bool query = longKeyword.back() == '?' && (last || !plainSibling(prefix, longKeyword));
            const bool optional = !last && tree.IsDefault(named) && firstDefaultSibling(prefix) == named;
            std::vector<std::string> next;
            for (const std::string& keyword : ScpiKeywords(tree.LongKeyword(named), tree.ShortKeyword(named))) {
                const std::string part =
                    (level == 0 ? "" : ":") + keyword + mark(row, static_cast<int>(level)) + (query ? "?" : "");
                for (const std::string& text : texts)
                    next.push_back(text + (optional ? "[" + part + "]" : part));
            }
            texts = next;
        }
        for (const std::string& text : texts)
            if (seen.insert(text).second)
                headers.push_back({text, tree.Code(row)});
    }
    return headers;
}

// Consecutive headers of one code in one row; a command stands before the
// query of its header, so that the query's example reads what the
// command's set.
template <size_t N>
void HeaderTable(std::ostream& out, eSet set, eSection section, const std::vector<sHeader>& headers,
                 const sSimpleRow (&rows)[N], const char* what)
{
    std::vector<std::vector<sHeader>> groups;
    for (const sHeader& header : headers) {
        if (groups.empty() || groups.back().front().code != header.code ||
            KindOf(groups.back().front().text) != KindOf(header.text))
            groups.emplace_back();
        groups.back().push_back(header);
    }
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        const std::string& query = groups[i].front().text;
        if (KindOf(query) == "query" && groups[i + 1].front().text == query.substr(0, query.size() - 1)) {
            std::swap(groups[i], groups[i + 1]);
            ++i;
        }
    }
    TableHead(out, "Header");
    for (const std::vector<sHeader>& group : groups) {
        std::vector<std::string> texts;
        for (const sHeader& header : group)
            texts.push_back(Code(header.text));
        sEntry entry;
        if (EntryOf(set, group.front().code, rows, std::string(what) + " " + group.front().text, entry))
            TableRow(out, Join(texts, ", "), KindOf(group.front().text), entry,
                     ExampleCell(section, group.front().text));
    }
    out << "\n";
}

// The common commands of a table, one row per code.
template <size_t N>
void CommonTable(std::ostream& out, eSet set, eSection section, const ScpiCommonRecord* table,
                 const sSimpleRow (&rows)[N], const char* what)
{
    tCodeKeywords codes;
    for (const ScpiCommonRecord* row = table; row->keyword && row->keyword[0] != '\0'; ++row)
        AddKeyword(codes, row->code, row->keyword);
    TableHead(out, "Common command");
    for (const auto& [code, names] : codes) {
        sEntry entry;
        if (EntryOf(set, code, rows, std::string(what) + " " + names.front(), entry))
            TableRow(out, Keywords(names), names.size() > 1 ? "—" : KindOf(names.front()), entry,
                     ExampleCell(section, names.front()));
    }
    out << "\n";
}

// The headers a set answers with an error, a row per error.
void RefusedTable(std::ostream& out, const std::vector<sHeader>& headers)
{
    out << "| Error | Headers | Example |\n|---|---|---|\n";
    std::map<int, std::vector<std::string>> byCode;
    for (const sHeader& header : headers)
        byCode[header.code].push_back(Code(header.text));
    for (const auto& [code, texts] : byCode) {
        const sCodeMeaning* meaning = CodeMeaning(SET_PACE, code);
        if (!meaning) {
            g_faults.push_back("no meaning for code " + std::to_string(code) + " of PACE " + texts.front());
            continue;
        }
        g_usedCodes.insert({SET_PACE, code});
        out << "| " << Cell(meaning->meaning) << " | " << Cell(Join(texts, ", ")) << " | "
            << Cell(ExampleCell(EX_PACE, texts.front().substr(1, texts.front().size() - 2))) << " |\n";
    }
    out << "\n";
}

std::string PaceMark(int row, int level)
{
    switch (cScpiGeParser::Row(row).suffixKinds[level]) {
    case 0: return "<m>";
    case 1: return "<s>";
    case 2: return "<n>";
    default: return "";
    }
}

// ---------------------------------------------------------------------------
// The reference

constexpr int kScpiPathCode = 45;
constexpr int kPacePathCode = 6;
// The PACE-emulation codes that only answer an error.
constexpr int kPaceFirstError = 159;
constexpr int kPaceLastError = 165;

void Write(std::ostream& out)
{
    out << R"(# Command reference

Every keyword and header of the instrument's remote command sets, made by
`tools/command-reference` from the tables the program is built from (the
keyword lists, the command trees and the simple rows under `command/`, the
number forms of `command/number-forms.def`, the option names and the
screens' names) and the meanings in `tools/command-reference/meanings.def`.
Do not edit it by hand: a test fails when it differs from what the tool
makes (tools/command-reference/README.md says how to make it again).

How hosts reach the instrument, the line ends of each set and the form of
its replies: README.md, "Hosts on the remote ports".

- Kind: a command changes something and answers nothing; a query answers
  one line, an empty one when its value is empty (no host name, no
  certificate, an empty label: ` ` in the native set). A query answers
  nothing when it is refused (a parameter it does not take, a lock, a
  missing option): the set's error query then says why. `*IDN?`,
  `CMDSET?`, `CMDSET` and `OPTIONS?` are answered by the port in every
  command set, before the set's parser sees them: with a blank before the
  reply (in the PACE set `*IDN `, `CMDSET ` or `OPTIONS `, in the native
  set "E" while an error waits), and `CMDSET?` with the name of the set,
  which `CMDSET` takes as well.
- Parameter: the form the instrument checks before anything happens (a
  number, a whole number, …: a parameter of another form is refused, with
  an error for the set's error query); "index," means that the parameter
  begins with an index (a display, segment or point number) and a comma.
  Numbers in "the display unit" are in the unit the channel shows.
- Needs: `CALDISABLE OFF`: calibration is disabled at every start, and the
  command is refused with an error until a host sends `CALDISABLE OFF`;
  "option NAME": the option must be installed (`OPTION_ADD NAME`;
  `OPTIONS?` lists them).
- Stored settings: a command that changes a setting the instrument keeps
  takes effect at once and is stored on the SD card; a card that does not
  take it (full or read-only) leaves the error SETTING NOT SAVED: SD CARD
  FULL (or READ-ONLY), once while it waits unread, and the next start shows
  what the card holds. `OPTION_ADD` and `OPTION_DEL` change nothing then.
- Example: a line a host sends in the row's command set, and what comes
  back: `UNITS?` → ` PSI` is the reply (without its line end); "nothing"
  means no reply, and "error" what the set's error query answers next
  (without the native set's marker), each error the line leaves in turn.
  After "then" come the lines that read back what the example set, in its
  own set or in the set named before the line (native, SCPI, PACE or
  DQuartz: a host chooses it with `CMDSET`); "a moment later" is the reply
  once the instrument's own steps have got there (a sequence, a reading
  that settles). A reply is the text shown, blanks and signs included,
  each number the same value to the digits shown; "…" stands for text that
  varies: the clock's date and time, or the last digits of a reading that
  is still settling. The examples run in the order of this file, each on
  the instrument as the ones before left it, with the modules `./run`
  starts (A of the addressed family, B of the keyword family, the
  barometer; C unplugged), their pressures held where `./run`'s begin (A
  1 bar, B 5 bar, the barometer 1.01325 bar), the USB stick inserted and
  the options SCPI_GE and DQUARTZ installed:
  tests/clients/reference_test.py sends every line to the running
  instrument, so an example the instrument refuses or answers otherwise
  fails a test.

Replies are 8-bit text. Unit names hold the degree sign, the superscript
two and the micro sign as the Latin-1 bytes 0xB0, 0xB2 and 0xB5, and the
small two of H₂O as the byte 0x91: the SCPI set's unit names (`UNIT?`,
`UNIT:NAMe`) and the PACE set's `INSTrument:UNIT<n>?` carry them, while the
native set's unit replies are plain letters; labels, notes and names
entered on the instrument come back as 8-bit text as well. A host decodes
replies as Latin-1 (pyvisa: `inst.encoding = 'latin-1'`): an ASCII decoder
fails on those bytes.

)";

    out << R"(## Native command set (`CMDSET ZENTAR`)

One command per line: the keyword, then the parameter after a blank or "="
(`UNITS PSI`, `A=5`); lower case is taken as upper case. A query of a
channel's value answers for the port's channel (`CHAN`, or `A` to `D`), a
channel query (`A?`) for its own. A reply begins with a blank, or with
"E" while an error waits in the error queue (`ERRORNO?` takes the oldest).

)";
    KeywordTable(out, SET_NATIVE, EX_NATIVE, kNativeKeywords, kNativeRows, "native", true);
    out << R"(The screens `APP` shows (its parameter holds the name). A screen that
needs a password is shown once the port has given it with `INSTPW` (for
this connection); else nothing is shown and the error says which password
is missing. `APP?` answers the name of the screen on show, and an empty
line while a screen without a name (Calibrate, Service, Software) is shown:

)";
    ScreenTable(out);

    out << R"(## Emulation dialect (lines holding `_TMQ7`)

A native port takes a line that holds `_TMQ7` as the dialect of an older
instrument of the family: `_TMQ7` first, then one or more commands
separated by blanks, commas or tabs (`_TMQ7 UNIT PSI`, `_TMQ7 CAL ZERO`).
Replies imitate that instrument's. A keyword the dialect does not know is
dropped silently.

)";
    KeywordTable(out, SET_NATIVE, EX_EMULATION, kEmulationKeywords, kNativeRows, "emulation", false);

    out << R"(## SCPI (`CMDSET SCPI`)

Headers in the SCPI manner: the capitals are the short form, the whole
word the long form (either is taken, nothing in between); a part in
brackets may be left out; several commands on one line are separated by
`;`. A number at the end of a header keyword chooses the channel of the
command: 1 A, 2 B, 3 C, 4 the computed channel, 6 the barometer
(`MEAS2:PRES?`). Replies keep their case and carry no marker; numbers are
written as `+1.2345678E+001`, but a few values as the display writes them,
blank-padded (`SENS:PRES:RANG?` → ` 100.000`). `SYST:ERR?` takes the
oldest error of the queue.
Headers not listed here, and common commands other than `*IDN?`, are
accepted and do nothing.

)";
    HeaderTable(out, SET_SCPI, EX_SCPI, Headers(cScpiParser::Tree(), 4, kScpiPathCode, [](int, int) { return std::string(); }),
                kScpiRows, "SCPI");
    CommonTable(out, SET_SCPI, EX_SCPI, cScpiParser::CommonCommands(), kScpiRows, "SCPI");

    out << "## PACE emulation (`CMDSET PACE`, needs option " << OptionName(OPTION_SCPI_GE) << ")\n\n";
    out << R"(The SCPI dialect of another maker's pressure controller. Headers as in
SCPI; a number after a keyword marked `<m>` chooses the module (1 A, 2 B,
3 C), after one marked `<s>` the sensor (1 A, 2 B, 3 C), after one marked
`<n>` an index. The reply to a query begins with its header in short form
and a blank (`:SENS:PRES 12.345678`). A number is written in nine
characters, its decimals cut to fit (`12345.678`); one whose whole part
takes more than nine is answered in the exponent form, four digits and the
power of ten (`1.235E+09` for 1234567890). `:SYST:ERR?` takes the oldest
error of the queue.

)";
    std::vector<sHeader> pace = Headers(cScpiGeParser::Tree(), cScpiGeParser::kLevels, kPacePathCode, PaceMark);
    std::vector<sHeader> working;
    std::vector<sHeader> refused;
    for (const sHeader& header : pace)
        (header.code >= kPaceFirstError && header.code <= kPaceLastError ? refused : working).push_back(header);
    HeaderTable(out, SET_PACE, EX_PACE, working, kPaceRows, "PACE");
    CommonTable(out, SET_PACE, EX_PACE, cScpiGeParser::CommonCommands(), kPaceRows, "PACE");
    out << R"(Headers of the emulated controller that this instrument does not have:
each answers nothing and leaves its error for `:SYST:ERR?`.

)";
    RefusedTable(out, refused);

    out << "## DQuartz (`CMDSET RWS`, needs option " << OptionName(OPTION_DQUARTZ) << ")\n\n";
    out << R"(Addressed lines: `*0100` (channel A), `*0200` (B), `*0300` (C), `*0400`
(the computed channel) or `*0500` (the barometer) anywhere in the line
chooses the channel for this and later lines, then the keyword and its
value after "=" (`*0100UN=2`). A reply is the channel's address (`*0001`
A, `*0002` B, `*0003` C, `*0004` computed, `*0005` barometer; `*9900`
when the line held it) and the keyword's answer, without blanks
(`*0001UN=2`); the pressure carries the decimals the display shows
(`*0001179.06`). The set has no error query: the error a refused line
leaves waits for the other sets' error queries (`ERRORNO?` after
`CMDSET ZENTAR`).

)";
    KeywordTable(out, SET_DQUARTZ, EX_DQUARTZ, kDQuartzKeywords, kDQuartzRows, "DQuartz", false);
}

// Meanings and needs that no code of any set uses.
void CheckUnused()
{
    for (const sIdMeaning& row : kIdMeanings)
        if (g_usedIds.count(row.id) == 0)
            g_faults.push_back("meaning of " + cCommand::GetName(row.id) + " is used by no row");
    for (const sCodeMeaning& row : kCodeMeanings)
        if (g_usedCodes.count({row.set, row.code}) == 0)
            g_faults.push_back("meaning of code " + std::to_string(row.code) + " of set " + std::to_string(row.set) +
                               " is used by no keyword");
    for (const sIdNeed& row : kIdNeeds)
        if (g_usedIdNeeds.count(row.id) == 0)
            g_faults.push_back("need of " + cCommand::GetName(row.id) + " is used by no row");
    for (const sCodeNeed& row : kCodeNeeds)
        if (g_usedCodeNeeds.count({row.set, row.code}) == 0)
            g_faults.push_back("need of code " + std::to_string(row.code) + " of set " + std::to_string(row.set) +
                               " is used by no keyword");
    for (const sExample& example : kExamples)
        if (g_usedExamples.count(&example) == 0)
            g_faults.push_back(std::string("example of ") + (example.row ? example.row : example.line) +
                               " is the example of no row");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string usage = "usage: command-reference [--check FILE]\n";
    static constexpr auto kOptions = GetoptRows(CommandReferenceOptions::kRows);
    std::string checked;
    for (int option; (option = getopt_long(argc, argv, "h", kOptions.data(), nullptr)) != -1;) {
        if (option == 'h') {
            std::cout << usage;
            return 0;
        }
        if (option != 'c') {
            std::cerr << usage;
            return 2;
        }
        checked = optarg;
    }
    if (optind != argc) {
        std::cerr << usage;
        return 2;
    }
    std::ostringstream reference;
    Write(reference);
    CheckUnused();
    if (!g_faults.empty()) {
        for (const std::string& fault : g_faults)
            std::cerr << "command-reference: " << fault << "\n";
        return 2;
    }
    if (checked.empty()) {
        std::cout << reference.str();
        return 0;
    }
    std::ifstream file(checked, std::ios::binary);
    const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || !file.is_open()) {
        std::cerr << "command-reference: cannot read " << checked << "\n";
        return 1;
    }
    if (committed != reference.str()) {
        std::cerr << "command-reference: " << checked
                  << " is not what the tables make today; make it again (tools/command-reference/README.md)\n";
        return 1;
    }
    return 0;
}

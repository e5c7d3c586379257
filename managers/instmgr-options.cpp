// The option commands: install and remove options named in a text or given
// by number, and list the installed ones.
//
// A command walks the rows of one table in a fixed order, each row's effect
// taking place before the next row is tested; a row matches when the text
// holds one of its words (byte for byte, case-sensitive) and none of its
// excluded words. Every add or delete ends by saving the whole table.
#include <string>
#include <vector>

#include "command/command.h"
#include "managers/instmgr.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

// Display code sent with the reply to each add or delete, whether or not the save succeeded.
constexpr int kOptionsRedraw = 1;
constexpr int kLowResolution = 6;

// Both arrays are indexed by option number, so the rows of the included list must stand in number
// order without gaps.
constexpr const char* kOptionNames[] = {
#define KTR_OPTION(number, id, name, logText, listed) name,
#include "utility/option-ids.def"
#undef KTR_OPTION
};
constexpr bool kOptionListed[] = {
#define KTR_OPTION(number, id, name, logText, listed) listed,
#include "utility/option-ids.def"
#undef KTR_OPTION
};

// The order in which both commands try the options (18 and 30 have no row).
constexpr int kRowOrder[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 12, 14, 15, 16, 17, 19, 20, 21, 22,
    23, 24, 25, 26, 63, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 40, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 65,
};
// Checks the count alone: a number entered twice in place of another would still pass, so compare
// the entries by hand after an edit.
static_assert(sizeof kRowOrder / sizeof kRowOrder[0] == cOption::kOptions - 2, "every option but 18 and 30");

// The order of the option list: by number, with 31 and 32 after 13.
constexpr int kListOrder[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 31, 32, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65,
};
// Also a count check; a repeated number would list one option twice and drop another.
static_assert(sizeof kListOrder / sizeof kListOrder[0] == cOption::kOptions, "every option once");

// What a matching row does to its own option.
enum eRowAction { INSTALL, REMOVE };

// One rule of an add or delete. Options with no rule in the table get a plain row in
// ChangeOptions, matched by name.
struct sOptionRow {
    int option;
    eRowAction action;
    std::vector<std::string> words;     // matches when the text holds one; empty: the option's name
    // Looked for in the whole text, not just near the matching word: "SCPI,SCPI_GE" installs
    // OPTION_SCPI_GE but not OPTION_SCPI_COMMAND_SET.
    std::vector<std::string> excluded;  // ... and holds none of these
    // Set directly, without running the rows of those options, so their own further effects do not
    // follow.
    std::vector<int> installs;          // further effects
    std::vector<int> removes;
    // Gathered during the walk and acted on only after a successful save.
    bool lowerResolution = false;       // channels without 7 digits fall back to 6
};

// The rows of an add that differ from "the name installs the option".
const std::vector<sOptionRow>& AddRows()
{
    // Built on the first call and kept for the life of the program, so pointers to its rows stay
    // valid. An option may have several rows: "GPIB" clears OPTION_GPIB_DISABLE, while
    // "GPIB_DISABLE" sets it and is excluded from the clearing row. "TOVOEM" likewise skips the
    // "TOVO" row and also installs OPTION_SCPI_COMMAND_SET and OPTION_REMEMUL.
    static const std::vector<sOptionRow> rows = {
        {OPTION_GPIB_DISABLE, INSTALL, {"GPIB_DISABLE"}, {}, {}, {}},
        {OPTION_GPIB_DISABLE, REMOVE, {"GPIB"}, {"GPIB_DISABLE"}, {}, {}},
        {OPTION_HEADPRESSURE, INSTALL, {"HEAD"}, {}, {}, {}},
        {OPTION_500_EMUL, INSTALL, {"500 EMUL", "500BUG", "500EMUL"}, {}, {}, {}},
        {OPTION_K_W, INSTALL, {"K+W"}, {}, {OPTION_METRIC, OPTION_STANDBY, OPTION_CFFCALC, OPTION_BOOT_STBY}, {}},
        {OPTION_ADTS, INSTALL, {"ADTS"}, {}, {}, {OPTION_AVIONIC_UNITS}},
        {OPTION_TESTMODE, INSTALL, {"TEST"}, {}, {}, {}},
        {OPTION_CFFCALC, INSTALL, {"CFF"}, {}, {}, {}},
        {OPTION_DPI510_EMUL, INSTALL, {"DPI510"}, {}, {OPTION_REMEMUL}, {}},
        {OPTION_DPR20C_EMUL, INSTALL, {"DPR20C"}, {}, {OPTION_REMEMUL}, {}},
        {OPTION_DELTA, INSTALL, {"DELTA"}, {}, {}, {OPTION_BARATRON_ZERO}},
        {OPTION_SINGLEOUTPUT, INSTALL, {"SINGLEOUT"}, {}, {}, {}},
        {OPTION_FELDAROSA, INSTALL, {"FELDAROS"}, {}, {}, {}},
        {OPTION_BOOT_STBY, INSTALL, {"BOOT STBY", "BOOT_ST"}, {}, {}, {}},
        {OPTION_SCPI_COMMAND_SET, INSTALL, {"SCPI"}, {"SCPI_GE", "SCPIGE", "SCPI GE"}, {}, {}},
        {OPTION_SCPI_GE, INSTALL, {"SCPI GE", "SCPI_GE", "SCPIGE"}, {}, {}, {}},
        {OPTION_TOVO, INSTALL, {"TOVO"}, {"TOVOEM"}, {}, {}},
        {OPTION_TRANSPARENT_TURNDOWNS, INSTALL, {"TRANSPARENT TURNDOWNS", "TRANSTURN"}, {}, {}, {}},
        {OPTION_TOVOEM, INSTALL, {"TOVOEM"}, {}, {OPTION_SCPI_COMMAND_SET, OPTION_REMEMUL}, {}},
        {OPTION_7010_EMUL, INSTALL, {"7010"}, {}, {OPTION_SCPI_COMMAND_SET, OPTION_REMEMUL}, {}},
        {OPTION_SV510, INSTALL, {"SV510"}, {}, {OPTION_CHANEN, OPTION_LOCALDIS}, {}},
        {OPTION_2100_EMUL, INSTALL, {"2100"}, {}, {}, {}},
        {OPTION_RKL_GMBH, INSTALL, {"RKL"}, {}, {}, {}},
        {OPTION_VENT_RATE_DISABLE, INSTALL, {"VENT RATE DISABLE", "VENTRATEDIS"}, {}, {}, {}},
        {OPTION_PSONLY, INSTALL, {"PSONLY"}, {}, {OPTION_ADTS}, {OPTION_PTQCONLY, OPTION_VIRTUAL_QC, OPTION_DELTA}},
        {OPTION_PTQCONLY, INSTALL, {"PTQCONLY"}, {}, {OPTION_ADTS}, {OPTION_PSONLY, OPTION_DELTA}},
        {OPTION_AVIONIC_UNITS, INSTALL, {"AVIONIC_UNITS"}, {}, {}, {OPTION_ADTS}},
        {OPTION_BARATRON_ZERO, INSTALL, {"BARATRON_ZERO"}, {}, {}, {OPTION_DELTA}},
    };
    return rows;
}

// The rows of a delete that differ from "the full name removes the option".
const std::vector<sOptionRow>& DeleteRows()
{
    // The words can differ from those of an add: "7010" is enough to install OPTION_7010_EMUL, but
    // removing it takes "7010 EMUL". "GPIB" needs no exclusion here, since it also matches inside
    // "GPIB_DISABLE" and both mean the same removal. Deleting "K+W" takes away the four options
    // that its add installed, even if they had been set separately.
    static const std::vector<sOptionRow> rows = {
        {OPTION_GPIB_DISABLE, REMOVE, {"GPIB"}, {}, {}, {}},
        {OPTION_HEADPRESSURE, REMOVE, {"HEAD"}, {}, {}, {}},
        {OPTION_500_EMUL, REMOVE, {"500 EMUL", "500BUG", "500EMUL"}, {}, {}, {}},
        {OPTION_K_W, REMOVE, {"K+W"}, {}, {}, {OPTION_METRIC, OPTION_STANDBY, OPTION_CFFCALC, OPTION_BOOT_STBY}},
        {OPTION_ADTS, REMOVE, {"ADTS"}, {}, {}, {OPTION_PSONLY, OPTION_PTQCONLY, OPTION_VIRTUAL_QC}},
        {OPTION_TESTMODE, REMOVE, {"TEST"}, {}, {}, {}},
        {OPTION_CFFCALC, REMOVE, {"CFF"}, {}, {}, {}},
        {OPTION_DPI510_EMUL, REMOVE, {"DPI510"}, {}, {}, {OPTION_REMEMUL}},
        {OPTION_DPR20C_EMUL, REMOVE, {"DPR20C"}, {}, {}, {OPTION_REMEMUL}},
        {OPTION_HIGHRES, REMOVE, {"HIGHRES"}, {}, {}, {}, true},
        {OPTION_FELDAROSA, REMOVE, {"FELDAROS"}, {}, {}, {}},
        {OPTION_BOOT_STBY, REMOVE, {"BOOT STBY", "BOOT_ST"}, {}, {}, {}},
        {OPTION_SCPI_COMMAND_SET, REMOVE, {"SCPI"}, {"SCPIGE", "SCPI GE", "SCPI_GE"}, {}, {}},
        {OPTION_SCPI_GE, REMOVE, {"SCPI_GE", "SCPI GE", "SCPIGE"}, {}, {}, {}},
        {OPTION_TOVO, REMOVE, {"TOVO"}, {"TOVOEM"}, {}, {}},
        {OPTION_TOVOEM, REMOVE, {"TOVOEM"}, {}, {}, {OPTION_SCPI_COMMAND_SET, OPTION_REMEMUL}},
        {OPTION_7010_EMUL, REMOVE, {"7010 EMUL"}, {}, {}, {OPTION_SCPI_COMMAND_SET, OPTION_REMEMUL}},
        {OPTION_2100_EMUL, REMOVE, {"2100"}, {}, {}, {}},
        {OPTION_RKL_GMBH, REMOVE, {"RKL"}, {}, {}, {}},
        {OPTION_VENT_RATE_DISABLE, REMOVE, {"VENT RATE DISABLE", "VENTRATEDIS"}, {}, {}, {}},
    };
    return rows;
}

// An empty list gives false, which is what lets a row without excluded words match. An empty
// string inside a list would match every text, so none may be entered.
bool HoldsAny(const std::string& text, const std::vector<std::string>& words)
{
    for (const std::string& word : words)
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

bool Matches(const sOptionRow& row, const std::string& text)
{
    // An empty word list must be handled apart, because HoldsAny would answer false and the row
    // could not match.
    const bool named = row.words.empty() ? text.find(kOptionNames[row.option]) != std::string::npos
                                         : HoldsAny(text, row.words);
    return named && !HoldsAny(text, row.excluded);
}

} // namespace

// Any number outside the table gives an empty text instead of reading past the array.
std::string cInstMgr::OptionName(unsigned option)
{
    return option < static_cast<unsigned>(cOption::kOptions) ? kOptionNames[option] : "";
}

// Works on the live option table: it records the current state, applies the matching rows, saves
// once and puts the recorded state back if the save fails.
const cResponse* cInstMgr::ChangeOptions(const cMessage& message, bool add)
{
    cOption* options = cOption::GetInstance();
    const std::string& text = message.GetParam();
    const std::vector<sOptionRow>& table = add ? AddRows() : DeleteRows();
    // What is installed now comes back when the change cannot be stored.
    bool installed[cOption::kOptions];
    // Must come before the walk, since each matching row changes the table at once.
    for (int option = 0; option < cOption::kOptions; ++option)
        installed[option] = options->IsSet(option);
    bool lowerResolution = false;
    // When one text names two options that remove each other, such as "PSONLY,PTQCONLY", the one
    // later in this order stays installed.
    for (int option : kRowOrder) {
        // Lives for one pass of the loop, as does the vector that may point to it; neither pointer
        // may be kept beyond it.
        const sOptionRow plain{option, add ? INSTALL : REMOVE, {}, {}, {}, {}};
        std::vector<const sOptionRow*> rows;
        for (const sOptionRow& row : table)
            if (row.option == option)
                rows.push_back(&row);
        // The plain row is used only when the table has none for this option, so a table row
        // replaces the match by name and does not add to it.
        if (rows.empty())
            rows.push_back(&plain);
        for (const sOptionRow* row : rows) {
            if (!Matches(*row, text))
                continue;
            // The option's own change comes first, then the installs, then the removes; an option
            // in both lists would end up removed.
            if (row->action == INSTALL)
                options->Set(option);
            else
                options->Clear(option);
            for (int other : row->installs)
                options->Set(other);
            for (int other : row->removes)
                options->Clear(other);
            lowerResolution = lowerResolution || row->lowerResolution;
        }
    }
    // Runs even when no row matched, so ok in the reply means the table was saved, not that an
    // option changed.
    const bool saved = options->Save();
    // Waits for the save because the restore below covers options only and could not bring back a
    // channel's resolution.
    if (saved && lowerResolution) {
        LowerResolution();
    } else if (!saved) {
        // Restores the table in memory only; no second save is tried.
        for (int option = 0; option < cOption::kOptions; ++option) {
            if (installed[option])
                options->Set(option);
            else
                options->Clear(option);
        }
    }
    m_response.Clear();
    m_response.SetOk(saved);
    m_response.SetDCode(kOptionsRedraw);
    return &m_response;
}

// Called after the options have changed, so the query sees the new state. Channels still allowed
// the high resolution keep their setting; the others are set to 6.
void cInstMgr::LowerResolution()
{
    cMessage message;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        message.SetChannel(channel);
        if (!Execute(QRY_RES_HIGH_ALLOWED, message)->GetFieldBool(0)) {
            message.SetParam(kLowResolution);
            Execute(CMD_RES, message);
        }
    }
}

// Turns the number into the option's name and goes through the same text matching, so a row of
// another option also takes effect if the name holds one of its words. Numbers 18 and 30 pass the
// range check but have no row of their own.
const cResponse* cInstMgr::ChangeOptionByNumber(const cMessage& message, bool add)
{
    m_response.Clear();
    m_message = message;
    const unsigned option = m_message.GetFieldUInt(0);
    // The value is unsigned, so this one comparison covers the whole range check.
    if (option >= static_cast<unsigned>(cOption::kOptions))
        return &m_response;
    m_message.SetParam(OptionName(option));
    return ChangeOptions(m_message, add);
}

const cResponse* cInstMgr::OptionAdd(cMessage& message) { return ChangeOptions(message, true); }

const cResponse* cInstMgr::OptionDelete(cMessage& message) { return ChangeOptions(message, false); }

const cResponse* cInstMgr::OptionAddByNumber(cMessage& message) { return ChangeOptionByNumber(message, true); }

const cResponse* cInstMgr::OptionDeleteByNumber(cMessage& message) { return ChangeOptionByNumber(message, false); }

// Answers the names separated by commas, in kListOrder, with no comma at either end.
const cResponse* cInstMgr::OptionList(cMessage&)
{
    m_response.Clear();
    const cOption* options = cOption::GetInstance();
    std::string names;
    for (int option : kListOrder) {
        // An installed option that is not marked as listed is passed over; if no other is
        // installed, the answer is still " NO OPTIONS".
        if (!kOptionListed[option] || options->IsNotSet(option))
            continue;
        if (!names.empty())
            names += ',';
        names += kOptionNames[option];
    }
    m_response.SetText(names.empty() ? std::string(" NO OPTIONS") : names);
    m_response.SetOk(true);
    return &m_response;
}

// The internal command ids and the id table.
//
// Every action of the instrument is an id of eCommandId run by the
// dispatcher (command/command.h). Enum, names and unit-conversion flags all
// come from the one list command/cmd-ids.def.
//
// The dispatcher goes by number, not by prefix: ids up to 2999 are commands,
// ids from 3001 on are queries (CMD_LOCALE_AREA, 3302, is a query and
// QRY_GUI_AUXILIARY_DISPLAY, 1505, a command); QRY_START (3000) is neither.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <string>

#include "utility/error.h"
#include "utility/log.h"

enum eCommandId : int32_t {
#define KTR_CMD(number, name, flag) name = number,
#include "command/cmd-ids.def"
#undef KTR_CMD
};

// Id slots per channel in the registry (0..CMD_END).
constexpr int kCommandSlots = CMD_END + 1;
// The last id treated as a command and the first treated as a query.
constexpr int kLastCommandId = 2999;
constexpr int kFirstQueryId = 3001;

constexpr bool IsCommandId(int32_t id) { return id <= kLastCommandId; }
constexpr bool IsQueryId(int32_t id) { return id >= kFirstQueryId; }

class cInternalCommand {
public:
    cInternalCommand();
    virtual ~cInternalCommand() = default;
    cInternalCommand(const cInternalCommand&) = delete;
    cInternalCommand& operator=(const cInternalCommand&) = delete;

    // The program's one table, built on first use (global objects ask for
    // it during static initialisation).
    static cInternalCommand& GetInstance();

    // Empties the table and enters every id of the list; the error of an
    // unmapped lookup goes with the old table.
    void BuildTable();

    // The id's unit-conversion flag; false for an id without an entry, which
    // also leaves code 6 on the table's error object.
    bool IsUnitsConversion(int32_t id);
    // The id's name; empty for an id without an entry.
    std::string GetName(int32_t id) const;
    // The id of a name; -1 when no id has that name.
    int32_t FindId(const std::string& name) const;

    // Ids whose parameter carries a password or access code: never copied
    // into messages, logs or traces.
    static bool IsPasswordBearing(int32_t id);

    size_t Size() const { return m_table.size(); }
    const cError& GetError() const { return m_error; }

private:
    struct sEntry {
        bool unitsConversion;
        std::string name;
    };

    std::unordered_map<int32_t, sEntry> m_table;
    cError m_error;
    cLog m_log;
};

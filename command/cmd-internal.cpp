/*
 * Turns the id list of command/cmd-ids.def into a lookup from id to name and unit-conversion flag,
 * and tells which ids carry a secret parameter. The list becomes a constant array whose order is
 * checked while compiling; the constructor copies it into the hash map that the lookups read. A
 * flag lookup without an entry leaves an error code on the object, and a later successful lookup
 * does not clear it; only BuildTable does.
 */
#include "command/cmd-internal.h"

#include <algorithm>
#include <iterator>

namespace {

struct sIdRow {
    int32_t id;
    const char* name;
    bool unitsConversion;
};

constexpr sIdRow kIds[] = {
#define KTR_CMD(number, name, flag) {number, #name, (flag) != 0},
#include "command/cmd-ids.def"
#undef KTR_CMD
};

// Ascending without a repeat, CMD_END the last: an id is in the list once,
// and the registry (kCommandSlots) holds them all.
constexpr bool IdsAscendToTheEnd()
{
    for (size_t row = 1; row < std::size(kIds); ++row)
        if (kIds[row].id <= kIds[row - 1].id)
            return false;
    // With the strict ascent proven above, checking the two ends is enough to keep every id within
    // 0..CMD_END.
    return kIds[0].id >= 0 && kIds[std::size(kIds) - 1].id == CMD_END;
}

constexpr bool IsFlagged(int32_t id)
{
    for (const sIdRow& row : kIds)
        if (row.id == id)
            return row.unitsConversion;
    return false;
}

static_assert(IdsAscendToTheEnd(), "id list: ascending, each id once, CMD_END last");
static_assert(!IsFlagged(QRY_START), "QRY_START is not flagged");

// Parameters of these ids are passwords or access codes.
constexpr int32_t kPasswordBearingIds[] = {
    CMD_MPASS, CMD_CPASS, CMD_SPASS, CMD_REMOTE_APP_INST_PW, QRY_CKMPASS, QRY_CKCPASS, QRY_CKSPASS,
    // The service screen's keypad hands the typed password on with these.
    CMD_APP_SERVICE_UNLOCK, CMD_APP_SERVICE_UPWD, CMD_APP_SERVICE_APWD,
};

} // namespace

cInternalCommand::cInternalCommand()
{
    m_log.SetSource("cmd-internal");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("cmd-internal");
    BuildTable();
}

cInternalCommand& cInternalCommand::GetInstance()
{
    static cInternalCommand table;
    return table;
}

void cInternalCommand::BuildTable()
{
    m_table.clear();
    m_error.SetCode(0);
    for (const sIdRow& row : kIds)
        m_table[row.id] = sEntry{row.unitsConversion, row.name};
}

bool cInternalCommand::IsUnitsConversion(int32_t id)
{
    auto entry = m_table.find(id);
    if (entry != m_table.end())
        return entry->second.unitsConversion;
    m_error.SetCode(ERR_UNASSIGNED);
    m_error.SetMessage("Unmapped internal command units conversion");
    std::string name = GetName(id);
    LogPrintf(stderr, 0, __FILE__, __LINE__, "Unmapped internal command units conversion code: %u name:%s\r\n",
              static_cast<unsigned>(id), name.c_str());
    return false;
}

std::string cInternalCommand::GetName(int32_t id) const
{
    auto entry = m_table.find(id);
    if (entry != m_table.end())
        return entry->second.name;
    // The id is printed unsigned, so -1 shows up in the log as 4294967295.
    LogPrintf(stderr, 0, __FILE__, __LINE__, "Unmapped internal command code : %u\r\n", static_cast<unsigned>(id));
    return std::string();
}

int32_t cInternalCommand::FindId(const std::string& name) const
{
    // The map is keyed by id, so a name needs a walk through all entries. The comparison is exact
    // and case-sensitive; names are enum identifiers and so cannot repeat, which makes the map's
    // unspecified order harmless.
    for (const auto& [id, entry] : m_table) {
        if (entry.name == name)
            return id;
    }
    return -1;
}

bool cInternalCommand::IsPasswordBearing(int32_t id)
{
    return std::find(std::begin(kPasswordBearingIds), std::end(kPasswordBearingIds), id) !=
           std::end(kPasswordBearingIds);
}

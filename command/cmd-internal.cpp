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

// The 22 blocks of consecutive ids; nothing lies between them.
struct sBlock {
    int32_t first;
    int32_t last;
};

constexpr sBlock kBlocks[] = {
    {0, 29},       {100, 130},   {200, 358},   {400, 484},   {500, 533},   {600, 611},
    {1000, 1021},  {1100, 1176}, {1200, 1215}, {1300, 1321}, {1400, 1446}, {1500, 1511},
    {3000, 3039},  {3100, 3121}, {3200, 3232}, {3300, 3326}, {3400, 3433}, {3500, 3512},
    {3800, 3834},  {3900, 3989}, {4000, 4027}, {4100, 4154},
};

// The list walks the blocks in order, each from its first id to its last
// without a gap; so ids are unique and ascending.
constexpr bool ListFillsBlocks()
{
    size_t row = 0;
    for (const sBlock& block : kBlocks) {
        for (int32_t id = block.first; id <= block.last; ++id, ++row) {
            if (row >= std::size(kIds) || kIds[row].id != id)
                return false;
        }
    }
    return row == std::size(kIds);
}

constexpr int CountFlagged(int32_t first, int32_t last)
{
    int count = 0;
    for (const sIdRow& row : kIds)
        count += row.unitsConversion && row.id >= first && row.id <= last;
    return count;
}

static_assert(std::size(kIds) == kNamedIdCount, "id list: 924 named ids");
static_assert(std::size(kBlocks) == 22, "id list: 22 blocks");
static_assert(ListFillsBlocks(), "id list: every block complete, ascending, nothing between blocks");
static_assert(CountFlagged(0, kLastCommandId) == kFlaggedCommandCount, "29 flagged commands");
static_assert(CountFlagged(kFirstQueryId, CMD_END) == kFlaggedQueryCount, "97 flagged queries");
static_assert(CountFlagged(kLastCommandId + 1, kFirstQueryId - 1) == 0, "QRY_START is not flagged");
static_assert(CMD_END == 4154 && kCommandSlots == 4155, "4155 id slots per channel");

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
    LogPrintf(stderr, 0, __FILE__, __LINE__, "Unmapped internal command code : %u\r\n", static_cast<unsigned>(id));
    return std::string();
}

int32_t cInternalCommand::FindId(const std::string& name) const
{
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

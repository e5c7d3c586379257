// End to end, over TCP on the running instrument: every row of the PACE and
// SCPI trees that a header reaches past a default node, with a suffix, is
// one command whether the header names the default node or leaves it out.
// Each row is sent in its short form (":SENS2:AUX2:FUNC") and its long form
// (":SENS2:PRES:AUX2:FUNC"), suffix 2 at every level the row reads one
// (SCPI: on the row's own keyword): a query answers both alike; a setting
// set by either reads back alike in its own set and, where the native set
// reads it, there too, and differs from the other value set between them;
// and each form leaves the same errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "command/parser-scpi-ge.h"
#include "command/parser-scpi.h"
#include "support/hosted-instrument.h"
#include "support/scpi-forms.h"

namespace {

enum eNodesSet { NODES_NATIVE, NODES_SCPI, NODES_PACE };
constexpr const char* kNodesSetNames[] = {"ZENTAR", "SCPI", "PACE"};

// A setting's code, the two values a test sets (the first by both forms,
// the second by the long form between them) and the queries that read it
// back: in its own set, and in the native set on the port's channel B ("":
// none). A code whose setting no query tells apart keeps `changes` false. A
// zero is read back once channel B's reading has settled on the value.
struct sSetting {
    eNodesSet set;
    int code;
    const char* first;
    const char* second;
    const char* readBack;
    const char* nativeReadBack;
    bool changes;
    bool settles = false;
};

const sSetting kSettings[] = {
    {NODES_PACE, 28, "5", "6", ":SENS2:PRES:RES?", "RESOLUTION?", true},
    {NODES_PACE, 31, "AIR,10", "NITROGEN,-12.5", ":SENS2:PRES:CORR:HEAD?", "HEADHEIGHT?", true},
    {NODES_PACE, 32, "1", "0", ":SENS2:PRES:CORR:HEAD:STAT?", "", true},
    {NODES_PACE, 33, "1", "0", ":SENS2:PRES:CORR:OFFS:STAT?", "", true},
    {NODES_PACE, 34, "1", "0", ":SENS2:PRES:CORR:OFFS:STAT?", "", true},
    {NODES_PACE, 36, "1", "0", ":SENS2:PRES:FILT:LPAS:STAT?", "", false},
    {NODES_PACE, 37, "0.1", "0.2", ":SENS2:PRES:FILT:LPAS:BAND?", "WINDOW?", true},
    {NODES_PACE, 38, "2", "3", ":SENS2:PRES:FILT:LPAS:FREQ?", "", true},
    {NODES_PACE, 39, "RATE", "PEAK", ":SENS2:PRES:AUX2:FUNC?\r\n:SENS2:PRES:AUX:FUNC?", "AUXDISP? 2\r\nAUXDISP? 1",
     true},
    {NODES_PACE, 45, "\"UNITA\",2.5", "\"UNITB\",3.5", ":UNIT2:PRES:DEF2?\r\n:UNIT2:PRES:DEF?", "", true},
    {NODES_PACE, 46, "BAR", "KPA", ":UNIT2:PRES:AUX2?\r\n:UNIT2:PRES:AUX?", "", true},
    {NODES_SCPI, 51, "2026,01,15", "2025,02,16", "CAL2:DATE?", "DOC?", true},
    {NODES_SCPI, 52, "2.1", "2.2", "CAL2:ZERO?", "ZERO?", true, true},
    {NODES_SCPI, 57, "GAUGE", "ABS", "SENS2:MODE?", "PTYPE?", true},
    {NODES_SCPI, 58, "KPA", "PSI", "SENS2:PRES:UNIT?", "UNITS?", true},
    {NODES_SCPI, 59, "100", "254", "SENS2:REF:HEIG?", "HEADHEIGHT?", true},
    {NODES_SCPI, 60, "LIQ", "GAS", "SENS2:REF:MODE?", "MEDIA?", true},
    {NODES_SCPI, 61, "1000", "1200", "SENS2:REF:MED?", "", true},
};

// The time a reply may take (lines are read as they end).
constexpr int kReplyMs = 10000;

// Codes whose reply is a live reading: compared by its header.
constexpr int kLivePaceCodes[] = {90, 91, 101};

// The replies with each reading's value (after the header's blank) left
// out; the error replies whole.
std::string WithoutValues(const std::string& replies)
{
    std::string form;
    for (size_t start = 0; start < replies.size();) {
        const size_t end = std::min(replies.find('\n', start), replies.size() - 1) + 1;
        const std::string line = replies.substr(start, end - start);
        form += line.rfind(":SYST:ERR ", 0) == 0 ? line : line.substr(0, line.find(' ')) + " #\n";
        start = end;
    }
    return form;
}

} // namespace

class E2eOptionalNodes : public HostedInstrument {
protected:
    void SetUp() override
    {
        HostedInstrument::SetUp();
        std::string options(66, '0');
        options[63] = '1';  // the PACE emulation
        ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    }

    void Select(eNodesSet set)
    {
        if (set == m_set)
            return;
        ASSERT_TRUE(m_host.Send(std::string("CMDSET ") + kNodesSetNames[set] + "\r\n"));
        m_set = set;
    }

    // What a line of the set is answered and the errors it left: the line,
    // then the set's error query until it reads no error.
    std::string Exchange(eNodesSet set, const std::string& line)
    {
        Select(set);
        const std::string query = set == NODES_PACE ? ":SYST:ERR?\r\n" : "SYST:ERR?\r\n";
        EXPECT_TRUE(m_host.Send(line + "\r\n" + query)) << line;
        std::string replies;
        for (int i = 0; i < 16; ++i) {
            const std::string reply = m_host.ReceiveLine(kReplyMs);
            replies += reply;
            if (reply.empty())
                break;
            if (!IsErrorReply(set, reply))
                continue;
            if (reply.find("0, NO ERROR") != std::string::npos || reply.rfind("0,\"No Error\"", 0) == 0)
                break;
            EXPECT_TRUE(m_host.Send(query));
        }
        return replies;
    }

    static bool IsErrorReply(eNodesSet set, const std::string& reply)
    {
        if (set == NODES_PACE)
            return reply.rfind(":SYST:ERR ", 0) == 0;
        const size_t comma = reply.find(",\"");
        return comma != std::string::npos && comma > 0 &&
               reply.find_first_not_of("+-0123456789") == comma;
    }

    // The replies of the setting's queries in its set and in the native
    // set, one line each.
    std::string ReadBack(eNodesSet set, const sSetting& setting)
    {
        std::string replies;
        for (const auto& [querySet, queries] :
             {std::pair<eNodesSet, std::string>{set, setting.readBack}, {NODES_NATIVE, setting.nativeReadBack}}) {
            for (size_t start = 0; start < queries.size();) {
                const size_t end = std::min(queries.find("\r\n", start), queries.size());
                Select(querySet);
                replies += m_host.Send(queries.substr(start, end - start) + "\r\n") ? m_host.ReceiveLine(kReplyMs)
                                                                                       : "send failed";
                start = end + 2;
            }
        }
        return replies;
    }

    // Both forms of each row, sent and compared.
    void Compare(eNodesSet set, const std::vector<sScpiRowForms>& forms, const cScpiTree& tree)
    {
        for (size_t at = 0; at < forms.size(); ++at) {
            // One short form a row: the one that leaves the most out.
            const sScpiRowForms& form = forms[at];
            if (at > 0 && forms[at - 1].row == form.row)
                continue;
            const sScpiRowForms* shortest = &form;
            for (const sScpiRowForms& other : forms)
                if (other.row == form.row && other.omitted.size() > shortest->omitted.size())
                    shortest = &other;
            const std::string shortForm = shortest->shortForm;
            const std::string longForm = form.longForm;
            SCOPED_TRACE(shortForm + " against " + longForm);
            ++m_compared;
            const int code = tree.Code(form.row);
            if (std::string(tree.ShortKeyword(form.row)).back() == '?') {
                std::string shortReply = Exchange(set, shortForm);
                std::string longReply = Exchange(set, longForm);
                const bool live = set == NODES_PACE && std::find(std::begin(kLivePaceCodes), std::end(kLivePaceCodes),
                                                                 code) != std::end(kLivePaceCodes);
                EXPECT_EQ(live ? WithoutValues(shortReply) : shortReply, live ? WithoutValues(longReply) : longReply);
                continue;
            }
            const auto setting = std::find_if(std::begin(kSettings), std::end(kSettings),
                                              [&](const sSetting& s) { return s.set == set && s.code == code; });
            if (setting == std::end(kSettings)) {
                // Taken or refused alike.
                EXPECT_EQ(Exchange(set, shortForm), Exchange(set, longForm));
                continue;
            }
            const auto setBy = [&](const std::string& form, const char* value) {
                const std::string errors = Exchange(set, form + " " + value);
                if (setting->settles) {
                    Select(NODES_NATIVE);
                    EXPECT_EQ(WaitReply("B?\r\n", ReadingReply(std::stod(value))), ReadingReply(std::stod(value)));
                }
                return errors + ReadBack(set, *setting);
            };
            const std::string byShort = setBy(shortForm, setting->first);
            const std::string bySecond = setBy(longForm, setting->second);
            const std::string byLong = setBy(longForm, setting->first);
            EXPECT_EQ(byShort, byLong);
            if (setting->changes) {
                EXPECT_NE(byShort, bySecond);
            }
        }
    }

    eNodesSet m_set = NODES_NATIVE;
    int m_compared = 0;
};

TEST_F(E2eOptionalNodes, ASuffixAfterALeftOutNodeNamesTheNodeItFollowsInBothTrees)
{
    ASSERT_TRUE(Module(MODULE_B).Control("pressure 2"));
    Start();
    // The port on channel B, as the suffixes choose; calibration disabled.
    ASSERT_TRUE(m_host.Send("CHAN B\r\nUNITS BAR\r\nCALDISABLE ON\r\n"));
    ASSERT_EQ(WaitReply("B?\r\n", ReadingReply(2.0)), ReadingReply(2.0));

    const tScpiSuffixOf paceSuffix = [](int row, int level) {
        return cScpiGeParser::Row(row).suffixKinds[level] == SUFFIX_IGNORED ? "" : "2";
    };
    std::vector<sScpiRowForms> pace = OptionalNodeForms(cScpiGeParser::Tree(), cScpiGeParser::CommonCommands(),
                                                        kScpiGeFormsSyntax, paceSuffix);
    // The rows that read a suffix.
    pace.erase(std::remove_if(pace.begin(), pace.end(),
                              [](const sScpiRowForms& form) {
                                  return form.longForm.find_first_of("0123456789") == std::string::npos;
                              }),
               pace.end());
    const cScpiTree& scpiTree = cScpiParser::Tree();
    const tScpiSuffixOf scpiSuffix = [&](int row, int level) { return scpiTree.Node(row, level + 1) == 0 ? "2" : ""; };
    std::vector<sScpiRowForms> scpi =
        OptionalNodeForms(scpiTree, cScpiParser::CommonCommands(), kScpiFormsSyntax, scpiSuffix);
    // An autozero runs on its own once started: its rows are proven where
    // the parser hands it over (ScpiParser tests).
    scpi.erase(std::remove_if(scpi.begin(), scpi.end(),
                              [&](const sScpiRowForms& form) { return scpiTree.Code(form.row) == 53; }),
               scpi.end());

    {
        SCOPED_TRACE("PACE");
        Compare(NODES_PACE, pace, cScpiGeParser::Tree());
    }
    // The PACE settings undone that move the reading: the tare, the head,
    // the low-pass filter.
    for (const char* undo : {":SENS2:PRES:CORR:OFFS:STAT 0", ":SENS2:PRES:CORR:HEAD AIR,0"})
        EXPECT_EQ(Exchange(NODES_PACE, undo), ":SYST:ERR 0, NO ERROR\r\n") << undo;
    Select(NODES_NATIVE);
    ASSERT_TRUE(m_host.Send("FILTER NORMAL\r\n"));
    ASSERT_EQ(WaitReply("B?\r\n", ReadingReply(2.0)), ReadingReply(2.0));
    {
        SCOPED_TRACE("SCPI");
        Compare(NODES_SCPI, scpi, scpiTree);
    }
    EXPECT_GE(m_compared, 100);
}

/*
 * Lists the long and short headers of tree rows that have default nodes on their path, and keeps a
 * pair only when the real scanner takes both to the same code. OptionalNodeForms walks the table,
 * looks up the keyword of each level through FormsNodeRow, then tries the sets of levels that may
 * be left out. Each trial line gets a scanner and rules of its own, so no line's state reaches the
 * next.
 */
#include "support/scpi-forms.h"

#include "utility/log.h"

namespace {

// Counts levels up to the first 0, which ends the path: nodes 3, 1, 2, 0 give depth 3.
int FormsDepthOf(const cScpiTree& tree, int row)
{
    int depth = 0;
    while (tree.Node(row, depth) != 0)
        ++depth;
    return depth;
}

// The node of the row's path at a level: the row whose path is the row's up
// to that level, in its set form when the path has one; -1 when none.
int FormsNodeRow(const cScpiTree& tree, int row, int level)
{
    int found = -1;
    for (int candidate = 1; !tree.IsSentinel(candidate); ++candidate) {
        if (FormsDepthOf(tree, candidate) != level + 1)
            continue;
        bool same = true;
        for (int at = 0; at <= level && same; ++at)
            same = tree.Node(candidate, at) == tree.Node(row, at);
        if (!same)
            continue;
        if (std::string(tree.ShortKeyword(candidate)).find('?') == std::string::npos)
            return candidate;
        // A query row is only the fallback: the search goes on, since a set form of the same path
        // may stand later in the table.
        if (found < 0)
            found = candidate;
    }
    return found;
}

// The code of the one command a line completes; -1 when it is refused or
// completes another number of commands.
class cFormsCodeRules : public cScpiScanner::cRules {
public:
    void StartLine() override {}
    void NextCommand(bool /*fromRoot*/) override {}
    void TakeSuffix(int /*level*/, const std::string& /*keyword*/) override {}
    cScpiScanner::eStep Complete(const sScpiCommand& command) override
    {
        codes.push_back(command.code);
        return cScpiScanner::STEP_ON;
    }
    void CompleteCommon(int code, const std::string& /*parameter*/) override { codes.push_back(code); }

    std::vector<int> codes;
};

int FormsCodeOf(const cScpiTree& tree, const ScpiCommonRecord* common, const sScpiSyntax& syntax, const std::string& line)
{
    cFormsCodeRules rules;
    cLog log;
    cScpiScanner scanner(tree, common, syntax, rules, log);
    // A line that completes two commands leaves two codes and counts as refused, as does one that
    // completes none.
    return scanner.Scan(line) && rules.codes.size() == 1 ? rules.codes.front() : -1;
}

// The header of the row's path, the levels of `omitted` left out.
std::string FormsHeader(const std::vector<std::string>& keywords, const std::vector<int>& omitted)
{
    std::string header;
    for (size_t level = 0; level < keywords.size(); ++level) {
        bool left = false;
        for (int at : omitted)
            left |= at == static_cast<int>(level);
        if (!left)
            header += ":" + keywords[level];
    }
    return header;
}

// The keyword with its suffix before a closing "?".
std::string FormsSuffixed(std::string keyword, const std::string& suffix)
{
    // The suffix belongs to the keyword and not behind the mark: "VOLT?" with "2" becomes
    // "VOLT2?".
    const bool query = !keyword.empty() && keyword.back() == '?';
    if (query)
        keyword.pop_back();
    return keyword + suffix + (query ? "?" : "");
}

} // namespace

std::vector<sScpiRowForms> OptionalNodeForms(const cScpiTree& tree, const ScpiCommonRecord* common,
                                             const sScpiSyntax& syntax, const tScpiSuffixOf& suffixOf)
{
    std::vector<sScpiRowForms> forms;
    for (int row = 1; !tree.IsSentinel(row); ++row) {
        const int depth = FormsDepthOf(tree, row);
        std::vector<std::string> bare;
        std::vector<std::string> suffixed;
        std::vector<int> optional;
        bool throughQuery = false;
        for (int level = 0; level < depth; ++level) {
            // The last level is the row itself; a search by path could return another row with the
            // same nodes, such as the set form of a query.
            const int node = level + 1 == depth ? row : FormsNodeRow(tree, row, level);
            const std::string keyword = node < 0 ? "" : tree.ShortKeyword(node);
            throughQuery |= level + 1 < depth && (node < 0 || keyword.find('?') != std::string::npos);
            const std::string suffix = suffixOf(row, level);
            bare.push_back(keyword);
            suffixed.push_back(FormsSuffixed(keyword, suffix));
            // A level with a suffix must stay in the header, because leaving it out would lose the
            // number.
            if (level + 1 < depth && node >= 0 && tree.IsDefault(node) && suffix.empty())
                optional.push_back(level);
        }
        if (throughQuery || optional.empty())
            continue;
        // The reference code comes from the keywords without suffixes, so the numbers a test
        // chooses have no say in which nodes may be left out.
        const int code = FormsCodeOf(tree, common, syntax, FormsHeader(bare, {}));
        // Each bit of set stands for one entry of optional; counting starts at 1 because 0 would
        // leave nothing out. With optional levels 0 and 2, set 1 omits level 0, set 2 omits level
        // 2 and set 3 both.
        for (unsigned set = 1; set < (1u << optional.size()); ++set) {
            std::vector<int> omitted;
            for (size_t at = 0; at < optional.size(); ++at)
                if (set & (1u << at))
                    omitted.push_back(optional[at]);
            if (code < 0 || FormsCodeOf(tree, common, syntax, FormsHeader(bare, omitted)) != code)
                continue;
            forms.push_back({row, FormsHeader(suffixed, {}), FormsHeader(suffixed, omitted), omitted});
        }
    }
    return forms;
}

// The two forms of every SCPI tree row that a header may reach past a
// default node: the long form names every node of the row's path, the short
// form leaves default nodes out; both in short keywords, each keyword with
// the numeric suffix the test gives its level. Which nodes a header may
// leave out is the scanner's own answer: a short form counts only where,
// without suffixes, it reaches a row of the long form's code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command/scpi-scan.h"

struct sScpiRowForms {
    int row;
    std::string longForm;
    std::string shortForm;
    std::vector<int> omitted;  // the levels left out
};

// The suffix of a row's keyword at a level ("" for none).
using tScpiSuffixOf = std::function<std::string(int row, int level)>;

// Every row with a default node above it and every set of such nodes a
// header may leave out (a node whose level carries a suffix stays), in
// table order. Rows whose path runs through a query node are left out.
std::vector<sScpiRowForms> OptionalNodeForms(const cScpiTree& tree, const ScpiCommonRecord* common,
                                             const sScpiSyntax& syntax, const tScpiSuffixOf& suffixOf);

// The syntax switches of the two parsers.
constexpr sScpiSyntax kScpiFormsSyntax = {5, true, false};
constexpr sScpiSyntax kScpiGeFormsSyntax = {6, false, true};

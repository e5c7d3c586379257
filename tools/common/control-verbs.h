// A simulator's control commands as one table: each row a verb, the form
// of its argument (for the usage and the reasons) and the simulator's
// function that does it. A command line is the verb, a blank and the
// argument (the rest of the line); the answer is "OK" (a value may follow)
// or "ERR" and a reason. A new control is a new row (docs/architecture.md,
// "A simulator control").
#pragma once

#include <cstddef>
#include <string>

// What a row's example shows, the simulator being just started as the
// tools' tests start it: ToolRows.EveryControlDoesWhatItsExampleShows
// sends the setup line (if any), then the verb with the example's argument,
// and reads what the probe line answers, which must be `shows` after the
// example and something else before it. Without a probe the example's own
// answer must be `shows`. The build refuses a row without one.
struct sVerbExample {
    constexpr sVerbExample(const char* setupLine, const char* exampleArgument, const char* probeLine,
                           const char* answer)
        : setup(setupLine), argument(exampleArgument), probe(probeLine), shows(answer)
    {
    }
    const char* setup;    // a control line sent first ("" for none)
    const char* argument; // the verb's argument in the example ("" for none)
    const char* probe;    // a query line whose answer shows the change ("": the example's answer)
    const char* shows;    // the answer, or kTheSimulatorEnds
};

// What the example of a verb that ends the simulator shows: its answer is
// "OK" and then the process ends.
constexpr const char* kTheSimulatorEnds = "(the simulator ends)";

template <class tSimulator>
struct tControlVerb {
    const char* verb;
    const char* argument; // its form in the usage: "" for none
    std::string (tSimulator::*run)(const std::string& argument);
    sVerbExample example;
};

// What a verb's function answers for an argument not of its row's form;
// the line's answer then names the form from the row: "ERR silent takes
// on|off". A verb whose form is "" takes nothing: "ERR plug takes nothing"
// without its function being run.
constexpr const char* kNotOfItsForm = "ERR";

// The answer of the verb's row to the line; "ERR unknown command" without one.
template <class tSimulator, size_t kVerbs>
std::string RunControlLine(tSimulator& simulator, const tControlVerb<tSimulator> (&verbs)[kVerbs],
                           const std::string& line)
{
    const size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    for (const tControlVerb<tSimulator>& row : verbs) {
        if (verb != row.verb)
            continue;
        const bool takesNothing = *row.argument == '\0';
        if (!(takesNothing && !argument.empty())) {
            std::string answer = (simulator.*row.run)(argument);
            if (answer != kNotOfItsForm)
                return answer;
        }
        return "ERR " + verb + " takes " + (takesNothing ? "nothing" : row.argument);
    }
    return "ERR unknown command";
}

// The usage's lines of the table: two blanks, the verb and its argument.
template <class tSimulator, size_t kVerbs>
std::string ControlVerbUsage(const tControlVerb<tSimulator> (&verbs)[kVerbs])
{
    std::string usage;
    for (const tControlVerb<tSimulator>& row : verbs)
        usage += std::string("  ") + row.verb + (*row.argument ? " " : "") + row.argument + "\n";
    return usage;
}

// The table's examples, one row a line: the verb, the setup line, the
// example's argument, the probe line and what it shows, tab apart (what a
// simulator's --examples prints).
template <class tSimulator, size_t kVerbs>
std::string ControlVerbExamples(const tControlVerb<tSimulator> (&verbs)[kVerbs])
{
    std::string lines;
    for (const tControlVerb<tSimulator>& row : verbs)
        lines += std::string(row.verb) + "\t" + row.example.setup + "\t" + row.example.argument + "\t" +
                 row.example.probe + "\t" + row.example.shows + "\n";
    return lines;
}

// What a simulator's verb "state NAME" answers: one row a name and its
// value now as text. The probes of the examples read through it what a
// control changed that the device's answers do not show at once.
template <class tSimulator>
struct tStateRow {
    const char* name;
    std::string (*value)(const tSimulator& simulator);
};

// "OK" and the value of the named row; kNotOfItsForm for another name.
template <class tSimulator, size_t kRows>
std::string AnswerState(const tSimulator& simulator, const tStateRow<tSimulator> (&rows)[kRows],
                        const std::string& name)
{
    for (const tStateRow<tSimulator>& row : rows)
        if (name == row.name)
            return "OK " + row.value(simulator);
    return kNotOfItsForm;
}

inline std::string OnOff(bool on) { return on ? "on" : "off"; }

// "on" or "off".
inline bool ReadOnOff(const std::string& word, bool& value)
{
    if (word != "on" && word != "off")
        return false;
    value = word == "on";
    return true;
}

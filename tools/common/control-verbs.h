// A simulator's control commands as one table: each row a verb, the form
// of its argument (for the usage and the reasons) and the simulator's
// function that does it. A command line is the verb, a blank and the
// argument (the rest of the line); the answer is "OK" (a value may follow)
// or "ERR" and a reason. A new control is a new row (docs/architecture.md,
// "A simulator control").
#pragma once

#include <cstddef>
#include <string>

template <class tSimulator>
struct tControlVerb {
    const char* verb;
    const char* argument; // its form in the usage: "" for none
    std::string (tSimulator::*run)(const std::string& argument);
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

// "on" or "off".
inline bool ReadOnOff(const std::string& word, bool& value)
{
    if (word != "on" && word != "off")
        return false;
    value = word == "on";
    return true;
}

// The simulated module's keywords, as data: one row per stored value or
// command of a module family. Extend the table in keyword-table.cpp.
#pragma once

enum eSimFamily { SIM_ADDRESSED = 0, SIM_KEYWORD = 1 };

struct sSimKeyword {
    eSimFamily family;
    // Query keyword without '?' ("" when the module has no query for it; the
    // addressed reading request "?" is the query with the empty keyword).
    const char* query;
    // Set keyword ("" when the value cannot be written).
    const char* set;
    // Initial value (text as the module sends it).
    const char* value;
    // The set's first argument is an index ("LCC 3 1.5e+00"), and queries
    // carry the index after the keyword ("LCC% 3?", "LIN_COEFF? 3").
    bool indexed;
    // Reply template, "" for the family's default. {a} address character,
    // {k} query keyword, {i} index text, {v} value. CR LF is appended.
    const char* reply;
    // List replies ("CM?", "VC?"): the query without an index gives, for
    // {v}, this many items, indexes 0 up, each in the item form ({i}
    // index, {v} its value, {x} that value as a single-precision number in
    // eight hex digits, least significant byte first), joined by between.
    int items = 0;
    const char* item = "";
    const char* between = "";
    // Reply template while the module runs a command set other than its
    // native set 0 ("" : the same as in set 0).
    const char* foreignReply = "";
    // The value is kept as its set writes it, this many times the number
    // its query answers (FS: thousandths of a percent written, the percent
    // answered); 0: the query answers it as kept.
    unsigned keptPerAnswered = 0;
};

// Rows of both families; a row applies only to its family.
extern const sSimKeyword kSimKeywords[];
extern const unsigned kSimKeywordCount;

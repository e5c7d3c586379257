// One simulated sensor module: turns a received frame into the bytes the
// module sends back. No I/O here; module-sim.cpp owns the line.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "tools/module-sim/keyword-table.h"
#include "tools/module-sim/sim-pressure.h"

class cSimModule {
public:
    cSimModule(eSimFamily family, char address);

    eSimFamily Family() const { return m_family; }
    char Address() const { return m_address; }

    // Replaces a stored value; key is a query or set keyword, with "[index]"
    // for one index of an indexed value. False for a keyword not in the table.
    bool SetValue(const std::string& key, const std::string& value);
    // The stored value ("" when unknown).
    std::string GetValue(const std::string& key) const;

    // The serial number the identity reply carries (its field before the
    // version); false for an empty one or one that holds a comma.
    bool SetSerial(const std::string& serial);

    // What the instrument wrote into the module (its sets), kept as a
    // module keeps it: by storage key with "[index]" for one index, the
    // serial under its set keyword. Writes counts the writes so far.
    const std::map<std::string, std::string>& Written() const { return m_written; }
    unsigned Writes() const { return m_writes; }
    // A written value put back as its set left it (and kept as written);
    // false for a key the module does not know.
    bool Restore(const std::string& key, const std::string& value);

    // The pressure of the reading replies moves (cSimPressure::Set; false
    // when malformed) until a stored reading value replaces it.
    bool SetPressure(const std::string& spec);
    // The time of the frames that follow, seconds on a steady scale.
    void SetTime(double seconds) { m_now = seconds; }

    // Handles one frame without its CR; returns what the module sends back
    // ("" for nothing) and describes what it did in note.
    std::string HandleFrame(const std::string& frame, std::string& note);

    // Scenarios and faults.
    void SetUnknownReply(bool reply) { m_unknownReply = reply; }
    void SetWrongAddress(char address) { m_wrongAddress = address; } // 0: off
    void SetNoLineFeed(bool on) { m_noLineFeed = on; }
    void SetWithholdAck(bool on) { m_withholdAck = on; }
    bool WithholdsAck() const { return m_withholdAck; }
    void SetRefusal(const std::string& prompt) { m_refusal = prompt; } // "": off
    const std::string& Refusal() const { return m_refusal; }
    // One keyword answers with its own bytes (a refusal prompt, a wrong
    // echo) or not at all, and is not executed. key: the query keyword with
    // its '?' ("DC?", "?" for the reading), or the set keyword ("DC", "^|").
    void SetKeywordReply(const std::string& key, const std::string& bytes) { m_keywordReplies[key] = bytes; }
    void SetKeywordSilent(const std::string& key) { m_keywordReplies[key].reset(); }
    void ClearKeywordReply(const std::string& key) { m_keywordReplies.erase(key); }

private:
    const sSimKeyword* FindQuery(const std::string& keyword) const;
    const sSimKeyword* FindSet(const std::string& keyword) const;
    std::string LineEnd() const { return m_noLineFeed ? "\r" : "\r\n"; }
    std::string QueryReply(const sSimKeyword& row, const std::string& index) const;
    // The items of a list reply, from the values stored per index.
    std::string ListValue(const sSimKeyword& row) const;
    // A reply template filled in ({a}, {k}, {i}, {v}, {x}).
    std::string Fill(const std::string& form, const sSimKeyword& row, const std::string& index,
                     const std::string& value) const;
    bool StoreSet(const sSimKeyword& row, const std::string& arguments);
    // A set's value noted as written by the instrument.
    void Keep(const std::string& key, const std::string& value);
    // The set that writes the serial number ("SN", "ZEN_SN").
    bool IsSerialSet(const std::string& keyword) const;
    // A query answered from the table or by its own reply (true), or one the
    // module does not know (false).
    bool AnswerQuery(const std::string& command, std::string& reply, std::string& note) const;
    std::string HandleAddressed(const std::string& received, std::string& note);
    std::string HandleKeyword(const std::string& command, std::string& note);
    // A stored value read as a number; fallback when it is none.
    double StoredNumber(const std::string& key, double fallback) const;
    // The stored reading value with the moving pressure and rate in it.
    std::string MovingReading(const std::string& key, const std::string& stored) const;
    // True when the key has its own answer; reply is then that answer.
    bool KeywordOverride(const std::string& key, std::string& reply, std::string& note) const;

    eSimFamily m_family;
    char m_address;
    // Stored values by storage keyword, then index ("" for a plain value).
    std::map<std::string, std::map<std::string, std::string>> m_values;
    bool m_unknownReply = false;
    char m_wrongAddress = 0;
    bool m_noLineFeed = false;
    bool m_withholdAck = false;
    std::string m_refusal;
    // Keyword answers in place of the normal ones; no value: silence.
    std::map<std::string, std::optional<std::string>> m_keywordReplies;
    std::optional<cSimPressure> m_pressure;
    double m_now = 0.0;
    std::map<std::string, std::string> m_written;
    unsigned m_writes = 0;
};

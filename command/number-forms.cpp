#include "command/number-forms.h"

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "utility/control-bytes.h"

namespace {

struct sNumberRow {
    int32_t id;
    eNumberForm form;
};

constexpr sNumberRow kNumberRows[] = {
#define KTR_NUMBERS(id, form) {id, eNumberForm::form},
#include "command/number-forms.def"
#undef KTR_NUMBERS
};

const std::array<eNumberForm, kCommandSlots>& FormTable()
{
    static const std::array<eNumberForm, kCommandSlots> table = [] {
        std::array<eNumberForm, kCommandSlots> forms{};
        forms.fill(eNumberForm::NONE);
        for (const sNumberRow& row : kNumberRows)
            forms[static_cast<size_t>(row.id)] = row.form;
        return forms;
    }();
    return table;
}

// The ","-fields of a parameter, which a check may rewrite.
class cFields {
public:
    explicit cFields(const cMessage& message)
    {
        const int count = message.GetFieldCount(',');
        for (int n = 0; n < count; ++n)
            m_fields.push_back(message.GetParamField(n));
    }

    bool IsNumber(size_t n) const
    {
        double value;
        return n < m_fields.size() && cMessage::ReadNumber(m_fields[n], value);
    }

    // Field n as a whole number a handler reads as an int, from low; false
    // when it is no whole number or beyond an int.
    bool TakeWhole(size_t n, long low = INT_MIN)
    {
        long value;
        if (n >= m_fields.size() || !cMessage::ReadWhole(m_fields[n], low, INT_MAX, value))
            return false;
        const std::string whole = std::to_string(value);
        m_changed = m_changed || whole != m_fields[n];
        m_fields[n] = whole;
        return true;
    }

    bool AreNumbers(size_t count) const
    {
        for (size_t n = 0; n < count; ++n)
            if (!IsNumber(n))
                return false;
        return true;
    }

    // The leading non-empty fields, each as a whole number from 0.
    bool TakeWholes(size_t count)
    {
        for (size_t n = 0; n < count; ++n)
            if (!TakeWhole(n, 0))
                return false;
        return true;
    }

    void WriteBack(cMessage& message) const
    {
        if (!m_changed)
            return;
        std::string param;
        for (size_t n = 0; n < m_fields.size(); ++n)
            param += (n == 0 ? "" : ",") + m_fields[n];
        message.SetParam(param);
    }

private:
    std::vector<std::string> m_fields;
    bool m_changed = false;
};

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// A name, not a number gone wrong: after blanks and a sign, neither a
// digit, a point before a digit, nor "inf" or "nan" in any case begins it
// ("N2" and "S" are names; "5 PSI", "0x1F", "-.5x" and "nan" are no numbers
// and no names).
bool IsName(const std::string& text)
{
    size_t at = text.find_first_not_of(" \t\r\n\v\f");
    if (at == std::string::npos)
        return true;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    const std::string word = cMessage::Upper(text.substr(at, 3));
    return !(digit(at) || (text[at] == '.' && digit(at + 1)) || word == "INF" || word == "NAN");
}

} // namespace

eNumberForm NumberFormOf(int32_t id)
{
    return id >= 0 && id < kCommandSlots ? FormTable()[static_cast<size_t>(id)] : eNumberForm::NONE;
}

bool TakeNumbers(int32_t id, cMessage& message)
{
    const eNumberForm form = NumberFormOf(id);
    if (form == eNumberForm::NONE)
        return true;
    cFields fields(message);
    bool ok = true;
    switch (form) {
    case eNumberForm::NONE:
        break;
    case eNumberForm::NUMBER:
        ok = fields.IsNumber(0);
        break;
    case eNumberForm::WHOLE:
        ok = fields.TakeWhole(0);
        break;
    case eNumberForm::WHOLE_FROM_ZERO:
        ok = fields.TakeWhole(0, 0);
        break;
    case eNumberForm::NUMBER_OR_RESET:
        ok = message.Contains('?') || fields.IsNumber(0);
        break;
    case eNumberForm::ZERO_TARGET:
        ok = message.Contains('?') || IsBlank(message.GetParam()) || fields.IsNumber(0);
        break;
    case eNumberForm::NUMBER_OR_NAME:
        ok = fields.IsNumber(0) || IsName(message.GetParamField(0));
        break;
    case eNumberForm::INDEX_AND_NUMBER:
        ok = fields.TakeWhole(0, 0) && fields.IsNumber(1);  // an index: no sign, no fraction
        break;
    case eNumberForm::TWO_NUMBERS:
        ok = fields.AreNumbers(2);
        break;
    case eNumberForm::FOUR_NUMBERS:
        ok = fields.AreNumbers(4);
        break;
    case eNumberForm::WHOLES:
        ok = fields.TakeWholes(static_cast<size_t>(message.GetParamCount()));
        break;
    case eNumberForm::HOST_TEXT:
        ok = !message.IsRemote() || !ContainsControlByte(message.GetParam());
        break;
    }
    if (ok)
        fields.WriteBack(message);
    return ok;
}

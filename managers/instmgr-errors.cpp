// The error queries behind every command set's error query, and the
// command that empties the error lists.
#include <algorithm>
#include <cctype>

#include "managers/instmgr.h"

namespace {

constexpr const char* kNoErrorText = "No Error Occurred";
constexpr const char* kNoErrorNumbered = "E00-NO ERROR OCCURRED";
constexpr const char* kNoErrorWords = "NO ERROR";
constexpr int kDisplayCodeErrorNumber = 19;

bool HoldsNoError(const std::string& text)
{
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.find(kNoErrorWords) != std::string::npos;
}

} // namespace

const cResponse* cInstMgr::ClearErrors(cMessage&)
{
    m_response.Clear();
    cError::ClearAll();
    return &RESPONSE_OK;
}

// Not cleared first: with no error pending the number stays as it was.
const cResponse* cInstMgr::GetError(cMessage&)
{
    if (cError::Count() > 0) {
        m_error.Peek();
        m_response.SetNumber(m_error.GetCode());
        m_response.SetText(cError::PeekMessage());
        m_error.Pop();
    } else {
        m_response.SetText(kNoErrorText);
    }
    m_response.SetOk(true);
    m_response.SetDCode(0);
    return &m_response;
}

// Works on the reply this manager gave last.
const cResponse* cInstMgr::GetErrorNumber(cMessage&)
{
    if (HoldsNoError(m_response.GetRawText()))
        m_response.SetText(kNoErrorNumbered);
    m_response.SetOk(true);
    m_response.SetDCode(kDisplayCodeErrorNumber);
    return &m_response;
}

// Language, locale and number format: handed to the text catalogue, which
// keeps the language in its setting; the number format is stored here.
#include "language/language.h"
#include "managers/instmgr.h"
#include "utility/poweron.h"

namespace {
constexpr int kDisplayCodeLanguage = 4;
} // namespace

const cResponse* cInstMgr::SelectLanguage(cMessage& message)
{
    m_response.Clear();
    m_response.SetOk(cLanguage::SetLanguageByName(message.GetParam().c_str()));
    m_response.SetDCode(kDisplayCodeLanguage);
    return &m_response;
}

const cResponse* cInstMgr::SelectLocale(cMessage& message)
{
    m_response.Clear();
    m_response.SetOk(cLanguage::SetLanguageByLocale(message.GetParam().c_str()));
    m_response.SetDCode(kDisplayCodeLanguage);
    return &m_response;
}

const cResponse* cInstMgr::SelectNumberFormat(cMessage& message)
{
    m_response.Clear();
    const unsigned format = static_cast<unsigned>(message.GetIndex());
    const bool ok = cLanguage::SetNumberFormat(format);
    if (ok)
        m_powerOn->SetByte(SETTING_NUMBER_FORMAT, static_cast<uint8_t>(format));
    m_response.SetOk(ok);
    return &m_response;
}

// QRY_LANGUAGE: a host reads the reply's text a byte a character, as every
// other reply; a name written in characters beyond that (Cyrillic, Chinese,
// Japanese, Korean) goes out in English.
const cResponse* cInstMgr::GetLanguageName(cMessage& message)
{
    cMString name = cLanguage::CurrentLanguageName(message.GetFieldBool(0));
    if (!name.FitsBytes())
        name = cLanguage::TextIn(LANGUAGE_ENGLISH_US, cLanguage::GetNameTextId());
    m_response.Clear();
    m_response.SetText(name);
    m_response.SetNumber(cLanguage::kLanguages);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cInstMgr::GetLanguageIndex(cMessage&)
{
    m_response.Clear();
    m_response.SetNumber(cLanguage::GetLanguage());
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cInstMgr::GetLocale(cMessage&)
{
    m_response.Clear();
    m_response.SetText(cLanguage::GetLocale());
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cInstMgr::GetNumberFormat(cMessage&)
{
    m_response.Clear();
    m_response.SetNumber(cLanguage::GetNumberFormat());
    m_response.SetOk(true);
    return &m_response;
}

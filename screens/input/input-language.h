// The language dialog (InputId 1): the display language picked from two
// pages of eight flags and names. The current language is marked while its
// page is shown; the forward key ('F') turns to the other page, and the
// page stays as it is when the dialog closes, so it opens again there.
//
// A pick sends the language's English name in capitals to CMD_LANGUAGE,
// whose display code redraws the screens in the new language; on success
// the settings screen is reset and the menu returns on it.
#pragma once

#include <string>

#include "screens/input/input-choice-base.h"

class cInputLanguage : public cInputChoiceBase {
public:
    static constexpr int kInputId = 1;
    static constexpr unsigned kRowsPerPage = 8;
    static constexpr int kPages = 2;

    explicit cInputLanguage(const WindowAttributes& attributes);
    ~cInputLanguage() override;

    // The base's opening, then the rows of the current page. True.
    bool Open(const cMessage& message);
    // 1: the whole dialog; 48: the rows and the page keys. True.
    bool HandleEvent(int code, int param) override;
    // The row of the current language on this page, else none.
    int CurrentChoice() override;

    // The page on show, 0 or 1; the page query reports it.
    int GetPage() const { return m_page; }

protected:
    // CMD_LANGUAGE's answer; after a success without its display code.
    const cResponse* OnSelect(cMessage& row) override;
    // The language's English name in capitals.
    std::string RowParameter(const ChoiceRow& row) override;

private:
    // CMD_INPUT_LANGUAGE_PG: the other page; ok, display code 48.
    const cResponse* OnPage(cMessage& message);

    int m_page = 0;
    cResponse m_pageResponse;
};

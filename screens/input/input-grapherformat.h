// The grapher format dialog (InputId 18): the file format of new data
// logs, "DAT" ('1') or "CSV" ('2'). The opener names its commands in the
// opening message: the set command in the index, the query in the second
// index (the logging screen sends CMD_APP_LOGGING_SET_GRAPH_FORMAT and
// CMD_APP_LOGGING_GET_GRAPH_FORMAT_INDEX). A pick runs the set command;
// accepted from the logging screen, that screen is reset and the menu
// comes back on it; otherwise the menu opens over the screen on show.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputGrapherFormat : public cInputChoiceBase {
public:
    static constexpr int kInputId = 18;

    explicit cInputGrapherFormat(const WindowAttributes& attributes);
    ~cInputGrapherFormat() override;

    // The screen that opens the dialog, given by the screen manager first.
    void SetCallerApp(int screenId) { m_caller = screenId; }
    // The base's opening; the rows rebuilt with the opening message; the
    // opener's set and query commands taken from its two indexes. True.
    bool Open(const cMessage& message);
    // The row the query's number names.
    int CurrentChoice() override;

protected:
    const cResponse* OnSelect(cMessage& row) override;
    std::string RowParameter(const ChoiceRow& row) override;

private:
    int m_caller = 0;
    int m_setCommand = 0;
    int m_queryCommand = 0;
};

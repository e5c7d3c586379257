/*
 * Counts the progress lines and journals each screen's construction and destruction; the count is
 * process-wide and does not fall when a line is destroyed.
 */
#include "gui/gui-bootprogress.h"

#include "utility/stand-in-journal.h"

namespace {
int g_lines = 0;
} // namespace

cBootProgress::cBootProgress() { StandInJournal::Record("cBootProgress"); }

cBootProgress::cBootProgress(const char* text) : m_text(text ? text : "")
{
    ++g_lines;
    StandInJournal::Record("cBootProgress " + m_text);
}

cBootProgress::~cBootProgress() { StandInJournal::Record("~cBootProgress" + (m_text.empty() ? "" : " " + m_text)); }

int cBootProgress::LineCount() { return g_lines; }

#include "gui/framebuffer.h"

#include <string>

#include "utility/clock.h"
#include "utility/option.h"
#include "utility/stand-in-journal.h"

cFrameBuffer::cFrameBuffer()
{
    StandInJournal::Record("cFrameBuffer");
    // The display's first option query: creates the settings store, then
    // the option store.
    cOption::GetInstance();
}

cFrameBuffer::~cFrameBuffer() { StandInJournal::Record("~cFrameBuffer"); }

void cFrameBuffer::FlushScreen()
{
    if (StandInJournal::IsEnabled())
        StandInJournal::Record("cFrameBuffer::FlushScreen " + std::to_string(Clock::NowMicroseconds()));
}

#include "gui/framebuffer.h"

#include <string>

#include "utility/clock.h"
#include "utility/stand-in-journal.h"

cFrameBuffer::cFrameBuffer() { StandInJournal::Record("cFrameBuffer"); }

cFrameBuffer::~cFrameBuffer() { StandInJournal::Record("~cFrameBuffer"); }

void cFrameBuffer::FlushScreen()
{
    if (StandInJournal::IsEnabled())
        StandInJournal::Record("cFrameBuffer::FlushScreen " + std::to_string(Clock::NowMicroseconds()));
}

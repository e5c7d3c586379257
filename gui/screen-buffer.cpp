#include "gui/screen-buffer.h"

namespace {

uint8_t g_back[cScreenBuffer::kBytes];
uint8_t g_background[cScreenBuffer::kBytes];
uint8_t g_substitute[cScreenBuffer::kBytes];
uint8_t* g_target = g_substitute;
bool g_drawn = true;
sScreenInfo g_screen;

} // namespace

uint8_t* cScreenBuffer::Back()
{
    g_drawn = true;
    return g_back;
}

uint8_t* cScreenBuffer::Background() { return g_background; }
const uint8_t* cScreenBuffer::BackPixels() { return g_back; }

bool cScreenBuffer::TakeDrawn()
{
    const bool drawn = g_drawn;
    g_drawn = false;
    return drawn;
}

uint8_t* cScreenBuffer::Target() { return g_target; }

void cScreenBuffer::SetTarget(uint8_t* target)
{
    g_target = target ? target : g_substitute;
    g_drawn = true;
}

const sScreenInfo& ScreenInfo() { return g_screen; }
void SetScreenInfo(const sScreenInfo& info) { g_screen = info; }
int GetScreenWidth() { return g_screen.width; }
int GetScreenHeight() { return g_screen.height; }
int GetBytesPerPixel() { return g_screen.bytesPerPixel; }

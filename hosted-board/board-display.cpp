/*
 * Answers the two screen queries from the first source that applies: a test's replacement
 * function, the fixed values of a hosted display file, or the framebuffer driver's ioctl. Both
 * getters keep this order, and each replacement works independently of the other.
 */
#include "hosted-board/board-display.h"

#include "hosted-board/board-build.h"

#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

tFixedScreenQuery g_fixedQuery = nullptr;
tVariableScreenQuery g_variableQuery = nullptr;

// The hosted display file: a regular file of exactly the screen's size.
bool IsHostedDisplay(int fd)
{
    struct stat info {};
    // The size must match exactly, 800 x 480 x 4 = 1536000 bytes; a file of another size goes on
    // to the ioctl, which refuses it and sets errno.
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == kHostedDisplayBytes;
}

} // namespace

bool GetFixedScreenInfo(int fd, sFixedScreenInfo& info)
{
    if (g_fixedQuery)
        return g_fixedQuery(fd, info);
    if (IsHostedDisplay(fd)) {
        info.lineLength = 800 * 4;
        return true;
    }
    fb_fix_screeninfo fixed {};
    // On refusal info keeps the caller's values.
    if (ioctl(fd, FBIOGET_FSCREENINFO, &fixed) != 0)
        return false;
    info.lineLength = fixed.line_length;
    return true;
}

bool GetVariableScreenInfo(int fd, sVariableScreenInfo& info)
{
    if (g_variableQuery)
        return g_variableQuery(fd, info);
    if (IsHostedDisplay(fd)) {
        info.width = 800;
        info.height = 480;
        info.bitsPerPixel = 32;
        return true;
    }
    fb_var_screeninfo variable {};
    if (ioctl(fd, FBIOGET_VSCREENINFO, &variable) != 0)
        return false;
    info.width = variable.xres;
    info.height = variable.yres;
    info.bitsPerPixel = variable.bits_per_pixel;
    return true;
}

void SetScreenInfoQueries(tFixedScreenQuery fixed, tVariableScreenQuery variable)
{
    g_fixedQuery = fixed;
    g_variableQuery = variable;
}

bool DisplayKeepsCopies()
{
#if KTR_BOARD_BUILD
    return false;
#else
    return true;
#endif
}

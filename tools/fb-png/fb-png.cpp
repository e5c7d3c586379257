// fb-png SCREEN PNG: the screen file (the hosted display, 800 x 480 pixels
// of 4 bytes) or a screen capture (the program's XPM text file) as a PNG
// picture. See README.md.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"
#include "tools/fb-png/xpm-capture.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fb-png SCREEN PNG\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fb-png: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string screen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sRgbImage picture;
    std::string error;
    if (IsXpmCapture(screen)) {
        if (!ReadXpmCapture(screen, picture, error)) {
            std::fprintf(stderr, "fb-png: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
    } else if (static_cast<long>(screen.size()) != kScreenBytes) {
        std::fprintf(stderr, "fb-png: %s holds %zu bytes, a screen %ld\n", argv[1], screen.size(), kScreenBytes);
        return 1;
    } else {
        // A display file: read again as one whole frame.
        std::vector<uint8_t> frame;
        if (!ReadScreenFrame(argv[1], frame)) {
            std::fprintf(stderr, "fb-png: cannot read %s\n", argv[1]);
            return 1;
        }
        picture = ScreenToRgb(frame.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4);
    }
    if (!WritePng(argv[2], picture, error)) {
        std::fprintf(stderr, "fb-png: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}

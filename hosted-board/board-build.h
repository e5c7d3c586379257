// KTR_BOARD_BUILD is 1 where the board's own variant of this layer is built
// (on the ARM board, and in the compile-only check of the board branches on
// a PC) and 0 for the hosted variant. The build sets it: files ending in
// -board.cpp are the board's variant, files ending in -hosted.cpp the
// hosted one, and a file of both builds chooses with #if KTR_BOARD_BUILD.
#pragma once

#ifndef KTR_BOARD_BUILD
#error "KTR_BOARD_BUILD is set by the build"
#endif

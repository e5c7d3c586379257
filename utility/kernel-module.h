// The serial-driver module check. The program carries its own build of the
// CP210x USB-serial driver module; once per start it makes sure the module
// installed on the instrument is that build, and writes it to the root file
// system on the NAND flash when it is not (it takes effect at the next boot).
#pragma once

#include <cstddef>

// The carried module image and its MD5 digest (32 lower-case hex digits),
// both produced by the build from its module resource.
extern const unsigned char kKernelModuleImage[];
extern const size_t kKernelModuleImageSize;
extern const char kKernelModuleDigest[];

// True when the module file on the flash was rewritten (a reboot is needed);
// false when the installed module matches, its digest cannot be read, or
// the new module could not be put in place (then the old one stays and a
// code-15 record is pushed).
bool UpdateKernelModule();

// Which bytes of a settings image hold a written value.
//
// The image has no room to say so: a write past its end lengthens it with
// zero bytes, which read like stored zeros. So an image the store starts
// from empty gets a map beside it, "<image>.written": an 8-byte header
// ("KTRW" and the image's length after the store's last write, 32-bit
// little-endian) and one bit per image byte, the lowest bit first. A
// setting whose bytes were never written then reads as absent, and its
// loader applies its default.
//
// An image without a map that fits it (an existing board's image, written
// before maps were kept, or one replaced by other means since, whose length
// no longer matches) counts as written throughout, as it always did; its
// bytes are read as they are and it never gets a map.
#pragma once

#include <sys/types.h>

#include <string>

class cWrittenMap {
public:
    // The map of the image at this rooted path, whose length is now
    // imageSize.
    cWrittenMap(const std::string& imagePath, off_t imageSize);
    ~cWrittenMap();
    cWrittenMap(const cWrittenMap&) = delete;
    cWrittenMap& operator=(const cWrittenMap&) = delete;

    static std::string PathOf(const std::string& imagePath) { return imagePath + ".written"; }

    // True when the map tells the written bytes: the image is empty, or the
    // map was kept for exactly its length.
    bool Tracks() const { return m_tracks; }
    // True when a byte of [offset, offset + length) was ever written; always
    // for an image the map does not track.
    bool AnyWritten(int offset, int length) const;
    // After a write of [offset, offset + length) that left the image
    // imageSize long: marks the bytes and keeps the length (forced to the
    // medium). For an image it does not track, a map left over is removed.
    // False when the map could not be written.
    bool Mark(int offset, int length, off_t imageSize);

private:
    std::string m_path;
    int m_fd = -1;
    bool m_tracks = false;
    // The image was empty: whatever the map held is left over.
    bool m_fresh = false;
};

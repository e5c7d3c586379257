// 8-bit RGB images read from and written to PNG files (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sRgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top down, 3 bytes a pixel
};

// Writes the image beside the path and renames it into place, so a reader
// never sees half a picture; false with the reason in error.
bool WritePng(const std::string& path, const sRgbImage& image, std::string& error);
// The image as the bytes of a PNG file; false with the reason in error.
bool EncodePng(const sRgbImage& image, std::vector<uint8_t>& png, std::string& error);
// Reads any PNG as 8-bit RGB; false with the reason in error.
bool ReadPng(const std::string& path, sRgbImage& image, std::string& error);

#pragma once
// PNG files of a surface: 8-bit RGB, written to a temporary file and renamed into place so a
// failed write never leaves a half-written picture under the real name.
#include <cstdint>
#include <string>
#include <vector>

class Graphics;

// Pixels 0xFFRRGGBB, row by row (the layout of the software surface).
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// false, with the reason in `error`, when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error);
// The surface's back buffer; false when it has none (never locked since its last resize).
bool writePng(const std::string& path, const Graphics& g, std::string& error);
// false, with the reason in `error`, when the file is missing or not a PNG.
bool readPng(const std::string& path, PngImage& image, std::string& error);

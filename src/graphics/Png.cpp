/*
 * Converts between PNG files and pixels held as 0xFFRRGGBB. Writing goes row by row through libpng
 * into a temporary file, which takes the real name only after everything has been flushed and
 * closed without error. Reading uses libpng's simplified interface, which decodes the whole
 * picture to RGBA in one call, and then packs the bytes into pixels. Failures come back as false
 * with a text in `error`.
 */
#include "graphics/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "graphics/Graphics.h"

namespace {

// Closes the file on an early return. Code that closes it by hand must set f to null afterwards,
// or it would be closed twice.
struct File {
    FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};

}  // namespace

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error) {
    if (width <= 0 || height <= 0 || !pixels) {
        error = "no picture to write";
        return false;
    }
    // The temporary name is in the same directory as the target, since a rename cannot cross file
    // systems.
    std::string tmp = path + ".tmp";
    File file;
    file.f = std::fopen(tmp.c_str(), "wb");
    if (!file.f) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // With no error handlers given, libpng reports an error by jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "libpng could not start";
        return false;
    }
    // Built before setjmp, so that the jump back does not skip its destructor. It holds one row at
    // 3 bytes a pixel.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // Returns 0 when first called; a libpng error in any call below comes back here with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png))) {
        // A failed write (a full disk) leaves its reason in errno.
        const int err = errno;
        png_destroy_write_struct(&png, &info);
        std::fclose(file.f);
        file.f = nullptr;
        std::remove(tmp.c_str());
        error = "libpng failed while writing " + path + (err ? std::string(": ") + std::strerror(err) : "");
        return false;
    }
    // Cleared so that the error branch does not report a stale reason from before the writing
    // began.
    errno = 0;
    png_init_io(png, file.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            // The casts keep the low 8 bits: 0xFF336699 gives the bytes 0x33, 0x66, 0x99, and the
            // top byte is dropped.
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Data may still sit in the stdio buffer, so a full disk can show up only here or in fclose.
    // Both must succeed before the rename replaces the old picture.
    bool ok = std::fflush(file.f) == 0 && !std::ferror(file.f);
    // fclose stands first in the condition so that it runs even when the flush has failed.
    ok = std::fclose(file.f) == 0 && ok;
    file.f = nullptr;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const Graphics& g, std::string& error) {
    if (!g.hasBuffer()) {
        error = "the surface has no picture yet";
        return false;
    }
    return writePng(path, g.bufferWidth(), g.bufferHeight(), g.pixels(), error);
}

bool readPng(const std::string& path, PngImage& image, std::string& error) {
    png_image img;
    // libpng requires the structure to be zeroed, with its version set, before reading begins.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = "cannot read " + path + ": " + img.message;
        return false;
    }
    // Set between the two read calls, this makes libpng convert whatever the file holds, such as
    // grey or palette, to 4 bytes a pixel; a 10x5 picture then takes 200 bytes.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, bytes.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    // The caller's image is touched only from here on, so a failed read leaves it as it was.
    image.width = static_cast<int>(img.width);
    image.height = static_cast<int>(img.height);
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = &bytes[i * 4];
        // Alpha (p[3]) is ignored and the pixel made opaque: bytes 0x33, 0x66, 0x99, 0x80 become
        // 0xFF336699.
        image.pixels[i] = 0xFF000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    return true;
}

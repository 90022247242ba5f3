/*
 * Writes and reads 8-bit RGBA pictures through libpng: Save uses the row-by-row interface, Load
 * the simplified one. Both return false on failure and fill error when the caller passed one.
 */
#include "engine/render/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool PngFile::Save(const Image& image, const std::string& path, std::string* error) {
    // Widened to size_t before multiplying, so large sizes do not overflow int. A 2 x 2 picture
    // needs 16 bytes.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = path + ": the picture is empty";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = path + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in a later libpng call jumps back here with a non-zero value, so this one branch
    // frees everything.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        if (error) *error = path + ": cannot encode the PNG";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.rgba[size_t(y) * size_t(image.width) * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a full disk may show up only here.
    bool ok = std::fclose(f) == 0;
    if (!ok && error) *error = path + ": cannot finish writing";
    return ok;
}

bool PngFile::Load(const std::string& path, Image& out, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        if (error) *error = path + ": " + img.message;
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    // Decoded into a separate picture, so out stays untouched when reading fails.
    Image result(int(img.width), int(img.height));
    if (!png_image_finish_read(&img, nullptr, result.rgba.data(), 0, nullptr)) {
        if (error) *error = path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    out = std::move(result);
    out.Touch();
    return true;
}

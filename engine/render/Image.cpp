/*
 * Decodes PNG and JPEG bytes into RGBA8 pixels and encodes pixels back to PNG. Loading by name
 * reads the bytes through the content resolver and then takes the same path as loading from
 * memory, where the leading bytes, not the file name, choose the decoder. Both decoders check the
 * size in the header before they allocate pixels, and report failure by returning false, which the
 * static creators turn into null.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"

namespace engine {

namespace {

bool isPng(const uint8_t* bytes, size_t length) {
    // The length test comes first because the signature check reads 8 bytes.
    return length >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

bool isJpeg(const uint8_t* bytes, size_t length) {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// libpng's simplified API converts every colour type and bit depth to straight RGBA8.
bool decodePng(const uint8_t* bytes, size_t length, int& width, int& height,
               std::vector<uint8_t>& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses a png_image whose version is not set; the other fields have to start as zero.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length)) return false;
    if (image.width == 0 || image.height == 0 ||
        image.width > static_cast<unsigned>(Image::kMaxSide) ||
        image.height > static_cast<unsigned>(Image::kMaxSide)) {
        // Reading the header has already allocated decoder state, which an early return has to
        // release.
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

// The manager has to stay the first member: libjpeg only knows the address of the manager, and
// onJpegError casts it back to the whole trap.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default version ends the process, so this
// jumps back to the setjmp in decodeJpeg.
void onJpegError(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    std::longjmp(trap->jump, 1);
}

void ignoreJpegMessage(j_common_ptr) {}

// Kept free of C++ objects with destructors between setjmp and longjmp.
bool decodeJpeg(const uint8_t* bytes, size_t length, int& width, int& height,
                std::vector<uint8_t>& out) {
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onJpegError;
    trap.manager.output_message = ignoreJpegMessage;
    // setjmp returns 0 when first called and 1 after a jump from onJpegError, so this branch is
    // the shared exit for decoding errors raised below.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > static_cast<unsigned>(Image::kMaxSide) ||
        info.image_height > static_cast<unsigned>(Image::kMaxSide)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Asks libjpeg-turbo for four bytes per pixel with opaque alpha, matching the layout the PNG
    // path produces.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    out.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the
        // next row: at 100 pixels wide the stride is 400, so row 3 starts at byte 1200.
        JSAMPROW row = out.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

Image* Image::create(int width, int height) { return createAutoreleased<Image>(width, height); }

Image* Image::createWithFile(const std::string& name) {
    auto* image = new Image();
    if (!image->initWithFile(name)) {
        // Not yet in the autorelease pool, so a failed image is deleted directly.
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

Image* Image::createWithEncoded(const uint8_t* bytes, size_t length) {
    auto* image = new Image();
    if (!image->initWithEncoded(bytes, length)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool Image::init(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    // Widened to size_t before multiplying; zero bytes make each pixel transparent black.
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

bool Image::initWithFile(const std::string& name) {
    auto bytes = ContentResolver::getInstance().readBytes(name);
    if (!bytes) {
        logWarningOnce("IMAGE", name, "missing picture '%s'", name.c_str());
        return false;
    }
    if (!initWithEncoded(bytes->data(), bytes->size())) {
        logWarningOnce("IMAGE", name, "unreadable picture '%s'", name.c_str());
        return false;
    }
    sourceName_ = name;
    return true;
}

bool Image::initWithEncoded(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return false;
    // Decoding goes into locals, so a failure leaves the size and pixels already held unchanged.
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool decoded = false;
    if (isPng(bytes, length))
        decoded = decodePng(bytes, length, width, height, pixels);
    else if (isJpeg(bytes, length))
        decoded = decodeJpeg(bytes, length, width, height, pixels);
    if (!decoded) return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    return true;
}

std::vector<uint8_t> Image::encodePng() const {
    if (pixels_.empty()) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes into a buffer
    // of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr))
        return {};
    // The second call sets size to the bytes really written, so any surplus is cut off.
    out.resize(size);
    return out;
}

bool Image::saveToFile(const std::string& path) const {
    std::vector<uint8_t> png = encodePng();
    // Stops before touching the disk, so an image without pixels never replaces an existing file.
    if (png.empty()) return false;
    std::string error;
    if (!writeFileAtomically(path, png.data(), png.size(), &error)) {
        logWarning("IMAGE", "cannot write '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine

#include "engine/render/PictureDecoder.h"

#include <spng.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

bool isPng(const uint8_t* bytes, size_t length) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return length >= 8 && std::equal(kSignature, kSignature + 8, bytes);
}

bool isJpeg(const uint8_t* bytes, size_t length) {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool acceptedSize(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= static_cast<uint32_t>(Image::kMaxSide) &&
           height <= static_cast<uint32_t>(Image::kMaxSide);
}

struct SpngContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// libspng converts every colour type and bit depth to straight RGBA8, transparency chunk
// applied. The stream's Adler-32 is not checked: the chunk CRCs, which libspng does check,
// already cover every compressed byte, and the second checksum cost as much as inflating.
bool decodePng(const uint8_t* bytes, size_t length, const PictureStorage& storage,
               const PictureRowDone& rowDone) {
    std::unique_ptr<spng_ctx, SpngContextDeleter> ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!ctx) return false;
    // Metadata chunks are never used; a bound keeps a hostile file from making us hold them.
    spng_set_chunk_limits(ctx.get(), 64u << 20, 64u << 20);
    spng_set_image_limits(ctx.get(), Image::kMaxSide, Image::kMaxSide);
    if (spng_set_png_buffer(ctx.get(), bytes, length) != 0) return false;
    spng_ihdr header{};
    if (spng_get_ihdr(ctx.get(), &header) != 0 || !acceptedSize(header.width, header.height))
        return false;
    size_t size = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0 ||
        size != static_cast<size_t>(header.width) * header.height * 4)
        return false;
    uint8_t* out = storage(static_cast<int>(header.width), static_cast<int>(header.height));
    if (!out) return false;
    const size_t stride = static_cast<size_t>(header.width) * 4;
    const int rows = static_cast<int>(header.height);
    // An interlaced picture's rows are final only at the end of the last pass.
    if (!rowDone || header.interlace_method != SPNG_INTERLACE_NONE) {
        if (spng_decode_image(ctx.get(), out, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
            return false;
        if (rowDone)
            for (int row = 0; row < rows; ++row) rowDone(row, out + stride * row);
        return true;
    }
    if (spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
        return false;
    for (int row = 0; row < rows; ++row) {
        uint8_t* bytesOfRow = out + stride * row;
        const int status = spng_decode_row(ctx.get(), bytesOfRow, stride);
        if (status != 0 && !(status == SPNG_EOI && row == rows - 1)) return false;
        rowDone(row, bytesOfRow);
    }
    return true;
}

struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    std::longjmp(trap->jump, 1);
}

void ignoreJpegMessage(j_common_ptr) {}

// Kept free of C++ objects with destructors between setjmp and longjmp; the storage call
// may allocate, so it runs where a longjmp can no longer cross it.
bool decodeJpeg(const uint8_t* bytes, size_t length, const PictureStorage& storage,
                const PictureRowDone& rowDone) {
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
    uint8_t* volatile out = nullptr;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onJpegError;
    trap.manager.output_message = ignoreJpegMessage;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (!acceptedSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    out = storage(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (!out) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    while (info.output_scanline < info.output_height) {
        const int index = static_cast<int>(info.output_scanline);
        JSAMPROW row = out + stride * index;
        jpeg_read_scanlines(&info, &row, 1);
        if (rowDone) rowDone(index, row);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool decodePicture(const uint8_t* bytes, size_t length, const PictureStorage& storage,
                   const PictureRowDone& rowDone) {
    if (!bytes || length == 0) return false;
    if (isPng(bytes, length)) return decodePng(bytes, length, storage, rowDone);
    if (isJpeg(bytes, length)) return decodeJpeg(bytes, length, storage, rowDone);
    return false;
}

bool decodePictureFile(const std::string& name, const PictureStorage& storage,
                       const PictureRowDone& rowDone) {
    auto bytes = ContentResolver::getInstance().readBytes(name);
    if (!bytes) {
        logMissingOnce("IMAGE", name, "missing picture '%s'", name.c_str());
        return false;
    }
    if (!decodePicture(bytes->data(), bytes->size(), storage, rowDone)) {
        logMissingOnce("IMAGE", name, "unreadable picture '%s'", name.c_str());
        return false;
    }
    return true;
}

}  // namespace engine

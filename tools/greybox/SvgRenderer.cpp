#include "SvgRenderer.h"

#include <librsvg/rsvg.h>

#include <cmath>

#include "CairoCanvas.h"

namespace greybox {
namespace {

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string takeMessage(GError* gerror) {
    std::string message = gerror && gerror->message ? gerror->message : "unknown fault";
    if (gerror) g_error_free(gerror);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// "W" of a length when it is a whole number of pixels.
bool pixelLength(const RsvgLength& length, int& out) {
    if (length.unit != RSVG_UNIT_PX) return false;
    double rounded = std::round(length.length);
    if (std::fabs(length.length - rounded) > 1e-6) return false;
    out = static_cast<int>(rounded);
    return true;
}

}  // namespace

bool SvgRenderer::render(const std::string& svg, const std::string& sourceName, CairoCanvas& canvas,
                         std::string* error) {
    if (!canvas.ok()) return fail(error, sourceName + ": cannot make a canvas");
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle)
        return fail(error, sourceName + ": not a readable SVG (" + takeMessage(gerror) + ")");
    rsvg_handle_set_dpi(handle, 96);

    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    int w = 0, h = 0;
    const std::string wanted =
        std::to_string(canvas.width()) + "x" + std::to_string(canvas.height());
    if (!hasWidth || !hasHeight || !pixelLength(width, w) || !pixelLength(height, h)) {
        g_object_unref(handle);
        return fail(error, sourceName + ": the <svg> needs width=\"" +
                               std::to_string(canvas.width()) + "\" height=\"" +
                               std::to_string(canvas.height()) + "\" in pixels");
    }
    if (w != canvas.width() || h != canvas.height()) {
        g_object_unref(handle);
        return fail(error, sourceName + ": drawn at " + std::to_string(w) + "x" +
                               std::to_string(h) + " but the picture is " + wanted);
    }

    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    const bool drawn = rsvg_handle_render_document(handle, canvas.context(), &viewport, &gerror);
    g_object_unref(handle);
    if (!drawn) return fail(error, sourceName + ": cannot render (" + takeMessage(gerror) + ")");
    if (!canvas.ok()) return fail(error, sourceName + ": cairo failed while rendering");
    return true;
}

}  // namespace greybox

// librsvg, fontconfig and GLib keep caches for the life of the process and never free
// them; the leak checker of the sanitizer build would report them at exit (kept in this file so
// that every program that renders links it). Only leaks
// allocated inside those libraries are ignored, ours are still found.
#if defined(__SANITIZE_ADDRESS__)
#define GREYBOX_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GREYBOX_LEAK_CHECKER 1
#endif
#endif

#ifdef GREYBOX_LEAK_CHECKER
extern "C" const char* __lsan_default_suppressions() {
    return "leak:librsvg\n"
           "leak:libfontconfig\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libgio\n"
           "leak:libpango\n"
           "leak:libharfbuzz\n"
           "leak:libcairo\n"
           "leak:libpixman\n"
           "leak:libfreetype\n";
}
// The list of suppressions used is not news on every run.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

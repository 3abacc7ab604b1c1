/*
 * Expands the one entry-point list three ways: the pointer table in ext, the loader that asks the
 * device for each name, and the start-up check. The check first names called entries left null,
 * then appends the required extensions the driver's list lacks, all comma separated.
 */
#include "render/gl_entry_points.h"

#include "render/gl_device.h"

#include <string_view>

namespace ext {
// Each pointer starts null, so an entry never loaded reads as missing.
#define VELQORN_DEFINE_ENTRY(ret, name, params, called) name##_t name = nullptr;
VELQORN_GL_ENTRY_POINTS(VELQORN_DEFINE_ENTRY)
#undef VELQORN_DEFINE_ENTRY
}  // namespace ext

bool loadExtensions(GLDevice& device) {
#define VELQORN_LOAD_ENTRY(ret, name, params, called) \
    ext::name = reinterpret_cast<ext::name##_t>(device.glProcAddress(#name));
    VELQORN_GL_ENTRY_POINTS(VELQORN_LOAD_ENTRY)
#undef VELQORN_LOAD_ENTRY
    return true;
}

namespace {

void appendName(std::string& list, std::string_view name) {
    // A comma goes only between names, so a list of one has none.
    if (!list.empty()) list += ", ";
    list += name;
}

// Whole names only: "GL_ARB_texture_float" is not found inside "GL_ARB_texture_float_pixel".
bool listsExtension(std::string_view list, std::string_view name) {
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == name) return true;
        // Steps past the space. For list "A B" and name "B": "A" fails at start 0, then start 2
        // finds no space, end becomes 3, and "B" matches.
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string missingExtensions(const char* extensionList) {
    // Null from the driver counts as an empty list, so every required extension is reported.
    const std::string_view list = extensionList != nullptr ? extensionList : "";
    std::string missing;
    for (const char* name : kRequiredExtensions) {
        if (!listsExtension(list, name)) appendName(missing, name);
    }
    return missing;
}

std::string missingEntryPoints() {
    std::string missing;
// Entries marked as not called are never reported, even when null.
#define VELQORN_CHECK_ENTRY(ret, name, params, called) \
    if (called && ext::name == nullptr) appendName(missing, #name);
    VELQORN_GL_ENTRY_POINTS(VELQORN_CHECK_ENTRY)
#undef VELQORN_CHECK_ENTRY
    const std::string extensions = missingExtensions(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    // The extension names arrive already joined, so they are added as one more item.
    if (!extensions.empty()) appendName(missing, extensions);
    return missing;
}

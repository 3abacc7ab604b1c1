#include "render/gl_entry_points.h"

#include "render/gl_device.h"

namespace ext {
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

std::string missingEntryPoints() {
    std::string missing;
#define VELQORN_CHECK_ENTRY(ret, name, params, called)   \
    if (called && ext::name == nullptr) {                 \
        missing += missing.empty() ? "" : ", ";          \
        missing += #name;                                 \
    }
    VELQORN_GL_ENTRY_POINTS(VELQORN_CHECK_ENTRY)
#undef VELQORN_CHECK_ENTRY
    return missing;
}

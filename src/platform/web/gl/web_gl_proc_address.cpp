#include "platform/web/gl/web_gl_proc_address.h"

#include "platform/web/gl/framebuffer_objects.h"
#include "platform/web/gl/immediate_mode.h"
#include "platform/web/gl/shader_objects.h"
#include "platform/web/gl/texture_units.h"
#include "platform/web/gl/uniforms_and_buffers.h"
#include "render/gl_entry_points.h"

#include <cstring>

namespace {

struct Entry {
    const char* name;
    void* address;
};

// One row per name of the core's table; the cast to the core's pointer type fails to compile
// when an implementation's signature differs, which in WebAssembly would trap at the call.
#define VELQORN_WEB_ENTRY(ret, name, params, called) \
    {#name, reinterpret_cast<void*>(static_cast<ext::name##_t>(&webgl::entry::name))},
const Entry kEntries[] = {VELQORN_GL_ENTRY_POINTS(VELQORN_WEB_ENTRY)};
#undef VELQORN_WEB_ENTRY

}  // namespace

void* webGlProcAddress(const char* name) {
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    }
    return nullptr;
}

/*
 * Tries EXT_color_buffer_float before EXT_color_buffer_half_float and stops at the first one that
 * gets enabled.
 */
#include "platform/web/gl/float_targets.h"

#include <emscripten/html5.h>

bool webgl::enableFloatTarget(int context) {
    for (const char* extension : kFloatTargetExtensions) {
        if (emscripten_webgl_enable_extension(context, extension)) return true;
    }
    return false;
}

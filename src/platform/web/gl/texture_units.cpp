/*
 * Keeps the per-unit texturing state that OpenGL 1.1 has and WebGL 2 lacks, along with the active
 * unit, and records each change before forwarding it to WebGL so the two stay in step.
 */
#include "platform/web/gl/texture_units.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/gl_errors.h"

#include <array>

namespace webgl {
namespace {

std::array<TextureUnit, kTrackedTextureUnits> units;
int activeUnit = 0;

bool isCubeMapTarget(GLenum target) {
    return target == GL_TEXTURE_CUBE_MAP ||
           (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
}

}  // namespace

void forgetTextureUnits() {
    units = {};
    activeUnit = 0;
}

TextureUnit& textureUnit(int unit) { return units[unit]; }
TextureUnit& activeTextureUnit() { return units[activeUnit]; }

GLuint boundTexture(GLenum target) {
    return isCubeMapTarget(target) ? activeTextureUnit().boundCubeMap : activeTextureUnit().bound2D;
}

}  // namespace webgl

namespace webgl::entry {

void glActiveTextureARB(GLenum texture) {
    // GL_TEXTURE0 + 3 gives unit 3; any value outside 0 to 7 is refused before either the record
    // or WebGL's active unit changes.
    const int unit = static_cast<int>(texture) - GL_TEXTURE0;
    if (unit < 0 || unit >= kTrackedTextureUnits) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    activeUnit = unit;
    emscripten_glActiveTexture(texture);
}

// Client-side vertex arrays are not used: immediate mode feeds every attribute itself.
void glClientActiveTextureARB(GLenum) {}

}  // namespace webgl::entry

// Other targets reach WebGL but are not recorded, so boundTexture only ever sees 2D and cube-map
// bindings.
extern "C" void glBindTexture(GLenum target, GLuint texture) {
    webgl::TextureUnit& unit = webgl::activeTextureUnit();
    if (target == GL_TEXTURE_2D) unit.bound2D = texture;
    if (target == GL_TEXTURE_CUBE_MAP) unit.boundCubeMap = texture;
    emscripten_glBindTexture(target, texture);
}

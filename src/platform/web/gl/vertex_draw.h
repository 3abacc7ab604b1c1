#pragma once
// Drawing vertices made by immediate mode: one layout for every attribute the prelude declares.
#include "platform/web/gl/shader_prelude.h"
#include "platform/web/gl/webgl_headers.h"

#include <array>
#include <vector>

namespace webgl {

struct Vertex {
    std::array<float, 4> position;
    std::array<float, 3> normal;
    std::array<float, 4> color;
    std::array<std::array<float, 4>, kTextureUnits> texCoord;
};

// Streams `vertices` into a buffer and draws them with the current state.
void drawVertices(GLenum mode, const std::vector<Vertex>& vertices);

// A buffer that keeps its vertices, for display lists.
GLuint createStaticVertexBuffer(const std::vector<Vertex>& vertices);
void deleteStaticVertexBuffer(GLuint buffer);
void drawFromBuffer(GLuint buffer, GLenum mode, GLint first, GLsizei count);

}  // namespace webgl

#include "platform/web/gl/vertex_draw.h"

#include "platform/web/gl/fixed_function_state.h"

#include <cstddef>

namespace webgl {
namespace {

struct Attribute {
    GLuint location;
    GLint components;
    std::size_t offset;
};

constexpr Attribute kAttributes[] = {
    {kPositionAttribute, 4, offsetof(Vertex, position)},
    {kNormalAttribute, 3, offsetof(Vertex, normal)},
    {kColorAttribute, 4, offsetof(Vertex, color)},
    {kTexCoordAttribute0, 4, offsetof(Vertex, texCoord)},
    {kTexCoordAttribute0 + 1, 4, offsetof(Vertex, texCoord) + sizeof(Vertex::texCoord[0])},
};

// One vertex array object with every attribute on; only the buffer behind it changes.
GLuint vertexArray() {
    static GLuint array = 0;
    if (array == 0) {
        emscripten_glGenVertexArrays(1, &array);
        emscripten_glBindVertexArray(array);
        for (const Attribute& a : kAttributes) emscripten_glEnableVertexAttribArray(a.location);
    }
    return array;
}

void pointAttributesAt(GLuint buffer) {
    static GLuint pointedAt = 0;
    emscripten_glBindVertexArray(vertexArray());
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (buffer == pointedAt) return;
    pointedAt = buffer;
    for (const Attribute& a : kAttributes) {
        emscripten_glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                         reinterpret_cast<const void*>(a.offset));
    }
}

GLuint streamBuffer() {
    static GLuint buffer = 0;
    if (buffer == 0) emscripten_glGenBuffers(1, &buffer);
    return buffer;
}

}  // namespace

void drawVertices(GLenum mode, const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    pointAttributesAt(streamBuffer());
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                            GL_STREAM_DRAW);
    applyDrawState();
    emscripten_glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
}

GLuint createStaticVertexBuffer(const std::vector<Vertex>& vertices) {
    GLuint buffer = 0;
    emscripten_glGenBuffers(1, &buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                            GL_STATIC_DRAW);
    return buffer;
}

void drawFromBuffer(GLuint buffer, GLenum mode, GLint first, GLsizei count) {
    pointAttributesAt(buffer);
    applyDrawState();
    emscripten_glDrawArrays(mode, first, count);
}

}  // namespace webgl

#include "platform/web/gl/vertex_draw.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/fixed_function_state.h"

#include <cstddef>
#include <map>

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

// One vertex array object per buffer, made on its first draw, so changing buffers is one bind
// rather than a bind and five attribute pointers.
std::map<GLuint, GLuint> arrayOfBuffer;
GLuint boundArray = 0;
GLuint streamingBuffer = 0;  // the buffer glBegin/glEnd and client arrays stream through

GLuint createArrayFor(GLuint buffer) {
    GLuint array = 0;
    emscripten_glGenVertexArrays(1, &array);
    emscripten_glBindVertexArray(array);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (const Attribute& a : kAttributes) {
        emscripten_glEnableVertexAttribArray(a.location);
        emscripten_glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                         reinterpret_cast<const void*>(a.offset));
    }
    return array;
}

void bindArrayFor(GLuint buffer) {
    const auto [found, isNew] = arrayOfBuffer.try_emplace(buffer, 0);
    if (isNew) {
        found->second = createArrayFor(buffer);
        boundArray = found->second;
        return;
    }
    if (found->second == boundArray) return;
    boundArray = found->second;
    emscripten_glBindVertexArray(boundArray);
}

GLuint streamBuffer() {
    if (streamingBuffer == 0) emscripten_glGenBuffers(1, &streamingBuffer);
    return streamingBuffer;
}

}  // namespace

void forgetVertexArrays() {
    arrayOfBuffer.clear();
    boundArray = 0;
    streamingBuffer = 0;
}

void drawVertices(GLenum mode, const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    const GLuint buffer = streamBuffer();
    bindArrayFor(buffer);
    // The array buffer binding is not the vertex array's: the upload binds its buffer itself.
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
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

void deleteStaticVertexBuffer(GLuint buffer) {
    const auto found = arrayOfBuffer.find(buffer);
    if (found != arrayOfBuffer.end()) {
        // Deleting the bound vertex array binds none; the buffer's name may come back for another.
        if (found->second == boundArray) boundArray = 0;
        emscripten_glDeleteVertexArrays(1, &found->second);
        arrayOfBuffer.erase(found);
    }
    emscripten_glDeleteBuffers(1, &buffer);
}

void drawFromBuffer(GLuint buffer, GLenum mode, GLint first, GLsizei count) {
    bindArrayFor(buffer);
    applyDrawState();
    emscripten_glDrawArrays(mode, first, count);
}

}  // namespace webgl

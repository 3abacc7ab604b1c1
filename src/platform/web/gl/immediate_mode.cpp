/*
 * Emulates glBegin/glEnd and display lists on top of vertex buffers. Attribute calls update one
 * current set of normal, colour and texture coordinates, and glVertex3f copies that set into each
 * gathered vertex. glEnd turns quads into triangles and then draws them now, records them into the
 * list being compiled, or does both. While a list is open, each primitive's vertices are appended
 * to a single array and remembered as mode, first and count batches. glEndList uploads that array
 * to a static buffer, and glCallList draws the batches from it and then applies the attributes the
 * list set.
 */
#include "platform/web/gl/immediate_mode.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/gl_errors.h"
#include "platform/web/gl/vertex_draw.h"

#include <map>
#include <vector>

namespace webgl {
namespace {

constexpr GLenum kNoPrimitive = 0xFFFF;  // outside glBegin/glEnd

// The attributes glColor, glNormal and glTexCoord set; every vertex takes them along.
struct CurrentAttributes {
    // Initial values: normal along +z, opaque white, and texture coordinates (0, 0, 0, 1) on each
    // unit.
    std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<std::array<float, 4>, kTextureUnits> texCoord{{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
};

// Which attributes a display list sets: calling it leaves them as its last call set them.
enum AttributeBit : unsigned { kNormalBit = 1, kColorBit = 2, kTexCoordBit = 4 };

// A run of vertices in the list's buffer drawn with one mode; first and count are vertex indices,
// not bytes.
struct ListBatch {
    GLenum mode;
    GLint first;
    GLsizei count;
};

// after is the whole current set when the list ended, but glCallList applies only the parts
// flagged in attributesSet.
struct DisplayList {
    GLuint buffer = 0;
    std::vector<ListBatch> batches;
    CurrentAttributes after;
    unsigned attributesSet = 0;
};

// before lets a GL_COMPILE list restore the attributes its calls changed; vertices gathers every
// batch so the list needs one buffer upload.
struct ListCompilation {
    GLuint list = 0;  // 0: not compiling
    bool execute = false;
    std::vector<Vertex> vertices;
    DisplayList result;
    CurrentAttributes before;
};

CurrentAttributes current;
GLenum primitive = kNoPrimitive;
std::vector<Vertex> primitiveVertices;
std::map<GLuint, DisplayList> displayLists;
// Names rise from 1 and are not reused until forgetImmediateMode; glNewList takes any nonzero
// name, including ones glGenLists never returned.
GLuint nextListName = 1;
ListCompilation compilation;

}  // namespace

void forgetImmediateMode() {
    current = {};
    primitive = kNoPrimitive;
    primitiveVertices.clear();
    displayLists.clear();
    nextListName = 1;
    compilation = {};
}

namespace {

// Outside a compilation the bit is dropped, so attribute calls between lists leave no mark on any
// list.
void noteAttributeSet(unsigned bit) {
    if (compilation.list != 0) compilation.result.attributesSet |= bit;
}

struct Primitive {
    GLenum mode;
    std::vector<Vertex> vertices;
};

// WebGL has no quads: each becomes two triangles with the same winding.
Primitive drawable(GLenum mode, std::vector<Vertex>&& vertices) {
    // Two quads (8 vertices) become 12 vertices, using corners 0,1,2 and then 0,2,3 of each quad;
    // 1 to 3 trailing vertices that do not complete a quad are dropped.
    if (mode != GL_QUADS) return {mode, std::move(vertices)};
    Primitive triangles{GL_TRIANGLES, {}};
    triangles.vertices.reserve(vertices.size() / 4 * 6);
    for (std::size_t q = 0; q + 3 < vertices.size(); q += 4) {
        for (std::size_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.vertices.push_back(vertices[q + corner]);
    }
    return triangles;
}

void recordIntoList(GLenum mode, const std::vector<Vertex>& vertices) {
    // first is the array size before appending, so a triangle recorded after a quad's 6 vertices
    // gets first 6 and count 3.
    const GLint first = static_cast<GLint>(compilation.vertices.size());
    compilation.vertices.insert(compilation.vertices.end(), vertices.begin(), vertices.end());
    compilation.result.batches.push_back({mode, first, static_cast<GLsizei>(vertices.size())});
}

void applyListAttributes(const DisplayList& list) {
    if (list.attributesSet & kNormalBit) current.normal = list.after.normal;
    if (list.attributesSet & kColorBit) current.color = list.after.color;
    if (list.attributesSet & kTexCoordBit) current.texCoord = list.after.texCoord;
}

bool isDrawableMode(GLenum mode) {
    switch (mode) {
        case GL_POINTS:
        case GL_LINES:
        case GL_LINE_LOOP:
        case GL_LINE_STRIP:
        case GL_TRIANGLES:
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
        case GL_QUADS: return true;
        default: return false;
    }
}

void setTexCoord(GLenum target, float s, float t, float r) {
    // GL_TEXTURE1 gives unit 1; any target outside the units records GL_INVALID_ENUM and leaves
    // all coordinates untouched. The fourth coordinate is always set to 1.
    const int unit = static_cast<int>(target) - GL_TEXTURE0;
    if (unit < 0 || unit >= kTextureUnits) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    current.texCoord[unit] = {s, t, r, 1.0f};
    noteAttributeSet(kTexCoordBit);
}

}  // namespace
}  // namespace webgl

namespace webgl::entry {

void glMultiTexCoord2fARB(GLenum target, GLfloat s, GLfloat t) { setTexCoord(target, s, t, 0.0f); }
void glMultiTexCoord3fARB(GLenum target, GLfloat s, GLfloat t, GLfloat r) { setTexCoord(target, s, t, r); }

}  // namespace webgl::entry

using namespace webgl;

extern "C" {

void glBegin(GLenum mode) {
    // A nested glBegin records the error and keeps the primitive already open.
    if (primitive != kNoPrimitive) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    if (!isDrawableMode(mode)) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    primitive = mode;
    primitiveVertices.clear();
}

void glEnd() {
    if (primitive == kNoPrimitive) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    // drawable takes the gathered vertices by move; the clear below leaves the moved-from vector
    // empty for the next glBegin.
    const Primitive p = drawable(primitive, std::move(primitiveVertices));
    primitive = kNoPrimitive;
    primitiveVertices.clear();
    if (compilation.list != 0) {
        recordIntoList(p.mode, p.vertices);
        // GL_COMPILE keeps the primitive only in the list; GL_COMPILE_AND_EXECUTE draws it now as
        // well.
        if (!compilation.execute) return;
    }
    drawVertices(p.mode, p.vertices);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (primitive == kNoPrimitive) return;  // OpenGL ignores a vertex outside glBegin/glEnd
    // Each vertex snapshots the current attributes, so a glColor4f after it affects only the
    // vertices that follow.
    primitiveVertices.push_back({{x, y, z, 1.0f}, current.normal, current.color, current.texCoord});
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    current.normal = {x, y, z};
    noteAttributeSet(kNormalBit);
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    current.color = {r, g, b, a};
    noteAttributeSet(kColorBit);
}

void glTexCoord2f(GLfloat s, GLfloat t) { setTexCoord(GL_TEXTURE0, s, t, 0.0f); }

GLuint glGenLists(GLsizei range) {
    // A range of 0 or less returns 0, which glNewList rejects. With the counter at 1, range 3
    // gives names 1 to 3 and the next call starts at 4.
    if (range <= 0) return 0;
    const GLuint first = nextListName;
    nextListName += static_cast<GLuint>(range);
    return first;
}

// Lists hold vertices and the attributes set while they were made; matrix and state calls made
// meanwhile act at once.
void glNewList(GLuint list, GLenum mode) {
    // Lists cannot nest, and a list cannot begin inside glBegin/glEnd.
    if (compilation.list != 0 || primitive != kNoPrimitive) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    if (list == 0 || (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE)) {
        recordError(list == 0 ? GL_INVALID_VALUE : GL_INVALID_ENUM);
        return;
    }
    // The reset discards whatever a previous compilation left before the new name is set.
    compilation = {};
    compilation.list = list;
    compilation.execute = mode == GL_COMPILE_AND_EXECUTE;
    compilation.before = current;
}

void glEndList() {
    if (compilation.list == 0 || primitive != kNoPrimitive) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    // operator[] creates the entry for a new name. Redefining a name deletes its old buffer before
    // the new list replaces it.
    DisplayList& list = displayLists[compilation.list];
    if (list.buffer != 0) deleteStaticVertexBuffer(list.buffer);
    list = std::move(compilation.result);
    list.after = current;
    // A list with no vertices keeps buffer 0 and no batches, so calling it only applies
    // attributes.
    if (!compilation.vertices.empty()) list.buffer = createStaticVertexBuffer(compilation.vertices);
    // Compiling alone changes no current attribute.
    if (!compilation.execute) current = compilation.before;
    compilation = {};
}

void glCallList(GLuint list) {
    const auto found = displayLists.find(list);
    // An unknown name draws nothing and changes no attribute.
    if (found == displayLists.end()) return;
    const DisplayList& l = found->second;
    for (const ListBatch& batch : l.batches) drawFromBuffer(l.buffer, batch.mode, batch.first, batch.count);
    // Attributes are applied after the draws, leaving the current set as the list's last calls
    // left it.
    applyListAttributes(l);
}

}  // extern "C"

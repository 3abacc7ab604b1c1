// The web GL layer's matrices beside the native driver's: each case runs the same calls on
// OpenGL and GLU and on the layer's stacks and compares the matrix the driver reports.
#include "platform/web/gl/matrix_stack.h"
#include "render/gl.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using webgl::Matrix4;
using webgl::MatrixStack;

// Each operation maps to one OpenGL or GLU call in runNative and to one matrix operation on the
// layer's stack in runLayer.
enum class Op { Push, Pop, Identity, Translate, Rotate, Scale, Frustum, Perspective, Load, Mult };

struct Call {
    Op op;
    std::vector<double> args;  // the call's arguments; sixteen for Load and Mult
};

// Modelview cases exercise the stack and the transforms, while projection cases exercise frustum
// and perspective.
struct Case {
    const char* name;
    GLenum mode;  // the stack the calls work on
    std::vector<Call> calls;
};

// A matrix with no symmetry, so a transposed load or a reversed product shows.
const std::vector<double> kSkewed = {0.9, 0.1, -0.2, 0.0, 0.3, 1.1, 0.4, 0.0, -0.5, 0.2, 0.8, 0.0, 1.5, -2.0, 3.0, 1.0};

const Case kCases[] = {
    {"translate then scale", GL_MODELVIEW, {{Op::Translate, {1.5, -2.0, 3.25}}, {Op::Scale, {2.0, 0.5, -1.0}}}},
    {"rotate about x", GL_MODELVIEW, {{Op::Rotate, {30.0, 1.0, 0.0, 0.0}}}},
    {"rotate about y", GL_MODELVIEW, {{Op::Rotate, {-47.5, 0.0, 1.0, 0.0}}}},
    {"rotate about an unnormalised axis", GL_MODELVIEW, {{Op::Rotate, {123.0, 1.0, 2.0, -3.0}}}},
    {"rotate, translate, rotate",
     GL_MODELVIEW,
     {{Op::Rotate, {5.0, 1.0, 0.0, 0.0}}, {Op::Translate, {0.0, 0.0, -7.0}}, {Op::Rotate, {-3.0, 0.0, 1.0, 0.0}}}},
    {"push keeps, pop restores",
     GL_MODELVIEW,
     {{Op::Translate, {1.0, 2.0, 3.0}},
      {Op::Push, {}},
      {Op::Rotate, {90.0, 0.0, 0.0, 1.0}},
      {Op::Scale, {3.0, 3.0, 3.0}},
      {Op::Pop, {}},
      {Op::Scale, {1.0, 2.0, 1.0}}}},
    {"nested pushes",
     GL_MODELVIEW,
     {{Op::Push, {}},
      {Op::Translate, {1.0, 0.0, 0.0}},
      {Op::Push, {}},
      {Op::Translate, {0.0, 5.0, 0.0}},
      {Op::Pop, {}},
      {Op::Rotate, {45.0, 0.0, 1.0, 0.0}}}},
    {"pop of the last matrix changes nothing", GL_MODELVIEW, {{Op::Translate, {4.0, 0.0, 0.0}}, {Op::Pop, {}}}},
    {"load", GL_MODELVIEW, {{Op::Translate, {9.0, 9.0, 9.0}}, {Op::Load, kSkewed}}},
    {"mult after translate", GL_MODELVIEW, {{Op::Translate, {0.5, 0.25, -1.0}}, {Op::Mult, kSkewed}}},
    {"identity after load",
     GL_MODELVIEW,
     {{Op::Load, kSkewed}, {Op::Identity, {}}, {Op::Rotate, {10.0, 0.0, 0.0, 1.0}}}},
    {"frustum, square", GL_PROJECTION, {{Op::Frustum, {-0.1, 0.1, -0.1, 0.1, 0.1, 100.0}}}},
    {"frustum, off centre", GL_PROJECTION, {{Op::Frustum, {-1.0, 3.0, -0.5, 2.0, 1.0, 10.0}}}},
    {"perspective, the frame's", GL_PROJECTION, {{Op::Perspective, {90.0, 1.0, 0.5, 2000.0}}}},
    {"perspective, wide", GL_PROJECTION, {{Op::Perspective, {60.0, 16.0 / 9.0, 0.1, 100.0}}}},
    {"perspective times a pushed translate",
     GL_PROJECTION,
     {{Op::Perspective, {45.0, 1.5, 1.0, 50.0}}, {Op::Push, {}}, {Op::Translate, {1.0, -1.0, -3.0}}}},
};

// The f entry points take float arrays, so the doubles are narrowed the way the layer narrows
// them.
std::vector<float> asFloats(const std::vector<double>& values) { return {values.begin(), values.end()}; }

// The sixteen values keep the order glLoadMatrixf reads them in, which is column-major, so the
// layer and the driver see the same layout.
Matrix4 asMatrix(const std::vector<double>& values) {
    Matrix4 m{};
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(values[i]);
    return m;
}

// Double arguments reach glTranslatef, glRotatef and glScalef as floats. glFrustum and
// gluPerspective take doubles and get them unchanged.
void runNative(const Call& c) {
    const std::vector<double>& a = c.args;
    switch (c.op) {
        case Op::Push: glPushMatrix(); break;
        case Op::Pop: glPopMatrix(); break;
        case Op::Identity: glLoadIdentity(); break;
        case Op::Translate: glTranslatef(a[0], a[1], a[2]); break;
        case Op::Rotate: glRotatef(a[0], a[1], a[2], a[3]); break;
        case Op::Scale: glScalef(a[0], a[1], a[2]); break;
        case Op::Frustum: glFrustum(a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case Op::Perspective: gluPerspective(a[0], a[1], a[2], a[3]); break;
        case Op::Load: glLoadMatrixf(asFloats(a).data()); break;
        case Op::Mult: glMultMatrixf(asFloats(a).data()); break;
    }
}

// Like the native calls, each transform becomes a matrix multiplied onto the top of the stack, and
// Identity replaces the top.
void runLayer(const Call& c, MatrixStack& stack) {
    const std::vector<double>& a = c.args;
    // This narrows to float at the same point the native f calls do, so both sides start from
    // equal inputs.
    const auto f = [&](int i) { return static_cast<float>(a[i]); };
    switch (c.op) {
        case Op::Push: stack.push(); break;
        case Op::Pop: stack.pop(); break;
        case Op::Identity: stack.load(webgl::identityMatrix()); break;
        case Op::Translate: stack.multiplyBy(webgl::translationMatrix(f(0), f(1), f(2))); break;
        case Op::Rotate: stack.multiplyBy(webgl::rotationMatrix(f(0), f(1), f(2), f(3))); break;
        case Op::Scale: stack.multiplyBy(webgl::scalingMatrix(f(0), f(1), f(2))); break;
        // Frustum and perspective get the doubles, as their native counterparts do.
        case Op::Frustum: stack.multiplyBy(webgl::frustumMatrix(a[0], a[1], a[2], a[3], a[4], a[5])); break;
        case Op::Perspective: stack.multiplyBy(webgl::perspectiveMatrix(a[0], a[1], a[2], a[3])); break;
        case Op::Load: stack.load(asMatrix(a)); break;
        case Op::Mult: stack.multiplyBy(asMatrix(a)); break;
    }
}

// Each case starts from identities with both native stacks one deep.
void resetNativeStacks() {
    // Both stacks are reset, because a case works on only one and a leftover push or transform on
    // the other would carry into later cases.
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        GLint depth = 0;
        glGetIntegerv(mode == GL_MODELVIEW ? GL_MODELVIEW_STACK_DEPTH : GL_PROJECTION_STACK_DEPTH, &depth);
        while (depth-- > 1) glPopMatrix();
        // After popping down to depth one, the bottom matrix may still hold a previous case's
        // transforms, so it is reset too.
        glLoadIdentity();
    }
}

using WebGlMatrices = GLTest;

TEST_F(WebGlMatrices, MatchTheNativeDriver) {
    for (const Case& c : kCases) {
        resetNativeStacks();
        glMatrixMode(c.mode);
        // A fresh layer stack for each case means nothing carries over between cases.
        MatrixStack stack(32);
        for (const Call& call : c.calls) {
            runNative(call);
            runLayer(call, stack);
        }
        float native[16];
        // The matrix is read before the error flags are drained, and that drain is what the loop
        // below does.
        glGetFloatv(c.mode == GL_MODELVIEW ? GL_MODELVIEW_MATRIX : GL_PROJECTION_MATRIX, native);
        // OpenGL can hold several error flags at once, so the loop runs until none is left. This
        // stops an underflow from one case from showing up in a later one.
        while (glGetError() != GL_NO_ERROR) {
        }  // the pop of the last matrix is meant to fail
        const Matrix4& ours = stack.top();
        for (int i = 0; i < 16; ++i) {
            // The tolerance is relative above magnitude 1 and absolute below it. An element of
            // 1000 may differ by 0.01, and one of 0.2 by 1e-5.
            const float tolerance = 1e-5f * std::max(1.0f, std::abs(native[i]));
            EXPECT_NEAR(ours.m[i], native[i], tolerance) << c.name << ", element " << i;
        }
    }
}

TEST(WebGlNormalMatrix, UndoesScalingAndKeepsRotation) {
    // Scaling x by 2 halves a normal's x; a pure rotation is its own inverse transpose.
    const webgl::Matrix3 scaled = webgl::normalMatrix(webgl::scalingMatrix(2.0f, 1.0f, 4.0f));
    // Indices 0, 4 and 8 are the diagonal of the column-major 3x3, and each holds the reciprocal
    // of its axis's scale.
    EXPECT_FLOAT_EQ(scaled.m[0], 0.5f);
    EXPECT_FLOAT_EQ(scaled.m[4], 1.0f);
    EXPECT_FLOAT_EQ(scaled.m[8], 0.25f);
    const Matrix4 rotation = webgl::rotationMatrix(30.0f, 1.0f, 2.0f, 3.0f);
    const webgl::Matrix3 normals = webgl::normalMatrix(rotation);
    // The 3x3 element at column*3+row is compared with the same element of the 4x4's upper-left
    // block at column*4+row.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            EXPECT_NEAR(normals.m[column * 3 + row], rotation.m[column * 4 + row], 1e-6f) << row << "," << column;
        }
    }
}

}  // namespace

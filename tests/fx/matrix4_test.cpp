#include "fx/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << ", element " << i;
}

// Rows of the upper three rows (rotation part, then translation); bottom row (0, 0, 0, 1).
Matrix4 affine(const float rows[3][4]) {
    Matrix4 m = identityMatrix();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m.at(r, c) = rows[r][c];
    }
    return m;
}

TEST(Matrix4, LookAtMatchesTheHandComputedCamera) {
    // f = normalize((0.6, -2, 1)), s = normalize(f x up), u = s x f, worked out on paper.
    const float rows[3][4] = {
        {-0.857493f, 0.0f, 0.514496f, 2.915476f},
        {0.444457f, 0.503718f, 0.740761f, 1.511153f},
        {-0.259161f, 0.863868f, -0.431934f, -3.196313f},
    };
    const Matrix4 view = lookAt({1.0f, 2.0f, -4.0f}, {1.6f, 0.0f, -3.0f}, {0.0f, 1.0f, 0.0f});
    expectMatrixNear(view, affine(rows), 2e-6f, "lookAt");
    // The eye lands on the origin, the target straight ahead on -z.
    const Vec3 eye = transformPoint(view, {1.0f, 2.0f, -4.0f});
    const Vec3 target = transformPoint(view, {1.6f, 0.0f, -3.0f});
    EXPECT_NEAR(eye.x, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-5f);
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 0.0f, 1e-5f);
    EXPECT_NEAR(target.z, -std::sqrt(5.36f), 1e-5f);
}

TEST(Matrix4, MultiplyAffineAppliesTheRightFactorFirst) {
    const Matrix4 move = translationMatrix({1.0f, 2.0f, 3.0f});
    const Matrix4 grow = scaleMatrix({2.0f, 3.0f, 4.0f});
    const float moveAfterGrow[3][4] = {{2, 0, 0, 1}, {0, 3, 0, 2}, {0, 0, 4, 3}};
    const float growAfterMove[3][4] = {{2, 0, 0, 2}, {0, 3, 0, 6}, {0, 0, 4, 12}};
    expectMatrixNear(multiplyAffine(move, grow), affine(moveAfterGrow), 0.0f, "move x grow");
    expectMatrixNear(multiplyAffine(grow, move), affine(growAfterMove), 0.0f, "grow x move");

    // A quarter turn about z after a shift along x: the point (1, 0, 0) goes to (2, 0, 0), then (0, 2, 0).
    const float turnRows[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    const Vec3 p = transformPoint(multiplyAffine(affine(turnRows), translationMatrix({1, 0, 0})), {1, 0, 0});
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);

    // Whatever the inputs' bottom rows hold, the product's is written as (0, 0, 0, 1).
    Matrix4 dirty = move;
    dirty.m[3] = dirty.m[7] = dirty.m[11] = 5.0f;
    dirty.m[15] = 7.0f;
    const Matrix4 product = multiplyAffine(dirty, dirty);
    EXPECT_EQ(product.m[3], 0.0f);
    EXPECT_EQ(product.m[7], 0.0f);
    EXPECT_EQ(product.m[11], 0.0f);
    EXPECT_EQ(product.m[15], 1.0f);
    EXPECT_FLOAT_EQ(product.m[12], 2.0f);
}

TEST(Matrix4, InvertAffineUndoesEveryKindOfAffineMatrix) {
    struct Case {
        const char* name;
        float rows[3][4];
    };
    const Case cases[] = {
        {"translation", {{1, 0, 0, 3}, {0, 1, 0, -2}, {0, 0, 1, 0.5f}}},
        {"uneven scale", {{1.4f, 0, 0, 0}, {0, 2.2f, 0, 0}, {0, 0, 0.25f, 0}}},
        {"mirror in the floor", {{1, 0, 0, 2}, {0, -1, 0, -2}, {0, 0, 1, -2}}},
        {"rotation with shift", {{0.6f, -0.8f, 0, 1}, {0.8f, 0.6f, 0, 2}, {0, 0, 1, 3}}},
        {"shear", {{1, 0.5f, 0.25f, -1}, {0, 1, 0.75f, 4}, {0.3f, 0, 1, 2}}},
    };
    for (const Case& c : cases) {
        const Matrix4 m = affine(c.rows);
        const Matrix4 inverse = invertAffine(m);
        expectMatrixNear(multiplyAffine(m, inverse), identityMatrix(), 1e-5f, c.name);
        expectMatrixNear(multiplyAffine(inverse, m), identityMatrix(), 1e-5f, c.name);
    }
    // The scene's own kind: a stretched camera.
    const Matrix4 view = multiplyAffine(scaleMatrix({1.4f, 2.2f, 1.0f}),
                                        lookAt({-3.7f, 1.8f, -4.0f}, {0.3f, -3.5f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    expectMatrixNear(multiplyAffine(view, invertAffine(view)), identityMatrix(), 1e-5f, "camera");
    // Its inverse's translation is where the eye stands.
    const Matrix4 eye = invertAffine(view);
    EXPECT_NEAR(eye.m[12], -3.7f, 1e-5f);
    EXPECT_NEAR(eye.m[13], 1.8f, 1e-5f);
    EXPECT_NEAR(eye.m[14], -4.0f, 1e-5f);
}

}  // namespace

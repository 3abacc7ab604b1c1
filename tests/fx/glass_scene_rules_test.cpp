/*
 * Pins down the glass scene's geometry and timing by example. It covers the cube mesh's triangle
 * winding and corner normals, and the camera's eye and target for each scene type and time. It
 * also checks the stretch the view applies after its look-at, how light pulses decay, the lamp
 * wobble that follows them, and the cube-map size picked from the render width. Expected values
 * are fixed numbers, so any change to these formulas fails with the case named.
 */
#include "fx/cube_geometry.h"
#include "fx/glass_camera.h"
#include "fx/glass_scene.h"
#include "fx/scene_cues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Local helpers, so the checks compute dot products and lengths independently of the code under
// test.
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(Vec3 v) { return std::sqrt(dot(v, v)); }

TEST(CubeMesh, EveryTriangleFacesOutOfTheCube) {
    for (int t = 0; t < kCubeTriangleCount; ++t) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const std::int8_t* v = kCubeVertexSixteenths[kCubeTriangles[t][k]];
            // Vertices are stored as signed sixteenths and divided by 16 here, giving the ±0.875
            // and ±1 coordinates the next test expects.
            p[k] = {v[0] / 16.0f, v[1] / 16.0f, v[2] / 16.0f};
        }
        const Vec3 centroid{(p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3,
                            (p[0].z + p[1].z + p[2].z) / 3};
        // The centroid of a triangle on a cube face points roughly along that face's outward axis.
        // A dot product above 0.5 therefore means the winding makes the normal point out, not in.
        EXPECT_GT(dot(triangleNormal(p[0], p[1], p[2]), centroid), 0.5f) << "triangle " << t;
    }
}

TEST(CubeMesh, CornersSpanTheCubeWithNormalsLeaningOutward) {
    const CubeMesh mesh = buildCubeMesh();
    // The top face's first corner, vertex 0 of triangle (0, 2, 3), worked out by hand.
    EXPECT_FLOAT_EQ(mesh[0].position.x, -0.875f);
    EXPECT_FLOAT_EQ(mesh[0].position.y, 1.0f);
    EXPECT_FLOAT_EQ(mesh[0].position.z, -0.875f);
    EXPECT_NEAR(mesh[0].normal.x, 0.348822f, 1e-5f);
    EXPECT_NEAR(mesh[0].normal.y, 0.869854f, 1e-5f);
    EXPECT_NEAR(mesh[0].normal.z, 0.348822f, 1e-5f);

    // Corners are laid out three per triangle, so i / 3 picks the triangle and 3 * t its first
    // corner.
    for (int i = 0; i < static_cast<int>(mesh.size()); ++i) {
        const CubeCorner& c = mesh[i];
        const int t = i / 3;
        const Vec3 p0 = mesh[3 * t].position, p1 = mesh[3 * t + 1].position, p2 = mesh[3 * t + 2].position;
        const Vec3 face = triangleNormal(p0, p1, p2);
        const Vec3 outwards{c.position.x / length(c.position), c.position.y / length(c.position),
                            c.position.z / length(c.position)};
        // Corner normals are unit length, so the dot products below compare directions without
        // length getting in the way.
        EXPECT_NEAR(length(c.normal), 1.0f, 1e-5f) << i;
        for (float coordinate : {c.position.x, c.position.y, c.position.z}) {
            EXPECT_TRUE(std::fabs(coordinate) == 0.875f || std::fabs(coordinate) == 1.0f) << i << ": " << coordinate;
        }
        // Still on the outside, but turned further from the centre direction than the face is.
        EXPECT_GT(dot(c.normal, face), 0.0f) << i;
        EXPECT_LT(dot(c.normal, outwards), dot(face, outwards)) << i;
    }
}

TEST(GlassCamera, FollowsEachSceneTypesPath) {
    struct Case {
        int sceneType;
        float sceneTime;
        Vec3 eye, target;
    };
    // Scene 0's eye and target both shift by -2 in x over ten seconds. Scenes 4 and 5 keep a fixed
    // target. The scene 4 eye values equal 5·sin and 5·cos of 2 at time 0 and of 3 at time 10, at
    // height -1.
    const Case cases[] = {
        {0, 0.0f, {1, 2, -4}, {1.6f, 0, -3}},
        {0, 10.0f, {-1, 2, -4}, {-0.4f, 0, -3}},
        {1, 10.0f, {0.8f, 3, 2}, {0.9f, -0.5f, 0}},
        {2, 10.0f, {-4, 0, 7}, {2, -0.9f, -2}},
        {3, 10.0f, {-3.7f, 0.8f, -4}, {0.3f, -3.5f, 0}},
        {4, 0.0f, {4.546487f, -1, -2.080734f}, {1, 1, 0}},
        {4, 10.0f, {0.705600f, -1, -4.949962f}, {1, 1, 0}},
        {5, 0.0f, {-3.168255f, 0.5f, -0.763183f}, {-2, -0.5f, 2}},
        {5, 10.0f, {-4.956349f, 1.123253f, 1.490099f}, {-2, -0.5f, 2}},
    };
    for (const Case& c : cases) {
        const CameraPose pose = cameraFor(c.sceneType, c.sceneTime);
        // Labels all six coordinate checks with the scene and time, since each comparison alone
        // would not name its case.
        SCOPED_TRACE(testing::Message() << "scene " << c.sceneType << " at " << c.sceneTime);
        EXPECT_NEAR(pose.eye.x, c.eye.x, 1e-5f);
        EXPECT_NEAR(pose.eye.y, c.eye.y, 1e-5f);
        EXPECT_NEAR(pose.eye.z, c.eye.z, 1e-5f);
        EXPECT_NEAR(pose.target.x, c.target.x, 1e-5f);
        EXPECT_NEAR(pose.target.y, c.target.y, 1e-5f);
        EXPECT_NEAR(pose.target.z, c.target.z, 1e-5f);
    }
}

TEST(GlassCamera, ViewStretchesEyeSpaceAfterTheLookAt) {
    const CameraPose pose = cameraFor(0, 0.0f);
    // The plain look-at with world up is the reference. The view must add only a stretch on top of
    // it.
    const Matrix4 plain = lookAt(pose.eye, pose.target, {0, 1, 0});
    const Matrix4 view = cameraView(pose);
    const Vec3 lamp{2, 0, -2};
    const Vec3 a = transformPoint(plain, lamp), b = transformPoint(view, lamp);
    // Eye-space x is scaled by 1.4 and y by 2.2 after the look-at, and z is left as it is.
    EXPECT_NEAR(b.x, 1.4f * a.x, 1e-6f);
    EXPECT_NEAR(b.y, 2.2f * a.y, 1e-6f);
    EXPECT_NEAR(b.z, a.z, 1e-6f);
}

TEST(SceneCues, PulsesFallByTheFrameDeltaAndStopAtZero) {
    struct Case {
        float pulse, frameDelta, after;
    };
    const Case cases[] = {
        {1.3f, 0.02f, 1.28f}, {0.5f, 0.7f, 0.0f},  // a longer frame than the flash ends it at exactly 0
        {0.7f, 0.7f, 0.0f},   {1.5f, 0.0f, 1.5f},  // two frames within one audio position
        {0.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SceneCues cues;
        cues.lightPulse[2] = c.pulse;
        // A second slot is set too, checking that the decay applies there as well as in the slot
        // under test.
        cues.lightPulse[3] = 1.1f;
        // Each pulse loses the frame delta and clamps at zero: 1.3 - 0.02 = 1.28, while 0.5 - 0.7
        // stops at 0.
        decayPulses(cues, c.frameDelta);
        EXPECT_FLOAT_EQ(cues.lightPulse[2], c.after) << c.pulse << " - " << c.frameDelta;
        EXPECT_GE(cues.lightPulse[2], 0.0f);
        EXPECT_FLOAT_EQ(cues.lightPulse[3], c.frameDelta < 1.1f ? 1.1f - c.frameDelta : 0.0f);
    }
}

TEST(SceneCues, LampsWobbleWithTheirFlashFromSongPositionEight) {
    const float peak = 3.0f * std::numbers::pi_v<float> / 100.0f;  // sin(peak * 50/3) = 1
    struct Case {
        float pulse, showTime;
        int songPosition;
        float wobble;
    };
    // The expected values fit 0.03 · pulse³ · sin(showTime · 50/3) from position 8 on. Pulse 1.5
    // gives 3.375 · 0.03 at the sine's peak, three times the peak time turns the sine to -1, and
    // position 7 or a zero pulse gives 0.
    const Case cases[] = {
        {1.5f, peak, 7, 0.0f},           {1.5f, peak, 8, 3.375f * 0.03f}, {1.0f, peak, 20, 0.03f},
        {1.0f, 3.0f * peak, 20, -0.03f}, {0.0f, peak, 20, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(lampWobble(c.pulse, c.showTime, c.songPosition), c.wobble, 1e-5f)
            << c.pulse << " at " << c.showTime << ", position " << c.songPosition;
    }
}

TEST(GlassScene, CubeMapSizeFollowsTheRenderWidthOnly) {
    // Widths up to 640 get 256, up to 1280 get 512, and larger ones 1024. So 641 and 1281 are the
    // first widths of each larger size.
    const int cases[][2] = {{320, 256}, {640, 256}, {641, 512}, {1280, 512}, {1281, 1024}, {3840, 1024}};
    for (const auto& c : cases) EXPECT_EQ(cubeMapSizeFor(c[0]), c[1]) << c[0];
}

}  // namespace

/*
 * Renders a glass scene of lit lamps into a small offscreen target and checks what comes out: the
 * set-up output, the uniform locations, the framebuffers and the colours of pixel patches where
 * lamps should appear. One scene is built for the whole suite in SetUpTestSuite and kept in the
 * static scene_, while cues_ is reset before each test, so each test sets only the cues it needs.
 * Tests draw either through the scene's own camera or from the fixed overview. They then read back
 * 5 x 5 patches at points found by projecting world positions with the same 90 degree perspective
 * the frame loads.
 */
#include "fx/glass_scene.h"
#include "fx/glass_camera.h"
#include "image/jpeg_decoder.h"
#include "render/gl.h"
#include "render/gl_device.h"
#include "render/gl_entry_points.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

#ifndef GL_FRAMEBUFFER_BINDING_EXT
#define GL_FRAMEBUFFER_BINDING_EXT 0x8CA6
#endif

// A small picture keeps llvmpipe quick; the width still gives the smallest cube maps.
constexpr int kTargetWidth = 160;
constexpr int kTargetHeight = 90;

// Channel values of a patch, held as int so that summing 25 pixels of up to 255 each cannot
// overflow.
struct Rgb {
    int r = 0, g = 0, b = 0;
    int brightest() const { return std::max({r, g, b}); }
};

// The channel a colour is strongest in: 0 red, 1 green, 2 blue.
int strongestChannel(float r, float g, float b) { return r >= g && r >= b ? 0 : (g >= b ? 1 : 2); }
// Ties go to the earlier channel: equal red and green count as red, equal green and blue as green,
// so a grey patch reads as red.
int strongestChannel(const Rgb& c) { return strongestChannel(float(c.r), float(c.g), float(c.b)); }

class GlassSceneTest : public GLTest {
protected:
    // Runs once for the whole suite; the early return keeps the scene from being built on a
    // context whose set-up already failed.
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        if (HasFatalFailure()) return;
        // Every pulse is made non-zero before the build, so the later check that the pulses end at
        // 0 shows that the build itself puts the lamps out.
        for (float& pulse : cues_.lightPulse) pulse = 0.7f;
        // Stdout from the build is captured so BuildsItsTargetsProgramsAndLamps can check that no
        // uniform lookup reported 'not found'.
        testing::internal::CaptureStdout();
        const auto pictures = std::make_unique<JpegDecoder>();
        scene_ = createGlassScene(device(), cues_, kTargetWidth, kTargetHeight, *pictures);
        setUpOutput_ = testing::internal::GetCapturedStdout();
        // Snapshot of the cues as the build left them, taken before SetUp resets cues_ for each
        // test.
        pulsesAfterSetUp_ = cues_;
    }

    void SetUp() override {
        GLTest::SetUp();
        // Fresh cues per test, so a pulse or scene choice set by one test cannot leak into the
        // next; the scene itself is shared and never rebuilt.
        cues_ = SceneCues{};
        cues_.songPosition = 20;
    }

    static void loadFramePerspective() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 90 degrees and aspect 1 are what project() assumes when it divides by -z alone; changing
        // either here moves every patch away from its lamp.
        gluPerspective(90.0, 1.0, 0.5, 2000.0);
        glMatrixMode(GL_MODELVIEW);
    }
    // One frame through the current scene's camera.
    static void renderFrame(float frameDelta = 0.02f) {
        loadFramePerspective();
        renderGlassScene(device().programs, *scene_, cues_, kShowTime, frameDelta);
    }
    // One frame from high above and in front, where all four lamps are in sight.
    static Matrix4 overview() { return lookAt({0, 5, -8}, {0, -0.5f, 0}, {0, 1, 0}); }
    static void renderOverview(float frameDelta = 0.02f) {
        loadFramePerspective();
        drawGlassFrame(device().programs, *scene_, cues_, overview(), kShowTime, frameDelta);
    }

    // The mean colour of a 5 x 5 patch of the target around (x, y).
    static Rgb patch(int x, int y) {
        // Reads from the scene's target rather than whatever framebuffer the last call left bound.
        ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, scene_->target.framebuffer);
        const std::vector<unsigned char> p = readPixels(x - 2, y - 2, 5, 5);
        Rgb mean;
        // Four bytes per pixel in RGBA order; alpha is skipped.
        for (std::size_t i = 0; i < p.size(); i += 4) {
            mean.r += p[i];
            mean.g += p[i + 1];
            mean.b += p[i + 2];
        }
        // Integer division over the 25 pixels, so a red sum of 530 gives 21.
        return {mean.r / 25, mean.g / 25, mean.b / 25};
    }

    // Where a world point appears in the target through the frame perspective; false when out of sight.
    static bool project(const Matrix4& view, Vec3 world, int& x, int& y) {
        const Vec3 eye = transformPoint(view, world);
        // Points at or behind the 0.5 near plane cannot be projected.
        if (eye.z >= -0.5f) return false;
        const float ndcX = eye.x / -eye.z, ndcY = eye.y / -eye.z;  // 90 degrees, aspect 1
        // Maps -1..1 onto 0..width, with y growing upward as in GL's read-back: a point straight
        // ahead, (0, 0, -1) in eye space, lands at (80, 45).
        x = static_cast<int>((ndcX + 1.0f) * 0.5f * kTargetWidth);
        y = static_cast<int>((ndcY + 1.0f) * 0.5f * kTargetHeight);
        // The three pixel margin keeps the whole 5 x 5 patch, which reaches two pixels from its
        // centre, inside the target.
        return x >= 3 && x < kTargetWidth - 3 && y >= 3 && y < kTargetHeight - 3;
    }
    static Rgb lampPatch(const Matrix4& view, int lamp) {
        int x = 0, y = 0;
        EXPECT_TRUE(project(view, kLamps[lamp].position, x, y)) << "lamp " << lamp << " is out of sight";
        return patch(x, y);
    }

    static constexpr float kShowTime = 1.0f;

    static std::vector<unsigned char> cubeFace(int lamp, int face) {
        const int size = scene_->cubeMapSize;
        // Filled with 0xAB first, so a read-back that writes nothing cannot pass for an all-black
        // face.
        std::vector<unsigned char> texels(static_cast<std::size_t>(size) * size * 4, 0xAB);
        glBindTexture(GL_TEXTURE_CUBE_MAP, scene_->lampCubeMap[lamp]);
        // face is added to the +X target, so in GL's face order 0 and 1 are +X and -X, 2 and 3 are
        // +Y and -Y, 4 and 5 are +Z and -Z.
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return texels;
    }
    static bool allZero(const std::vector<unsigned char>& bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
    }

    // Shared by every test in the suite; only SetUpTestSuite assigns it.
    static inline std::unique_ptr<GlassScene> scene_;
    static SceneCues cues_;
    static std::string setUpOutput_;
    static SceneCues pulsesAfterSetUp_;
};

SceneCues GlassSceneTest::cues_;
std::string GlassSceneTest::setUpOutput_;
SceneCues GlassSceneTest::pulsesAfterSetUp_;

TEST_F(GlassSceneTest, BuildsItsTargetsProgramsAndLamps) {
    // findUniform prints "'name' not found" for a missing uniform, as
    // MissingUniformIsNamedAndIgnored shows, so any such text means a lookup failed during the
    // build.
    EXPECT_EQ(setUpOutput_.find("not found"), std::string::npos) << setUpOutput_;
    EXPECT_NE(scene_->glassProgram, 0u);
    EXPECT_NE(scene_->glossProgram, 0u);
    for (int location : {scene_->glass.campos, scene_->glass.lightintense, scene_->glass.lightcolor,
                         scene_->glass.refraction, scene_->glass.cubemap, scene_->glass.reflmap, scene_->gloss.gloss,
                         scene_->gloss.lightcolor, scene_->gloss.map1, scene_->gloss.map2}) {
        EXPECT_GE(location, 0);
    }
    for (float pulse : pulsesAfterSetUp_.lightPulse) EXPECT_EQ(pulse, 0.0f) << "the set-up puts out every lamp";
    EXPECT_NE(scene_->cubeList, 0u);
    EXPECT_NE(scene_->patternCubeMap, 0u);
    EXPECT_NE(scene_->emissionTexture, 0u);
    EXPECT_NE(scene_->noiseTexture, 0u);
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        EXPECT_FLOAT_EQ(scene_->lampPosition[lamp].x, kLamps[lamp].position.x);
        EXPECT_FLOAT_EQ(scene_->lampColour[lamp].y, kLamps[lamp].colour.y);
    }

    // The target has exactly the size asked for, though neither side is a power of two.
    EXPECT_EQ(scene_->target.width, kTargetWidth);
    EXPECT_EQ(scene_->target.height, kTargetHeight);
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, scene_->target.colourTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, kTargetWidth);
    EXPECT_EQ(height, kTargetHeight);

    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, scene_->target.framebuffer);
    EXPECT_EQ(ext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    EXPECT_EQ(scene_->cubeMapSize, 256);
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        for (int face = 0; face < kCubeFaceCount; ++face) {
            ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, scene_->faceFramebuffer[lamp][face]);
            EXPECT_EQ(ext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT))
                << "lamp " << lamp << ", face " << face;
        }
    }
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(GlassSceneTest, MissingUniformIsNamedAndIgnored) {
    const ShaderProgram plain = createShaderProgram(device(), "void main() { gl_Position = gl_Vertex; }\n",
                                                    "void main() { gl_FragColor = vec4(1.0); }\n");
    ASSERT_NE(plain, 0u);
    testing::internal::CaptureStdout();
    const int location = findUniform(plain, "campos");
    // The lookup reports exactly one line naming the uniform and returns a negative location.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "'campos' not found\n");
    EXPECT_LT(location, 0);
    const float value[3] = {1.0f, 2.0f, 3.0f};
    // GL ignores a uniform call at location -1 without raising an error, which is what makes
    // setting a missing uniform harmless.
    ext::glUniform3fvARB(location, 1, value);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "setting a missing uniform does nothing";
    useProgram(device().programs, 0);
}

// Without flashes each lamp still glows in its own colour; only the floor stays dark.
TEST_F(GlassSceneTest, EachLampShowsInItsOwnColour) {
    // Drains errors left by earlier calls so the next check sees only those raised by the render.
    while (glGetError() != GL_NO_ERROR) {
    }
    renderOverview();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    // The render must leave the target bound, no program in use and blending off.
    EXPECT_EQ(static_cast<unsigned>(framebuffer), scene_->target.framebuffer);
    EXPECT_EQ(device().programs.current, 0u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        const Rgb colour = lampPatch(overview(), lamp);
        const Vec3 c = kLamps[lamp].colour;
        // A brightness above 20 of 255 separates a glowing lamp from the black background.
        EXPECT_GT(colour.brightest(), 20) << "lamp " << lamp;
        EXPECT_EQ(strongestChannel(colour), strongestChannel(c.x, c.y, c.z))
            << "lamp " << lamp << ": " << colour.r << ", " << colour.g << ", " << colour.b;
    }
    // Between the two front lamps the view falls past the floor into the empty distance.
    int x = 0, y = 0;
    ASSERT_TRUE(project(overview(), {0, -1, -2}, x, y));
    // No lamp lies at this point, so the patch must read exactly 0 in every channel.
    EXPECT_EQ(patch(x, y).brightest(), 0);
}

TEST_F(GlassSceneTest, FlashBrightensItsLampAndFadesAfterTheFrame) {
    // An idle frame comes first, so each flash is compared with the same lamp unflashed.
    renderOverview();
    Rgb idle[kLampCount];
    for (int lamp = 0; lamp < kLampCount; ++lamp) idle[lamp] = lampPatch(overview(), lamp);

    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        // Only one lamp flashes per pass; the others keep the zero pulses of fresh cues.
        cues_ = SceneCues{};
        cues_.lightPulse[lamp] = 1.3f;
        renderOverview(0.02f);
        // The render lowers the pulse it was given: 1.3 with a frame delta of 0.02 must come back
        // as 1.28.
        EXPECT_FLOAT_EQ(cues_.lightPulse[lamp], 1.28f);
        const Rgb flashing = lampPatch(overview(), lamp);
        // The summed channels must rise by more than 30 over the idle patch for the flash to
        // count.
        EXPECT_GT(flashing.r + flashing.g + flashing.b, idle[lamp].r + idle[lamp].g + idle[lamp].b + 30)
            << "lamp " << lamp;
    }
}

// The scene's own camera: scene 0 begins close behind lamp 1, which fills the middle of the picture.
// Each lamp's map holds the other lamps on its sides, while up and down stay black.
TEST_F(GlassSceneTest, SceneCameraAndCubeMaps) {
    cues_.sceneType = 0;
    cues_.sceneTime = 0.0f;
    renderFrame();
    // cameraFor(0, 0.0f) is the camera scene 0 uses at time 0, so projecting through it finds lamp
    // 1 in the picture just drawn.
    const Rgb lamp1 = lampPatch(cameraView(cameraFor(0, 0.0f)), 1);
    EXPECT_GT(lamp1.brightest(), 20);
    // Channel 2 is blue.
    EXPECT_EQ(strongestChannel(lamp1), 2) << lamp1.r << ", " << lamp1.g << ", " << lamp1.b;
    // Pixel (3, 86) is three in from the left and, with y counted upward, three from the top.
    EXPECT_EQ(patch(3, kTargetHeight - 4).brightest(), 0) << "the top left corner looks past every lamp";

    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        // Read after renderFrame, so the faces hold what that frame left in them; up and down must
        // be black in every byte, with no sentinel byte left.
        EXPECT_TRUE(allZero(cubeFace(lamp, 2))) << "+Y of lamp " << lamp;
        EXPECT_TRUE(allZero(cubeFace(lamp, 3))) << "-Y of lamp " << lamp;
        bool sidesShowSomething = false;
        // Faces 0, 1, 4 and 5 are the horizontal sides; one of them showing anything is enough,
        // because a lamp may see the others on only some sides.
        for (int face : {0, 1, 4, 5}) sidesShowSomething |= !allZero(cubeFace(lamp, face));
        EXPECT_TRUE(sidesShowSomething) << "lamp " << lamp << " sees the others";
    }
}

}  // namespace

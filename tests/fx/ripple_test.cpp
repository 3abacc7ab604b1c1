#include "fx/ripple.h"

#include "fx/scroller_fixture.h"
#include "fx/vector_font.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/shader_program.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

#ifndef GL_FRAMEBUFFER_BINDING_EXT
#define GL_FRAMEBUFFER_BINDING_EXT 0x8CA6
#endif
#ifndef GL_ACTIVE_TEXTURE_ARB
#define GL_ACTIVE_TEXTURE_ARB 0x84E0
#endif

constexpr int kSize = RippleSim::kFieldSize;

// A cell-by-cell copy of one height texture.
class Field {
public:
    explicit Field(std::vector<float> cells) : cells_(std::move(cells)) {}
    float at(int x, int y) const { return cells_[static_cast<std::size_t>(y) * kSize + x]; }
    bool allZero() const {
        return std::all_of(cells_.begin(), cells_.end(), [](float h) { return h == 0.0f; });
    }

    // The smallest box holding every cell that is not exactly zero: x0, y0, x1, y1 (inclusive).
    std::array<int, 4> support() const {
        std::array<int, 4> box{kSize, kSize, -1, -1};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (at(x, y) != 0.0f)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
            }
        }
        return box;
    }

private:
    std::vector<float> cells_;
};

class RippleTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        sim_ = createRipple(device());
        // The frame composition's calling context: no program, the frame perspective in the
        // current (projection) matrix, an identity model-view.
        useProgram(device().programs, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(90.0, 1.0, 0.5, 2000.0);
    }
    void TearDown() override {
        ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteTextures(RippleSim::kRingSize, sim_->heightTextures);
        glMatrixMode(GL_MODELVIEW);
    }

    static Field read(unsigned texture) {
        std::vector<float> cells(static_cast<std::size_t>(kSize) * kSize, -99.0f);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_FLOAT, cells.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return Field(std::move(cells));
    }
    static void fill(unsigned texture, float h) {
        const std::vector<float> cells(static_cast<std::size_t>(kSize) * kSize, h);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_LUMINANCE, GL_FLOAT, cells.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // One frame of the water: the queued drops, then a step.
    void frame(const TextScroller* scroller = nullptr) {
        if (scroller != nullptr) splatDrops(device().programs, *sim_, scroller->fontTexture);
        stepRipple(device().programs, *sim_);
    }
    // The largest difference from `expected` over the cells at least `margin` from the border.
    static float interiorError(const Field& field, float expected, int margin) {
        float error = 0.0f;
        for (int y = margin; y < kSize - margin; ++y) {
            for (int x = margin; x < kSize - margin; ++x) error = std::max(error, std::fabs(field.at(x, y) - expected));
        }
        return error;
    }

    std::unique_ptr<RippleSim> sim_;
};

TEST_F(RippleTest, BuildsThreeFlatFieldsAndItsProgram) {
    EXPECT_NE(sim_->rippleProgram, 0u);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(sim_->current, 0);
    for (int i = 0; i < RippleSim::kRingSize; ++i) {
        ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sim_->framebuffers[i]);
        EXPECT_EQ(ext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT))
            << i;
        EXPECT_TRUE(read(sim_->heightTextures[i]).allZero()) << i;
    }
}

TEST_F(RippleTest, StillWaterStaysExactlyFlat) {
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    for (int i = 0; i < RippleSim::kRingSize; ++i) {
        EXPECT_TRUE(read(sim_->heightTextures[i]).allZero()) << i;
    }
}

// With previous and present both h, the steps give 0.85 h, then (2 * 0.85 - 1) * 0.85 h, ...
// which only works out when every texture plays its part in the ring.
TEST_F(RippleTest, RingOfFieldsRotatesStepByStep) {
    const unsigned* textures = sim_->heightTextures;
    constexpr float h = 0.5f;
    fill(textures[0], h);  // previous
    fill(textures[1], h);  // present

    frame();
    EXPECT_EQ(latestHeightTexture(*sim_), textures[2]);
    EXPECT_LT(interiorError(read(textures[2]), 0.85f * h, 1), 1e-3f);

    frame();
    EXPECT_EQ(latestHeightTexture(*sim_), textures[0]);
    EXPECT_LT(interiorError(read(textures[0]), (2.0f * 0.85f - 1.0f) * 0.85f * h, 2), 1e-3f);

    frame();
    EXPECT_EQ(sim_->current, 0);
    EXPECT_EQ(latestHeightTexture(*sim_), textures[1]);
    EXPECT_LT(interiorError(read(textures[1]), (2.0f * 0.595f - 0.85f) * 0.85f * h, 3), 1e-3f);
}

// The text leaves front faces culled, and a frame that skips the scene steps the water right after
// it: the step must draw its field whichever faces the pass before culled.
TEST_F(RippleTest, AStepMovesTheWaterWhicheverFacesThePassBeforeCulled) {
    constexpr float h = 0.5f;
    for (const GLenum culled : {GL_BACK, GL_FRONT}) {
        fill(sim_->heightTextures[sim_->current], h);                               // previous
        fill(sim_->heightTextures[(sim_->current + 1) % RippleSim::kRingSize], h);  // present
        glEnable(GL_CULL_FACE);
        glCullFace(culled);
        frame();
        EXPECT_LT(interiorError(read(latestHeightTexture(*sim_)), 0.85f * h, 1), 1e-3f)
            << "culled 0x" << std::hex << culled;
    }
}

// The GL state a splat touches, to see that an empty queue leaves it alone.
struct SplatState {
    GLint framebuffer, activeUnit, viewport[4], bound[2], matrixMode;
    GLboolean blend, cull, textured[2];
    GLfloat colour[4];

    static SplatState capture() {
        SplatState s{};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &s.framebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &s.activeUnit);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        s.blend = glIsEnabled(GL_BLEND);
        s.cull = glIsEnabled(GL_CULL_FACE);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        for (int unit = 0; unit < 2; ++unit) {
            ext::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound[unit]);
            s.textured[unit] = glIsEnabled(GL_TEXTURE_2D);
        }
        ext::glActiveTextureARB(s.activeUnit);
        return s;
    }
    bool operator==(const SplatState& o) const {
        return framebuffer == o.framebuffer && activeUnit == o.activeUnit &&
               std::equal(viewport, viewport + 4, o.viewport) && bound[0] == o.bound[0] && bound[1] == o.bound[1] &&
               matrixMode == o.matrixMode && blend == o.blend && cull == o.cull && textured[0] == o.textured[0] &&
               textured[1] == o.textured[1] && std::equal(colour, colour + 4, o.colour);
    }
};

class RippleSplatTest : public WithTextScroller<RippleTest> {
protected:
    static const Glyph& glyph(char c) { return scroller_->glyphs[static_cast<unsigned char>(c)]; }
};

TEST_F(RippleSplatTest, EmptyQueueTouchesNoState) {
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(3, 4, 50, 60);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sim_->heightTextures[2]);
    const SplatState before = SplatState::capture();

    splatDrops(device().programs, *sim_, scroller_->fontTexture);

    EXPECT_TRUE(SplatState::capture() == before);
    EXPECT_EQ(sim_->drops.count, 0);
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    EXPECT_TRUE(read(sim_->heightTextures[0]).allZero());
}

TEST_F(RippleSplatTest, GlyphRaisesTheWaterWhereItLandsAndSpreadsAsRings) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // the text's blend, which the splat sets its own over
    // An 'o' at depth 200: 82 x 117.3 units, so about 105 x 150 cells around the centre; its
    // strokes are 13 units (17 cells) wide, its middle is open.
    sim_->drops.append({0.0f, 0.0f, -200.0f, &glyph('o')});
    splatDrops(device().programs, *sim_, scroller_->fontTexture);
    EXPECT_EQ(sim_->drops.count, 0);
    EXPECT_EQ(sim_->drops.items, nullptr);

    const Field splashed = read(sim_->heightTextures[sim_->current]);
    EXPECT_GT(splashed.at(212, 256), 0.9f) << "left stroke";
    EXPECT_GT(splashed.at(300, 256), 0.9f) << "right stroke";
    EXPECT_GT(splashed.at(256, 195), 0.9f) << "bottom stroke";
    EXPECT_LT(splashed.at(256, 256), 0.05f) << "the open middle";
    const std::array<int, 4> footprint = splashed.support();
    EXPECT_NEAR(footprint[0], 256 - 52, 3);
    EXPECT_NEAR(footprint[2], 256 + 52, 3);
    EXPECT_NEAR(footprint[1], 256 - 75, 3);
    EXPECT_NEAR(footprint[3], 256 + 75, 3);
    for (unsigned texture : {sim_->heightTextures[1], sim_->heightTextures[2]}) {
        EXPECT_TRUE(read(texture).allZero()) << "only the previous field is splashed";
    }

    // The raised previous field lowers the next one.
    frame(scroller_.get());
    EXPECT_LT(read(latestHeightTexture(*sim_)).at(212, 256), -0.7f);

    // The disturbance moves out by at most one cell a step and reaches beyond the footprint.
    constexpr int kSteps = 8;
    for (int i = 1; i < kSteps; ++i) frame(scroller_.get());
    const Field later = read(latestHeightTexture(*sim_));
    const std::array<int, 4> spread = later.support();
    EXPECT_GE(spread[0], footprint[0] - kSteps);
    EXPECT_GE(spread[1], footprint[1] - kSteps);
    EXPECT_LE(spread[2], footprint[2] + kSteps);
    EXPECT_LE(spread[3], footprint[3] + kSteps);
    EXPECT_GT(std::fabs(later.at(footprint[0] - 4, 256)), 1e-3f) << "left of the footprint";
    EXPECT_GT(std::fabs(later.at(footprint[2] + 4, 256)), 1e-3f) << "right of the footprint";
    // Rings: along a line out of the glyph the water rises and falls.
    int signChanges = 0;
    float previous = later.at(footprint[0] - 6, 256);
    for (int x = footprint[0] - 5; x < 256; ++x) {
        const float h = later.at(x, 256);
        if (std::fabs(h) > 1e-3f && std::fabs(previous) > 1e-3f && (h > 0) != (previous > 0)) ++signChanges;
        if (std::fabs(h) > 1e-3f) previous = h;
    }
    EXPECT_GE(signChanges, 2);
}

}  // namespace

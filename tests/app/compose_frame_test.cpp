#include "app/compose_frame.h"
#include "app/show_setup.h"
#include "app/show_state.h"
#include "fx/text_scroller.h"
#include "fx/vector_font.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/shader_program.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A 4:3 display with a 160 x 120 client area: the 16:9 picture is letterboxed to 160 x 90 with
// bars of 15 rows, and the scene renders at exactly that size, texel for pixel.
constexpr int kClientWidth = 160;
constexpr int kClientHeight = 120;
constexpr float kDisplayAspect = 4.0f / 3.0f;
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 90;
constexpr int kBar = 15;
// Seeds the runtime elsewhere before the set-up, as a page's earlier showing leaves it drawn on.
constexpr unsigned kOtherSeed = 4711;
// The first letter lands about 21.6 s into the show and splashes then.
constexpr float kFirstLetterLanding = 22.0f;

class ComposeFrameTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        if (HasFatalFailure()) return;
        std::srand(kOtherSeed);
        show_ = new ShowState;
        testing::internal::CaptureStdout();
        setUpShow(device(), *show_, kPictureWidth, kPictureHeight);
        setUpOutput_ = testing::internal::GetCapturedStdout();
        setUpMessages_ = messages().size();
    }
    static void TearDownTestSuite() {
        if (show_ != nullptr) releaseShow(*show_);
        delete show_;
        show_ = nullptr;
        GLTest::TearDownTestSuite();
    }
    void SetUp() override {
        GLTest::SetUp();
        saved_ = {device().clientWidth, device().clientHeight, device().aspect};
        device().clientWidth = kClientWidth;
        device().clientHeight = kClientHeight;
        device().aspect = kDisplayAspect;
    }
    void TearDown() override {
        device().clientWidth = saved_.width;
        device().clientHeight = saved_.height;
        device().aspect = saved_.aspect;
    }

    // The window's client area as composed, bottom row first.
    static std::vector<unsigned char> window() {
        ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glReadBuffer(GL_BACK);
        return readPixels(0, 0, kClientWidth, kClientHeight);
    }
    static std::vector<unsigned char> scenePicture() {
        std::vector<unsigned char> texels(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 4);
        glBindTexture(GL_TEXTURE_2D, show_->objects.glass->target.colourTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }
    // Pixels of the letterboxed picture whose colour differs from the scene's texel by more than
    // one step, and pixels of the bars that are not black.
    struct Comparison {
        int differing = 0, litBars = 0;
    };
    static Comparison compareWithScene() {
        const std::vector<unsigned char> shown = window(), scene = scenePicture();
        Comparison result;
        for (int y = 0; y < kClientHeight; ++y) {
            for (int x = 0; x < kClientWidth; ++x) {
                const unsigned char* p = &shown[(static_cast<std::size_t>(y) * kClientWidth + x) * 4];
                if (y < kBar || y >= kBar + kPictureHeight) {
                    result.litBars += (p[0] | p[1] | p[2]) != 0;
                    continue;
                }
                const unsigned char* t = &scene[(static_cast<std::size_t>(y - kBar) * kPictureWidth + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    if (std::abs(p[c] - t[c]) > 1) {
                        ++result.differing;
                        break;
                    }
                }
            }
        }
        return result;
    }
    static bool sceneHasContent() {
        const std::vector<unsigned char> scene = scenePicture();
        return std::any_of(scene.begin(), scene.end(), [](unsigned char b) { return b > 16; });
    }

    struct SavedDevice {
        int width, height;
        float aspect;
    };
    SavedDevice saved_{};

    static ShowState* show_;
    static std::string setUpOutput_;
    static std::size_t setUpMessages_;
};

ShowState* ComposeFrameTest::show_ = nullptr;
std::string ComposeFrameTest::setUpOutput_;
std::size_t ComposeFrameTest::setUpMessages_ = 0;

TEST_F(ComposeFrameTest, SetUpBuildsEverythingAndDrawsTheNoiseBeforeTheLetters) {
    const ShowObjects& objects = show_->objects;
    EXPECT_EQ(setUpOutput_.find("not found"), std::string::npos) << setUpOutput_;
    EXPECT_EQ(setUpMessages_, 0u) << "no shader compile error";
    ASSERT_NE(objects.scroller, nullptr);
    EXPECT_NE(objects.distortionProgram, 0u);
    EXPECT_NE(objects.ripple->rippleProgram, 0u);
    EXPECT_EQ(objects.glass->target.width, kPictureWidth);
    EXPECT_EQ(objects.glass->target.height, kPictureHeight);
    EXPECT_GT(objects.scroller->letters.count, 500);

    // The set-up restarts the sequence; the noise texture takes two numbers per texel of its
    // 2048 x 2048 image first; the first letter's start depth comes from the number after them.
    std::srand(kShowRandomSeed);
    for (int i = 0; i < 2 * 2048 * 2048; ++i) std::rand();
    const int r1 = std::rand() & 0x7fff;
    EXPECT_EQ(objects.scroller->letters[0]->start.z, static_cast<float>(-200 - ((r1 * 400) >> 15)));
}

// A page sets the show up again at each Start: whatever was drawn since, the letters fly as before.
TEST_F(ComposeFrameTest, ASecondSetUpLaysOutTheLettersOfTheFirst) {
    for (int i = 0; i < 1000; ++i) std::rand();
    ShowState second;
    setUpShow(device(), second, kPictureWidth, kPictureHeight);
    const auto& firstLetters = show_->objects.scroller->letters;
    const auto& secondLetters = second.objects.scroller->letters;
    ASSERT_EQ(secondLetters.count, firstLetters.count);
    for (int i = 0; i < firstLetters.count; ++i) {
        const TextGlyph& a = *firstLetters[i];
        const TextGlyph& b = *secondLetters[i];
        const float firstFlight[] = {a.start.x, a.start.y, a.start.z, a.spin.x, a.spin.y, a.holdTime};
        const float secondFlight[] = {b.start.x, b.start.y, b.start.z, b.spin.x, b.spin.y, b.holdTime};
        for (std::size_t k = 0; k < std::size(firstFlight); ++k)
            ASSERT_EQ(secondFlight[k], firstFlight[k]) << "letter " << i << ", value " << k;
    }
    releaseShow(second);
}

TEST_F(ComposeFrameTest, StillWaterShowsTheScenePictureUnchangedInTheLetterbox) {
    show_->showText = false;
    while (glGetError() != GL_NO_ERROR) {
    }
    composeFrame(device(), *show_, 1.0f, 0.02f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_TRUE(sceneHasContent());
    const Comparison c = compareWithScene();
    EXPECT_EQ(c.differing, 0);
    EXPECT_EQ(c.litBars, 0);
}

// GL state that the passes of a frame once handed on to each other, set the other way round.
void scrambleHandedOnState(GLDevice& device, ShaderProgram someProgram) {
    useProgram(device.programs, someProgram);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glCullFace(GL_FRONT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
}

TEST_F(ComposeFrameTest, AFrameIsTheSameWhateverStateTheFrameBeforeLeft) {
    show_->showText = false;
    // Each lamp reflects the others' cube maps as the frame before left them; the same moment
    // drawn over and over settles within three frames.
    for (int i = 0; i < 3; ++i) composeFrame(device(), *show_, 1.0f, 0.0f);
    const std::vector<unsigned char> first = window();
    ASSERT_TRUE(sceneHasContent());

    scrambleHandedOnState(device(), show_->objects.distortionProgram);
    composeFrame(device(), *show_, 1.0f, 0.0f);
    EXPECT_TRUE(window() == first) << "the frame drawn after the state was changed differs";
    glCullFace(GL_BACK);
}

TEST_F(ComposeFrameTest, TextOffDrawsNoLettersAndMakesNoSplashes) {
    show_->showText = false;
    composeFrame(device(), *show_, kFirstLetterLanding, 0.02f);
    EXPECT_EQ(show_->objects.ripple->drops.count, 0);
    EXPECT_EQ(compareWithScene().differing, 0);

    // The same moment with the text on: the first letters land, splash and show over the scene.
    show_->showText = true;
    composeFrame(device(), *show_, kFirstLetterLanding, 0.0f);
    EXPECT_GT(show_->objects.ripple->drops.count, 0);
    EXPECT_GT(compareWithScene().differing, 0);
    EXPECT_EQ(device().programs.current, 0u) << "the scroller releases its program";
}

}  // namespace

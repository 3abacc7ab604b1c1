#include "fx/text_scroller.h"

#include "base/random_source.h"
#include "embedded/data.h"
#include "fx/ripple.h"
#include "fx/vector_font.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/shader_program.h"
#include "textures/mipmapped_texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRandomBits = 15;
constexpr float kRandomScale = 3.0518509447574615e-05f;  // 1 / 32767
constexpr float kSpinLength = 4.0f;
// The leaving fade stops just short of a right angle, so a gone letter keeps a faint colour.
constexpr float kFadeQuarterTurn = 1.5705f;
constexpr float kTiltDegrees = 5.0f;
constexpr float kTiltDecay = 0.3f;  // per second after the first
// Halfway through the landing the letter settles at half transparency.
constexpr float kLandingSettled = 1.44f;
// A flying letter brightens to half grey by the end of its step: 0.5 / kLetterStep, written out
// because 0.5f / kLetterStep rounds one float step higher and would shift every flying letter's grey.
constexpr float kFlyInGreyPerSecond = 0.5208333f;
// Alpha rises as k^0.3: a letter is mostly opaque long before it arrives.
constexpr float kFlyInAlphaExponent = 0.3f;
// Letters set off from near the middle of the view: the resting place's x and y, scaled down.
constexpr float kStartSpreadX = 0.3f;
constexpr float kStartSpreadY = 0.15f;
// The tilt begins one second into the letter's life, just after it lands.
constexpr float kTiltStart = 1.0f;

float totalAdvance(const TextScroller& scroller, const char* text) {
    float total = 0.0f;
    for (const char* c = text; *c != '\0'; ++c) {
        total += scroller.glyphs[static_cast<unsigned char>(*c)].advance;
    }
    return total;
}

// A random direction of length 4, from two centred 15-bit values.
Vec2 randomSpin(int r2, int r3) {
    const float sx = static_cast<float>((r3 & 32767) - 16384) * kRandomScale;
    const float sy = static_cast<float>((r2 & 32767) - 16384) * kRandomScale;
    const float length = std::sqrt(sx * sx + sy * sy);
    if (length == 0.0f) {
        return {};
    }
    return {sx * kSpinLength / length, sy * kSpinLength / length};
}

TextGlyph* layOutLetter(const Glyph& glyph, RandomSource& random, float pen, float lineY, float depth) {
    TextGlyph* letter = new TextGlyph;
    letter->glyph = &glyph;
    letter->target = {pen - glyph.xOffset + glyph.width / 2.0f, lineY + glyph.yOffset + glyph.height / 2.0f, -depth};
    // The start depth is a whole number from -599 to -200.
    const int r1 = random.next();
    const float startDepth = static_cast<float>(-200 - ((r1 * 400) >> kRandomBits));
    letter->start = {letter->target.x * kStartSpreadX, letter->target.y * kStartSpreadY, startDepth};
    const int r2 = random.next();
    const int r3 = random.next();
    letter->spin = randomSpin(r2, r3);
    return letter;
}

Vec3 mix(const Vec3& to, const Vec3& from, float k) {
    return {to.x * k + from.x * (1.0f - k), to.y * k + from.y * (1.0f - k), to.z * k + from.z * (1.0f - k)};
}

void poseLanding(float age, LetterPose& pose) {
    const float u = (age - kLetterStep) / kLetterStep;
    pose.grey = 1.0f;
    pose.alpha = age < kLandingSettled ? 1.0f - u : 0.5f;
    // A springy wobble: three swings of the size that die out over the step.
    const float wobble = 1.0f + 0.1f * (1.0f - std::sin(u * kPi / 2.0f)) * std::sin(6.0f * kPi * u);
    pose.scale = {wobble, wobble};
}

void poseLeaving(float age, float hold, LetterPose& pose) {
    const float v = std::min((age - hold) / kLetterStep, 1.0f);
    const float c = std::cos(kFadeQuarterTurn * v);
    pose.grey = c;
    pose.alpha = c / 2.0f;
    pose.scale = {2.0f - c, 2.0f - c};
}

void poseTilt(const TextGlyph& letter, float age, LetterPose& pose) {
    if (age < kTiltStart) {
        return;
    }
    const float amplitude = 1.0f - kTiltDecay * (age - kTiltStart);
    if (amplitude > 0.0f) {
        pose.tiltX = kTiltDegrees * amplitude * std::sin(kPi * letter.spin.x * (age - kTiltStart));
        pose.tiltY = -kTiltDegrees * amplitude * std::sin(kPi * letter.spin.y * (age - kTiltStart));
    }
}

void drawLetter(const TextScroller& scroller, const TextGlyph& letter, const LetterPose& pose) {
    glColor4f(pose.grey, pose.grey, pose.grey, pose.alpha);
    glPushMatrix();
    glTranslatef(pose.position.x, pose.position.y, pose.position.z);
    glScalef(pose.scale.x, pose.scale.y, 1.0f);
    glRotatef(pose.tiltX, 1.0f, 0.0f, 0.0f);
    glRotatef(pose.tiltY, 0.0f, 1.0f, 0.0f);
    drawGlyphQuad(scroller.fontTexture, *letter.glyph);
    glPopMatrix();
}

}  // namespace

TextScroller::~TextScroller() {
    for (TextGlyph* letter : letters) {
        delete letter;
    }
}

std::unique_ptr<TextScroller> createTextScroller(GLDevice& device) {
    auto scroller = std::make_unique<TextScroller>();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    ImageBuffer atlas{kAtlasSize, kAtlasSize, 1, pixels.data()};
    layoutFont(embedded::font_vector_font_bin.bytes, embedded::font_vector_font_bin.size, scroller->glyphs, atlas);
    scroller->fontTexture = buildMipmappedTexture(atlas);
    scroller->textProgram =
        createShaderProgram(device, embedded::shaders_text_vert.text(), embedded::shaders_text_frag.text());
    return scroller;
}

float addTextLine(TextScroller& scroller, RandomSource& random, const char* text, float lineY, float timeOffset,
                  float holdTime, float depth) {
    const float total = totalAdvance(scroller, text);
    if (*text == '\0') {
        return timeOffset;
    }
    float pen = -total / 2.0f;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph& glyph = scroller.glyphs[static_cast<unsigned char>(*c)];
        TextGlyph* letter = layOutLetter(glyph, random, pen, lineY, depth);
        letter->timeOffset = timeOffset;
        letter->holdTime = holdTime;
        scroller.letters.append(letter);
        pen += glyph.advance;
        timeOffset -= kLetterInterval;
    }
    return timeOffset;
}

LetterPose poseLetter(const TextGlyph& letter, float age) {
    LetterPose pose;
    const float k = age < kLetterStep ? (age / kLetterStep) * (age / kLetterStep) : 1.0f;
    pose.position = mix(letter.target, letter.start, k);
    pose.scale = {letter.targetScale.x * k + letter.startScale.x * (1.0f - k),
                  letter.targetScale.y * k + letter.startScale.y * (1.0f - k)};
    const float hold = kLetterStep * letter.holdTime;
    if (age < kLetterStep) {
        pose.phase = LetterPhase::FlyIn;
        pose.grey = age * kFlyInGreyPerSecond;
        pose.alpha = std::pow(k, kFlyInAlphaExponent);
    } else if (age > kLetterStep && age < 2.0f * kLetterStep) {
        // Strictly after the step: at exactly one step the letter is at rest for that instant,
        // so a frame that lands on the boundary shows it resting and makes no splash yet.
        pose.phase = LetterPhase::Landing;
        poseLanding(age, pose);
    } else if (age < hold) {
        pose.phase = LetterPhase::Resting;
        pose.grey = 1.0f;
        pose.alpha = 0.5f;
    } else {
        pose.phase = LetterPhase::Leaving;
        poseLeaving(age, hold, pose);
    }
    poseTilt(letter, age, pose);
    return pose;
}

bool animateLetter(TextGlyph& letter, float showTime, Array<RippleDrop>& drops, LetterPose& pose) {
    const float age = showTime + letter.timeOffset;
    if (age < 0.0f) {
        return false;
    }
    pose = poseLetter(letter, age);
    // A letter splashes once as it lands and once as it leaves; one that was never seen landing
    // never splashes out either.
    const bool splashIn = pose.phase == LetterPhase::Landing && letter.dropped == 0;
    const bool splashOut = pose.phase == LetterPhase::Leaving && letter.dropped == 1;
    if (splashIn || splashOut) {
        drops.append({pose.position.x, pose.position.y, pose.position.z, letter.glyph});
        letter.dropped = splashIn ? 1 : 0;
    }
    return true;
}

void animateText(TextScroller& scroller, Array<RippleDrop>& drops, float showTime) {
    LetterPose pose;
    for (TextGlyph* letter : scroller.letters) animateLetter(*letter, showTime, drops, pose);
}

void drawText(ProgramCache& programs, TextScroller& scroller, Array<RippleDrop>& drops, float showTime) {
    useProgram(programs, scroller.textProgram);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    ext::glUniform1iARB(ext::glGetUniformLocationARB(scroller.textProgram, "fontMap"), 0);
    ext::glUniform1iARB(ext::glGetUniformLocationARB(scroller.textProgram, "backMap"), 1);
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, scroller.fontTexture);
    // Letters add their colour; the quads face away from the camera's front side.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glCullFace(GL_FRONT);

    LetterPose pose;
    for (TextGlyph* letter : scroller.letters) {
        if (animateLetter(*letter, showTime, drops, pose)) {
            drawLetter(scroller, *letter, pose);
        }
    }
    glDisable(GL_BLEND);
    useProgram(programs, 0);
}

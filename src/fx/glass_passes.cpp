#include "fx/glass_camera.h"
#include "fx/glass_scene.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"

#include <cmath>

namespace {

// Main pass: full refraction and colour. In the cube maps the lamps are dimmer and less
// refractive, so a lamp's reflections never outshine the lamp.
constexpr float kMainRefraction = 1.0f;
constexpr float kMainColourScale = 1.0f;
constexpr float kMapRefraction = 0.5f;
constexpr float kMapColourScale = 0.2f;
constexpr float kMirrorColourScale = 0.25f;  // a mirror image in the floor is a quarter as bright
constexpr float kFloorY = -1.0f;
constexpr float kGlossExponent = 0.8f;
constexpr int kNoLampSkipped = -1;

// A square 90-degree frustum for the cube-map faces.
constexpr double kFaceNear = 0.1;
constexpr double kFaceFar = 100.0;

// The faces of each lamp's map that are rendered, in order; up and down are never seen through
// the glass at a noticeable angle and stay black.
struct FaceView {
    int face;
    float rows[3][3];  // the rotation rows x', y', z' in world x, y, z
};
constexpr FaceView kFaceViews[] = {
    {5, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},   // -Z
    {1, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},    // -X
    {0, {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}},  // +X
    {4, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},   // +Z
};

// The floor under a lamp as a strip of two rows of two quads, (x, z) around the lamp.
constexpr float kFloorStrip[14][2] = {
    {-4, -4}, {-4, 0}, {0, -4}, {0, 0}, {4, -4}, {4, 0}, {4, 0},
    {-4, 0},  {-4, 0}, {-4, 4}, {0, 0}, {0, 4},  {4, 0}, {4, 4},
};
constexpr float kFloorHalfWidth = 4.0f;
// Nudges the glow's lookups half a texel in, off the texture's clamped border.
constexpr float kEmissionHalfTexel = 1.0f / 256.0f;

// What every draw of one frame shares.
struct GlassPass {
    ProgramCache& programs;
    GlassScene& scene;
    const SceneCues& cues;
    float showTime;

    float wobble(int lamp) const { return lampWobble(cues.lightPulse[lamp], showTime, cues.songPosition); }
};

Vec3 scaled(Vec3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }

Matrix4 faceViewMatrix(const FaceView& view, Vec3 p) {
    Matrix4 m = identityMatrix();
    for (int row = 0; row < 3; ++row) {
        const float* r = view.rows[row];
        for (int column = 0; column < 3; ++column) m.at(row, column) = r[column];
        m.at(row, 3) = -(r[0] * p.x + r[1] * p.y + r[2] * p.z);
    }
    return m;
}

void drawGlassCube(const GlassPass& pass, const Matrix4& view, const Matrix4& model, float pulse, float refraction,
                   Vec3 colour) {
    const GlassUniforms& u = pass.scene.glass;
    // The eye in the cube's own space, where the program traces the ray through the glass.
    const Matrix4 toObject = invertAffine(multiplyAffine(view, model));
    const float campos[3] = {toObject.m[12], toObject.m[13], toObject.m[14]};
    // A flash tightens the inner light's falloff (x), strengthens the glow (y) and scales it up
    // (z); pulses stay at 1.5 or below, so 8 - 5p stays positive.
    const float lightintense[3] = {1.0f / (20.0f * pulse + 1.0f), pulse + 1.0f, 1.0f / (8.0f - 5.0f * pulse)};
    const float lightcolor[3] = {colour.x, colour.y, colour.z};
    ext::glUniform3fvARB(u.campos, 1, campos);
    ext::glUniform3fvARB(u.lightintense, 1, lightintense);
    ext::glUniform3fvARB(u.lightcolor, 1, lightcolor);
    ext::glUniform1fARB(u.refraction, refraction);
    glCallList(pass.scene.cubeList);
}

void drawLamp(const GlassPass& pass, int lamp, const Matrix4& view, float refraction, float colourScale) {
    GlassScene& scene = pass.scene;
    useProgram(pass.programs, scene.glassProgram);
    ext::glUniform1iARB(scene.glass.cubemap, 0);
    ext::glUniform1iARB(scene.glass.reflmap, 1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, scene.lampCubeMap[lamp]);

    const float pulse = pass.cues.lightPulse[lamp];
    const float w = pass.wobble(lamp);
    const Vec3 l = scene.lampPosition[lamp];
    const Vec3 colour = scaled(scene.lampColour[lamp], colourScale);

    glCullFace(GL_BACK);
    glPushMatrix();
    const Matrix4 upright = translationMatrix({l.x, l.y - w, l.z});
    glMultMatrixf(upright.m);
    glScalef(1.0f + w / 2.0f, 1.0f - w, 1.0f + w);
    drawGlassCube(pass, view, upright, pulse, refraction, colour);
    glPopMatrix();

    // The mirror image turns the winding inside out.
    glCullFace(GL_FRONT);
    glPushMatrix();
    Matrix4 mirror = translationMatrix({l.x, l.y + w + 2.0f * kFloorY, l.z});
    mirror.at(1, 1) = -1.0f;
    glMultMatrixf(mirror.m);
    // Deliberately not the upright cube's 1 + w in z: the mirror image swells half as much in
    // depth, the look the scene was tuned with.
    glScalef(1.0f + w / 2.0f, 1.0f - w, 1.0f + w / 2.0f);
    drawGlassCube(pass, view, mirror, pulse, refraction, scaled(colour, kMirrorColourScale));
    glPopMatrix();
}

void drawLamps(const GlassPass& pass, const Matrix4& view, float refraction, float colourScale, int skipLamp) {
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP, pass.scene.patternCubeMap);
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_CUBE_MAP);
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        if (lamp != skipLamp) drawLamp(pass, lamp, view, refraction, colourScale);
    }
    glDisable(GL_TEXTURE_CUBE_MAP);
    glEnable(GL_TEXTURE_2D);
    glCullFace(GL_BACK);
}

void floorVertex(float x, float z) {
    ext::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, std::abs(x) / kFloorHalfWidth + kEmissionHalfTexel,
                              std::abs(z) / kFloorHalfWidth + kEmissionHalfTexel);
    ext::glMultiTexCoord2fARB(GL_TEXTURE1_ARB, (x + kFloorHalfWidth) / (2.0f * kFloorHalfWidth),
                              (z + kFloorHalfWidth) / (2.0f * kFloorHalfWidth));
    glVertex3f(x, kFloorY, z);
}

void drawFloorGlows(const GlassPass& pass, int skipLamp) {
    const GlassScene& scene = pass.scene;
    useProgram(pass.programs, scene.glossProgram);
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, scene.noiseTexture);
    ext::glUniform1iARB(scene.gloss.map2, 1);
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, scene.emissionTexture);
    ext::glUniform1iARB(scene.gloss.map1, 0);

    // The glows add light and never hide what lies under them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    ext::glUniform1fARB(scene.gloss.gloss, kGlossExponent);
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        if (lamp == skipLamp) continue;
        const Vec3 colour = scaled(scene.lampColour[lamp], pass.cues.lightPulse[lamp]);
        const float lightcolor[3] = {colour.x, colour.y, colour.z};
        ext::glUniform3fvARB(scene.gloss.lightcolor, 1, lightcolor);
        const float w = pass.wobble(lamp);
        const Vec3 l = scene.lampPosition[lamp];
        glPushMatrix();
        glTranslatef(l.x, l.y, l.z);
        glScalef(1.0f + w, 1.0f, 1.0f + w);
        glBegin(GL_TRIANGLE_STRIP);
        for (const auto& corner : kFloorStrip) floorVertex(corner[0], corner[1]);
        glEnd();
        glPopMatrix();
    }
    useProgram(pass.programs, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void clearFramebuffer(unsigned framebuffer, int width, int height) {
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// What the lamps and glows draw with besides their own programs, textures and culling: depth
// tested and written, nothing blended.
void setGlassState() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Each lamp sees the others from its centre; lamps of lower index already show this frame's maps.
void renderLampCubeMaps(const GlassPass& pass) {
    GlassScene& scene = pass.scene;
    setGlassState();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(-kFaceNear, kFaceNear, -kFaceNear, kFaceNear, kFaceNear, kFaceFar);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        for (const FaceView& faceView : kFaceViews) {
            clearFramebuffer(scene.faceFramebuffer[lamp][faceView.face], scene.cubeMapSize, scene.cubeMapSize);
            const Matrix4 view = faceViewMatrix(faceView, scene.lampPosition[lamp]);
            glLoadMatrixf(view.m);
            drawLamps(pass, view, kMapRefraction, kMapColourScale, lamp);
            drawFloorGlows(pass, lamp);
        }
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace

void drawGlassFrame(ProgramCache& programs, GlassScene& scene, SceneCues& cues, const Matrix4& view, float showTime,
                    float frameDelta) {
    const GlassPass pass{programs, scene, cues, showTime};
    renderLampCubeMaps(pass);
    clearFramebuffer(scene.target.framebuffer, scene.target.width, scene.target.height);
    setGlassState();
    glLoadMatrixf(view.m);
    drawLamps(pass, view, kMainRefraction, kMainColourScale, kNoLampSkipped);
    drawFloorGlows(pass, kNoLampSkipped);
    useProgram(programs, 0);
    glLoadIdentity();
    // After drawing: a pulse set just before this frame shows at full strength in it.
    decayPulses(cues, frameDelta);
}

void skipGlassScene(ProgramCache& programs, GlassScene& scene, SceneCues& cues, float showTime, float frameDelta,
                    bool keepReflections) {
    if (keepReflections) renderLampCubeMaps({programs, scene, cues, showTime});
    decayPulses(cues, frameDelta);
}

void renderGlassScene(ProgramCache& programs, GlassScene& scene, SceneCues& cues, float showTime, float frameDelta) {
    const Matrix4 view = cameraView(cameraFor(cues.sceneType, cues.sceneTime));
    drawGlassFrame(programs, scene, cues, view, showTime, frameDelta);
}

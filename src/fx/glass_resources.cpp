/*
 * Builds the glass scene's GPU resources once: the frame's render target, one cube map per lamp
 * with a framebuffer for each face, the floor's noise texture, and the two shader programs with
 * their uniform locations. createGlassScene fixes the order of these steps. The cube-map size is
 * chosen from the render width before the lamp maps are made, because their faces and their single
 * shared depth buffer take that size. The helpers bind the objects they create and leave them
 * bound, so after each call the last object made is the one in force.
 */
#include "fx/glass_scene.h"

#include "base/random_source.h"
#include "embedded/data.h"
#include "fx/cube_geometry.h"
#include "image/noise.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "textures/texture_builders.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The floor's grain; the mipmapped upload halves it first, so its finest level is 1024 x 1024.
constexpr int kNoiseSize = 2048;

// Each lamp's map is rendered every frame, so its size follows the picture's.
struct CubeMapStep {
    int upToWidth;
    int size;
};
// cubeMapSizeFor checks these steps in order, so upToWidth must rise from one step to the next;
// for example, a width of 800 fails the 640 step and takes 512 from the 1280 step.
constexpr CubeMapStep kCubeMapSteps[] = {{640, 256}, {1280, 512}};
// Used for any width above the last step's limit, such as 1920.
constexpr int kLargestCubeMap = 1024;

// The renderbuffer is left bound. Its handle goes back to the caller, who attaches it through
// framebufferFor.
unsigned createDepthBuffer(int width, int height) {
    unsigned renderbuffer = 0;
    ext::glGenRenderbuffersEXT(1, &renderbuffer);
    ext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    ext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
    return renderbuffer;
}

void setLinearClamped(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// Attaches the depth buffer, and level 0 of the texture (or of one cube face, as textureTarget
// picks) as colour. The new framebuffer is left bound.
unsigned framebufferFor(GLenum textureTarget, unsigned texture, unsigned depthBuffer) {
    unsigned framebuffer = 0;
    ext::glGenFramebuffersEXT(1, &framebuffer);
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    ext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depthBuffer);
    ext::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, textureTarget, texture, 0);
    return framebuffer;
}

// A lamp's cube map, every face transparent black, with one framebuffer per face.
void createLampCubeMap(GlassScene& scene, int lamp, const void* zeroFace) {
    const int size = scene.cubeMapSize;
    glGenTextures(1, &scene.lampCubeMap[lamp]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, scene.lampCubeMap[lamp]);
    setLinearClamped(GL_TEXTURE_CUBE_MAP);
    // Adding face to GL_TEXTURE_CUBE_MAP_POSITIVE_X works because GL's six face enums are
    // consecutive, in the order kCubeFaceCount lists.
    for (int face = 0; face < kCubeFaceCount; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     zeroFace);
    }
    // Each face gets its own framebuffer, so drawing a face only needs a bind. All faces share
    // scene.faceDepthBuffer, so they can only be drawn one after another.
    for (int face = 0; face < kCubeFaceCount; ++face) {
        scene.faceFramebuffer[lamp][face] =
            framebufferFor(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, scene.lampCubeMap[lamp], scene.faceDepthBuffer);
    }
}

void createLampCubeMaps(GlassScene& scene) {
    scene.faceDepthBuffer = createDepthBuffer(scene.cubeMapSize, scene.cubeMapSize);
    // Four bytes per RGBA texel; at 512 texels this is 512 * 512 * 4 = 1,048,576 bytes. The cast
    // to size_t comes before the multiply so it is done in size_t.
    const std::size_t faceBytes = static_cast<std::size_t>(scene.cubeMapSize) * scene.cubeMapSize * 4;
    // calloc zeroes the bytes, so every face starts transparent black. glTexImage2D copies the
    // data, so this one buffer serves every lamp and can be freed afterwards.
    void* zeroFace = std::calloc(faceBytes, 1);
    for (int lamp = 0; lamp < kLampCount; ++lamp) createLampCubeMap(scene, lamp, zeroFace);
    std::free(zeroFace);
}

// Makes a one-channel 2048 x 2048 image, fills it with noise, and uploads it with mipmaps. The CPU
// copy is freed once the texture exists.
unsigned createNoiseTexture() {
    ImageBuffer noise{kNoiseSize, kNoiseSize, 1, nullptr};
    noise.pixels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(kNoiseSize) * kNoiseSize, 1));
    RuntimeRandom random;  // the first numbers the show draws: the text takes its own after these
    fillNoise(noise, random);
    const unsigned texture = buildMipmappedTexture(noise);
    std::free(noise.pixels);
    return texture;
}

void createGlassProgram(GLDevice& device, GlassScene& scene) {
    scene.glassProgram =
        createShaderProgram(device, embedded::shaders_glass_vert.text(), embedded::shaders_glass_frag.text());
    // The locations are kept in scene.glass for the draw passes. A lookup that fails stays
    // negative.
    GlassUniforms& u = scene.glass;
    u.campos = findUniform(scene.glassProgram, "campos");
    u.lightintense = findUniform(scene.glassProgram, "lightintense");
    u.lightcolor = findUniform(scene.glassProgram, "lightcolor");
    u.refraction = findUniform(scene.glassProgram, "refraction");
    // The samplers are set by the passes; a missing one is already named by the compile box.
    u.cubemap = ext::glGetUniformLocationARB(scene.glassProgram, "cubemap");
    u.reflmap = ext::glGetUniformLocationARB(scene.glassProgram, "reflmap");
}

void createGlossProgram(GLDevice& device, GlassScene& scene) {
    scene.glossProgram =
        createShaderProgram(device, embedded::shaders_gloss_vert.text(), embedded::shaders_gloss_frag.text());
    GlossUniforms& u = scene.gloss;
    u.gloss = findUniform(scene.glossProgram, "gloss");
    u.lightcolor = findUniform(scene.glossProgram, "lightcolor");
    u.map1 = ext::glGetUniformLocationARB(scene.glossProgram, "map1");
    u.map2 = ext::glGetUniformLocationARB(scene.glossProgram, "map2");
}

}  // namespace

// The location is returned even when it is negative, so callers can store it without a check.
int findUniform(ShaderProgram program, const char* name) {
    const int location = ext::glGetUniformLocationARB(program, name);
    if (location < 0) std::printf("'%s' not found\n", name);
    return location;
}

int cubeMapSizeFor(int renderWidth) {
    for (const CubeMapStep& step : kCubeMapSteps) {
        // The test is <=, so a width of exactly 640 still gets 256.
        if (renderWidth <= step.upToWidth) return step.size;
    }
    return kLargestCubeMap;
}

// The depth buffer's handle is not kept in the target; it is reachable only through the
// framebuffer it is attached to. The colour texture is allocated without data, so its contents are
// undefined until drawn.
RenderTarget createRenderTarget(int width, int height) {
    RenderTarget target;
    target.width = width;
    target.height = height;
    const unsigned depthBuffer = createDepthBuffer(width, height);
    glGenTextures(1, &target.colourTexture);
    glBindTexture(GL_TEXTURE_2D, target.colourTexture);
    setLinearClamped(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    target.framebuffer = framebufferFor(GL_TEXTURE_2D, target.colourTexture, depthBuffer);
    return target;
}

std::unique_ptr<GlassScene> createGlassScene(GLDevice& device, SceneCues& cues, int renderWidth, int renderHeight,
                                             JpegDecoder& decoder) {
    auto owned = std::make_unique<GlassScene>();
    GlassScene& scene = *owned;
    scene.target = createRenderTarget(renderWidth, renderHeight);
    // This must come before createLampCubeMaps, which reads scene.cubeMapSize.
    scene.cubeMapSize = cubeMapSizeFor(renderWidth);
    createLampCubeMaps(scene);

    for (float& pulse : cues.lightPulse) pulse = 0.0f;
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        scene.lampPosition[lamp] = kLamps[lamp].position;
        scene.lampColour[lamp] = kLamps[lamp].colour;
    }
    scene.cubeList = buildCubeList();

    // Both pictures go through the same decoder, one after the other.
    scene.patternCubeMap = buildPatternCubeMap(decoder);
    scene.emissionTexture = buildEmissionTexture(decoder);
    scene.noiseTexture = createNoiseTexture();

    // The programs are compiled last. A uniform they lack only prints a message and does not stop
    // the build.
    createGlassProgram(device, scene);
    createGlossProgram(device, scene);
    return owned;
}

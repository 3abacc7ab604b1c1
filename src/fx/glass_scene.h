#pragma once
#include "fx/matrix4.h"
#include "fx/scene_cues.h"
#include "fx/vec.h"
#include "render/shader_program.h"

#include <memory>

class GLDevice;
class JpegDecoder;

// A framebuffer drawing into a colour texture, with a depth buffer of its own.
struct RenderTarget {
    unsigned framebuffer = 0;
    unsigned colourTexture = 0;  // RGBA, linear, clamped; what the frame shows
    int width = 0;
    int height = 0;
};

struct Lamp {
    Vec3 position;
    Vec3 colour;  // red, green, blue
};

// Four lamps at the corners of a square of side 4 around the origin, above the floor at y = -1.
inline constexpr Lamp kLamps[kLampCount] = {
    {{-2.0f, 0.0f, -2.0f}, {1.0f, 0.8f, 0.2f}},
    {{2.0f, 0.0f, -2.0f}, {0.3f, 0.53f, 1.0f}},
    {{2.0f, 0.0f, 2.0f}, {0.95f, 0.2f, 0.3f}},
    {{-2.0f, 0.0f, 2.0f}, {0.08f, 0.95f, 0.55f}},
};

inline constexpr int kCubeFaceCount = 6;  // in GL's order from +X: +X, -X, +Y, -Y, +Z, -Z

// Uniform locations, looked up once; a negative one makes its uniform call do nothing.
struct GlassUniforms {
    int campos = -1, lightintense = -1, lightcolor = -1, refraction = -1;
    int cubemap = -1, reflmap = -1;
};
struct GlossUniforms {
    int gloss = -1, lightcolor = -1;
    int map1 = -1, map2 = -1;
};

// Everything the glass scene draws with, built once. Its GL objects live as long as the context.
struct GlassScene {
    RenderTarget target;                                        // the finished picture of each frame
    int cubeMapSize = 0;                                        // texels along each lamp cube-map face
    unsigned lampCubeMap[kLampCount] = {};                      // what each lamp's glass reflects and refracts
    unsigned faceFramebuffer[kLampCount][kCubeFaceCount] = {};  // [k][f] draws into face f of lamp k's map
    unsigned faceDepthBuffer = 0;                               // shared by all 24 face framebuffers
    Vec3 lampPosition[kLampCount];
    Vec3 lampColour[kLampCount];
    unsigned cubeList = 0;         // the bevelled cube mesh
    unsigned patternCubeMap = 0;   // the glass's own surface pattern (alpha)
    unsigned emissionTexture = 0;  // a quarter of a lamp's glow on the floor (alpha)
    unsigned noiseTexture = 0;     // grain and sparkles on the floor
    ShaderProgram glassProgram = 0;
    GlassUniforms glass;
    ShaderProgram glossProgram = 0;
    GlossUniforms gloss;
};

// The location of a uniform of `program`. One the program does not expose is named on standard
// output as "'<name>' not found" and comes back negative, which makes setting it do nothing.
int findUniform(ShaderProgram program, const char* name);

// 256 texels up to a render width of 640, 512 up to 1280, 1024 above; the height plays no part.
int cubeMapSizeFor(int renderWidth);

// A target of exactly width x height; leaves its framebuffer bound.
RenderTarget createRenderTarget(int width, int height);

// Builds the scene for a render target of renderWidth x renderHeight and clears the pulses; its
// two pictures are decoded with `decoder`. Needs a current context with the extension entry points loaded. Draws the
// noise texture's values from the runtime's rand(). A uniform the programs do not expose is named on standard output;
// the scene is built all the same.
std::unique_ptr<GlassScene> createGlassScene(GLDevice& device, SceneCues& cues, int renderWidth, int renderHeight,
                                             JpegDecoder& decoder);

// One frame of the scene into its target: the camera of the current scene, the lamps' cube maps,
// the lamps with their mirror images and glows, then the pulses fade by frameDelta. Draws under
// the projection in force, the frame perspective. Leaves the target bound and no program current.
void renderGlassScene(ProgramCache& programs, GlassScene& scene, SceneCues& cues, float showTime, float frameDelta);

// A frame of the scene not drawn: the pulses fade by frameDelta. Each lamp's cube map shows
// the others' maps as the frame before left them, so the frames just before one that is drawn keep drawing the maps
// (`keepReflections`): what a lamp reflects then matches a show that drew every frame.
void skipGlassScene(ProgramCache& programs, GlassScene& scene, SceneCues& cues, float showTime, float frameDelta,
                    bool keepReflections);

// The same frame seen through `view`.
void drawGlassFrame(ProgramCache& programs, GlassScene& scene, SceneCues& cues, const Matrix4& view, float showTime,
                    float frameDelta);

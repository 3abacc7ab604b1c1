#pragma once
#include "render/shader_program.h"

struct RippleSim;

// The scene's picture seen through the water: one quad over the whole viewport, each texel fetched
// from where the water's latest slope bends the view (`distortion`, 0: fixed function, unbent).
// Draws under the projection in force, the frame perspective; leaves texture unit 0 active and
// nothing bound on units 0 and 1.
void drawThroughWater(ProgramCache& programs, ShaderProgram distortion, unsigned sceneTexture, const RippleSim& water);

#pragma once
// OpenGL 1.1 state WebGL 2 lacks (alpha test, fixed-function texturing), and the hand-over of
// all fixed-function state to the program a draw runs.
namespace webgl {

// Sets the current program's stand-in uniforms: matrices, alpha test and, for the built-in
// fixed-function program, what each texture unit contributes. Called before every draw.
void applyDrawState();

}  // namespace webgl

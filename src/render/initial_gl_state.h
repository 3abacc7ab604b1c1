#pragma once

// The GL state every pass relies on, set once after the context is made current: 2D texturing on
// units 1 and 0 (unit 0 left active), alpha test greater than 0, back-face culling, depth test.
void applyInitialGLState();

#pragma once
// What the web device hands the core as the driver's entry points: this layer's implementation of
// each ARB/EXT name the core fetches (render/gl_entry_points.h), null for any other name.
void* webGlProcAddress(const char* name);

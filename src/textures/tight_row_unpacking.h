#pragma once
#include "render/gl.h"

// While it lives, uploads read rows packed byte to byte: the small mipmap levels have rows of 1 or
// 2 bytes, which the default 4-byte row alignment would read from the wrong place. The alignment
// in force before comes back when it ends.
class TightRowUnpacking {
public:
    TightRowUnpacking() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightRowUnpacking() { glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment_); }
    TightRowUnpacking(const TightRowUnpacking&) = delete;
    TightRowUnpacking& operator=(const TightRowUnpacking&) = delete;

private:
    GLint savedAlignment_ = 4;
};

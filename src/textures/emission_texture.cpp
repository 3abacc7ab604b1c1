/*
 * Decodes the embedded emission picture and uploads it as a one-level alpha texture, returning the
 * name even after a GL error.
 */
#include "embedded/data.h"
#include "image/jpeg_decoder.h"
#include "textures/texture_builders.h"

#include <cstdio>

GLuint buildEmissionTexture(JpegDecoder& decoder) {
    const embedded::Blob& picture = embedded::images_emission_jpg;
    decoder.decode(picture.bytes, static_cast<int32_t>(picture.size));

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded, so the filter must not use mipmaps, or the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, decoder.imageWidth(), decoder.imageHeight(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 decoder.imageData());
    // glGetError returns the oldest recorded error, which may come from an earlier call.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::printf("fail: %x \n", error);
    return name;
}

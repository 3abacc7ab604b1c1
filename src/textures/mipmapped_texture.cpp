/*
 * Uploads a luminance image as a mipmap chain, halving it in place before each level until a level
 * one pixel wide has been sent.
 */
#include "textures/mipmapped_texture.h"

#include "image/halve_image.h"
#include "textures/tight_row_unpacking.h"

GLuint buildMipmappedTexture(ImageBuffer& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const TightRowUnpacking tightRows;
    GLint level = 0;
    // The test comes before the halving, so the 1-wide level is the last upload: 512 gives 256 at
    // level 0 and 1 at level 8.
    while (image.width > 1) {
        halveImage(image);
        // Internal format 1 means one component.
        glTexImage2D(GL_TEXTURE_2D, level, 1, image.width, image.height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     image.pixels);
        ++level;
    }
    return name;
}

#include "textures/mipmapped_texture.h"

#include "image/halve_image.h"

GLuint buildMipmappedTexture(ImageBuffer& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows of the 2-pixel level are 2 bytes long; the default 4-byte row alignment would read
    // its second row from the wrong place.
    GLint savedAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint level = 0;
    while (image.width > 1) {
        halveImage(image);
        glTexImage2D(GL_TEXTURE_2D, level, 1, image.width, image.height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     image.pixels);
        ++level;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    return name;
}

#include "embedded/data.h"
#include "image/halve_image.h"
#include "image/jpeg_decoder.h"
#include "textures/texture_builders.h"
#include "textures/tight_row_unpacking.h"

#include <cstddef>
#include <memory>

namespace {

constexpr int kFaceCount = 6;

// Each face row is the picture's row followed by the same row reversed, so a picture half as
// wide as it is high fills a square face that is symmetric about its vertical centre line.
void mirrorIntoFace(const uint8_t* picture, int32_t width, int32_t height, uint8_t* face) {
    const int32_t faceWidth = 2 * width;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = picture + static_cast<std::ptrdiff_t>(y) * width;
        uint8_t* out = face + static_cast<std::ptrdiff_t>(y) * faceWidth;
        for (int32_t x = 0; x < width; ++x) out[x] = out[faceWidth - 1 - x] = in[x];
    }
}

}  // namespace

GLuint buildPatternCubeMap(JpegDecoder& decoder) {
    const embedded::Blob& picture = embedded::images_symcubemap_jpg;
    decoder.decode(picture.bytes, static_cast<int32_t>(picture.size));
    const int32_t width = decoder.imageWidth();
    const int32_t height = decoder.imageHeight();

    // Six faces one after another, reduced together as one tall image.
    const std::size_t faceBytes = static_cast<std::size_t>(height) * 2 * width;
    std::unique_ptr<uint8_t[]> stack(new uint8_t[kFaceCount * faceBytes]);
    for (int face = 0; face < kFaceCount; ++face) {
        mirrorIntoFace(decoder.imageData(), width, height, stack.get() + face * faceBytes);
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_REPEAT);

    const TightRowUnpacking tightRows;
    GLint level = 0;
    for (int32_t edge = 2 * width; edge > 0; edge /= 2, ++level) {
        const std::size_t levelFaceBytes = static_cast<std::size_t>(edge) * edge;
        for (int face = 0; face < kFaceCount; ++face) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, GL_ALPHA, edge, edge, 0, GL_ALPHA,
                         GL_UNSIGNED_BYTE, stack.get() + face * levelFaceBytes);
        }
        // 6e rows of e bytes become 3e rows of e/2: six faces again, each reduced within itself.
        halveImage(stack.get(), kFaceCount * edge / 2, edge / 2);
    }
    return name;
}

#include "fx/rasterize_triangle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Walks the triangle's outline from the top vertex towards the bottom one in one direction,
// giving the edge's x on each row it passes.
class EdgeWalker {
public:
    EdgeWalker(const Vec3* const corners[3], int top, int direction)
        : corners_(corners), vertex_(top), direction_(direction) {}

    // Moves onto the next edge that covers at least one row; false at the bottom vertex.
    bool takeNextEdge(int bottom) {
        while (vertex_ != bottom) {
            const Vec3& p = *corners_[vertex_];
            vertex_ = (vertex_ + direction_ + 3) % 3;
            const Vec3& q = *corners_[vertex_];
            const float firstRow = std::ceil(p.y);
            rowsLeft_ = static_cast<int>(std::ceil(q.y) - firstRow);
            if (rowsLeft_ > 0) {
                slope_ = (q.x - p.x) / (q.y - p.y);
                x_ = p.x + (firstRow - p.y) * slope_;
                return true;
            }
        }
        return false;
    }

    // The x on the current row; false once the walker has passed the bottom vertex.
    bool rowX(int bottom, float& x) {
        if (rowsLeft_ <= 0 && !takeNextEdge(bottom)) {
            return false;
        }
        x = x_;
        return true;
    }

    void nextRow() {
        x_ += slope_;
        --rowsLeft_;
    }

private:
    const Vec3* const* corners_;
    int vertex_;
    int direction_;
    int rowsLeft_ = 0;
    float slope_ = 0.0f;
    float x_ = 0.0f;
};

void fillSpan(ImageBuffer& image, int y, float x1, float x2) {
    if (y < 0 || y >= image.height) {
        return;
    }
    const int begin = std::max(0, static_cast<int>(std::ceil(std::min(x1, x2))));
    const int end = std::min(image.width, static_cast<int>(std::ceil(std::max(x1, x2))));
    if (begin < end) {
        std::memset(image.pixels + static_cast<std::size_t>(y) * image.width + begin, 255, end - begin);
    }
}

}  // namespace

void rasterizeTriangle(const Vec3& a, const Vec3& b, const Vec3& c, ImageBuffer& image) {
    const Vec3* const corners[3] = {&a, &b, &c};
    int top = 0;
    int bottom = 0;
    for (int i = 1; i < 3; ++i) {
        if (corners[i]->y < corners[top]->y) top = i;
        if (corners[i]->y > corners[bottom]->y) bottom = i;
    }
    const int firstRow = static_cast<int>(std::ceil(corners[top]->y));
    const int endRow = static_cast<int>(std::ceil(corners[bottom]->y));
    if (firstRow >= endRow) {
        return;
    }
    EdgeWalker forward(corners, top, 1);
    EdgeWalker backward(corners, top, -1);
    float x1 = 0.0f;
    float x2 = 0.0f;
    for (int row = firstRow; row < endRow; ++row) {
        if (!forward.rowX(bottom, x1) || !backward.rowX(bottom, x2)) {
            return;
        }
        fillSpan(image, row, x1, x2);
        forward.nextRow();
        backward.nextRow();
    }
}

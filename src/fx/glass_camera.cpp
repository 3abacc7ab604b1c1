/*
 * Gives each scene type a camera path over scene time, and builds the view matrix from a pose.
 */
#include "fx/glass_camera.h"

#include <cmath>

namespace {
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kCameraScale{1.4f, 2.2f, 1.0f};
}  // namespace

CameraPose cameraFor(int sceneType, float t) {
    switch (sceneType) {
        case 0: return {{1.0f - 0.2f * t, 2.0f, -4.0f}, {1.6f - 0.2f * t, 0.0f, -3.0f}};
        case 1: return {{0.8f, 3.0f, 3.0f - 0.1f * t}, {0.9f, -0.5f, 1.0f - 0.1f * t}};
        case 2: return {{0.1f * t - 5.0f, 0.0f, 7.0f}, {2.0f, -0.9f, -2.0f}};
        case 3: return {{-3.7f, 1.8f - 0.1f * t, -4.0f}, {0.3f, -3.5f, 0.0f}};
        case 4: {
            // The eye circles the y axis at radius 5, starting at angle 2 and turning 0.1 radian
            // per second.
            const float a = 0.1f * t + 2.0f;
            return {{5.0f * std::sin(a), -1.0f, 5.0f * std::cos(a)}, {1.0f, 1.0f, 0.0f}};
        }
        // Every sceneType outside 0..4, including 5, takes this path.
        default: {
            const float b = -0.4f - 0.1f * t;
            return {{3.0f * std::sin(b) - 2.0f, 1.3f * std::sin(0.05f * t) + 0.5f, 2.0f - 3.0f * std::cos(b)},
                    {-2.0f, -0.5f, 2.0f}};
        }
    }
}

Matrix4 cameraView(const CameraPose& pose) {
    return multiplyAffine(scaleMatrix(kCameraScale), lookAt(pose.eye, pose.target, kUp));
}

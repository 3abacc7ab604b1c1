#pragma once
#include "fx/matrix4.h"
#include "fx/vec.h"

// Where the camera stands and looks during one scene.
struct CameraPose {
    Vec3 eye;
    Vec3 target;
};

// The camera path of `sceneType` (0 to 5), `sceneTime` seconds into the scene.
CameraPose cameraFor(int sceneType, float sceneTime);

// The scene's view matrix for a pose: a look-at with y up, then eye-space x stretched by 1.4 and
// y by 2.2, which widens the square frame perspective to the picture's proportions.
Matrix4 cameraView(const CameraPose& pose);

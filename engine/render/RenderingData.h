#pragma once

class Camera;

struct CameraData {
    Camera* camera = nullptr;
    // The scaled pixel size of the camera's image this frame.
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool postProcessEnabled = true;
};

// What the pipeline knows about the camera being drawn, handed to features and passes.
struct RenderingData {
    CameraData cameraData;
};

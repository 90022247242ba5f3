#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/scene/Behaviour.h"

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Depth texture request bits (`depthTextureMode`).
namespace DepthTextureMode {
constexpr int None = 0;
constexpr int Depth = 1;
}  // namespace DepthTextureMode

// A view of the scene. View space looks down +Z with Y up (the game's own left-handed axes);
// viewport points run from (0, 0) at the bottom left to (1, 1) at the top right, with z the
// distance in front of the camera; screen points are viewport points in pixels.
class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    int cullingMask = -1;        // bit i set: layer i is drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    float depth = 0;             // cameras draw from the lowest depth up
    Vector4 rect{0, 0, 1, 1};    // viewport x, y, width, height in 0..1
    bool renderPostProcessing = true;
    int volumeLayerMask = -1;    // layers whose volumes this camera blends
    int depthTextureMode = DepthTextureMode::None;

    // The enabled camera tagged "MainCamera" (or else the first enabled camera); null if none.
    static Camera* main();
    // Enabled cameras of the running scenes, by depth.
    static std::vector<Camera*> allCameras();
    // Every camera object alive, running or not.
    static const std::vector<Camera*>& registry();

    // The window's drawable size, or the size set here when there is no window.
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    int pixelWidth() const;
    int pixelHeight() const;
    // The size of the image the scene is drawn into: the pixel size times the render scale.
    int scaledPixelWidth() const;
    int scaledPixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    bool ShouldRender() const;

private:
    size_t index_ = 0;
};

/*
 * Maps points between world, viewport and screen space, and keeps a list of the live camera
 * objects. Constructors and destructors maintain that list; allCameras filters it with
 * ShouldRender and sorts it, and main picks from the result. Point conversions go through view
 * space, built from the transform without scale, and the projection, whose aspect comes from the
 * camera's pixel size. That size is the window's (or the stored fallback's) times rect, so a
 * resize shows up at the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

// The numbers must match the order of the CameraClearFlags enumerators, which count from 0.
NG_ENUM(CameraClearFlags, {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}});

NG_TYPE(Camera, Behaviour) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
    t.Field("rect", &Camera::rect);
    t.Field("renderPostProcessing", &Camera::renderPostProcessing);
    t.Field("volumeLayerMask", &Camera::volumeLayerMask);
}

namespace {
// A function-local static is built on first use, so a camera constructed during static
// initialisation still finds the list ready.
std::vector<Camera*>& cams() {
    static std::vector<Camera*> v;
    return v;
}
int g_screenW = 1280, g_screenH = 720;
}  // namespace

Camera::Camera() {
    index_ = cams().size();
    cams().push_back(this);
}

Camera::~Camera() {
    // Removes in constant time: the last camera moves into this slot and learns its new index
    // before the pop. This also holds when this camera is the last one, but it changes the order
    // of the list.
    auto& v = cams();
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<Camera*>& Camera::registry() { return cams(); }

bool Camera::ShouldRender() const {
    const SceneObject& o = gameObject();
    return enabled() && o.activeInHierarchy() && o.scene() && o.scene()->live() && !o.destroyRequested();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : cams())
        if (c->ShouldRender()) out.push_back(c);
    // Equal depths fall back to the instance id, since the order of the registry shifts when
    // cameras are destroyed.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->instanceId() < b->instanceId();
    });
    return out;
}

Camera* Camera::main() {
    // The list is sorted, so among several tagged cameras the one with the lowest depth wins.
    auto all = allCameras();
    for (Camera* c : all)
        if (c->gameObject().tag == "MainCamera") return c;
    return all.empty() ? nullptr : all.front();
}

void Camera::SetScreenSize(int width, int height) {
    // Sizes stay at least 1, which keeps the aspect ratio's divisor above zero.
    g_screenW = std::max(1, width);
    g_screenH = std::max(1, height);
}

int Camera::screenWidth() {
    if (Window* w = Window::Get()) return std::max(1, w->drawableWidth());
    return g_screenW;
}

int Camera::screenHeight() {
    if (Window* w = Window::Get()) return std::max(1, w->drawableHeight());
    return g_screenH;
}

// rect.z and rect.w hold the width and height shares: 0.5 of a 1280 pixel screen gives 640.
int Camera::pixelWidth() const { return std::max(1, int(std::lround(float(screenWidth()) * rect.z))); }
int Camera::pixelHeight() const { return std::max(1, int(std::lround(float(screenHeight()) * rect.w))); }

int Camera::scaledPixelWidth() const {
    return std::max(1, int(std::lround(float(pixelWidth()) * RenderPipelineSettings::active().renderScale())));
}
int Camera::scaledPixelHeight() const {
    return std::max(1, int(std::lround(float(pixelHeight()) * RenderPipelineSettings::active().renderScale())));
}

float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Unit scale keeps view distances in world units even when the object is scaled.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // With orthographicSize 5 on a 1280 by 720 view, h is 5 and w about 8.89.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    float w = orthographic ? 1.0f : clip.w;
    // A point level with the camera plane would divide by zero. The returned z is the view depth,
    // negative behind the camera.
    if (w == 0) w = 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Matrix4x4 p = projectionMatrix();
    float x = v.x * 2 - 1, y = v.y * 2 - 1;
    Vector3 view;
    // Orthographic views undo the scale and offset alone; perspective also multiplies by the depth
    // v.z, so at v.z = 0 each viewport point lands on the camera itself.
    if (orthographic) view = {(x - p(0, 3)) / p(0, 0), (y - p(1, 3)) / p(1, 1), v.z};
    else view = {x * v.z / p(0, 0), y * v.z / p(1, 1), v.z};
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    // With rect (0.5, 0, 0.5, 1) on a 1280 wide screen, viewport x 0.5 becomes 640 + 320 = 960.
    return {rect.x * float(screenWidth()) + v.x * float(pixelWidth()), rect.y * float(screenHeight()) + v.y * float(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint({(s.x - rect.x * float(screenWidth())) / float(pixelWidth()),
                                 (s.y - rect.y * float(screenHeight())) / float(pixelHeight()), s.z});
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    // Two points at different depths give the direction for both projections: parallel rays when
    // orthographic, spreading ones in perspective. The z passed in is ignored.
    Vector3 a = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    Vector3 b = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.0f});
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay({(s.x - rect.x * float(screenWidth())) / float(pixelWidth()),
                               (s.y - rect.y * float(screenHeight())) / float(pixelHeight()), 0});
}

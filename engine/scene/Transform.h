#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

enum class Space { World, Self };

// Position, rotation and scale relative to the parent, and the parent-child links.
class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    Vector3 forward() const { return rotation() * Vector3::forward; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    void Translate(const Vector3& d, Space space = Space::Self);
    void Rotate(const Vector3& euler, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::up);
    void LookAt(const Transform& target, const Vector3& up = Vector3::up) { LookAt(target.position(), up); }

    Transform* parent() const;
    // Moves this object under a new parent (null: a root of its scene). With worldPositionStays
    // the world pose is kept; otherwise the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& parent) const;
    void DetachChildren();

    // Bumped on every change of this transform's local pose; systems that mirror poses
    // (physics, rendering) compare it with what they saw last.
    uint32_t version() const { return version_; }
    // Counts every change of any transform's local pose or parent: a system mirroring poses can
    // tell that nothing at all moved since it last looked.
    static uint64_t changes() { return changes_; }
    bool hasChanged = false;

private:
    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one;
    uint32_t version_ = 0;
    static inline uint64_t changes_ = 0;
    void Touched();
};

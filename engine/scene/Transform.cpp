/*
 * Keeps a pose relative to the parent and works out world values on demand by walking up the
 * parent chain, so a moved parent needs no update of its children. World setters convert into the
 * parent's space and end in the local setters, which report the change through Touched. The
 * hierarchy half edits the owning lists directly, a parent's children or a scene's roots, and
 * reparenting moves ownership between them before pose and active state are settled.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

// Descendants move in the world too, but their version_ stays as it was; changes_, shared by all
// transforms, is what shows it.
void Transform::Touched() {
    ++version_;
    ++changes_;
    hasChanged = true;
}

void Transform::SetLocalPosition(const Vector3& p) { localPosition_ = p; Touched(); }
void Transform::SetLocalRotation(const Quaternion& q) { localRotation_ = q.normalized(); Touched(); }
void Transform::SetLocalScale(const Vector3& s) { localScale_ = s; Touched(); }

Transform* Transform::parent() const {
    auto p = gameObject().parentObject();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
    auto p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    auto p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis without regard to rotation, so under a rotated parent with uneven scale
// this is only an approximation.
Vector3 Transform::lossyScale() const {
    auto p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    auto par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    auto par = parent();
    SetLocalRotation(par ? Quaternion::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Scales, rotates, then moves, and repeats this in each ancestor. With scale 2, no rotation and
// position (1,0,0), the point (3,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 v = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    auto par = parent();
    return par ? par->TransformPoint(v) : v;
}

static Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return Vector3(d(a.x, b.x), d(a.y, b.y), d(a.z, b.z));
}

// Undoes TransformPoint in reverse order, outermost ancestor first: x = 7 from the example there
// gives (7 - 1) / 2 = 3. An axis with zero scale gives 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    auto par = parent();
    Vector3 local = par ? par->InverseTransformPoint(p) : p;
    return SafeDivide(Quaternion::Inverse(localRotation_) * (local - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 r = localRotation_ * Vector3::Scale(localScale_, v);
    auto par = parent();
    return par ? par->TransformVector(r) : r;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    auto par = parent();
    Vector3 local = par ? par->InverseTransformVector(v) : v;
    return SafeDivide(Quaternion::Inverse(localRotation_) * local, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    auto par = parent();
    return par ? par->localToWorldMatrix() * m : m;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// TransformDirection rotates but does not scale, so d keeps its length in world units.
void Transform::Translate(const Vector3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    // The right-hand factor turns about the object's own axes, the left-hand one below about the
    // world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 f = target - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays.
    if (f.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(f, up));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

int Transform::childCount() const { return int(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject().children();
    if (index < 0 || index >= int(ch.size())) return nullptr;
    return &ch[size_t(index)]->transform();
}

Transform* Transform::Find(const std::string& path) const {
    auto o = gameObject().Find(path);
    return o ? &o->transform() : nullptr;
}

bool Transform::IsChildOf(const Transform& p) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &p) return true;
    return false;
}

// Null for an object with neither parent nor scene.
static std::vector<std::unique_ptr<SceneObject>>* SiblingList(SceneObject& o) {
    if (o.parentObject()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.parentObject()->children());
    return o.scene() ? const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.scene()->roots()) : nullptr;
}

int Transform::GetSiblingIndex() const {
    auto list = SiblingList(gameObject());
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &gameObject()) return int(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto list = SiblingList(gameObject());
    if (!list) return;
    int cur = GetSiblingIndex();
    gameObject().NoteChange();
    index = std::clamp(index, 0, int(list->size()) - 1);
    auto item = std::move((*list)[size_t(cur)]);
    list->erase(list->begin() + cur);
    // The index counts after the removal: moving A to 2 in A B C D leaves B C D, then gives B C A
    // D.
    list->insert(list->begin() + index, std::move(item));
}

void Transform::SetAsLastSibling() {
    auto list = SiblingList(gameObject());
    if (list) SetSiblingIndex(int(list->size()) - 1);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject& self = gameObject();
    if (newParent == parent()) return;
    // IsChildOf starts at the transform itself, so an object is also refused as its own parent; a
    // cycle would make walks up the chain endless.
    if (newParent && newParent->IsChildOf(*this)) {
        Debug::LogError("SetParent: " + self.name + " cannot become a child of its own descendant");
        return;
    }
    // Read before the links change, since these depend on the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    std::unique_ptr<SceneObject> owned;
    self.NoteChange();
    if (auto old = self.parentObject()) {
        auto& ch = old->children_;
        auto it = std::find_if(ch.begin(), ch.end(), [&](auto& p) { return p.get() == &self; });
        // Moved out before the erase, which would otherwise delete the object.
        if (it != ch.end()) { owned = std::move(*it); ch.erase(it); }
    } else if (self.scene()) {
        owned = self.scene()->DetachRoot(&self);
    }
    if (!owned) {
        Debug::LogError("SetParent: " + self.name + " belongs to no scene");
        return;
    }

    if (newParent) {
        SceneObject& np = newParent->gameObject();
        self.parent_ = &np;
        self.SetSceneRecursive(np.scene());
        np.children_.push_back(std::move(owned));
    } else {
        Scene* s = self.scene() ? self.scene() : &World::Get().activeScene();
        s->AddRoot(std::move(owned));
    }
    // These setters go through parent(), so the new link must be in place first. World scale 2
    // under a parent scale of 4 becomes local 0.5.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        auto p = parent();
        SetLocalScale(p ? SafeDivide(ws, p->lossyScale()) : ws);
    }
    // Without worldPositionStays no setter has run, so this is what reports the new parent.
    Touched();
    bool parentActive = self.parentObject() ? self.parentObject()->activeInHierarchy() : (self.scene() && self.scene()->live());
    self.RefreshActive(parentActive);
}

// Each call takes the first child off the list, so index 0 is then the next one.
void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

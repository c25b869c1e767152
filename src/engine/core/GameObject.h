// GameObject: a scene node with a name, an active flag, a parent, ordered children, a 2D
// transform and components. Objects are owned by the Engine; create them through it.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Engine;

class GameObject : public Tracked {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // "Canvas/MainPanel/Play": names from the root down.
    std::string path() const;

    // --- active flags. setActive runs enable/disable callbacks inside the call
    // (docs/engine.md, Activation inside callbacks).
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // --- hierarchy
    GameObject* parent() const { return parent_; }
    // Re-parents; keepWorld keeps the world position (else the local values are kept).
    void setParent(GameObject* parent, bool keepWorld = false);
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject& child(int index) const;                            // throws engine::Error when out of range
    GameObject* findChild(const std::string& relativePath) const;  // "A/B"; nullptr if none
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isRoot() const { return parent_ == nullptr; }

    // --- transform (2D; z of the position is depth). Rotation is z degrees about the pivot.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 position() const;  // world
    void setPosition(Vec3 p);
    // Euler angles in degrees, kept as written; reads normalise z (and x, y) once into [0, 360).
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees) { localEuler_ = degrees; }
    Vec3 eulerAngles() const;  // world
    void setEulerAngles(Vec3 degrees);
    float rotation() const { return eulerAngles().z; }  // world z, normalised
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 lossyScale() const;
    Affine2D localToWorld() const;
    Affine2D worldToLocal() const { return localToWorld().inverse(); }

    // --- components
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;  // self first, then depth first
    template <class T>
    T* getComponentInParent() const;  // self first, then ancestors
    template <class T>
    std::vector<T*> getComponents() const;
    // Adds a component of a registered or unregistered type; on a live object it gets create and
    // enable inside this call.
    template <class T>
    T& addComponent();
    Component& addComponent(std::unique_ptr<Component> component);
    Component* getComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine-internal state; not for game code.
    struct Internal;
    Internal& internal() { return *internal_; }

private:
    friend class Engine;
    Engine* engine_;
    std::string name_;
    bool active_ = true;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    std::unique_ptr<Internal> internal_;
};

}  // namespace engine

#include "engine/core/GameObject.inl"

// Ref<T>: a reference to a scene object or component that knows whether its target still lives.
// Every GameObject and Component carries a lifetime token; a Ref holds a weak view of it, so a
// reference to something destroyed reads as empty instead of dangling.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Errors.h"

namespace engine {

// Base of everything a Ref can point at. The token is dropped when the engine really destroys
// the thing (end of frame), so Refs report alive until then.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    std::weak_ptr<const void> lifetimeToken() const { return token_; }
    bool isAlive() const { return token_ != nullptr; }

protected:
    void releaseLifetime() { token_.reset(); }

private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

[[noreturn]] void throwEmptyRef(const std::type_info& type);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) alive_ = static_cast<const Tracked*>(target)->lifetimeToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The target, or nullptr when empty or destroyed.
    T* get() const { return ptr_ && !alive_.expired() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // Dereferencing an empty reference throws RefError (caught at the frame boundary).
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) throwEmptyRef(typeid(T));
        return *p;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace engine

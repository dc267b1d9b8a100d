#pragma once
// Ref<T>: a weak handle to an Object or Component.
//
// Reads as none (nullptr, false) once its target is destroyed. This is the only
// way to hold another object or component across frames.
#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Handle.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other)
    {
        Set(other.Get());
    }

    Ref& operator=(T* target)
    {
        Set(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        Set(nullptr);
        return *this;
    }

    /// The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return HandleTable::IsLive(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    /// True when the Ref was given a target that has since been destroyed.
    bool IsStale() const { return ptr_ != nullptr && !HandleTable::IsLive(handle_); }
    /// The stored pointer without the liveness test (identity only, never dereference).
    T* Unchecked() const { return ptr_; }

    template <class U>
    bool operator==(const Ref<U>& o) const
    {
        return Get() == o.Get();
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    void Set(T* target)
    {
        ptr_ = target;
        if (target)
            handle_ = static_cast<const EngineObject*>(target)->GetHandle();
        else
            handle_ = {};
    }
    T* ptr_ = nullptr;
    HandleTable::Handle handle_{};
};

}  // namespace engine

#pragma once
// Varn::Toolkit::UniqueInstance<T> — base of the scene components of which one
// instance serves a whole scene (the pool manager and the other managers).
//
//     class PoolsManager : public UniqueInstance<PoolsManager> { ... };
//
// On creation (Awake) the component registers itself as T's instance unless a live
// one is already registered; a newcomer then logs a warning and stays alive, unregistered.
// Either way InitInstance runs, so a duplicate still performs its own set-up, but
// nobody reaches it through Instance().
//
// Nothing unregisters an instance: the stored reference is weak, so once the
// registered component is destroyed Instance() answers nullptr and the next instance
// to be created registers itself.
//
// Derived classes put their set-up in InitInstance. One that overrides Awake must
// call UniqueInstance<T>::Awake() first.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Fields.h"  // TypeOf<T> in Awake, instantiated wherever a T is made

namespace Varn::Toolkit {

template <class T>
class UniqueInstance : public engine::Component {
public:
    /// The registered instance, or nullptr (also once it has been destroyed).
    static T* Instance() { return instance.Get(); }

    void Awake() override
    {
        if (instance) {
            engine::Log::WarningAt(&GetObject(), "There is more than one instance of type {0}",
                                   engine::TypeOf<T>().fullName);
        } else {
            instance = static_cast<T*>(this);
        }
        InitInstance();
    }

protected:
    virtual void InitInstance() {}

private:
    static inline engine::Ref<T> instance;
};

}  // namespace Varn::Toolkit

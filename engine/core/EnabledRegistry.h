#pragma once
// EnabledRegistry: a scene's lists of its enabled components, one list per
// registered type (cameras, lights, mesh renderers, canvases, event systems...).
//
// A component type that others look up takes part by entering itself in its
// OnEnable and leaving in its OnDisable:
//
//     void Camera::OnEnable() { GetScene()->AddEnabled(this); }
//     void Camera::OnDisable() { GetScene()->RemoveEnabled(this); }
//
// and is then found with scene.Enabled<Camera>(), in the order the components were
// enabled (a component enabled again goes to the end).
//
// A component is in one list at most (its slot is a field of Component). One
// destroyed with Destroy() stays listed until its OnDisable at the end of the
// frame, so the frame that destroys it still draws it.
//
// Costs: entering and leaving take constant time. A component keeps its slot in
// its list; leaving clears that slot, and the list closes its gaps (keeping the
// order) once they outnumber the components in it, never while it is walked; a
// closing moves fewer components than the removals that made its gaps. A walk
// therefore looks at fewer than about twice as many slots as there are components,
// and once the lists have grown to their size nothing allocates.
//
// Walking: a view walks the slots that existed when it was made, skipping the
// cleared ones. A component disabled or destroyed during the walk is skipped when
// the walk reaches it; one enabled during the walk is not visited by it (a new
// view sees it). The list keeps its slots in place while any view of it lives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class EnabledView;

class EnabledRegistry {
public:
    EnabledRegistry() = default;
    EnabledRegistry(const EnabledRegistry&) = delete;
    EnabledRegistry& operator=(const EnabledRegistry&) = delete;

    /// Enters `component` in the list of T (nothing when it is in a list already).
    template <class T>
    void Add(T* component)
    {
        ListFor(KeyOf<T>()).Add(component);
    }
    /// Takes `component` out of the list of T (nothing when it is not in it).
    template <class T>
    void Remove(T* component)
    {
        if (List* list = Find(KeyOf<T>())) list->Remove(component);
    }
    /// The enabled components of type T, in the order they were enabled.
    template <class T>
    EnabledView<T> Of() const
    {
        return EnabledView<T>(Find(KeyOf<T>()));
    }

    /// One type's list (the views walk it).
    class List {
    public:
        List();
        void Add(Component* c);
        void Remove(Component* c);
        /// Components in the list.
        size_t Count() const { return live_; }
        /// Slots, the cleared ones included.
        size_t Slots() const { return slots_.size(); }
        Component* At(size_t i) const { return slots_[i]; }
        void BeginWalk() const { ++walking_; }
        void EndWalk() const { --walking_; }

    private:
        void CompactIfSparse();
        std::vector<Component*> slots_;
        size_t live_ = 0;
        mutable int walking_ = 0;
    };

private:
    /// A small number per registered type, given on first use.
    template <class T>
    static int KeyOf()
    {
        static const int key = NextKey();
        return key;
    }
    static int NextKey();
    static std::int32_t& SlotOf(Component& c) { return c.enabledSlot_; }
    List* Find(int key) const { return key < static_cast<int>(lists_.size()) ? lists_[key].get() : nullptr; }
    List& ListFor(int key);

    // By key; each list stays where it is while the vector grows (views point at it).
    std::vector<std::unique_ptr<List>> lists_;
};

/// The enabled components of one type in one scene (see EnabledRegistry). Made
/// for one walk: keep it no longer than the walk.
template <class T>
class EnabledView {
public:
    explicit EnabledView(const EnabledRegistry::List* list) : list_(list), end_(list ? list->Slots() : 0)
    {
        if (list_) list_->BeginWalk();
    }
    ~EnabledView()
    {
        if (list_) list_->EndWalk();
    }
    EnabledView(const EnabledView&) = delete;
    EnabledView& operator=(const EnabledView&) = delete;

    class Iterator {
    public:
        T* operator*() const { return static_cast<T*>(list_->At(i_)); }
        Iterator& operator++()
        {
            ++i_;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

    private:
        friend class EnabledView;
        Iterator(const EnabledRegistry::List* list, size_t i, size_t end) : list_(list), i_(i), end_(end) { Skip(); }
        void Skip()
        {
            while (i_ < end_ && !list_->At(i_)) ++i_;
        }
        const EnabledRegistry::List* list_;
        size_t i_;
        size_t end_;
    };

    Iterator begin() const { return Iterator(list_, 0, end_); }
    Iterator end() const { return Iterator(list_, end_, end_); }
    /// Components in the list now.
    size_t size() const { return list_ ? list_->Count() : 0; }
    bool empty() const { return size() == 0; }
    /// The first one still in the list, or nullptr.
    T* front() const
    {
        Iterator it = begin();
        return it == end() ? nullptr : *it;
    }
    /// Slots a walk looks at, the cleared ones included (bounded by about twice size()).
    size_t Slots() const { return list_ ? list_->Slots() : 0; }

private:
    const EnabledRegistry::List* list_;
    size_t end_;
};

}  // namespace engine

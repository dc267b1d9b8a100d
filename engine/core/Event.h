#pragma once
// engine::Event<Args...> — a typed multicast callback.
//
// Fired synchronously, in subscription order. Subscribing during a fire adds a
// handler that is first called by the next fire; unsubscribing during a fire takes
// effect at once (the handler is not called later in the same fire). An event
// without subscribers does nothing.
//
// Add() returns an id for Remove(); Subscribe() returns a Subscription token that
// unsubscribes when it is destroyed. Token and event may die in either order.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class Subscription;

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void RemoveById(std::uint64_t id) = 0;
};
struct EventAnchor {
    EventCore* event = nullptr;
};
}  // namespace detail

/// RAII subscription: unsubscribes on destruction. Safe when the event is gone first.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::shared_ptr<detail::EventAnchor> anchor, std::uint64_t id) : anchor_(std::move(anchor)), id_(id) {}
    Subscription(Subscription&& o) noexcept : anchor_(std::move(o.anchor_)), id_(o.id_) { o.id_ = 0; }
    Subscription& operator=(Subscription&& o) noexcept
    {
        if (this != &o) {
            Reset();
            anchor_ = std::move(o.anchor_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (anchor_ && anchor_->event && id_) anchor_->event->RemoveById(id_);
        anchor_.reset();
        id_ = 0;
    }
    bool Active() const { return anchor_ && anchor_->event && id_; }

private:
    std::shared_ptr<detail::EventAnchor> anchor_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Event final : private detail::EventCore {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;  // handlers capture their owners; copying would double them
    Event& operator=(const Event&) = delete;
    ~Event() override
    {
        if (anchor_) anchor_->event = nullptr;
    }

    /// Adds a handler; returns its id (never 0).
    std::uint64_t Add(Handler handler)
    {
        std::uint64_t id = ++nextId_;
        if (!handlers_) handlers_.emplace();
        handlers_->push_back(Entry{id, std::move(handler), false});
        return id;
    }
    /// Adds a handler held by the returned token.
    [[nodiscard]] Subscription Subscribe(Handler handler)
    {
        std::uint64_t id = Add(std::move(handler));
        if (!anchor_) {
            anchor_ = std::make_shared<detail::EventAnchor>();
            anchor_->event = this;
        }
        return Subscription(anchor_, id);
    }
    /// Removes the handler with this id; returns false when there is none.
    bool Remove(std::uint64_t id)
    {
        if (!handlers_) return false;
        for (auto& e : *handlers_) {
            if (e.id == id && !e.removed) {
                if (firing_) {
                    e.removed = true;  // compacted after the fire
                    dirty_ = true;
                } else {
                    std::erase_if(*handlers_, [id](const Entry& x) { return x.id == id; });
                }
                return true;
            }
        }
        return false;
    }
    void Clear()
    {
        if (!handlers_) return;
        if (firing_) {
            for (auto& e : *handlers_) e.removed = true;
            dirty_ = true;
        } else {
            handlers_->clear();
        }
    }
    size_t Count() const
    {
        if (!handlers_) return 0;
        size_t n = 0;
        for (auto& e : *handlers_)
            if (!e.removed) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args)
    {
        if (!handlers_ || handlers_->empty()) return;
        std::deque<Entry>& handlers = *handlers_;
        const size_t n = handlers.size();
        ++firing_;
        for (size_t i = 0; i < n; ++i) {
            // Index access: a handler added during the fire invalidates the deque's
            // iterators (not its elements); those past `n` wait for the next fire.
            if (handlers[i].removed) continue;
            // A handler that removes itself is only flagged, so the callable stays
            // alive until the fire ends.
            handlers[i].fn(args...);
        }
        --firing_;
        if (firing_ == 0 && dirty_) {
            std::erase_if(handlers, [](const Entry& x) { return x.removed; });
            dirty_ = false;
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    void RemoveById(std::uint64_t id) override { Remove(id); }

    struct Entry {
        std::uint64_t id;
        Handler fn;
        bool removed;
    };
    // A deque: adding during a fire never moves a running handler. Made on the first
    // Add, since a default deque allocates and most events of a crowd's components
    // never get a handler.
    std::optional<std::deque<Entry>> handlers_;
    std::uint64_t nextId_ = 0;
    int firing_ = 0;
    bool dirty_ = false;
    std::shared_ptr<detail::EventAnchor> anchor_;
};

}  // namespace engine

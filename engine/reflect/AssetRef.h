#pragma once
// AssetRef<T>: a reference to a shared, read-only definition asset, written in
// content as its path under content/ ("defs/Tuning.json").
#include <memory>
#include <string>

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<const T> asset, std::string path) : asset_(std::move(asset)), path_(std::move(path)) {}

    const T* Get() const { return asset_.get(); }
    const T* operator->() const { return asset_.get(); }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::string& Path() const { return path_; }
    const std::shared_ptr<const T>& Shared() const { return asset_; }
    /// Keeps room for a path of `length` characters: a reference that is assigned
    /// again and again (a reused sound's clip) then takes paths up to that long
    /// without allocating.
    void ReservePath(std::size_t length) { path_.reserve(length); }

private:
    std::shared_ptr<const T> asset_;
    std::string path_;
};

}  // namespace engine

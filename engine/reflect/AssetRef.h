#pragma once
// AssetRef<T>: a reference to a shared, read-only definition asset, written in
// content as its path under content/ ("defs/Core.json").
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

private:
    std::shared_ptr<const T> asset_;
    std::string path_;
};

}  // namespace engine

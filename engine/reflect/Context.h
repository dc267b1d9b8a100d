#pragma once
// The contexts the field visitors run in: reading JSON (with error reports that
// name the file, the JSON path and what was expected), writing JSON, and cloning
// with reference remapping.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace engine {

class EngineObject;

/// One problem found in content: where and what.
struct ContentError {
    std::string file;
    std::string path;  // JSON pointer ("/inventory/keys/0/type"); "" for the whole file
    std::string message;
    /// "content/defs/Tuning.json: /levels/0/count: expected an integer, found a string"
    std::string ToString() const;
};

class ReadContext {
public:
    /// What a reference is being resolved into.
    struct RefRequest {
        std::string_view text;  // "#localId", "path.json" or "path.json#localId"
        const std::type_info& wanted;
        EngineObject* (*accept)(EngineObject* candidate);  // the candidate as the wanted type, or nullptr
    };

    std::string file;
    /// Unknown fields are errors (content); when false they are skipped (saved files
    /// written by a newer build keep loading).
    bool strict = true;
    std::vector<ContentError> errors;

    /// Resolves a reference to an object or component; nullptr with `error` set when
    /// it cannot. Unset: every reference is an error.
    std::function<EngineObject*(const RefRequest&, std::string& error)> resolveRef;
    /// Loads a definition asset by path (see AssetRef).
    std::function<std::shared_ptr<const void>(std::string_view path, const TypeInfo& type, std::string& error)>
        resolveAsset;

    void Error(std::string message);
    std::string Path() const;
    bool Ok() const { return errors.empty(); }

    /// Scoped path segment.
    class Scope {
    public:
        Scope(ReadContext& c, std::string segment) : c_(c) { c_.path_.push_back(std::move(segment)); }
        ~Scope() { c_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& c_;
    };

private:
    std::vector<std::string> path_;
};

class WriteContext {
public:
    /// How a reference is written; unset: references are written as null.
    std::function<Json(const EngineObject*)> writeRef;
    std::function<Json(std::string_view assetPath)> writeAsset;
};

class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    /// Records `source`'s copy. Every pair is added before the first Remap.
    void Add(const EngineObject* source, EngineObject* copy)
    {
        pairs_.push_back({source, copy});
        sealed_ = false;
    }
    /// Sorts the pairs for look-up; Add must not follow.
    void Seal();
    /// The copy of `source`, or `source` itself when it was not copied.
    EngineObject* Remap(const EngineObject* source) const;
    /// The copy of `source`, or null.
    EngineObject* Find(const EngineObject* source) const;

private:
    using PairList = std::vector<std::pair<const EngineObject*, EngineObject*>>;
    // One list is kept from copy to copy, so a warm copy allocates nothing for its
    // map; a copy made while another is being made (from a constructor) has its own.
    PairList own_;
    PairList& pairs_;
    bool shared_;
    bool sealed_ = true;
};

/// A JSON type name for messages: "a string", "an integer", "an object"...
std::string DescribeJson(const Json& j);

}  // namespace engine

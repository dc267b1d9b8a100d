#pragma once
// Assets: loading of authored content by path under the content folder.
//
// Kinds of JSON asset, told apart by their "$type":
//   - a definition asset: "$type" names a registered record type and the other
//     keys are its fields ({"$type": "VersionData", "VersionMajor": 1});
//   - a template: {"$type": "Template", "root": <object>};
//   - a scene:    {"$type": "Scene", "objects": [<object>...]}.
// An object is {"id", <fields>..., "components": [{"$type": "PooledObject", "id",
// "enabled", <fields>...}], "children": [<object>...]}, its fields those of the
// Object's list ("name", "active", "layer") and of its Node's ("position",
// "rotation", "scale"); or {"$template": "templates/Coin.json", <fields>...} to
// place a copy of a template with some of those fields given.
//
// References: "#id" names an object or component of the same file by its "id";
// "templates/Coin.json" names a template (its root object, or the root's component
// of the wanted type); "templates/Coin.json#id" an object or component inside it.
// A definition-asset field (AssetRef) names the asset's path.
//
// Loaded assets are cached by path and shared. Templates are kept as objects
// outside any scene; they run no hooks and are the sources of Instantiate.
// Every problem is reported with the file, the JSON path and what was expected.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Context.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Object;
class Scene;

class Assets {
public:
    /// The content folder; "content" beside the working folder by default.
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();
    /// True when `path` is relative and stays inside the folder it is resolved in
    /// (no absolute path, drive letter or ".." part): files named by content may
    /// not leave the content folder.
    static bool IsInsideContentRoot(const std::string& path);

    /// A definition asset of type T; nullptr with the problems in `errors` (or the
    /// log when `errors` is null). The caller includes engine/reflect/Fields.h
    /// (TypeOf<T> is defined there).
    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path, std::vector<ContentError>* errors = nullptr)
    {
        return std::static_pointer_cast<const T>(LoadRecord(path, TypeOf<T>(), errors));
    }
    static std::shared_ptr<const void> LoadRecord(const std::string& path, const TypeInfo& type,
                                                  std::vector<ContentError>* errors = nullptr);
    /// A resource packed with the application, by name: "resources/<name>.json".
    template <class T>
    static std::shared_ptr<const T> LoadResource(const std::string& name, std::vector<ContentError>* errors = nullptr)
    {
        return Load<T>("resources/" + name + ".json", errors);
    }

    /// The root object of a template (owned by Assets, outside any scene).
    static Object* LoadTemplate(const std::string& path, std::vector<ContentError>* errors = nullptr);

    /// Builds the scene file's objects into `scene`; false (nothing added) on errors.
    static bool LoadScene(const std::string& path, Scene& scene, std::vector<ContentError>* errors = nullptr);

    /// Checks every JSON asset under the content root; answers the problems found.
    static std::vector<ContentError> CheckAll();

    /// Forgets every loaded asset and destroys the templates.
    static void Clear();
};

}  // namespace engine

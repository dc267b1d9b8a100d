// A template: the input is the JSON file "fuzz/input.json" of a content folder
// that sees the shipped content (so it may place and name shipped templates),
// loaded through Assets::LoadTemplate. A template that loads is copied outside any
// scene (InstantiateDetached: field lists, references remapped, no hooks), then
// instantiated into a scene of its own, which runs the copy's activation hooks
// (Awake, OnEnable) as placing it in a level does, and destroys it with the scene.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    tffuzz::UseContentMirror();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tffuzz::PutInputAsset(data, size);
    std::vector<engine::ContentError> errors;
    if (engine::Object* root = engine::Assets::LoadTemplate(tffuzz::kInputAsset, &errors)) {
        if (engine::Object* copy = engine::InstantiateDetached(root)) engine::DestroyImmediate(copy);
        engine::Scene scene("Fuzz");
        engine::Scene::SetActive(&scene);
        engine::Instantiate(root);
        engine::Scene::SetActive(nullptr);
    }
    for (const auto& e : errors) (void)e.ToString();
    engine::Assets::Clear();
    return 0;
}

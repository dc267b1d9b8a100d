// A template: the input is the JSON file "fuzz/input.json" of a content folder
// that sees the shipped content (so it may place and name shipped templates),
// loaded through Assets::LoadTemplate; a template that loads is copied the way
// Instantiate copies it (field lists, references remapped), outside any scene, and
// the copy destroyed.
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
        engine::Object* copy = engine::InstantiateDetached(root);
        if (copy) engine::DestroyImmediate(copy);
    }
    for (const auto& e : errors) (void)e.ToString();
    engine::Assets::Clear();
    return 0;
}

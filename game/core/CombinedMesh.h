#pragma once
// CombinedMesh: marks a tile's visible part for the ground merge. The generator
// takes the shared mesh of `meshFilter`, placed where that filter's node is,
// into the ground's one merged mesh, then deactivates this component's object.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/MeshFilter.h"

class CombinedMesh final : public engine::Component {
public:
    ENGINE_COMPONENT(CombinedMesh)

    engine::Ref<engine::MeshFilter> meshFilter;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("meshFilter", &CombinedMesh::meshFilter);
    }
};

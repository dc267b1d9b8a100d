/*
 * Looks the definitions up on first use by climbing the parent nodes, then answers from the cached
 * record.
 */
#include "game/core/CoreBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/core/CoreDefProvider.h"

ENGINE_REGISTER_COMPONENT(CoreBehaviour)

const ::CoreDef* CoreBehaviour::CoreDef() const
{
    if (coreDef_) return coreDef_.get();
    for (engine::Node* n = &GetNode(); n; n = n->Parent()) {
        // The nearest provider ends the search even if its record is null; that null is returned
        // without a warning, and the next call searches again.
        if (auto* provider = n->GetObject().GetComponent<CoreDefProvider>()) {
            coreDef_ = provider->coreDef.Shared();
            return coreDef_.get();
        }
    }
    engine::Log::WarningAt(&GetObject(), "CoreBehaviour should be a child of its CoreDefProvider");
    return nullptr;
}

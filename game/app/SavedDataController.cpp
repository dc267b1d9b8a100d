#include "game/app/SavedDataController.h"

#include "engine/reflect/Fields.h"

void SavedDataController::FillInitialData(::SavedData& /*initialData*/) {}

ENGINE_REGISTER_COMPONENT(SavedDataController)

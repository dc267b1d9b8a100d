/*
 * Adds nothing to a new record, so SavedData's member defaults stand.
 */
#include "game/app/SavedDataController.h"

void SavedDataController::FillInitialData(::SavedData& /*initialData*/) {}

ENGINE_REGISTER_COMPONENT(SavedDataController)

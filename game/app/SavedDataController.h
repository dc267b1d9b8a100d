#pragma once
// SavedDataController — the game's saved-data component: a fresh record is a plain
// new SavedData (empty inventory, vibration and audio on). The record type is
// written ::SavedData here because the inherited SavedData() method hides the name.
#include "game/app/SavedData.h"
#include "toolkit/saveddata/SavedDataController.h"

class SavedDataController : public Varn::Toolkit::SavedDataController<::SavedData> {
public:
    ENGINE_COMPONENT(SavedDataController)

protected:
    void FillInitialData(::SavedData& initialData) override;
};

// save_crash_child DATA_DIR: the saving half of the crash test (tests/tools/SaveCrashTest.cpp).
//
// Loads the player's record from DATA_DIR through the game's saved-data controller
// (background writes, as in the shipped scene), then loops for ever: the coin count
// goes up by one and the record grows by one item, the record is saved and the write
// waited for (file and folder synced), and "ack N" is printed, flushed, with N the
// coin count now on disk. A failed save ends the program (exit 1, the log on stderr). The test kills the program at a
// random moment.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Storage.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUCategory.h"
#include "game/app/SavedDataTUType.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_crash_child DATA_DIR\n");
        return 2;
    }
    engine::Storage::SetPersistentDataPath(argv[1]);
    engine::LogCapture log(/*echoToConsole=*/false);  // stdout carries only the acknowledgements
    engine::Scene scene;
    auto* saved = scene.CreateObject("Saved")->AddComponent<SavedDataController>();
    saved->dataPath = "crash.json";
    saved->saveInBackground = true;
    std::int64_t coins = saved->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY);
    std::printf("start %lld\n", static_cast<long long>(coins));
    std::fflush(stdout);
    for (;;) {
        ++coins;
        auto& inventory = saved->SavedData().inventory;
        inventory.AddReward(SavedDataTUType::CURRENCY, 1);
        // The record grows: one more item each save (bounded, so a long run stays small).
        inventory.AddReward(SavedDataTUType(SavedDataTUCategory::SKIN, "crash-" + std::to_string(coins % 500)), 1);
        saved->SaveData();
        saved->FlushSaves();
        for (const engine::LogEntry& e : log.Entries())
            if (e.level == engine::LogLevel::Exception || e.level == engine::LogLevel::Error) {
                std::fprintf(stderr, "save failed: %s\n", e.text.c_str());
                return 1;
            }
        log.Clear();
        std::printf("ack %lld\n", static_cast<long long>(coins));
        std::fflush(stdout);
    }
}

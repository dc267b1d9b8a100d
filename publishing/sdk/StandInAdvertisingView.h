#pragma once
// VARN::Sdk::StandInAdvertisingView — the full-screen test advert of the stand-in SDK,
// built from the engine's UI in the active scene:
//
//   StandInAdvert        Canvas (sortingOrder kSortingOrder, over every game screen)
//     Background         Image over the whole screen; a ray cast target carrying a
//                        UIInputBlocker, so no touch reaches the game's UI or controls
//     Title              Text "Test advert"
//     Countdown          Text: the whole seconds left before the reward
//     Close              Image + Button; its Label reads "Close"
//
// The view only draws and reports the close button; the stand-in keeps the clock.
// It holds its objects through Refs, so a scene that goes away takes the advert with
// it and IsOpen() answers false from then on.
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class Scene;
}

namespace VARN::Sdk {

class StandInAdvertisingView {
public:
    static constexpr int kSortingOrder = 30000;
    static constexpr const char* kRootName = "StandInAdvert";

    /// Builds the advert in `scene` (as a root) showing `secondsLeft`; `onClose` runs
    /// when the close button is clicked.
    void Open(engine::Scene& scene, int secondsLeft, std::function<void()> onClose);
    /// Takes the advert off the screen (its objects go at the end of the frame).
    void Close();
    bool IsOpen() const { return static_cast<bool>(root_); }
    /// Shows `seconds` on the countdown (only rewritten when it changes).
    void SetSecondsLeft(int seconds);

    engine::Object* Root() const { return root_.Get(); }
    engine::Button* CloseButton() const { return close_.Get(); }
    engine::Text* Countdown() const { return countdown_.Get(); }

private:
    engine::Ref<engine::Object> root_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Button> close_;
    int shownSeconds_ = -1;
};

}  // namespace VARN::Sdk

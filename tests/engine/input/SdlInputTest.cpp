// SdlInput: SDL events, built by hand (no window), turned into touches, keys and the
// mouse, with frames begun the way the Application begins them.
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlInput.h"

namespace engine_test {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::SdlInput;
using engine::TouchPhase;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards. A
// finger is told apart by `touch` and `finger` together, so tests can vary either one.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 7, SDL_TouchID touch = 1)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Unlike a finger, the mouse comes in window pixels, with y counted from the top. A `which` of 0
// stands for a real mouse; SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A nonzero `repeat` marks a key-down that the system sends again while the key is held, not a new
// press.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event FocusLost()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

SDL_Event Background()
{
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    // The input state is static and outlives each fixture object, so it is cleared on both sides
    // of a test: fingers or keys left held would otherwise show up in the next one.
    SdlInputTest() { ResetAll(); }
    ~SdlInputTest() override { ResetAll(); }
    static void ResetAll()
    {
        Input::Reset();
        SdlInput::Reset();
    }
    /// Begins a frame and feeds it `events`.
    static void Frame(const std::vector<SDL_Event>& events)
    {
        // The frame must begin before its events are fed in. This step ages the last frame's state
        // (Began to Stationary, Ended to gone); run after the events, it would age what they had
        // just set.
        Input::BeginFrame();
        // The result is dropped on purpose: a focus or background event returns false, yet still
        // cancels the touches held.
        for (const SDL_Event& e : events) SdlInput::HandleEvent(e, kWidth, kHeight);
    }
};

// The rows are one continuous story, not separate cases: each starts from the touches the row
// before it left, so adding, removing or moving a row changes what later rows must expect.
TEST_F(SdlInputTest, TouchPhasesOverFrames)
{
    struct Row {
        const char* name;
        std::vector<SDL_Event> events;
        int count;
        TouchPhase phase;
        glm::vec2 position;
        glm::vec2 delta;
    };
    // Positions are scaled to 800 x 600 and y is flipped: the press at (0.25, 0.75) lands at x =
    // 0.25 * 800 = 200, y = (1 - 0.75) * 600 = 150. The drag to (0.5, 0.5) gives (400, 300), hence
    // a delta of (200, 150). A press keeps its Began frame even when the lift or cancel comes in
    // the same frame; the ending then shows one frame later.
    const Row rows[] = {
        {"press", {Finger(SDL_FINGERDOWN, 0.25f, 0.75f)}, 1, TouchPhase::Began, {200, 150}, {0, 0}},
        {"drag", {Finger(SDL_FINGERMOTION, 0.5f, 0.5f)}, 1, TouchPhase::Moved, {400, 300}, {200, 150}},
        {"still", {}, 1, TouchPhase::Stationary, {400, 300}, {0, 0}},
        {"release", {Finger(SDL_FINGERUP, 0.5f, 0.25f)}, 1, TouchPhase::Ended, {400, 450}, {0, 150}},
        {"gone", {}, 0, TouchPhase::Canceled, {0, 0}, {0, 0}},
        {"press again", {Finger(SDL_FINGERDOWN, 0, 1)}, 1, TouchPhase::Began, {0, 0}, {0, 0}},
        {"held", {}, 1, TouchPhase::Stationary, {0, 0}, {0, 0}},
        {"focus lost", {FocusLost()}, 1, TouchPhase::Canceled, {0, 0}, {0, 0}},
        {"motion and lift of the canceled finger",
         {Finger(SDL_FINGERMOTION, 1, 0), Finger(SDL_FINGERUP, 1, 0)},
         0,
         TouchPhase::Canceled,
         {0, 0},
         {0, 0}},
        {"a tap within one frame",
         {Finger(SDL_FINGERDOWN, 1, 0), Finger(SDL_FINGERUP, 1, 0)},
         1,
         TouchPhase::Began,
         {800, 600},
         {0, 0}},
        {"the tap's end", {}, 1, TouchPhase::Ended, {800, 600}, {0, 0}},
        {"press and go to the background in one frame",
         {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), Background()},
         1,
         TouchPhase::Began,
         {400, 300},
         {0, 0}},
        {"the cancel shows after the began frame", {}, 1, TouchPhase::Canceled, {400, 300}, {0, 0}},
        {"gone again", {}, 0, TouchPhase::Canceled, {0, 0}, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Frame(r.events);
        ASSERT_EQ(Input::TouchCount(), r.count);
        // Read even when no touch is left: the rows with count 0 expect a Canceled touch with zero
        // position and delta, so an index past the end has a defined result.
        const engine::Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, r.phase);
        EXPECT_EQ(t.position, r.position);
        EXPECT_EQ(t.deltaPosition, r.delta);
        if (r.count > 0) {
            // Each press in the table follows the end of the one before, so the lowest id is free
            // again every time.
            EXPECT_EQ(t.fingerId, 0);
        }
    }
}

TEST_F(SdlInputTest, FingersGetSmallIdsReusedAfterTheyLift)
{
    // Too large for 32 bits, so the small ids expected below must be handed out, not cut down from
    // SDL's own.
    const SDL_FingerID big = 0x7fffffff12345678;
    Frame({Finger(SDL_FINGERDOWN, 0, 0, big), Finger(SDL_FINGERDOWN, 0, 0, 3, 2)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    // Another device's finger with the same SDL id is another finger.
    // Its id is taken at once by the new finger, whose press shows the frame after
    // the lift.
    Frame({Finger(SDL_FINGERUP, 0, 0, big), Finger(SDL_FINGERDOWN, 0, 0, big, 2)});
    // The two are the lifted finger, still shown as Ended, and finger 3. The new press waits,
    // since its id 0 is also that of the ended touch, and one id must not stand for two touches in
    // a frame.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame({});
    ASSERT_EQ(Input::TouchCount(), 2);
    // Index and finger id are different things: the older finger moves up to index 0 but keeps id
    // 1, while the new one comes after it with the reused id 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, MouseActsAsFingerButNotWhenSdlMadeItFromATouch)
{
    // SDL's touch-made mouse events change nothing.
    Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
           MouseMotion(20, 20, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0, 0));

    // A real finger alongside its touch-made mouse counts once.
    Frame({Finger(SDL_FINGERDOWN, 0.5f, 0.5f),
           MouseButton(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(Input::TouchCount(), 1);
    Frame({Finger(SDL_FINGERUP, 0.5f, 0.5f),
           MouseButton(SDL_MOUSEBUTTONUP, 400, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    // The lifted finger still counts as Ended in its own frame, so an empty frame must pass before
    // the count drops to 0.
    Frame({});
    EXPECT_EQ(Input::TouchCount(), 0);

    // The real mouse: y flipped to the bottom-left origin.
    Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
    // 600 - 50 = 550; the motion below likewise gives 600 - 60 = 540.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 550));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frame({MouseMotion(120, 60)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 540));
    Frame({MouseButton(SDL_MOUSEBUTTONUP, 120, 60)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // Touches SDL makes from the mouse would count it twice.
    Frame({Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID)});
    // The mouse touch that ended in the frame before has gone by now, so 0 shows that the
    // mouse-made finger was dropped.
    EXPECT_EQ(Input::TouchCount(), 0);
    // With simulation off the roles swap: the mouse button makes no touch, so the finger SDL made
    // from the mouse is let in. The count stays 1, and the id is an ordinary 0, not
    // kMouseFingerId.
    Input::simulateTouchWithMouse = false;
    Frame({Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID), MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(SdlInputTest, KeysIgnoreRepeatAndTranslate)
{
    Frame({Key(SDL_KEYDOWN, SDLK_r, 1)});  // a repeat with no press before it
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
    Frame({Key(SDL_KEYDOWN, SDLK_r)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
    // Repeats neither end the hold nor count as a new press: the key stays held, but GetKeyDown is
    // true only in the frame of the real press.
    Frame({Key(SDL_KEYDOWN, SDLK_r, 1), Key(SDL_KEYDOWN, SDLK_r, 1)});
    EXPECT_TRUE(Input::GetKey(KeyCode::R));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
    Frame({Key(SDL_KEYUP, SDLK_r)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
    EXPECT_FALSE(Input::GetKey(KeyCode::R));

    // SDLK_AC_BACK, the back button on Android, shares Escape with the real Escape key.
    const std::pair<SDL_Keycode, KeyCode> map[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_SPACE, KeyCode::Space},   {SDLK_RETURN, KeyCode::Return},
        {SDLK_UP, KeyCode::UpArrow},    {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},
        {SDLK_F12, KeyCode::F12},
    };
    for (const auto& [sym, code] : map) {
        SCOPED_TRACE(static_cast<int>(code));
        Frame({Key(SDL_KEYDOWN, sym)});
        EXPECT_TRUE(Input::GetKeyDown(code));
        // The release gets its own frame, and it is needed: Escape comes twice in a row, and the
        // second press counts as new only if the first has ended.
        Frame({Key(SDL_KEYUP, sym)});
        EXPECT_TRUE(Input::GetKeyUp(code));
    }
    // An unknown key changes nothing.
    EXPECT_TRUE(SdlInput::HandleEvent(Key(SDL_KEYDOWN, SDLK_CAPSLOCK), kWidth, kHeight));
    // A key with no translation must not be stored as a press of KeyCode::None either.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

// The return value tells the caller whether the event is used up. Focus and background events give
// false although they cancel touches, so the backend can still act on them.
TEST_F(SdlInputTest, FocusAndBackgroundEventsAreLeftToTheBackend)
{
    EXPECT_FALSE(SdlInput::HandleEvent(FocusLost(), kWidth, kHeight));
    EXPECT_FALSE(SdlInput::HandleEvent(Background(), kWidth, kHeight));
    EXPECT_TRUE(SdlInput::HandleEvent(MouseMotion(1, 1), kWidth, kHeight));
    EXPECT_TRUE(SdlInput::HandleEvent(Finger(SDL_FINGERDOWN, 0, 0), kWidth, kHeight));
}

}  // namespace
}  // namespace engine_test

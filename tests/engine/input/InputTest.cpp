// Input: touch phases over frames, keys, the mouse acting as a finger, focus loss and
// injection, fed through the functions a platform backend calls.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"

namespace engine_test {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;

/// "<fingerId><phase letter>" for every touch, separated by spaces; "-" when none.
std::string Touches()
{
    // Picked by the number of the phase, so the letters must stand in the order of TouchPhase's
    // enumerators; a reordered enum would mislabel the results without a compile error.
    static const char kLetters[] = {'B', 'M', 'S', 'E', 'C'};
    std::string out;
    // Index order is kept, so "0S 1B" also says that finger 0 is touch 0. The mouse's touch has id
    // -1 and reads "-1B".
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const engine::Touch t = Input::GetTouch(i);
        if (!out.empty()) out += ' ';
        out += std::to_string(t.fingerId);
        out += kLetters[static_cast<int>(t.phase)];
    }
    return out.empty() ? "-" : out;
}

class InputTest : public ::testing::Test {
protected:
    // Input is static state shared by the tests. Resetting before and after each one keeps
    // fingers, keys and settings from reaching another.
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }
};

// One pointer event as a backend would feed it: 'D'own, 'M'ove, 'U'p, 'C'ancel.
struct Ev {
    char kind;
    int finger;
    float x = 0, y = 0;
};

void Feed(const std::vector<Ev>& events)
{
    for (const Ev& e : events) {
        const glm::vec2 p(e.x, e.y);
        switch (e.kind) {
            case 'D':
                Input::OnPointerDown(e.finger, p);
                break;
            case 'M':
                Input::OnPointerMove(e.finger, p);
                break;
            case 'U':
                Input::OnPointerUp(e.finger, p);
                break;
            case 'C':
                Input::OnPointerCancel(e.finger);
                break;
        }
    }
}

TEST_F(InputTest, PhasesOverFrames)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Ev>> frames;  // the events of each frame
        std::vector<std::string> seen;        // Touches() after each frame's events
    };
    // The rule behind the rows is that a touch shows one phase per frame, and that its beginning
    // and end are not skipped: an event that would hide one waits. Two taps in one frame thus
    // spread over four, as Began, Ended, Began, Ended, with no touch left in the fifth. Moves give
    // way, so a finger pressed, dragged and lifted in one frame shows no Moved.
    const Case cases[] = {
        {"held still, then lifted", {{{'D', 0, 5, 5}}, {}, {}, {{'U', 0, 5, 5}}, {}}, {"0B", "0S", "0S", "0E", "-"}},
        {"dragged, then a move to where it already is",
         {{{'D', 0, 5, 5}}, {{'M', 0, 9, 5}}, {{'M', 0, 9, 5}}, {{'M', 0, 1, 1}}},
         {"0B", "0M", "0S", "0M"}},
        {"a tap within one frame", {{{'D', 0, 5, 5}, {'U', 0, 5, 5}}, {}, {}}, {"0B", "0E", "-"}},
        {"pressed, dragged and lifted within one frame",
         {{{'D', 0, 5, 5}, {'M', 0, 8, 8}, {'U', 0, 9, 9}}, {}, {}},
         {"0B", "0E", "-"}},
        {"lifted and pressed again within one frame",
         {{{'D', 0, 5, 5}}, {{'U', 0, 5, 5}, {'D', 0, 7, 7}}, {}, {}},
         {"0B", "0E", "0B", "0S"}},
        {"two taps within one frame",
         {{{'D', 0, 5, 5}, {'U', 0, 5, 5}, {'D', 0, 6, 6}, {'U', 0, 6, 6}}, {}, {}, {}, {}},
         {"0B", "0E", "0B", "0E", "-"}},
        {"canceled", {{{'D', 0, 5, 5}}, {{'C', 0}}, {}}, {"0B", "0C", "-"}},
        {"canceled in the frame it began", {{{'D', 0, 5, 5}, {'C', 0}}, {}, {}}, {"0B", "0C", "-"}},
        {"moves after the lift are ignored",
         {{{'D', 0, 5, 5}}, {{'U', 0, 5, 5}, {'M', 0, 8, 8}}, {}},
         {"0B", "0E", "-"}},
        {"events of a finger that is not down", {{{'U', 3, 1, 1}, {'M', 3, 2, 2}, {'C', 3}}, {}}, {"-", "-"}},
        {"a second press of a finger already down", {{{'D', 0, 5, 5}}, {{'D', 0, 9, 9}}}, {"0B", "0S"}},
        {"the second finger becomes touch 0 when the first leaves",
         {{{'D', 0, 5, 5}}, {{'D', 1, 9, 9}}, {{'U', 0, 5, 5}}, {}},
         {"0B", "0S 1B", "0E 1S", "1S"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some rows end with a finger still down, which the next row would otherwise see.
        Input::Reset();
        ASSERT_EQ(c.frames.size(), c.seen.size());
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // BeginFrame comes first because it ages the phases, turning Began into Stationary and
            // dropping ended touches. Events fed after it act on the frame that is now open.
            Input::BeginFrame();
            Feed(c.frames[f]);
            EXPECT_EQ(Touches(), c.seen[f]) << "frame " << f;
        }
    }
}

TEST_F(InputTest, PositionAndDeltaFollowTheFinger)
{
    Input::BeginFrame();
    Input::OnPointerDown(0, {10, 10});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    Input::BeginFrame();
    Input::OnPointerMove(0, {15, 10});
    Input::OnPointerMove(0, {20, 30});  // the moves of one frame add up
    // From (10, 10) to (20, 30) the delta is (10, 20), measured from where the frame began and not
    // from the previous move, which would give (5, 20).
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(20, 30));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, 20));

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    // A lift carries a position too and counts as movement: 25 - 20 = 5 on x.
    Input::OnPointerUp(0, {25, 30});
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(25, 30));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 0));

    // A held-back lift still lands where the finger left the screen.
    Input::BeginFrame();
    Input::BeginFrame();
    Input::OnPointerDown(0, {1, 1});
    Input::OnPointerMove(0, {2, 2});
    Input::OnPointerUp(0, {3, 4});
    // The press and the move take effect now, but the lift waits for the next frame, so the
    // position is still the move's (2, 2).
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(2, 2));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(3, 4));
}

TEST_F(InputTest, OutOfRangeTouchPassesNoPhaseTest)
{
    // An index without a touch gives a Canceled one, so code looking for Began, Moved or Ended
    // does not react. The phase matters here, since id -1 is also that of the mouse's touch.
    const engine::Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    Input::OnPointerDown(0, {1, 1});
    EXPECT_EQ(Input::GetTouch(1).fingerId, -1);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
}

TEST_F(InputTest, FingersBeyondTheLimitAreIgnored)
{
    // Presses one finger more than fits, with ids 0 to kMaxTouches. The last is refused, and its
    // later lift must not end a touch that was taken.
    for (int f = 0; f <= Input::kMaxTouches; ++f) Input::OnPointerDown(f, {1, 1});
    EXPECT_EQ(Input::TouchCount(), Input::kMaxTouches);
    Input::OnPointerUp(Input::kMaxTouches, {1, 1});  // the finger that was not taken
    EXPECT_EQ(Input::TouchCount(), Input::kMaxTouches);
    EXPECT_EQ(Input::GetTouch(Input::kMaxTouches - 1).phase, TouchPhase::Began);
}

TEST_F(InputTest, KeysWentDownAndWereReleasedThisFrame)
{
    struct Frame {
        std::vector<bool> events;  // OnKey(R, down) in order
        bool held, down, up;
    };
    // The rows are consecutive frames of one run with no Reset between them, so a held key carries
    // over and the order matters. Unlike a touch, a key pressed and released within one frame
    // reports down and up together, so a quick tap is not lost even though held is false.
    const Frame frames[] = {
        {{true}, true, true, false},        {{}, true, false, false},
        {{true}, true, false, false},  // a second down while held (a repeat)
        {{false}, false, false, true},      {{}, false, false, false},
        {{false}, false, false, false},      // a release of a key not held
        {{true, false}, false, true, true},  // pressed and released within the frame
        {{}, false, false, false},
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(n++);
        Input::BeginFrame();
        for (bool d : f.events) Input::OnKey(KeyCode::R, d);
        EXPECT_EQ(Input::GetKey(KeyCode::R), f.held);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::R), f.down);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::R), f.up);
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    }
    // None and Count are refused as keys, so neither event leaves a trace.
    Input::OnKey(KeyCode::None, true);
    Input::OnKey(KeyCode::Count, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Count));
}

TEST_F(InputTest, LeftMouseButtonActsAsAFingerWhenNoneIsDown)
{
    Input::BeginFrame();
    Input::OnMouseButton(0, true, {30, 40});
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(30, 40));
    ASSERT_EQ(Touches(), "-1B");
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(30, 40));

    Input::BeginFrame();
    Input::OnMouseMove({35, 40});
    EXPECT_EQ(Touches(), "-1M");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 0));
    Input::OnPointerDown(0, {9, 9});  // a real finger joins: touch 1
    EXPECT_EQ(Touches(), "-1M 0B");

    Input::BeginFrame();
    Input::OnMouseButton(0, false, {36, 41});
    EXPECT_EQ(Touches(), "-1E 0S");
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // With a real finger down the mouse is only a mouse.
    Input::BeginFrame();
    // Finger 0 is still down from before, so the press changes the button but adds no touch. That
    // finger moved up to touch 0 when the mouse's touch ended.
    Input::OnMouseButton(0, true, {50, 50});
    EXPECT_EQ(Touches(), "0S");
    Input::OnMouseMove({60, 60});
    EXPECT_EQ(Touches(), "0S");
    EXPECT_EQ(Input::mousePosition(), glm::vec2(60, 60));
}

TEST_F(InputTest, MouseMakesNoTouchWhenSimulationIsOffOrForOtherButtons)
{
    Input::OnMouseButton(1, true, {1, 1});
    Input::OnMouseButton(2, true, {1, 1});
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_EQ(Input::TouchCount(), 0);

    // The switch affects touches only; the button itself is still recorded. It is static too, and
    // Reset turns it back on.
    Input::simulateTouchWithMouse = false;
    Input::OnMouseButton(0, true, {1, 1});
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    Input::Reset();
    EXPECT_TRUE(Input::simulateTouchWithMouse);
}

TEST_F(InputTest, FocusLossCancelsEveryFingerAndLetsGoOfKeys)
{
    Input::BeginFrame();
    Input::OnPointerDown(0, {1, 1});
    Input::OnMouseButton(0, true, {1, 1});  // not a touch: a finger is down
    Input::OnKey(KeyCode::Space, true);
    Input::BeginFrame();
    Input::OnPointerDown(1, {2, 2});  // began this frame: its cancel waits a frame
    Input::OnPointerUp(0, {1, 1});    // ended this frame...
    Input::OnPointerDown(0, {3, 3});  // ...and pressed again: held back
    // The one-phase rule holds here as well, so this frame still shows "0E 1B" and the cancels
    // come later. Keys and buttons let go at once, without a key-up that would look like a release
    // by the user.
    Input::OnFocusLost();
    EXPECT_EQ(Touches(), "0E 1B");
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // Finger 1 is canceled in the first of these frames. The held press of finger 0 gets its Began
    // there too, listed second because its old touch has left, and is canceled one frame later.
    // The two empty frames show that nothing stays behind.
    const std::vector<std::string> next = {"1C 0B", "0C", "-", "-"};
    for (const std::string& seen : next) {
        Input::BeginFrame();
        EXPECT_EQ(Touches(), seen);
    }
}

TEST_F(InputTest, InjectedInputTakesEffectAtTheNextFrame)
{
    // Injected events are queued until BeginFrame, unlike the On functions, which act on the open
    // frame. The finger is 0 unless another is given.
    Input::InjectPress({100, 200});
    EXPECT_EQ(Touches(), "-");
    Input::BeginFrame();
    EXPECT_EQ(Touches(), "0B");

    Input::InjectDrag({110, 190});
    Input::BeginFrame();
    EXPECT_EQ(Touches(), "0M");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -10));

    Input::BeginFrame();
    EXPECT_EQ(Touches(), "0S");

    // Both land in one frame: the drag moves the touch, then the release ends it. Ended wins over
    // Moved, and the position is the drag's.
    Input::InjectDrag({120, 180});
    Input::InjectRelease();  // where the drag left it
    Input::BeginFrame();
    EXPECT_EQ(Touches(), "0E");
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(120, 180));

    // A tap injected in one go, and a cancel.
    Input::InjectPress({5, 5});
    Input::InjectRelease();
    Input::InjectPress({6, 6}, 1);
    Input::InjectCancel(1);
    std::vector<std::string> seen;
    for (int f = 0; f < 4; ++f) {
        Input::BeginFrame();
        seen.push_back(Touches());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0B 1B", "0E 1C", "-", "-"}));

    // Without a second argument the key is pressed and released in one go, so down and up are both
    // true in the next frame. Passing true or false gives just the press or just the release.
    Input::InjectKey(KeyCode::Escape);
    Input::InjectKey(KeyCode::Return, true);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    Input::InjectKey(KeyCode::Return, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

TEST_F(InputTest, TooManyInjectedEventsInOneFrameAreDroppedWithAWarning)
{
    engine::LogCapture log;
    // 33 events give exactly one warning, so 32 fit. They count although no finger is down, so a
    // drag is queued before it is known to act on anything.
    for (int i = 0; i < 33; ++i) Input::InjectDrag({1, 1});
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Input: too many injected events in one frame; one dropped"}));
}

/// Records the phase of touch 0 in every Update.
class InputTouchReader : public engine::Component {
public:
    ENGINE_COMPONENT(InputTouchReader)
    void Update() override { seen.push_back(Touches()); }
    std::vector<std::string> seen;
};
ENGINE_REGISTER_COMPONENT(InputTouchReader)

TEST_F(InputTest, EveryUpdateOfAFrameSeesTheSamePhases)
{
    // The clock is static as well, so it is set back before a new application runs.
    engine::Time::Reset();
    engine::Application app;
    auto* first = app.GetScene().CreateObject("First")->AddComponent<InputTouchReader>();
    auto* second = app.GetScene().CreateObject("Second")->AddComponent<InputTouchReader>();
    // One frame runs ahead of the comparison, and what the components saw in it is dropped.
    app.Step(1.0 / 60);
    first->seen.clear();
    second->seen.clear();

    // Nothing here calls BeginFrame, so app.Step has to, before the Updates. If it came between
    // them, First and Second would see different phases.
    Input::InjectPress({1, 1});
    app.Step(1.0 / 60);
    app.Step(1.0 / 60);
    Input::InjectRelease();
    app.Step(1.0 / 60);
    app.Step(1.0 / 60);
    const std::vector<std::string> expected = {"0B", "0S", "0E", "-"};
    EXPECT_EQ(first->seen, expected);
    EXPECT_EQ(second->seen, expected);
}

}  // namespace
}  // namespace engine_test

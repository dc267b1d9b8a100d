/*
 * Turns pointer, key, mouse and text events into one per-frame snapshot held in the static s_.
 * Pointer events go to Dispatch, which changes the touch list, ignores the event or holds it in
 * the pending queue, so that game code gets a frame to see Began and Ended. Injected events wait
 * in a queue of their own, which BeginFrame feeds after the pending one. Key and button changes
 * set their flags directly. BeginFrame must run before a frame's events are fed, because it clears
 * the last frame's flags and text.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Input::State Input::s_{};
bool Input::simulateTouchWithMouse = true;

namespace {

// Gives -1 for None and for codes at or past Count, so callers must test the result before using
// it as an array index.
int KeyIndex(KeyCode key)
{
    int i = static_cast<int>(key);
    return (key == KeyCode::None || i >= static_cast<int>(KeyCode::Count)) ? -1 : i;
}

bool Live(TouchPhase phase)
{
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

}  // namespace

Touch Input::GetTouch(int index)
{
    if (index < 0 || index >= s_.touchCount) return Touch{};
    return s_.touches[static_cast<size_t>(index)];
}

bool Input::GetKey(KeyCode key)
{
    int i = KeyIndex(key);
    return i >= 0 && s_.keyHeld[static_cast<size_t>(i)];
}

bool Input::GetKeyDown(KeyCode key)
{
    int i = KeyIndex(key);
    return i >= 0 && s_.keyDown[static_cast<size_t>(i)];
}

bool Input::GetKeyUp(KeyCode key)
{
    int i = KeyIndex(key);
    return i >= 0 && s_.keyUp[static_cast<size_t>(i)];
}

bool Input::GetMouseButton(int button)
{
    return button >= 0 && button < kMouseButtons && s_.buttonHeld[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonDown(int button)
{
    return button >= 0 && button < kMouseButtons && s_.buttonDown[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button)
{
    return button >= 0 && button < kMouseButtons && s_.buttonUp[static_cast<size_t>(button)];
}

void Input::BeginFrame()
{
    // Goes backwards because RemoveTouch shifts later touches down; a forward loop would skip the
    // one that moves into slot i.
    for (int i = s_.touchCount - 1; i >= 0; --i) {
        Touch& t = s_.touches[static_cast<size_t>(i)];
        if (!Live(t.phase)) {
            RemoveTouch(i);
            continue;
        }
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    s_.keyDown.fill(false);
    s_.keyUp.fill(false);
    s_.buttonDown.fill(false);
    s_.buttonUp.fill(false);
    s_.textLength = 0;
    AppendText(s_.text, s_.textLength, {s_.injectedText.data(), static_cast<size_t>(s_.injectedTextLength)});
    s_.injectedTextLength = 0;

    // Replay what was held back, in order; an event may be held back again (a lift
    // behind a replayed press waits one more frame). Then what was injected.
    const Queue<kMaxPending> held = s_.pending;
    // The queue is copied and emptied first because Dispatch holds back an event whose finger
    // still has one in s_.pending; otherwise each would be queued again. Began touches are already
    // Stationary here, so a lift held back behind Began now goes through.
    s_.pending.count = 0;
    for (int i = 0; i < held.count; ++i) Dispatch(held.items[static_cast<size_t>(i)]);
    const Queue<kMaxPending> injected = s_.injected;
    s_.injected.count = 0;
    for (int i = 0; i < injected.count; ++i) {
        const Pending& e = injected.items[static_cast<size_t>(i)];
        // Keys bypass Dispatch: they carry finger id 0, and Dispatch does nothing with the Key
        // kind.
        if (e.event == EventKind::Key)
            OnKey(e.key, e.down);
        else
            Dispatch(e);
    }
}

template <size_t N>
bool Input::Queue<N>::Push(const Pending& e)
{
    if (count == static_cast<int>(N)) return false;
    items[static_cast<size_t>(count++)] = e;
    return true;
}

void Input::Reset()
{
    s_ = State{};
    simulateTouchWithMouse = true;
}

void Input::OnPointerDown(int fingerId, glm::vec2 position)
{
    Dispatch({EventKind::Down, fingerId, position});
}
void Input::OnPointerMove(int fingerId, glm::vec2 position)
{
    Dispatch({EventKind::Move, fingerId, position});
}
void Input::OnPointerUp(int fingerId, glm::vec2 position)
{
    Dispatch({EventKind::Up, fingerId, position});
}
void Input::OnPointerCancel(int fingerId)
{
    Dispatch({EventKind::Cancel, fingerId, LastPosition(fingerId)});
}

// An event whose finger has held-back events joins the queue behind them. For example, Down, Up,
// Down from one finger within a frame shows Began now, and the Up and second Down wait. The next
// frame replays the Up as Ended and holds the Down again; the frame after that shows the new
// Began.
void Input::Dispatch(const Pending& e)
{
    if (HasPending(e.fingerId)) {
        Defer(e);
        return;
    }
    const int index = FindTouch(e.fingerId);
    Touch* t = index >= 0 ? &s_.touches[static_cast<size_t>(index)] : nullptr;
    switch (e.event) {
        case EventKind::Down:
            if (t) {
                // Down again while its last touch still shows its end: next frame.
                // Down while already down: a repeat, nothing changes.
                if (!Live(t->phase)) Defer(e);
                return;
            }
            if (s_.touchCount == kMaxTouches) return;
            s_.touches[static_cast<size_t>(s_.touchCount++)] =
                Touch{e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began};
            return;
        case EventKind::Move:
            if (!t || !Live(t->phase) || e.position == t->position) return;
            // Sums over the frame: moves from x 10 to 14 and then 20 give 4 + 6 = 10.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return;
        case EventKind::Key:
            return;
        case EventKind::Up:
        case EventKind::Cancel:
            if (!t || !Live(t->phase)) return;
            if (t->phase == TouchPhase::Began) {
                Defer(e);  // Began is seen for a whole frame first
                return;
            }
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = e.event == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            return;
    }
}

void Input::Defer(const Pending& e)
{
    if (!s_.pending.Push(e))
        Log::Warning("Input: too many touch events held back in one frame; one of finger {0} dropped", e.fingerId);
}

void Input::Inject(const Pending& e)
{
    if (!s_.injected.Push(e)) Log::Warning("Input: too many injected events in one frame; one dropped");
}

bool Input::HasPending(int fingerId)
{
    for (int i = 0; i < s_.pending.count; ++i)
        if (s_.pending.items[static_cast<size_t>(i)].fingerId == fingerId) return true;
    return false;
}

int Input::FindTouch(int fingerId)
{
    for (int i = 0; i < s_.touchCount; ++i)
        if (s_.touches[static_cast<size_t>(i)].fingerId == fingerId) return i;
    return -1;
}

// Shifts instead of swapping in the last touch, which keeps the oldest finger first.
void Input::RemoveTouch(int index)
{
    for (int i = index; i + 1 < s_.touchCount; ++i)
        s_.touches[static_cast<size_t>(i)] = s_.touches[static_cast<size_t>(i + 1)];
    --s_.touchCount;
}

bool Input::RealFingerDown()
{
    for (int i = 0; i < s_.touchCount; ++i) {
        const Touch& t = s_.touches[static_cast<size_t>(i)];
        if (t.fingerId != kMouseFingerId && Live(t.phase)) return true;
    }
    return false;
}

// Starts from the touch's present state and lets each held Down, Up or Cancel override it, so the
// last one decides. A Began touch with a held Up gives false, and an Ended one with a held Down
// gives true.
bool Input::WillBeDown(int fingerId)
{
    const int index = FindTouch(fingerId);
    bool down = index >= 0 && Live(s_.touches[static_cast<size_t>(index)].phase);
    for (int i = 0; i < s_.pending.count; ++i) {
        const Pending& p = s_.pending.items[static_cast<size_t>(i)];
        if (p.fingerId == fingerId && p.event != EventKind::Move) down = p.event == EventKind::Down;
    }
    return down;
}

glm::vec2 Input::LastPosition(int fingerId)
{
    // Injected events are fed after the held-back ones, so their queue is searched first, each
    // from its newest entry. InjectDrag to (50, 20) and then InjectRelease therefore lifts at (50,
    // 20), though the drag has not been fed yet.
    for (const Queue<kMaxPending>* q : {&s_.injected, &s_.pending}) {
        for (int i = q->count - 1; i >= 0; --i) {
            const Pending& p = q->items[static_cast<size_t>(i)];
            if (p.event != EventKind::Key && p.fingerId == fingerId) return p.position;
        }
    }
    int index = FindTouch(fingerId);
    return index >= 0 ? s_.touches[static_cast<size_t>(index)].position : glm::vec2(0.0f);
}

void Input::OnKey(KeyCode key, bool down)
{
    int i = KeyIndex(key);
    if (i < 0) return;
    auto k = static_cast<size_t>(i);
    if (down == s_.keyHeld[k]) return;  // a repeat, or a release of a key not held
    s_.keyHeld[k] = down;
    (down ? s_.keyDown : s_.keyUp)[k] = true;
}

void Input::OnMouseButton(int button, bool down, glm::vec2 position)
{
    // Moving first brings the mouse touch to the release point before it is lifted, and updates
    // mousePosition even for a button that is out of range.
    OnMouseMove(position);
    if (button < 0 || button >= kMouseButtons) return;
    auto b = static_cast<size_t>(button);
    if (down == s_.buttonHeld[b]) return;
    s_.buttonHeld[b] = down;
    (down ? s_.buttonDown : s_.buttonUp)[b] = true;
    if (button != 0) return;
    if (down && simulateTouchWithMouse && !s_.mouseTouch && !RealFingerDown()) {
        // Remembers that this press started a touch, so the release ends it even if
        // simulateTouchWithMouse was turned off in between.
        s_.mouseTouch = true;
        OnPointerDown(kMouseFingerId, position);
    } else if (!down && s_.mouseTouch) {
        s_.mouseTouch = false;
        OnPointerUp(kMouseFingerId, position);
    }
}

void Input::OnMouseMove(glm::vec2 position)
{
    s_.mousePosition = position;
    if (s_.mouseTouch) OnPointerMove(kMouseFingerId, position);
}

void Input::OnFocusLost()
{
    // Every finger that is down, or will be once its held-back events are replayed,
    // gets a cancel (queued behind those events when there are any).
    for (int i = 0; i < s_.touchCount; ++i) {
        const int id = s_.touches[static_cast<size_t>(i)].fingerId;
        if (WillBeDown(id)) OnPointerCancel(id);
    }
    // The count is read again on each pass, as cancels are appended. A queued cancel makes
    // WillBeDown false for its finger, so several held events of one finger add only one.
    for (int i = 0; i < s_.pending.count; ++i) {
        const int id = s_.pending.items[static_cast<size_t>(i)].fingerId;
        if (WillBeDown(id)) OnPointerCancel(id);
    }
    s_.mouseTouch = false;
    // Clearing the held state also makes a release that arrives late count as no change, so it
    // raises no up flag.
    s_.keyHeld.fill(false);
    s_.buttonHeld.fill(false);
}

void Input::InjectPress(glm::vec2 position, int fingerId)
{
    Inject({EventKind::Down, fingerId, position});
}
void Input::InjectDrag(glm::vec2 position, int fingerId)
{
    Inject({EventKind::Move, fingerId, position});
}
void Input::InjectRelease(int fingerId)
{
    Inject({EventKind::Up, fingerId, LastPosition(fingerId)});
}
void Input::InjectCancel(int fingerId)
{
    Inject({EventKind::Cancel, fingerId, LastPosition(fingerId)});
}

void Input::InjectKey(KeyCode key)
{
    InjectKey(key, true);
    InjectKey(key, false);
}

void Input::InjectKey(KeyCode key, bool down)
{
    Inject({EventKind::Key, 0, glm::vec2(0.0f), key, down});
}

void Input::OnText(std::string_view utf8)
{
    AppendText(s_.text, s_.textLength, utf8);
}

void Input::InjectText(std::string_view utf8)
{
    AppendText(s_.injectedText, s_.injectedTextLength, utf8);
}

void Input::AppendText(std::array<char, kMaxText>& buffer, int& length, std::string_view utf8)
{
    // Whole characters only: a character that does not fit is dropped with the rest.
    size_t room = buffer.size() - static_cast<size_t>(length);
    // With 62 of 64 bytes used, a 3-byte character gets take 2; utf8[2] and utf8[1] are
    // continuation bytes, so take drops to 0 and nothing is copied.
    size_t take = std::min(room, utf8.size());
    if (take < utf8.size())
        while (take > 0 && (static_cast<unsigned char>(utf8[take]) & 0xC0) == 0x80) --take;
    std::copy_n(utf8.data(), take, buffer.data() + length);
    length += static_cast<int>(take);
}

}  // namespace engine

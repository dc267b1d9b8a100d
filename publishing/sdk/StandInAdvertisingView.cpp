/*
 * Builds a full-screen advert from engine UI objects and keeps references to the parts it needs
 * later: the root, the countdown text and the close button. Open creates the whole tree and hands
 * the caller's callback to the button, SetSecondsLeft rewrites the countdown, and Close destroys
 * the root and clears the references. Nothing here measures time or closes the advert on a click;
 * both are left to the caller.
 */
#include "publishing/sdk/StandInAdvertisingView.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ui/UIInputBlocker.h"

namespace VARN::Sdk {

namespace {

// Layout is applied only after every field is set. Anchors zero to one with a zero sizeDelta fill
// the parent, as Background does; equal anchors leave the size to sizeDelta.
engine::RectTransform* AddElement(engine::Scene& scene, const char* name, engine::Object& parent, glm::vec2 anchorMin,
                                  glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 sizeDelta)
{
    engine::Object* o = scene.CreateObject(name, &parent.GetNode());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = sizeDelta;
    rt->ApplyLayout();
    return rt;
}

engine::Text* AddText(engine::Object& object, const std::string& text, float fontSize, glm::vec4 color)
{
    auto* t = object.AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Text takes no ray casts, so the label lying over the close button does not catch its clicks.
    t->raycastTarget = false;
    return t;
}

}  // namespace

void StandInAdvertisingView::Open(engine::Scene& scene, int secondsLeft, std::function<void()> onClose)
{
    // A second Open replaces the advert instead of stacking another root on it.
    Close();
    engine::Object* root = scene.CreateObject(kRootName);
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    root_ = root;

    const glm::vec2 zero(0.0f), one(1.0f), centre(0.5f), top(0.5f, 1.0f), topRight(1.0f);
    engine::RectTransform* background = AddElement(scene, "Background", *root, zero, one, centre, zero, zero);
    background->GetObject().AddComponent<engine::Image>()->color = glm::vec4(0.08f, 0.09f, 0.14f, 1.0f);
    background->GetObject().AddComponent<Varn::Toolkit::UI::UIInputBlocker>();

    engine::RectTransform* title = AddElement(scene, "Title", *root, top, top, top, {0.0f, -260.0f}, {960.0f, 140.0f});
    AddText(title->GetObject(), "Test advert", 96.0f, glm::vec4(1.0f))->fontStyle = engine::FontStyle::Bold;

    engine::RectTransform* countdown =
        AddElement(scene, "Countdown", *root, centre, centre, centre, zero, {600.0f, 320.0f});
    countdown_ = AddText(countdown->GetObject(), std::to_string(secondsLeft), 260.0f, glm::vec4(1.0f));
    shownSeconds_ = secondsLeft;

    engine::RectTransform* close =
        AddElement(scene, "Close", *root, topRight, topRight, topRight, {-40.0f, -40.0f}, {260.0f, 120.0f});
    close->GetObject().AddComponent<engine::Image>()->color = glm::vec4(0.85f, 0.85f, 0.88f, 1.0f);
    engine::Button* button = close->GetObject().AddComponent<engine::Button>();
    button->onClick.Add(std::move(onClose));
    close_ = button;
    engine::RectTransform* label = AddElement(scene, "Label", close->GetObject(), zero, one, centre, zero, zero);
    AddText(label->GetObject(), "Close", 56.0f, glm::vec4(0.1f, 0.1f, 0.12f, 1.0f));
}

void StandInAdvertisingView::Close()
{
    if (engine::Object* root = root_.Get()) engine::Destroy(root);
    // The objects last until the end of the frame, so clearing the references here makes IsOpen()
    // answer false at once.
    root_ = nullptr;
    countdown_ = nullptr;
    close_ = nullptr;
    shownSeconds_ = -1;
}

void StandInAdvertisingView::SetSecondsLeft(int seconds)
{
    engine::Text* text = countdown_.Get();
    // The text reference is empty before Open, after Close and once the scene is gone, so a late
    // call does nothing.
    if (!text || seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    text->SetText(std::to_string(seconds));
}

}  // namespace VARN::Sdk

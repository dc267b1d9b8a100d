#pragma once
// A scene with a 540×960 screen, a root canvas authored at 1080×1920 (so one canvas
// unit is half a pixel), an event system, and helpers to add elements and to tap.
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine_test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture()
    {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        previousRoot_ = engine::Assets::ContentRoot();
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");  // the shipped fonts
        engine::Object* root = app.GetScene().CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        canvas = root->AddComponent<engine::Canvas>();
        events = app.GetScene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    }
    ~UiFixture() override
    {
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        engine::Assets::SetContentRoot(previousRoot_);
    }

    /// An element under `parent` (the canvas when null).
    engine::RectTransform* Add(const std::string& name, engine::Object* parent, glm::vec2 anchorMin,
                               glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 sizeDelta)
    {
        engine::Object* o = app.GetScene().CreateObject(name, parent ? &parent->GetNode() : &canvas->GetNode());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = sizeDelta;
        rt->ApplyLayout();
        return rt;
    }
    /// A centred image of `size` canvas units at `position` from the parent's centre.
    engine::Image* AddImage(const std::string& name, engine::Object* parent, glm::vec2 position, glm::vec2 size)
    {
        auto* rt = Add(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, size);
        return rt->GetObject().AddComponent<engine::Image>();
    }
    /// Screen pixels of a canvas point given from the canvas centre.
    static glm::vec2 Px(glm::vec2 canvasPoint) { return glm::vec2(270.0f, 480.0f) + canvasPoint * 0.5f; }

    void Tap(glm::vec2 down, glm::vec2 up)
    {
        engine::Input::InjectPress(down);
        app.Step(1.0 / 60);
        if (up != down) {
            engine::Input::InjectDrag(up);
            app.Step(1.0 / 60);
        }
        engine::Input::InjectRelease();
        app.Step(1.0 / 60);
    }
    void Tap(glm::vec2 at) { Tap(at, at); }

    engine::Application app;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
    std::string previousRoot_;
};

}  // namespace engine_test

// Operations wired to controls in content: a button's click and a toggle's change run
// the named method on every component of the target that answers it, read from JSON
// like any field; an unknown method is reported once; a call that destroys the
// control stops the list.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UICall.h"

namespace engine_test {

/// Answers "Count" and "Set", writing down each call with its value.
class TestCallReceiver : public engine::Component, public engine::UICallReceiver {
public:
    ENGINE_COMPONENT(TestCallReceiver)
    std::vector<std::string> calls;
    std::string destroyOn;
    engine::Ref<engine::Object> toDestroy;
    bool OnUICall(const std::string& method, std::optional<bool> value) override
    {
        if (method != "Count" && method != "Set") return false;
        calls.push_back(method + (value ? (*value ? " on" : " off") : ""));
        if (method == destroyOn && toDestroy) engine::DestroyImmediate(toDestroy.Get());
        return true;
    }
};
ENGINE_REGISTER_COMPONENT(TestCallReceiver)

namespace {

using Strings = std::vector<std::string>;

TEST(UICallTest, AClickRunsItsCallsOnEveryComponentThatAnswers)
{
    engine::LogCapture log;
    engine::Scene scene;
    engine::Object* target = scene.CreateObject("Menu");
    auto* a = target->AddComponent<TestCallReceiver>();
    auto* b = target->AddComponent<TestCallReceiver>();
    auto* button = scene.CreateObject("Button")->AddComponent<engine::Button>();
    engine::ReadContext ctx;
    ctx.file = "test.json";
    engine::ReadFields(*button, nlohmann::json::parse(R"({"onClickCalls": [{"method": "Count"}, {"method": "Nope"}]})"),
                       ctx);
    ASSERT_TRUE(ctx.Ok());
    ASSERT_EQ(button->onClickCalls.size(), 2u);
    for (engine::UICall& call : button->onClickCalls) call.target = target;

    int events = 0;
    auto sub = button->onClick.Subscribe([&] { ++events; });
    button->Press();
    button->Press();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(a->calls, (Strings{"Count", "Count"}));
    EXPECT_EQ(b->calls, (Strings{"Count", "Count"}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              Strings{"Button calls Nope on Menu, which no component of it answers"})
        << "reported once";

    button->interactable = false;
    button->Press();
    EXPECT_EQ(a->calls.size(), 2u) << "a control that is not interactable runs nothing";
}

TEST(UICallTest, AToggleRunsItsCallsWithTheNewValueAndACallMayDestroyTheControl)
{
    engine::Scene scene;
    engine::Object* target = scene.CreateObject("Settings");
    auto* r = target->AddComponent<TestCallReceiver>();
    engine::Object* toggleObject = scene.CreateObject("Toggle");
    auto* toggle = toggleObject->AddComponent<engine::Toggle>();
    toggle->onValueChangedCalls = {{target, "Set"}, {target, "Count"}};
    toggle->SetIsOn(false);
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(true);  // no change: nothing
    toggle->SetIsOn(false);
    EXPECT_EQ(r->calls, (Strings{"Set off", "Count off", "Set off", "Count off"}));

    r->calls.clear();
    r->destroyOn = "Set";
    r->toDestroy = toggleObject;
    toggle->SetIsOn(true);
    EXPECT_EQ(r->calls, Strings{"Set on"}) << "the control is gone: the rest of its list does not run";
}

}  // namespace
}  // namespace engine_test

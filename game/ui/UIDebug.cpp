/*
 * Runs the testers' operations on the application controller, the game's UI and the level picker.
 * OnUICall maps a method name from content to one of the public methods. OpenLevels rebuilds the
 * picker through AddEntry, whose buttons lead to PlayLevel, and that restarts the core with the
 * chosen section. References are looked up again at each use, so an operation whose target is
 * absent does nothing.
 */
#include "game/ui/UIDebug.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"
#include "game/ui/UIMenu.h"
#include "toolkit/localization/TextWrapper.h"
#include "toolkit/version/VersionUtils.h"

ENGINE_REGISTER_COMPONENT(UIDebug)

void UIDebug::Awake()
{
    if (engine::Scene* scene = GetObject().GetScene()) app = scene->FindComponent<AppController>(true);
}

void UIDebug::Start()
{
    // The text is set once and not refreshed afterwards.
    if (auto* text = infos.Get())
        text->text("Version : " + Varn::Toolkit::VersionUtils::GetVersionData().GetFullDebugVersion());
}

void UIDebug::ResetData()
{
    if (AppController* a = app.Get()) a->ResetData();
}

void UIDebug::RestartLevel()
{
    if (AppController* a = app.Get()) a->Restart();
}

void UIDebug::LevelUp()
{
    if (AppController* a = app.Get()) a->DebugNextLevel();
}

void UIDebug::ToggleUI(bool value)
{
    // Changes only the alpha, so the objects under the group keep running while they cannot be
    // seen.
    if (engine::CanvasGroup* group = ui.Get()) group->alpha = value ? 1.0f : 0.0f;
}

void UIDebug::OpenLevels()
{
    if (engine::Node* list = searchResultList.Get()) {
        // The children are copied to a list first, because destroying them while walking
        // Children() could change the sequence being walked.
        std::vector<engine::Object*> children;
        for (engine::Node* child : list->Children()) children.push_back(&child->GetObject());
        for (engine::Object* child : children) engine::Destroy(child);
    }
    if (UIMenu* menu = searchResultMenu.Get()) menu->Show();
    // An empty reference stands for no forced section; PlayLevel tests for it.
    AddEntry("DEFAULT LEVELS", engine::Ref<Section>());
    const AppController* a = app.Get();
    const CoreController* core = a ? a->coreGame.Get() : nullptr;
    // Without an application, core or definition the picker holds only the default entry. Empty
    // references in the list are skipped.
    if (const ::CoreDef* def = core ? core->CoreDef() : nullptr)
        for (const engine::Ref<Section>& section : def->sections)
            if (const Section* s = section.Get()) AddEntry(s->GetObject().GetName(), section);
}

void UIDebug::AddEntry(const std::string& caption, const engine::Ref<Section>& section)
{
    const engine::Button* source = searchResultButtonTemplate.Get();
    engine::Node* list = searchResultList.Get();
    if (!source || !list) return;
    engine::Button* entry = engine::Instantiate(source, list);
    if (!entry) return;
    // The copy is switched on explicitly, so the template itself can stay inactive in the scene.
    entry->GetObject().SetActive(true);
    // The click handler holds a reference instead of a bare this and checks it at each click, so a
    // button that outlives the panel does nothing.
    const engine::Ref<UIDebug> self(this);
    // The subscription lives as long as the entry's own event does: the copy is
    // destroyed with its handler at the next OpenLevels.
    entry->onClick.Add([self, section] {
        if (UIDebug* d = self.Get()) d->PlayLevel(section);
    });
    if (auto* text = entry->GetComponentInChildren<engine::RichText>(true)) text->SetText(caption);
}

void UIDebug::PlayLevel(const engine::Ref<Section>& section)
{
    AppController* a = app.Get();
    CoreController* core = a ? a->coreGame.Get() : nullptr;
    if (!core) return;
    // Cleared first in both cases, so choosing one section after another leaves one entry, and the
    // default choice leaves none.
    core->debugForcedLevel.clear();
    if (section) core->debugForcedLevel.push_back(section);
    // The forced list has to be in place before Warmup, which prepares the level, and Warmup has
    // to come before Go, which starts it.
    core->Warmup(core->CurrentLevelIdx());
    core->Go();
}

bool UIDebug::OnUICall(const std::string& method, std::optional<bool> value)
{
    // ToggleUI needs a value: without one the chain falls through to the end and the call is
    // reported as not handled.
    if (method == "ResetData")
        ResetData();
    else if (method == "RestartLevel")
        RestartLevel();
    else if (method == "LevelUp")
        LevelUp();
    else if (method == "ToggleUI" && value)
        ToggleUI(*value);
    else if (method == "OpenLevels")
        OpenLevels();
    else
        return false;
    return true;
}

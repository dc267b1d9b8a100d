/*
 * Keeps a row of section markers in step with the core. Setup stores the application controller
 * and subscribes to the section events, InitSections replaces the markers with one per section
 * template of the current level, and RefreshSections sets each marker's state from the current
 * section index. The index in the marker list is taken as the section index.
 */
#include "game/ui/UILevelSectionsProgression.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/UISection.h"

ENGINE_REGISTER_COMPONENT(UILevelSectionsProgression)

void UILevelSectionsProgression::Setup(AppController* app)
{
    // Stored before the core is checked, since InitSections looks the core up again for itself.
    appController = app;
    CoreController* core = app ? app->coreGame.Get() : nullptr;
    if (!core) return;
    // The two events differ only in whether the current section already counts as done.
    completed_ = core->onSectionCompleted.Subscribe([this] { RefreshSections(true); });
    changed_ = core->onSectionChanged.Subscribe([this] { RefreshSections(false); });
}

void UILevelSectionsProgression::OnDestroy()
{
    completed_.Reset();
    changed_.Reset();
}

void UILevelSectionsProgression::InitSections()
{
    const AppController* app = appController.Get();
    const CoreController* core = app ? app->coreGame.Get() : nullptr;
    if (!app || !core) return;
    const std::int64_t level = app->GetPlayerLevel();
    if (UISection* start = startSection.Get()) {
        start->SetLevel(level + 1);
        // The start marker is never the current one and always done.
        start->Refresh(false, true);
    }
    // Emptied before the old markers are destroyed, and also when there is no container, so the
    // list does not keep markers of an earlier level.
    sections.clear();
    engine::Node* cont = sectionsCont.Get();
    if (!cont) return;
    // Collected first, so that destroying them does not disturb the walk over Children().
    std::vector<engine::Object*> old;
    for (engine::Node* child : cont->Children()) old.push_back(&child->GetObject());
    for (engine::Object* o : old) engine::Destroy(o);
    const UISection* tmpl = sectionTemplate.Get();
    const size_t n = core->CurrentLevelTemplates().size();
    for (size_t i = 0; tmpl && i < n; ++i) {
        UISection* marker = engine::Instantiate(tmpl, cont);
        if (!marker) continue;
        marker->GetObject().SetActive(true);
        // With a saved level of 4 and three sections, the start marker shows 5 and the marker at i
        // = 2 shows 6; those between get no number.
        if (i + 1 == n) marker->SetLevel(level + 2);
        sections.emplace_back(marker);
    }
    RefreshSections(false);
}

void UILevelSectionsProgression::RefreshSections(bool currentComplete)
{
    const AppController* app = appController.Get();
    const CoreController* core = app ? app->coreGame.Get() : nullptr;
    if (!core) return;
    const int idx = core->CurrentSectionIndex();
    for (size_t i = 0; i < sections.size(); ++i) {
        UISection* s = sections[i].Get();
        if (!s) continue;
        const int index = static_cast<int>(i);
        // With three markers and index 1, the first is done, the second current and the third
        // neither; when the section is completed, the second is both current and done.
        s->Refresh(index == idx, index < idx || (index == idx && currentComplete));
    }
}

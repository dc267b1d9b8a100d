#pragma once
// UILevelSectionsProgression: the level as a row of section markers between this
// level's number and the next one's, marking the section played and those done.
//
// Setup (once, with the application controller) follows the core's section events;
// InitSections rebuilds the markers for the level the core has warmed up (one copy
// of sectionTemplate per section, the last carrying the next level's number). The
// scene wires both: the root of the menus calls Setup, and the HUD's show calls
// InitSections (a level is always warmed up before its run starts).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {
class Node;
}
class AppController;
class UISection;

class UILevelSectionsProgression final : public engine::Component {
public:
    ENGINE_COMPONENT(UILevelSectionsProgression)

    engine::Ref<UISection> startSection;
    engine::Ref<UISection> sectionTemplate;
    engine::Ref<engine::Node> sectionsCont;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("startSection", &UILevelSectionsProgression::startSection);
        f.Field("sectionTemplate", &UILevelSectionsProgression::sectionTemplate);
        f.Field("sectionsCont", &UILevelSectionsProgression::sectionsCont);
    }

    void Setup(AppController* app);
    void InitSections();
    const std::vector<engine::Ref<UISection>>& Sections() const { return sections; }

    void OnDestroy() override;

private:
    void RefreshSections(bool currentComplete);

    std::vector<engine::Ref<UISection>> sections;
    engine::Ref<AppController> appController;
    engine::Subscription completed_, changed_;
};

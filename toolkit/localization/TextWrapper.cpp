/*
 * Finds the text widgets below its object once and copies each new string into them. Awake and
 * text(value) both go through AutoFind, and autoFindDone makes whichever comes second do nothing.
 */
#include "toolkit/localization/TextWrapper.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::Localization {

namespace {

// Replaces `out`, so authored entries are lost; the references are weak and may go null later.
template <class W>
void Collect(const engine::Object& root, std::vector<engine::Ref<W>>& out)
{
    std::vector<W*> found;
    root.GetComponentsInChildren(found);
    out.clear();
    for (W* w : found)
        if (w->GetObject().ActiveInHierarchy()) out.emplace_back(w);
}

// Compares before assigning, so an unchanged widget is not written to.
template <class W>
void Write(const std::vector<engine::Ref<W>>& widgets, const std::string& value)
{
    for (const engine::Ref<W>& ref : widgets)
        if (W* w = ref.Get())
            if (w->text != value) w->text = value;
}

}  // namespace

void TextWrapper::Awake()
{
    AutoFind();
}

void TextWrapper::AutoFind()
{
    if (!autoFind || autoFindDone) return;
    Collect(GetObject(), uiTexts);
    Collect(GetObject(), tmTexts);
    autoFindDone = true;
}

void TextWrapper::text(const std::string& value)
{
    _text = value;
    AutoFind();
    Write(tmTexts, _text);
    Write(uiTexts, _text);
}

}  // namespace Varn::Toolkit::Localization

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::Localization::TextWrapper)

/*
 * Holds the current locale and answers text lookups from it. SetLanguage picks a locale from the
 * list, falling back to the first one, and TestLocale installs a given locale directly; both then
 * fire OnLangChanged so that listeners can refresh their texts. LocalizeFormat looks a text up and
 * fills its numbered placeholders, and the debug row switches language through SetLanguage.
 */
#include "toolkit/localization/LocalizationManager.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include <imgui.h>

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "toolkit/localization/LocalizationUtils.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::Localization::LocalizationManager)

namespace Varn::Toolkit::Localization {

namespace {

/// Writes `format` with "{N}" replaced by args[N] into `out`; false when the format
/// does not fit the arguments (see the header).
bool TryFormat(std::string_view format, const std::vector<std::string>& args, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            // A lone closing brace is an error; a literal one has to be doubled.
            return false;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // For "Hi {1}" the brace is at i = 3 and close is 5, so digits is "1"; i then becomes 5
        // and the loop goes on after the placeholder.
        const std::size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view digits = format.substr(i + 1, close - i - 1);
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The whole span must be one decimal index below args.size(): "{}", "{-1}", "{ 0}" and
        // "{0:N}" all fail. Text already written to `out` stays there, so callers must ignore it
        // on false.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || index >= args.size())
            return false;
        out += args[index];
        i = close;
    }
    return true;
}

}  // namespace

void LocalizationManager::InitInstance()
{
    // Without autoSetLang no locale is chosen here; that is left to a later SetLanguage or
    // TestLocale.
    if (autoSetLang) SetLanguage(engine::Device::GetSystemLanguage());
}

std::string LocalizationManager::Localize(const std::string& key) const
{
    return LocalizationUtils::Localize(CurrentLocale(), key);
}

std::string LocalizationManager::LocalizeFormat(const std::string& key, const std::vector<std::string>& args) const
{
    const std::string format = Localize(key);
    std::string text;
    if (TryFormat(format, args, text)) return text;
    engine::Log::WarningAt(&GetObject(), "Locale key {0} does not match the required format", key);
    // On a mismatch the caller gets the unfilled pattern, braces included, rather than an empty
    // text.
    return format;
}

void LocalizationManager::SetLanguage(engine::SystemLanguage lang)
{
    // Dropped first, so both error returns below leave no current locale, and they do not fire
    // OnLangChanged.
    currentLocale_.reset();
    const LocalesList* list = localesList.Get();
    if (!list || list->locales.empty()) {
        engine::Log::ErrorAt(&GetObject(), "No locale defined");
        return;
    }
    if (lang == engine::SystemLanguage::Unknown) lang = engine::Device::GetSystemLanguage();
    for (const engine::AssetRef<LocaleDef>& locale : list->locales) {
        if (locale && locale->language == lang) {
            currentLocale_ = locale.Shared();
            break;
        }
    }
    if (!currentLocale_) {
        // Only the first entry serves as default; if it holds no locale, later entries are not
        // tried.
        currentLocale_ = list->locales.front().Shared();
        if (!currentLocale_) {
            engine::Log::ErrorAt(&GetObject(), "No locale defined");
            return;
        }
        engine::Log::InfoAt(&GetObject(), "No specific locale found for language{0}. Using default : {1}",
                            engine::ToString(lang), engine::ToString(currentLocale_->language));
    }
    // Fires even when the chosen locale is the one that was current before.
    OnLangChanged.Invoke();
}

void LocalizationManager::TestLocale(std::shared_ptr<const LocaleDef> locale)
{
    currentLocale_ = std::move(locale);
    OnLangChanged.Invoke();
}

void LocalizationManager::DrawDebug()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float height = ImGui::GetFrameHeight() + 2 * style.WindowPadding.y;
    if (ImGui::BeginChild("LocalizationLang", ImVec2(0, height), true, ImGuiWindowFlags_NoScrollbar)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Lang :");
        if (const LocalesList* list = localesList.Get()) {
            for (std::size_t i = 0; i < list->locales.size(); ++i) {
                const LocaleDef* locale = list->locales[i].Get();
                if (!locale) continue;
                ImGui::SameLine();
                // The index as ID keeps buttons with the same languageCode apart.
                ImGui::PushID(static_cast<int>(i));
                const bool current = locale == CurrentLocale();
                ImGui::PushStyleColor(ImGuiCol_Text, current ? ImVec4(0.f, 1.f, 0.f, 1.f) : ImVec4(1.f, 1.f, 1.f, 1.f));
                const bool pressed = ImGui::Button(locale->languageCode.c_str());
                ImGui::PopStyleColor();
                ImGui::PopID();
                // Acted on after both pops, so listeners run with the button's style and ID
                // already off ImGui's stacks.
                if (pressed) SetLanguage(locale->language);
            }
        }
    }
    // ImGui requires EndChild whatever BeginChild returned, hence its place outside the if.
    ImGui::EndChild();
}

}  // namespace Varn::Toolkit::Localization

#pragma once
// DebugOverlay: the immediate-mode debug GUI (Dear ImGui), drawn over everything
// as the renderer's last layer (Renderer::kDebugOverlayOrder).
//
// The overlay owns its ImGui context. Each frame it is drawn while shown it starts
// an ImGui frame (display size: the layer's viewport; delta: Time's unscaled
// delta), draws the built-in "Inspector" window (see DebugInspector) and then every
// registered panel, each in its own window titled with its name, and hands ImGui's
// triangles to RenderDevice::DrawUI: one call per ImGui draw command, y flipped to
// the device's bottom-left origin, ImGui's clip rectangle clamped to the viewport as
// the clip. The font atlas is built once into a Texture (FontTexture). Its buffers
// are kept from frame to frame.
//
// Shown or hidden: hidden at start; F1 (Input::GetKeyDown) toggles it, once a frame.
// While hidden nothing is drawn, no panel runs and no input is taken.
//
// Input. Without a window (headless, tests) ImGui gets no input at all. With one,
// AttachWindow starts ImGui's SDL platform code and installs the window's event
// hook: while shown, events are fed to ImGui, and ImGui takes the mouse (button
// presses, motion, wheel, touches) while it wants the mouse and the keys (presses,
// text) while it wants the keyboard, so clicking in the inspector does not steer
// the game. Releases always reach the game as well (a release of a press the game
// never saw is ignored there), and so does F1. Detach (or destroy the overlay)
// before the window goes.
//
// Panels are process-wide: a component may register one whether or not an overlay
// exists (headless, it simply never runs). Panels with the same name share a window.
//
//     void LocalizationDebug::OnEnable()
//     {
//         panel_ = engine::DebugOverlay::AddPanel("Localization", [this] {
//             for (const auto& language : languages) {
//                 ... ImGui::Button(language.c_str()) ...
//                 ImGui::SameLine();
//             }
//         });
//     }
//     void LocalizationDebug::OnDisable() { panel_.Reset(); }
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/debug/DebugInspector.h"

struct ImGuiContext;
struct ImDrawData;
union SDL_Event;

namespace engine {

class SdlBackend;
class Texture;

class DebugOverlay final : public RenderLayer {
public:
    DebugOverlay();
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    /// Registers a panel: `draw` runs inside the window titled `name` each frame the
    /// overlay is shown, with plain ImGui calls. The panel stays while the token
    /// lives (Reset it in OnDisable); token and overlay may go in either order. An
    /// empty name reads "Panel".
    [[nodiscard]] static Subscription AddPanel(std::string name, std::function<void()> draw);
    /// Panels registered now.
    static size_t PanelCount();

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    /// Desktop: ImGui reads the window's mouse and the overlay takes the events it
    /// wants through the window's event hook (replacing any other hook).
    void AttachWindow(SdlBackend& window);
    /// Removes the event hook and stops ImGui's SDL code; no-op when not attached.
    void DetachWindow();

    DebugInspector& Inspector() { return inspector_; }
    /// The inspected scene; none (the default): the running application's scene, else
    /// the active scene.
    void SetScene(Scene* scene) { scene_ = scene; }

    /// ImGui's font atlas (RGBA, top row first), the texture of every draw call.
    const std::shared_ptr<const Texture>& FontTexture() const { return font_; }

    void DrawLayer(RenderDevice& device, const glm::ivec4& viewport) override;

private:
    /// One window event (the event hook): feeds ImGui while shown; true when taken.
    bool HandleEvent(const SDL_Event& event);
    void NewFrame(const glm::ivec4& viewport);
    void DrawWindows(const RenderDevice& device, const glm::ivec4& viewport);
    void Submit(RenderDevice& device, const glm::ivec4& viewport, const ImDrawData& data);

    ImGuiContext* context_ = nullptr;
    SdlBackend* window_ = nullptr;
    std::shared_ptr<const Texture> font_;
    DebugInspector inspector_;
    Scene* scene_ = nullptr;
    bool visible_ = false;
    std::int64_t toggleFrame_ = -1;
    std::vector<UIVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine

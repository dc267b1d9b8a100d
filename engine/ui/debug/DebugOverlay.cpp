/*
 * Runs a private ImGui context as a render layer and turns its output into the engine's UI draw
 * calls. DrawLayer leads the frame: toggle key, input and display size, windows, then the
 * triangles. Window events arrive separately through a hook, whose answer decides whether the game
 * sees them too. Panels sit in one registry shared by all overlays. ImGui works on a global
 * current context, so code that touches it first switches to this overlay's and afterwards puts
 * the previous one back.
 */
#include "engine/ui/debug/DebugOverlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <SDL.h>
#include <imgui.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/Material.h"
#include "imgui_impl_sdl.h"

namespace engine {

namespace {

constexpr float kMargin = 8.0f;

/// Makes `context` ImGui's current one for a scope (several overlays may live at once).
class ContextScope {
public:
    // The previous context is read in the initialiser, before the body replaces it. The destructor
    // restores it on every way out, such as the returns inside HandleEvent's switch.
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext())
    {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    // A copy would restore the old context a second time, possibly in the middle of another scope.
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

/// The panels of every overlay, and where the next one's window starts.
struct PanelRegistry {
    Event<> panels;
    int drawn = 0;  // panels drawn so far in this frame
    float displayWidth = 0.0f;
};

// Built on first use, so a panel can register before there is an overlay.
PanelRegistry& Panels()
{
    static PanelRegistry registry;
    return registry;
}

Scene* InspectedScene(Scene* chosen)
{
    if (chosen) return chosen;
    if (Application* app = Application::Current()) return &app->GetScene();
    return Scene::Active();
}

}  // namespace

DebugOverlay::DebugOverlay()
{
    IMGUI_CHECKVERSION();
    // Kept because the constructor needs its own context current for the setup below, and the
    // caller's must be current again at the end.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window places are not kept between runs
    io.LogFilename = nullptr;
    io.BackendRendererName = "engine::RenderDevice";
    // Lets one draw list exceed what 16-bit indices reach; Submit adds each command's vertex
    // offset.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // indices are widened to 32 bits
    ImGui::StyleColorsDark();

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    auto font = std::make_shared<Texture>();
    font->width = width;
    font->height = height;
    // Four bytes per pixel: a 512 by 64 atlas takes 131072 bytes. The pixels belong to ImGui, so
    // they are copied before ClearTexData frees them.
    font->rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The ID is the texture's address, which Submit compares with font_. Moving the shared pointer
    // below does not change that address.
    io.Fonts->SetTexID(static_cast<ImTextureID>(font.get()));
    io.Fonts->ClearTexData();
    font_ = std::move(font);

    vertices_.reserve(4096);
    indices_.reserve(8192);
    ImGui::SetCurrentContext(previous);
}

DebugOverlay::~DebugOverlay()
{
    // Must come first: stopping ImGui's SDL code needs the context that is destroyed below.
    DetachWindow();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui::DestroyContext(context_);
    // If this overlay's context was the current one it no longer exists, so null is set instead.
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

Subscription DebugOverlay::AddPanel(std::string name, std::function<void()> draw)
{
    if (name.empty()) name = "Panel";  // ImGui needs a title
    // The callback owns the name and the draw function, and lives as long as the subscription.
    return Panels().panels.Subscribe([name = std::move(name), draw = std::move(draw)] {
        PanelRegistry& r = Panels();
        // Windows start in a cascade: y is 8 for the first panel, 36 for the second, 64 for the
        // third. The pivot (1, 0) makes x the right edge, so a width of 1280 puts it at 1272. This
        // holds for a first appearance only; later the user's placement stays.
        const float y = kMargin + 28.0f * static_cast<float>(r.drawn++);
        ImGui::SetNextWindowPos(ImVec2(r.displayWidth - kMargin, y), ImGuiCond_FirstUseEver, ImVec2(1.0f, 0.0f));
        // Begin returns false for a collapsed window, which skips the panel's code, but End is
        // needed either way.
        if (ImGui::Begin(name.c_str()) && draw) draw();
        ImGui::End();
    });
}

size_t DebugOverlay::PanelCount()
{
    return Panels().panels.Count();
}

void DebugOverlay::SetVisible(bool visible)
{
    // Repeating the current state must not wipe input that is in use.
    if (visible == visible_) return;
    visible_ = visible;
    ContextScope scope(context_);
    // Nothing pressed while hidden (or before) is held when it shows again.
    ImGuiIO& io = ImGui::GetIO();
    io.ClearInputKeys();
    io.ClearInputCharacters();
    // ImGui's SDL code may have changed or hidden the cursor, and it does not run while the
    // overlay is hidden.
    if (!visible && window_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void DebugOverlay::AttachWindow(SdlBackend& window)
{
    // Ends an earlier attachment, so ImGui's SDL code is never started twice on this context.
    DetachWindow();
    ContextScope scope(context_);
    ImGui_ImplSDL2_InitForOpenGL(window.Window(), nullptr);
    window_ = &window;
    // The hook captures `this`, so it has to be removed before the overlay dies; the destructor
    // sees to that.
    window.SetEventHook([this](const SDL_Event& e) { return HandleEvent(e); });
}

void DebugOverlay::DetachWindow()
{
    if (!window_) return;
    // Unhooked before the shutdown, so no event reaches SDL code that has stopped.
    window_->SetEventHook(nullptr);
    window_ = nullptr;
    ContextScope scope(context_);
    ImGui_ImplSDL2_Shutdown();
}

// True keeps the event from the game. The capture flags are worked out when an ImGui frame starts,
// so the answer reflects the windows as of the last frame.
bool DebugOverlay::HandleEvent(const SDL_Event& e)
{
    if (!visible_ || !window_) return false;
    const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    if (key && e.key.keysym.sym == SDLK_F1) return false;  // the game's toggle, even while typing
    ContextScope scope(context_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            return io.WantCaptureKeyboard;
        default:
            return false;  // releases, window events: the game needs them too
    }
}

void DebugOverlay::DrawLayer(RenderDevice& device, const glm::ivec4& viewport)
{
    // Checked even while hidden, or the key could never show the overlay. The frame number stops a
    // second flip when the layer is drawn more than once in a frame.
    if (Input::GetKeyDown(KeyCode::F1) && toggleFrame_ != Time::FrameCount()) {
        toggleFrame_ = Time::FrameCount();
        SetVisible(!visible_);
    }
    if (!visible_ || viewport.z <= 0 || viewport.w <= 0) return;
    ContextScope scope(context_);
    // Fills in the size, mouse and delta that ImGui::NewFrame reads next.
    NewFrame(viewport);
    ImGui::NewFrame();
    DrawWindows(device, viewport);
    ImGui::Render();
    Submit(device, viewport, *ImGui::GetDrawData());
}

void DebugOverlay::NewFrame(const glm::ivec4& viewport)
{
    ImGuiIO& io = ImGui::GetIO();
    if (window_) {
        // Mouse and cursor from SDL; its sizes are the window's, in points.
        ImGui_ImplSDL2_NewFrame();
        if (ImGui::IsMousePosValid(&io.MousePos)) {
            const ImVec2 scale = io.DisplayFramebufferScale;
            // Turns window points from the top left into pixels from the viewport's top left. With
            // a window 600 points high at scale 2, the drawable is 1200 high; a viewport at y 100
            // with height 1000 has its top at 1200 - 1100 = 100. A mouse y of 80 becomes 160 - 100
            // = 60.
            const float drawableHeight = io.DisplaySize.y * scale.y;
            const float top = drawableHeight - static_cast<float>(viewport.y + viewport.w);
            io.MousePos =
                ImVec2(io.MousePos.x * scale.x - static_cast<float>(viewport.x), io.MousePos.y * scale.y - top);
        }
    }
    // ImGui works in the viewport's pixels.
    io.DisplaySize = ImVec2(static_cast<float>(viewport.z), static_cast<float>(viewport.w));
    // Set after the mouse conversion, which still needs SDL's own size and scale.
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    const float dt = Time::UnscaledDeltaTime();
    // ImGui needs a positive delta, so a frame without elapsed time counts as a sixtieth of a
    // second.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
}

void DebugOverlay::DrawWindows(const RenderDevice& device, const glm::ivec4& viewport)
{
    const float width = static_cast<float>(viewport.z);
    const float height = static_cast<float>(viewport.w);
    ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_FirstUseEver);
    // Shrinks to fit small viewports: a width of 1280 gives 360, a width of 300 gives 284.
    ImGui::SetNextWindowSize(ImVec2(std::min(360.0f, width - 2 * kMargin), std::min(560.0f, height - 2 * kMargin)),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector")) inspector_.Draw(InspectedScene(scene_), device.LastFrameStats());
    ImGui::End();

    PanelRegistry& r = Panels();
    // The panel callbacks read both values to place their windows, so they are set before Invoke.
    r.drawn = 0;
    r.displayWidth = width;
    r.panels.Invoke();
}

void DebugOverlay::Submit(RenderDevice& device, const glm::ivec4& viewport, const ImDrawData& data)
{
    const float width = static_cast<float>(viewport.z);
    const float height = static_cast<float>(viewport.w);
    const ImVec2 origin = data.DisplayPos;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        const size_t vertexCount = static_cast<size_t>(list.VtxBuffer.Size);
        // Both buffers are refilled for each draw list; resizing keeps their capacity.
        vertices_.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) {
            const ImDrawVert& v = list.VtxBuffer.Data[i];
            UIVertex& out = vertices_[i];
            // ImGui's y grows downwards and the device's upwards: at height 600, y 20 becomes 580.
            out.position = glm::vec2(v.pos.x - origin.x, height - (v.pos.y - origin.y));
            out.uv = glm::vec2(v.uv.x, v.uv.y);  // both put v = 0 at the texture's top row
            out.color = glm::u8vec4(static_cast<std::uint8_t>(v.col >> IM_COL32_R_SHIFT),
                                    static_cast<std::uint8_t>(v.col >> IM_COL32_G_SHIFT),
                                    static_cast<std::uint8_t>(v.col >> IM_COL32_B_SHIFT),
                                    static_cast<std::uint8_t>(v.col >> IM_COL32_A_SHIFT));
        }
        indices_.resize(static_cast<size_t>(list.IdxBuffer.Size));

        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset value is a marker and not a real function, so it must not be called.
                // Callback commands carry no triangles.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
                continue;
            }
            // ImGui's clip (left, top, right, bottom from the top left) in the
            // device's terms (x, y, width, height from the bottom left), inside the viewport.
            const float left = std::max(0.0f, std::floor(cmd.ClipRect.x - origin.x));
            const float top = std::max(0.0f, std::floor(cmd.ClipRect.y - origin.y));
            const float right = std::min(width, std::ceil(cmd.ClipRect.z - origin.x));
            const float bottom = std::min(height, std::ceil(cmd.ClipRect.w - origin.y));
            if (right <= left || bottom <= top || cmd.ElemCount < 3) continue;
            // At height 600, a clip from top 10 to bottom 110 starts at y 490 and is 100 high.
            const glm::ivec4 clip(static_cast<int>(left), static_cast<int>(height - bottom),
                                  static_cast<int>(right - left), static_cast<int>(bottom - top));

            const size_t first = cmd.IdxOffset;
            const size_t count = cmd.ElemCount;
            for (size_t i = first; i < first + count; ++i)
                indices_[i] = static_cast<std::uint32_t>(list.IdxBuffer.Data[i]) + cmd.VtxOffset;
            // The font atlas is the only texture the overlay knows; others draw untextured.
            static const std::shared_ptr<const Texture> kNoTexture;
            // The static empty pointer lets both choices bind by reference, without copying a
            // shared pointer per command.
            const std::shared_ptr<const Texture>& texture = cmd.GetTexID() == font_.get() ? font_ : kNoTexture;
            device.DrawUI(vertices_.data(), vertexCount, indices_.data() + first, count, texture, &clip);
        }
    }
}

}  // namespace engine

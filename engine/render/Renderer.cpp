/*
 * Turns the scene's enabled renderers into device calls, once per Render. The work passes through
 * index and matrix buffers: CollectItems culls and fills items_ and shadowMatrices_, a sort over
 * order_ decides the sequence, and DrawItems walks that sequence merging equal neighbours into
 * batches. Lines, particles and overlay layers skip the sort and go to the device straight from
 * their own lists. The buffers are members shared by these steps, so each step relies on the one
 * before it having run in the same frame. The scene must outlive the attachment, since it is held
 * by a plain pointer.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// The first queue value treated as transparent: 2999 sorts as opaque, 3000 as blended. The sort in
// Render and the split after it must use the same limit, or the opaque range would end in the
// wrong place.
constexpr int kTransparentQueue = 3000;
// How far beyond the view a renderer with a listener is looked at (metres, added
// to twice its size on every side): a pose written then may move a limb that far.
constexpr float kListenerMargin = 1.0f;
// Added to a RenderGroup's sphere (metres): the sphere is tested as a box around it.
constexpr float kGroupMargin = 0.25f;

/// The six planes of a view (inward normals, normalised) from its
/// projection-times-view matrix.
class Frustum {
public:
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Each of those six
    // inequalities is a sum or difference of matrix rows, which gives a plane in the space the
    // matrix maps from: world space here.
    explicit Frustum(const glm::mat4& m)
    {
        // glm stores columns first, so m[c][r] is read across the columns to gather one row.
        const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes_[0] = row3 + row0;
        planes_[1] = row3 - row0;
        planes_[2] = row3 + row1;
        planes_[3] = row3 - row1;
        planes_[4] = row3 + row2;
        planes_[5] = row3 - row2;
        // Dividing by the normal's length makes the planes measure real distances. A plane without
        // a normal becomes (0, 0, 0, 1), which no box can fail, so a degenerate matrix culls less
        // rather than more.
        for (glm::vec4& p : planes_) {
            const float length = glm::length(glm::vec3(p));
            p = length > 0 ? p / length : glm::vec4(0, 0, 0, 1);
        }
    }
    /// False only when the box (centre, half extents) lies wholly outside one of
    /// the planes.
    bool Touches(const glm::vec3& centre, const glm::vec3& half) const
    {
        // The dot of |n| and the half extents is how far the box reaches along the normal. With n
        // = (1, 0, 0), w = 0 and half x = 2, a centre at x = -3 is outside (-3 < -2), while one at
        // x = -1.5 still touches.
        for (const glm::vec4& p : planes_) {
            const glm::vec3 n(p);
            if (glm::dot(n, centre) + p.w < -glm::dot(glm::abs(n), half)) return false;
        }
        // A box near a corner of the view can be outside it without being wholly behind one plane;
        // it counts as touching, which costs a draw but loses nothing visible.
        return true;
    }

private:
    glm::vec4 planes_[6];
};

/// A flat disc facing up, opaque in the middle and fading to nothing at the rim.
Mesh BuildShadowMesh()
{
    // One centre vertex plus two rings of 16 makes 33 vertices; 16 segments of three triangles
    // make 144 indices.
    constexpr int kSegments = 16;
    Mesh m;
    m.name = "BlobShadow";
    const glm::vec3 up(0, 1, 0);
    m.positions.push_back(glm::vec3(0.0f));
    m.normals.push_back(up);
    m.uvs.push_back({0.5f, 0.5f});
    m.colors.push_back(glm::vec4(1.0f));
    // The disc is fully opaque out to 0.3 and fades between there and 0.5. The outer radius of 0.5
    // gives a diameter of 1, so the scale set in CollectItems is directly the shadow's width in
    // world units.
    for (int ring = 0; ring < 2; ++ring) {
        float r = ring == 0 ? 0.3f : 0.5f;
        float alpha = ring == 0 ? 1.0f : 0.0f;
        for (int i = 0; i < kSegments; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
            float s = std::sin(a), c = std::cos(a);
            m.positions.push_back({r * s, 0.0f, r * c});
            m.normals.push_back(up);
            m.uvs.push_back({0.5f + r * s, 0.5f + r * c});
            m.colors.push_back({1.0f, 1.0f, 1.0f, alpha});
        }
    }
    // Vertex 0 is the centre, 1 to 16 the inner ring, 17 to 32 the outer one. The modulo closes
    // the circle: inner(16) is vertex 1 again, and outer(16) is 17.
    auto inner = [](int i) { return static_cast<std::uint32_t>(1 + (i % kSegments)); };
    auto outer = [](int i) { return static_cast<std::uint32_t>(1 + kSegments + (i % kSegments)); };
    for (int i = 0; i < kSegments; ++i) {
        // Counter-clockwise seen from above (the angle grows from +Z towards +X).
        m.indices.insert(m.indices.end(), {0u, inner(i), inner(i + 1)});
        // The band between the rings is a quad per segment, split along the diagonal from inner(i)
        // to outer(i + 1).
        m.indices.insert(m.indices.end(), {inner(i), outer(i), outer(i + 1)});
        m.indices.insert(m.indices.end(), {inner(i), outer(i + 1), inner(i + 1)});
    }
    return m;
}

}  // namespace

// A null device is replaced, so device_ can be used everywhere without a check. Joining the scene
// comes last, once the materials, the shadow mesh and the buffers exist.
Renderer::Renderer(Scene& scene, std::unique_ptr<RenderDevice> device)
    : device_(device ? std::move(device) : std::make_unique<NullDevice>())
{
    defaultMaterial_ = std::make_shared<Material>("Lit");
    defaultMaterial_->name = "Default";
    shadowMaterial_ = std::make_shared<Material>("Shadow");
    shadowMaterial_->name = "Shadow";
    shadowMaterial_->renderQueue = kTransparentQueue;
    shadowMaterial_->SetColor("_Color", {0.0f, 0.0f, 0.0f, 0.35f});
    lineMaterial_ = std::make_shared<Material>("Lines");
    lineMaterial_->name = "Lines";
    lineMaterial_->renderQueue = kTransparentQueue;
    particleMaterial_ = std::make_shared<Material>("Particles");
    particleMaterial_->name = "Particles";
    particleMaterial_->renderQueue = kTransparentQueue;
    shadowMesh_ = BuildShadowMesh();

    walk_.reserve(512);
    items_.reserve(512);
    order_.reserve(512);
    matrices_.reserve(512);
    shadowMatrices_.reserve(256);
    lineVertices_.reserve(64);
    particleVertices_.reserve(1024);
    AttachTo(scene);
}

Renderer::~Renderer()
{
    // The scene lists this object by pointer among its systems, so it has to be taken off that
    // list before it is destroyed.
    Detach();
}

std::unique_ptr<Renderer> Renderer::Attach(Scene& scene, std::unique_ptr<RenderDevice> device)
{
    return std::make_unique<Renderer>(scene, std::move(device));
}

Renderer* Renderer::Of(const Scene* scene)
{
    if (!scene) return nullptr;
    for (SceneSystem* s : scene->Systems())
        if (auto* r = dynamic_cast<Renderer*>(s)) return r;
    return nullptr;
}

void Renderer::Detach()
{
    // Does nothing when already detached, so the destructor may follow an explicit Detach. Layers
    // and pending debug lines stay with the renderer.
    if (scene_) scene_->RemoveSystem(this);
    scene_ = nullptr;
}

void Renderer::AttachTo(Scene& scene)
{
    // Leaving the old scene first keeps the renderer in one scene at a time, and from being listed
    // twice when it joins the same scene again.
    Detach();
    scene_ = &scene;
    scene.AddSystem(this);
}

void Renderer::FillSetup(FrameSetup& setup, const Camera* camera) const
{
    // Without a camera the view, projection, viewport and clear colour keep the defaults of
    // FrameSetup; light, fog and sky are filled in either way.
    if (camera) {
        glm::vec4 r = camera->PixelRect();
        setup.view = camera->ViewMatrix();
        setup.projection = camera->ProjectionMatrix(r.z / r.w);
        setup.cameraPosition = camera->GetNode().Position();
        // Rounded to the nearest pixel, not cut off: a width computed as 539.9999 becomes 540, not
        // 539.
        setup.viewport = glm::ivec4(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                                    static_cast<int>(std::lround(r.z)), static_cast<int>(std::lround(r.w)));
        setup.clearColor = camera->backgroundColor;
    }
    if (const Light* light = Light::Main(scene_)) {
        setup.lightDirection = light->Direction();
        setup.lightColor = glm::vec3(light->color) * light->intensity;
    } else {
        setup.lightColor = glm::vec3(0.0f);  // no light: ambient only
    }
    setup.ambientColor = glm::vec3(RenderSettings::ambientLight);
    setup.fog = RenderSettings::fogEnabled;
    setup.fogColor = RenderSettings::fogColor;
    setup.fogStart = RenderSettings::fogStart;
    setup.fogEnd = RenderSettings::fogEnd;
    // A borrowed pointer: RenderSettings keeps the material alive, and the setup lasts for this
    // one frame.
    setup.sky = RenderSettings::skybox.get();
}

void Renderer::Render()
{
    if (!scene_) return;
    const Camera* camera = Camera::Main(scene_);
    FrameSetup setup;
    FillSetup(setup, camera);
    device_->BeginFrame(setup);
    if (!camera) {
        debugVertices_.clear();
        DrawLayers(setup);
        device_->EndFrame();
        return;
    }

    CollectItems(setup);
    // Opaque: by queue, then grouped by material, mesh and sub-mesh. Transparent:
    // by queue, then farthest first.
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t ia, std::uint32_t ib) {
        // Only the 32-bit indices are moved while sorting; the items, each with a whole matrix
        // inside, stay where they are.
        const Item& a = items_[ia];
        const Item& b = items_[ib];
        bool ta = a.renderQueue >= kTransparentQueue, tb = b.renderQueue >= kTransparentQueue;
        if (ta != tb) return !ta;
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        // Distance counts for transparent items alone. Comparing it for opaque ones would scatter
        // equal materials and break up their batches. The values are squared, which keeps the same
        // order: 25 is drawn before 9.
        if (ta && a.distance != b.distance) return a.distance > b.distance;
        if (a.materialId != b.materialId) return a.materialId < b.materialId;
        if (a.meshId != b.meshId) return a.meshId < b.meshId;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.mirrored != b.mirrored) return b.mirrored;
        for (int k = 0; k < 4; ++k)
            if (a.colorAdd[k] != b.colorAdd[k]) return a.colorAdd[k] < b.colorAdd[k];
        // Equal items keep the order in which they were collected. std::sort is not stable, so
        // without this their order could differ from frame to frame.
        return ia < ib;
    });
    size_t firstTransparent = 0;
    while (firstTransparent < order_.size() && items_[order_[firstTransparent]].renderQueue < kTransparentQueue)
        ++firstTransparent;

    // Shadows are blended onto the opaque surfaces, so those must be drawn already; transparent
    // meshes then blend over the shadows.
    DrawItems(0, firstTransparent);
    DrawShadows();
    DrawItems(firstTransparent, order_.size());
    DrawLines();
    DrawParticles();
    DrawDebugLines();
    DrawLayers(setup);
    device_->EndFrame();
}

void Renderer::AddLayer(RenderLayer* layer, int order)
{
    if (!layer) return;
    // Adding a layer again moves it to its new order instead of drawing it twice.
    RemoveLayer(layer);
    // upper_bound lands after equal orders: with layers at 0, 0 and 100, a new one at 0 goes in
    // third place.
    auto at = std::upper_bound(layers_.begin(), layers_.end(), order,
                               [](int o, const std::pair<int, RenderLayer*>& l) { return o < l.first; });
    layers_.insert(at, {order, layer});
}

void Renderer::RemoveLayer(RenderLayer* layer)
{
    std::erase_if(layers_, [layer](const std::pair<int, RenderLayer*>& l) { return l.second == layer; });
}

void Renderer::DrawLayers(const FrameSetup& setup)
{
    (void)setup;
    if (layers_.empty()) return;
    const glm::ivec4 screen(0, 0, Screen::Width(), Screen::Height());
    device_->BeginOverlay(screen);
    // Indexing with a fresh size check at each step, unlike an iterator, stays valid if a layer
    // adds or removes layers while it draws.
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i].second->DrawLayer(*device_, screen);
}

void Renderer::CollectItems(const FrameSetup& setup)
{
    items_.clear();
    order_.clear();
    shadowMatrices_.clear();
    const Frustum frustum(setup.projection * setup.view);
    const glm::vec3& cameraPosition = setup.cameraPosition;
    // The renderers lie apart in memory, and a crowd has thousands: the walk asks
    // for each one's memory (then its object's and its node's) a few renderers
    // ahead, so the waits overlap.
    walk_.clear();
    size_t all = scene_->Enabled<MeshRenderer>().size();
    for (const RenderGroup* g : scene_->Enabled<RenderGroup>()) all += g->members_.size();
    // Room for every renderer (and its shadow) in view at once: how many are culled changes from frame
    // to frame, and reaching a new peak must not allocate in the middle of play.
    if (walk_.capacity() < all) walk_.reserve(all * 2);
    if (items_.capacity() < all) items_.reserve(all * 2);
    if (order_.capacity() < all) order_.reserve(all * 2);
    if (shadowMatrices_.capacity() < all) shadowMatrices_.reserve(all * 2);
    // A batch holds one instance per renderer at most.
    if (matrices_.capacity() < all) matrices_.reserve(all * 2);
    for (MeshRenderer* r : scene_->Enabled<MeshRenderer>()) walk_.push_back(r);
    // A group wholly out of view (its shadows and a late pose included) skips its
    // renderers; their visible flags go down once, when it leaves the view.
    const float groupSpread = shadowsEnabled ? std::max(1.0f, shadowScale) : 1.0f;
    for (RenderGroup* g : scene_->Enabled<RenderGroup>()) {
        bool near = true;
        if (g->radius > 0.0f && std::isfinite(g->radius)) {
            const glm::mat4& m = g->GetNode().LocalToWorldMatrix();
            // The longest axis is used, so that a stretched object still fits: scale (1, 2, 1)
            // with radius 1.3 gives 2.6, times a shadow spread of 1.2 is 3.12, plus the margin
            // 3.37.
            const float scale =
                std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
            const float reach = g->radius * scale * groupSpread + kGroupMargin;
            near =
                !std::isfinite(reach) || frustum.Touches(glm::vec3(m * glm::vec4(g->center, 1.0f)), glm::vec3(reach));
        }
        if (near) {
            // The members' own visible flags are set by the walk below, each from its own box.
            g->culled_ = false;
            walk_.insert(walk_.end(), g->members_.begin(), g->members_.end());
        } else if (!g->culled_) {
            g->culled_ = true;
            for (MeshRenderer* r : g->members_) r->visible_ = false;
        }
    }
    // Three stages, each using what the earlier one loaded: the renderer 8 places ahead, its
    // object 4 ahead (GetObject reads the renderer), its node 2 ahead. A prefetch is only a hint
    // and changes no result.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < walk_.size(); ++i) {
        if (i + kAhead < walk_.size()) {
            const char* ahead = reinterpret_cast<const char*>(walk_[i + kAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            __builtin_prefetch(ahead + 192);
        }
        if (i + kAhead / 2 < walk_.size()) {
            const Object* object = &walk_[i + kAhead / 2]->GetObject();
            __builtin_prefetch(object);
            __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
        }
        if (i + kAhead / 4 < walk_.size()) __builtin_prefetch(&walk_[i + kAhead / 4]->GetNode());
        MeshRenderer* r = walk_[i];
        MeshFilter* filter = r->Filter();
        const Mesh* mesh = filter ? filter->GetMesh() : nullptr;
        // Nothing to draw and no bounds to cast a shadow from. A waiting listener is not told
        // either.
        if (!mesh || mesh->VertexCount() == 0 || mesh->indices.empty()) {
            r->visible_ = false;
            continue;
        }
        const Bounds local = mesh->GetBounds();
        const glm::mat4* model = &r->GetNode().LocalToWorldMatrix();
        Bounds world = local.Transformed(*model);
        // A listener (an animator that kept its pose back while its character was
        // out of view) writes its pose before the renderer is looked at for real.
        if (r->listener_) {
            const glm::vec3 half = world.Size() * 0.5f;
            // For a unit cube the half diagonal is about 0.87, so each side grows by 1 + 1.73 =
            // 2.73.
            const glm::vec3 wide = half + glm::vec3(kListenerMargin + 2.0f * glm::length(half));
            if (frustum.Touches(world.Center(), wide)) {
                if (VisibilityListener* listener = r->TakeListener()) {
                    listener->OnBecameVisible(*r);
                    // The callback may have moved the node, so matrix and box are read again; the
                    // culling and the item below must both see the new pose.
                    model = &r->GetNode().LocalToWorldMatrix();
                    world = local.Transformed(*model);
                }
            }
        }
        const bool inView = frustum.Touches(world.Center(), world.Size() * 0.5f);
        bool shadowInView = false;
        if (inView) {
            // Measured to the node's origin, not to the centre of its box, and left squared
            // because it is only compared.
            glm::vec3 d = glm::vec3((*model)[3]) - cameraPosition;
            float distance = glm::dot(d, d);
            // Scale (-1, 1, 1) has determinant -1 and flips the winding; (-1, -1, 1) has +1 and
            // does not.
            const bool mirrored = glm::determinant(glm::mat3(*model)) < 0.0f;
            for (size_t s = 0; s < mesh->SubMeshCount(); ++s) {
                const Material* material = r->SharedMaterialFor(s);
                if (!material) material = defaultMaterial_.get();
                // The matrix is copied, so a listener called later in the walk cannot change an
                // item already collected.
                items_.push_back(Item{material->Id(), mesh->Id(), static_cast<int>(s), material->renderQueue, distance,
                                      mesh, material, *model, r->colorAdd, mirrored});
                order_.push_back(static_cast<std::uint32_t>(items_.size() - 1));
            }
        }
        if (shadowsEnabled && r->castShadows) {
            glm::vec3 size = world.Size();
            glm::vec3 centre = world.Center();
            glm::mat4 m(1.0f);
            // The disc follows the world box, not the node's rotation: a box 2 by 0.5 gets a disc
            // 2.4 by 0.6 at the default shadowScale. The 0.05 floor keeps a very thin renderer
            // from casting a disc of no width.
            m[0][0] = std::max(size.x, 0.05f) * shadowScale;
            m[2][2] = std::max(size.z, 0.05f) * shadowScale;
            // Slightly above the lowest point, clear of the ground it stands on.
            m[3] = glm::vec4(centre.x, world.min.y + 0.02f, centre.z, 1.0f);
            // The disc (radius 0.5 in the mesh) is culled by its own box: it may
            // show while its renderer is out of view.
            shadowInView = frustum.Touches(glm::vec3(m[3]), glm::vec3(0.5f * m[0][0], 0.0f, 0.5f * m[2][2]));
            if (shadowInView) shadowMatrices_.push_back(m);
        }
        r->visible_ = inView || shadowInView;
    }
}

void Renderer::DrawItems(size_t begin, size_t end)
{
    size_t i = begin;
    while (i < end) {
        const Item& first = items_[order_[i]];
        matrices_.clear();
        size_t j = i;
        while (j < end) {
            const Item& it = items_[order_[j]];
            // Only neighbours merge, so the sorted order holds: transparent items A, A, B, A
            // become three batches, because joining the last A to the first two would draw it
            // before B.
            if (it.materialId != first.materialId || it.meshId != first.meshId || it.subMesh != first.subMesh ||
                it.colorAdd != first.colorAdd || it.mirrored != first.mirrored)
                break;
            matrices_.push_back(it.model);
            ++j;
        }
        const bool added = first.colorAdd != glm::vec4(0.0f);
        if (added) device_->SetColorAdd(first.colorAdd);
        device_->DrawBatch(*first.mesh, first.subMesh, *first.material, matrices_.data(), matrices_.size());
        // The device keeps the added colour until it is set again, so it is cleared here or the
        // next batch would be tinted too.
        if (added) device_->SetColorAdd(glm::vec4(0.0f));
        i = j;
    }
}

void Renderer::DrawShadows()
{
    if (shadowMatrices_.empty()) return;
    device_->DrawBatch(shadowMesh_, 0, *shadowMaterial_, shadowMatrices_.data(), shadowMatrices_.size());
}

void Renderer::DrawLines()
{
    for (LineRenderer* l : scene_->Enabled<LineRenderer>()) {
        int n = l->PositionCount();
        if (n < 2) continue;
        lineVertices_.clear();
        // Every inner point is written twice, as the end of one segment and the start of the next:
        // 4 points give 3 segments and 6 vertices.
        for (int k = 0; k + 1 < n; ++k) {
            lineVertices_.push_back(LineVertex{l->WorldPosition(k), l->color});
            lineVertices_.push_back(LineVertex{l->WorldPosition(k + 1), l->color});
        }
        const Material* material = l->SharedMaterial();
        device_->DrawLines(lineVertices_.data(), lineVertices_.size(), l->width,
                           material ? material : lineMaterial_.get());
    }
}

void Renderer::AddDebugLines(const glm::vec3* points, const glm::vec4* colors, size_t count)
{
    if (!points) return;
    // Clears the lowest bit, so 5 points count as 4 and the unpaired last one is dropped.
    count &= ~size_t(1);  // whole segments only
    static const glm::vec4 kWhite(1.0f);
    for (size_t i = 0; i < count; ++i) debugVertices_.push_back(LineVertex{points[i], colors ? colors[i] : kWhite});
}

void Renderer::DrawDebugLines()
{
    if (debugVertices_.empty()) return;
    device_->DrawLines(debugVertices_.data(), debugVertices_.size(), debugLineWidth, lineMaterial_.get());
    // Emptied after drawing so that lines last one frame; the capacity stays for the next.
    debugVertices_.clear();
}

void Renderer::DrawParticles()
{
    for (ParticleSystem* p : scene_->Enabled<ParticleSystem>()) {
        size_t n = static_cast<size_t>(p->ParticleCount());
        if (n == 0) continue;
        // The buffer only grows, so its size may exceed this system's count; the draw below
        // therefore uses the number WriteVertices returns, not the buffer's size.
        if (particleVertices_.size() < n) particleVertices_.resize(n);
        size_t written = p->WriteVertices(particleVertices_.data(), particleVertices_.size());
        const Material* material = p->SharedMaterial();
        device_->DrawParticles(particleVertices_.data(), written, material ? material : particleMaterial_.get());
    }
}

}  // namespace engine

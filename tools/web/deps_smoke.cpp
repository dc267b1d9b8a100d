// Calls once into each library of the browser build's dependency prefix, so that a
// missing or broken piece shows up here, not in the game's link or first frame.
// Built against the prefix by tools/web/build_deps.sh and run under node; prints
// one line per library and exits non-zero if any check fails.
#include <SDL.h>
#include <btBulletDynamicsCommon.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>
#include <vorbis/vorbisfile.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <stb_image_write.h>

namespace {

// Raised only by report; main reads it after the last check and turns any non-zero count into exit
// status 1.
int failures = 0;

// Each check ends in one call here. A failure is counted and not acted on, so the remaining checks
// still run and print their lines.
void report(const char* library, bool ok, const std::string& detail)
{
    std::printf("%-10s %s  %s\n", library, ok ? "ok  " : "FAIL", detail.c_str());
    if (!ok) {
        ++failures;
    }
}

void checkSdl()
{
    // With no subsystem flags, SDL starts neither video nor audio, so this works under node
    // without a display.
    const bool initialised = SDL_Init(0) == 0;
    SDL_version version;
    SDL_GetVersion(&version);
    char text[64];
    std::snprintf(text, sizeof text, "SDL %d.%d.%d", version.major, version.minor, version.patch);
    report("sdl2", initialised && version.major == 2, initialised ? text : SDL_GetError());
    SDL_Quit();
}

void checkBullet()
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to these four objects and does not own them; declared before it,
    // they are destroyed after it.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -10, 0));
    btSphereShape shape(0.5f);
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(1.0f, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, &motion, &shape, inertia));
    world.addRigidBody(&body);
    for (int i = 0; i < 60; ++i) {
        // Elapsed time equals the fixed step and at most one substep is allowed, so each call
        // advances the world by exactly 1/60 s.
        world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    }
    // Velocity is updated before position, so the drop is 10/3600 * (1 + 2 + ... + 60) = 5.08 and
    // y ends near 4.92. A world that never steps leaves y at 10, outside the accepted range.
    const float y = body.getCenterOfMassPosition().y();
    // The body is declared after the world and so is destroyed first; left in, the world would
    // still point to it during its own destruction.
    world.removeRigidBody(&body);
    char text[96];
    std::snprintf(text, sizeof text, "sphere fell from y=10 to y=%.2f in 60 steps", y);
    // One second of free fall at 10 m/s^2 is about 5 m.
    report("bullet", y > 4.0f && y < 6.0f, text);
}

// A read cursor over bytes it does not own. at never exceeds size, so size - at cannot wrap
// around.
struct Buffer {
    const unsigned char* data;
    size_t size;
    size_t at;
};

// Follows the fread contract: copies what is left, up to the request, and returns whole items.
// Asked for 100 one-byte items of a 64-byte buffer, it returns 64, then 0 for end of data.
size_t bufferRead(void* out, size_t size, size_t count, void* source)
{
    auto* buffer = static_cast<Buffer*>(source);
    const size_t wanted = size * count;
    const size_t left = buffer->size - buffer->at;
    const size_t n = wanted < left ? wanted : left;
    std::memcpy(out, buffer->data + buffer->at, n);
    buffer->at += n;
    return size == 0 ? 0 : n / size;
}

void checkVorbis()
{
    static const unsigned char notOgg[64] = "this is not an Ogg stream, only some text";
    Buffer buffer{notOgg, sizeof notOgg, 0};
    OggVorbis_File file;
    // Only reading is provided: without a seek function vorbisfile treats the source as a plain
    // stream, and without a close function it leaves the buffer to the caller.
    const ov_callbacks callbacks{bufferRead, nullptr, nullptr, nullptr};
    const int result = ov_open_callbacks(&buffer, &file, nullptr, 0, callbacks);
    // A failed open has already cleaned up the struct, so only a successful one needs ov_clear.
    if (result == 0) {
        ov_clear(&file);
    }
    // The pass is this specific error: the library has to pull the text through bufferRead and
    // find no Ogg page in it. Success counts as a failure too.
    report("vorbisfile", result == OV_ENOTVORBIS,
           "ov_open_callbacks on text: " + std::to_string(result) + " (OV_ENOTVORBIS is " +
               std::to_string(OV_ENOTVORBIS) + ")");
}

void checkFreetype()
{
    FT_Library library = nullptr;
    const FT_Error error = FT_Init_FreeType(&library);
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    if (error == 0) {
        // The version is read from a live library handle, so this comes before FT_Done_FreeType.
        FT_Library_Version(library, &major, &minor, &patch);
        FT_Done_FreeType(library);
    }
    char text[64];
    std::snprintf(text, sizeof text, "FreeType %d.%d.%d", major, minor, patch);
    report("freetype", error == 0 && major == 2, error == 0 ? text : "FT_Init_FreeType failed");
}

void checkImgui()
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No platform back end runs to fill this in, and NewFrame rejects the negative default size.
    io.DisplaySize = ImVec2(540, 960);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Asking for the pixels also builds the font atlas, which has to exist before NewFrame when no
    // renderer back end has made it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
    ImGui::Text("smoke");
    ImGui::Render();
    // The draw data belongs to the context, so the count is copied out before the context is
    // destroyed.
    const int vertices = ImGui::GetDrawData()->TotalVtxCount;
    ImGui::DestroyContext(context);
    // The back ends and the std::string helpers need a window and a GL context to
    // run; here they only have to be in the library and link.
    bool (*volatile sdlBackend)(SDL_Window*, void*) = &ImGui_ImplSDL2_InitForOpenGL;
    // volatile forces each stored address to be read back, so the null tests below cannot be
    // folded away.
    bool (*volatile glBackend)(const char*) = &ImGui_ImplOpenGL3_Init;
    // The spelled-out type picks the std::string overload of InputText over the char buffer one.
    bool (*volatile stringInput)(const char*, std::string*, ImGuiInputTextFlags, ImGuiInputTextCallback, void*) =
        &ImGui::InputText;
    const bool linked = sdlBackend != nullptr && glBackend != nullptr && stringInput != nullptr;
    report("imgui", pixels != nullptr && vertices > 0 && linked,
           std::string("Dear ImGui ") + IMGUI_VERSION + ", font atlas " + std::to_string(width) + "x" +
               std::to_string(height) + ", " + std::to_string(vertices) + " vertices, SDL2 and OpenGL3 back ends");
}

void checkJson()
{
    const auto parsed = nlohmann::json::parse(R"({"levels": [1, 2, 3], "name": "smoke"})");
    const bool ok = parsed.at("levels").size() == 3 && parsed.at("levels")[2] == 3 && parsed.at("name") == "smoke";
    report("json", ok, "parsed " + parsed.dump());
}

void checkGlm()
{
    // The x axis should land on (cos 90, sin 90) = (0, 1). In float the cosine is tiny but not
    // exactly zero, hence the tolerance in the test.
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    const glm::vec4 x = turn * glm::vec4(1, 0, 0, 1);
    char text[64];
    std::snprintf(text, sizeof text, "x turned 90 degrees about z: (%.2f, %.2f)", x.x, x.y);
    report("glm", std::fabs(x.x) < 1e-5f && std::fabs(x.y - 1.0f) < 1e-5f, text);
}

// Receives encoded PNG bytes from stb, with context being the vector passed by checkStb. Appending
// keeps the result right however many pieces arrive.
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void checkStb()
{
    const unsigned char image[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<unsigned char> png;
    // The last argument is the row stride: 2 pixels of 3 bytes, with no padding.
    const bool written = stbi_write_png_to_func(appendBytes, &png, 2, 2, 3, image, 2 * 3) != 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* back =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 3);
    // The order matters: null and the dimensions are ruled out first, so memcmp compares 12 bytes
    // only when the decoded image, forced to 3 channels, holds 2 * 2 * 3.
    const bool same = back != nullptr && width == 2 && height == 2 && std::memcmp(back, image, sizeof image) == 0;
    stbi_image_free(back);
    report("stb", written && same, "2x2 PNG of " + std::to_string(png.size()) + " bytes written and read back");
}

}  // namespace

int main()
{
    checkSdl();
    checkBullet();
    checkVorbis();
    checkFreetype();
    checkImgui();
    checkJson();
    checkGlm();
    checkStb();
    if (failures != 0) {
        std::printf("deps smoke: %d check(s) failed\n", failures);
        return 1;
    }
    std::printf("deps smoke: every library answered\n");
    return 0;
}

// section_painter: paints an ASCII picture of a ground map into the
// GroundGenerator of a section template, or prints a section's map back as a
// picture. See tools/README.md.
//
//     section_painter MAP.txt SECTION.json
//     section_painter --print SECTION.json
//
// Exit codes: 0 done, 1 a file is missing or wrong (the message names it),
// 2 bad command line.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeInfo.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundMapText.h"

namespace {

constexpr int kOk = 0;
constexpr int kFileError = 1;
constexpr int kUsage = 2;

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: section_painter MAP.txt SECTION.json   paint the map into the section's GroundGenerator\n"
                 "       section_painter --print SECTION.json   print the section's map\n");
}

/// At most `maxBytes` + 1 bytes of the file, so a caller can tell a text that is too
/// long without reading all of it.
bool ReadText(const std::string& path, std::string& out, size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(maxBytes + 1, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    if (in.bad()) return false;
    out.resize(static_cast<size_t>(in.gcount()));
    return true;
}

/// The largest section file read (a full 256 x 256 map takes about 3 MB).
constexpr size_t kMaxSectionBytes = 16u * 1024 * 1024;

/// The section file's JSON and its GroundGenerator component; false after a message.
bool LoadSection(const std::string& path, engine::Json& document, engine::Json*& generator)
{
    std::string text;
    if (!ReadText(path, text, kMaxSectionBytes)) {
        std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
        return false;
    }
    if (text.size() > kMaxSectionBytes) {
        std::fprintf(stderr, "%s: larger than %zu bytes; not read\n", path.c_str(), kMaxSectionBytes);
        return false;
    }
    try {
        document = engine::Json::parse(text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: not valid JSON: %s\n", path.c_str(), e.what());
        return false;
    }
    generator = GroundMapText::FindGenerator(document);
    if (!generator) {
        std::fprintf(stderr, "%s: no GroundGenerator component in the file\n", path.c_str());
        return false;
    }
    return true;
}

/// A generator outside any scene, destroyed with the holder.
struct ScratchGenerator {
    ScratchGenerator() : object(engine::Object::Create("Ground", nullptr))
    {
        generator = object->AddComponent<GroundGenerator>();
    }
    // Destroying the object takes its component along, so generator must not be used after the
    // holder is gone. Being a destructor, it also covers the early error return in Print.
    ~ScratchGenerator() { engine::DestroyImmediate(object); }
    // A copy would hold the same object pointer and destroy the object a second time.
    ScratchGenerator(const ScratchGenerator&) = delete;
    ScratchGenerator& operator=(const ScratchGenerator&) = delete;
    engine::Object* object;
    GroundGenerator* generator;
};

int Print(const std::string& sectionPath)
{
    engine::Json document;
    engine::Json* component = nullptr;
    if (!LoadSection(sectionPath, document, component)) return kFileError;
    ScratchGenerator scratch;
    std::string error;
    if (!GroundMapText::ReadFrom(*component, *scratch.generator, error)) {
        std::fprintf(stderr, "%s: GroundGenerator: %s\n", sectionPath.c_str(), error.c_str());
        return kFileError;
    }
    std::fputs(GroundMapText::Print(*scratch.generator).c_str(), stdout);
    return kOk;
}

int Paint(const std::string& mapPath, const std::string& sectionPath)
{
    std::string text;
    if (!ReadText(mapPath, text, GroundMapText::kMaxTextBytes)) {
        std::fprintf(stderr, "%s: cannot read the file\n", mapPath.c_str());
        return kFileError;
    }
    GroundMapText::Map map;
    GroundMapText::Error mapError;
    if (!GroundMapText::Parse(text, map, mapError)) {
        std::fprintf(stderr, "%s\n", mapError.ToString(mapPath).c_str());
        return kFileError;
    }
    if (!map.HasStart())
        std::fprintf(stderr, "%s: warning: no start tile 'S': the player has no place to start\n", mapPath.c_str());

    engine::Json document;
    engine::Json* component = nullptr;
    if (!LoadSection(sectionPath, document, component)) return kFileError;
    ScratchGenerator scratch;
    GroundMapText::Apply(map, *scratch.generator);
    GroundMapText::WriteInto(*scratch.generator, *component);

    std::ofstream out(sectionPath, std::ios::binary | std::ios::trunc);
    out << document.dump(2) << '\n';
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the file\n", sectionPath.c_str());
        return kFileError;
    }
    std::printf("%s: %d x %d, %zu tiles\n", sectionPath.c_str(), map.width, map.lenght,
                scratch.generator->Tiles().size());
    return kOk;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(stdout);
        return kOk;
    }
    // Both modes take exactly two arguments, so --print without a section ends here with exit code
    // 2.
    if (args.size() != 2) {
        PrintUsage(stderr);
        return kUsage;
    }
    if (args[0] == "--print") return Print(args[1]);
    // Any other leading dash is taken for a mistyped option, not a map name; a map called -a.txt
    // has to be given as ./-a.txt.
    if (!args[0].empty() && args[0][0] == '-') {
        std::fprintf(stderr, "section_painter: unknown option %s\n", args[0].c_str());
        PrintUsage(stderr);
        return kUsage;
    }
    return Paint(args[0], args[1]);
}

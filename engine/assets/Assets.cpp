/*
 * Reads JSON content files under a root folder into shared records, template object trees and
 * scene object trees. Records and templates are answered from one cache keyed by normalised path,
 * which also remembers failures, while a scene is built anew on each call. Trees are built in two
 * passes: objects, components and ids first, then component fields, so a component's reference may
 * point to something later in the file. Fields that name other files call back into the loaders
 * through the resolvers, so loading is recursive and can meet entries that are still being read.
 * The cache has no lock, so calls must not overlap between threads.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Storage.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/JsonDepth.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A cached template: its tree, owned by the cache, and the ids other files can address with
// "file#id". The root stays null while the tree is being built.
struct TemplateEntry {
    Object* root = nullptr;
    std::map<std::string, EngineObject*, std::less<>> ids;
};

// The maps are keyed by the normalised path, so "a/./b.json" and "a/b.json" share one entry.
struct Cache {
    std::string root = "content";
    // Shared ownership lets a record outlive Clear for as long as somebody still holds it.
    std::map<std::string, std::shared_ptr<const void>> records;
    // Runs parallel to `records`: an entry is added and erased together with its record, because
    // the void pointer alone cannot tell its type.
    std::map<std::string, const TypeInfo*> recordTypes;
    std::map<std::string, TemplateEntry> templates;
    // Paths that failed, with their problems: logged once, and answered again to every
    // caller that asks for the problems.
    std::map<std::string, std::vector<ContentError>> failed;
};
// The cache is constructed on first use, so a call made during static initialisation also finds it
// ready.
Cache& C()
{
    static Cache c;
    return c;
}

/// What a file being read knows: its local ids and where problems go.
struct FileState {
    std::string path;  // under the content root
    // Null when the file has no objects to refer to, as with records; the resolver then refuses
    // "#id" references.
    std::map<std::string, EngineObject*, std::less<>>* ids = nullptr;
};

// Compares the parts rather than the formatted text; Report uses it to drop repeats.
bool SameError(const ContentError& a, const ContentError& b)
{
    return a.file == b.file && a.path == b.path && a.message == b.message;
}

/// Hands the problems to `errors` (or the log), each once: a template placed or named
/// twice brings its problems along twice.
void Report(std::vector<ContentError>* errors, const std::vector<ContentError>& found)
{
    // Without a caller's list the problems are collected here first, so that repeats are dropped
    // before logging. With one, they are also compared with what the caller already has.
    std::vector<ContentError> local;
    std::vector<ContentError>& out = errors ? *errors : local;
    for (const auto& e : found)
        if (std::none_of(out.begin(), out.end(), [&](const ContentError& x) { return SameError(x, e); }))
            out.push_back(e);
    if (!errors)
        for (const auto& e : local) Log::Error("{0}", e.ToString());
}

/// An earlier failure of `path`: its problems go to `errors` again (the log had them).
bool FailedBefore(const std::string& path, std::vector<ContentError>* errors)
{
    // Failures stay until Clear, so a file corrected on disk is not read again before then.
    auto it = C().failed.find(path);
    if (it == C().failed.end()) return false;
    if (errors) Report(errors, it->second);
    return true;
}

std::string DisplayName(const std::string& path)
{
    return C().root + "/" + path;
}

/// Content paths stay inside the content root: relative, no "..", no empty parts.
bool NormalisePath(std::string_view in, std::string& out, std::string& error)
{
    // Builds the canonical form used as cache key. "a/./b.json" becomes "a/b.json", while
    // "a//b.json", "/a.json" and "a/../b.json" are refused. `out` is written only on success.
    if (in.empty()) {
        error = "empty asset path";
        return false;
    }
    if (in.front() == '/' || in.find('\\') != std::string_view::npos) {
        error = "asset path \"" + std::string(in) + "\" must be relative to the content folder, with '/' separators";
        return false;
    }
    std::string result;
    size_t start = 0;
    // The test is <= so that a trailing slash gives one last, empty part: for "a/" the second
    // round starts at 2, the size, and the path is refused.
    while (start <= in.size()) {
        size_t slash = in.find('/', start);
        std::string_view part =
            in.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "..") {
            error = "asset path \"" + std::string(in) + "\" leaves the content folder or has an empty part";
            return false;
        }
        if (part != ".") {
            if (!result.empty()) result += '/';
            result += part;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    out = result;
    return true;
}

bool ReadJsonFile(const std::string& path, Json& out, std::vector<ContentError>& errors)
{
    std::string full = C().root + "/" + path;
    if (!Storage::FileExists(full)) {
        errors.push_back(ContentError{DisplayName(path), "", "missing file"});
        return false;
    }
    std::string text, err;
    if (!Storage::ReadAllText(full, text, &err)) {
        errors.push_back(ContentError{DisplayName(path), "", err});
        return false;
    }
    // Checked on the raw text before a tree is built from it. The limit also bounds how deep
    // BuildObject recurses through the "children" of one file.
    if (JsonNestsDeeperThan(text, kMaxJsonDepth)) {
        errors.push_back(ContentError{
            DisplayName(path), "", "malformed JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
        return false;
    }
    try {
        out = Json::parse(text);
    } catch (const Json::exception& e) {
        // parse_error, and out_of_range for a number too large for any field (1e400).
        std::string msg = e.what();
        // Drops the library's "[json.exception...] " prefix and keeps the readable part; a message
        // without "] " is kept whole.
        auto pos = msg.find("] ");
        if (pos != std::string::npos) msg = msg.substr(pos + 2);
        errors.push_back(ContentError{DisplayName(path), "", "malformed JSON: " + msg});
        return false;
    }
    // The loaders look up and iterate keys on the result without checking again, so any other JSON
    // value must stop here.
    if (!out.is_object()) {
        errors.push_back(ContentError{DisplayName(path), "", "expected a JSON object, found " + DescribeJson(out)});
        return false;
    }
    return true;
}

void SetUpResolvers(ReadContext& ctx, FileState& fs, std::vector<ContentError>& nested);

// ---- objects ------------------------------------------------------------------

struct PendingComponent {
    // A component whose fields are read later, once the ids of the whole file are registered.
    Component* component;
    // Points into the parsed document, which must stay alive and unchanged until ReadPendingFields
    // has run.
    const Json* json;
    // Kept as text because the scopes that formed the path are closed by the time the fields are
    // read.
    std::string jsonPath;
};

/// The keys of an object's JSON that the loader reads itself; every other key is a
/// field of the object's own list (Object) or of its node's (Node).
bool IsObjectStructureKey(std::string_view key)
{
    return key == "id" || key == "components" || key == "children" || key == "$template";
}

// Where an object's key leads: the field, the type that lists it, and whether to read into the
// node instead of the object. A null field means the key is unknown.
struct ObjectField {
    const FieldBase* field = nullptr;
    const TypeInfo* type = nullptr;
    bool onNode = false;
};

ObjectField FindObjectField(std::string_view key)
{
    static const TypeInfo& objectType = TypeOf<Object>();
    static const TypeInfo& nodeType = TypeOf<Node>();
    // The object's own list is searched first, so a name present in both lists belongs to the
    // object.
    if (const FieldBase* f = objectType.FindField(key)) return {f, &objectType, false};
    if (const FieldBase* f = nodeType.FindField(key)) return {f, &nodeType, true};
    return {};
}

// Reports unknown keys without stopping, so one load can show several problems. ReadObjectFields
// relies on this and skips such keys silently.
void CheckObjectKeys(const Json& j, ReadContext& ctx)
{
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!IsObjectStructureKey(it.key()) && !FindObjectField(it.key()).field) {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key \"" + it.key() + "\" for an object");
        }
}

/// Reads the object's and its node's fields through their lists (the setters run:
/// the object is outside any scene, so no hooks do).
void ReadObjectFields(Object& o, const Json& j, ReadContext& ctx)
{
    // Goes by the keys present, so fields the JSON leaves out keep their values. For a placed
    // template these are the template's values, which makes the keys act as overrides.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const ObjectField f = FindObjectField(it.key());
        if (!f.field) continue;  // structure keys, and unknown ones (reported already)
        ReadContext::Scope s(ctx, it.key());
        if (!f.field->Authored()) {
            ctx.Error("field \"" + it.key() + "\" of " + f.type->name + " is run-time state and cannot be authored");
            continue;
        }
        // The field takes an untyped owner, so the pointer must be to the very type whose list the
        // field came from.
        f.field->Read(f.onNode ? static_cast<void*>(&o.GetNode()) : static_cast<void*>(&o), it.value(), ctx);
    }
}

void RegisterId(const Json& j, EngineObject* target, FileState& fs, ReadContext& ctx)
{
    auto it = j.find("id");
    if (it == j.end()) return;
    ReadContext::Scope s(ctx, "id");
    if (!it->is_string() || it->get<std::string>().empty()) return ctx.Error("expected a non-empty string id");
    std::string id = it->get<std::string>();
    // emplace does not replace an entry: with a duplicate, the first holder keeps the id and the
    // second is reported.
    if (!fs.ids->emplace(id, target).second) ctx.Error("duplicate id \"" + id + "\"");
}

// Builds one object and, recursively, its children. Component fields are not read here but queued
// in `pend`. Null means there is no object at all; lesser problems go to ctx.errors and the object
// is still returned, so the caller must check the errors before using the tree.
Object* BuildObject(const Json& j, Node* parent, FileState& fs, ReadContext& ctx, std::vector<PendingComponent>& pend)
{
    if (!j.is_object()) {
        ctx.Error("expected an object, found " + DescribeJson(j));
        return nullptr;
    }
    CheckObjectKeys(j, ctx);

    Object* o = nullptr;
    if (auto t = j.find("$template"); t != j.end()) {
        ReadContext::Scope s(ctx, "$template");
        if (!t->is_string()) {
            ctx.Error("expected a template path, found " + DescribeJson(*t));
            return nullptr;
        }
        std::vector<ContentError> nested;
        Object* proto = Assets::LoadTemplate(t->get<std::string>(), &nested);
        // Problems of a placed template count as this file's own, unlike those met through
        // references, which the resolvers collect separately.
        ctx.errors.insert(ctx.errors.end(), nested.begin(), nested.end());
        if (!proto) {
            ctx.Error("cannot load template \"" + t->get<std::string>() + "\"");
            return nullptr;
        }
        // Works on a copy, since the cached prototype is shared by every placement and by
        // references to the template.
        o = InstantiateDetached(proto);
        if (parent) o->GetNode().SetParent(parent, false);
        if (j.contains("components") || j.contains("children"))
            ctx.Error("a placed template takes no \"components\" or \"children\"; edit the template instead");
    } else {
        o = Object::Create("Object", nullptr, parent);
    }
    ReadObjectFields(*o, j, ctx);
    // Done for placed templates too: the id names this copy. Ids inside the template stay in the
    // template's own map and do not enter this file's.
    RegisterId(j, o, fs, ctx);
    // The components and children of a placed template came with the copy, so there is nothing
    // more to build.
    if (j.contains("$template")) return o;

    if (auto cs = j.find("components"); cs != j.end()) {
        ReadContext::Scope s(ctx, "components");
        if (!cs->is_array()) {
            ctx.Error("expected an array of components, found " + DescribeJson(*cs));
        } else {
            for (size_t i = 0; i < cs->size(); ++i) {
                ReadContext::Scope si(ctx, std::to_string(i));
                const Json& cj = (*cs)[i];
                if (!cj.is_object()) {
                    ctx.Error("expected a component object, found " + DescribeJson(cj));
                    // A bad entry is skipped and the rest are still checked. The index in the path
                    // counts skipped entries, so it matches the position in the file.
                    continue;
                }
                auto tn = cj.find("$type");
                if (tn == cj.end() || !tn->is_string()) {
                    ctx.Error("expected \"$type\" naming the component type");
                    continue;
                }
                const TypeInfo* ti = TypeRegistry::Find(tn->get<std::string>());
                if (!ti || !ti->isComponent) {
                    ReadContext::Scope st(ctx, "$type");
                    ctx.Error("unknown component type \"" + tn->get<std::string>() + "\"");
                    continue;
                }
                // Tested before AddComponent, which is given a type by name from content and so
                // could otherwise receive an abstract one.
                if (!ti->createComponent) {
                    ReadContext::Scope st(ctx, "$type");
                    ctx.Error("component type \"" + ti->name + "\" cannot be created (abstract)");
                    continue;
                }
                // An object already has its node, so an entry of type Node configures that one
                // instead of adding a second.
                Component* c = (ti == &TypeOf<Node>()) ? &o->GetNode() : o->AddComponent(*ti);
                // Applied now rather than with the queued fields; ReadPendingFields is therefore
                // told to leave the key out.
                if (auto en = cj.find("enabled"); en != cj.end()) {
                    ReadContext::Scope se(ctx, "enabled");
                    bool e = true;
                    ReadValue(e, *en, ctx);
                    c->SetEnabled(e);
                }
                // A type with a field named "id" reads the key as that field; such a
                // component is referred to through its object's id.
                if (!ti->FindField("id")) RegisterId(cj, c, fs, ctx);
                // Path() is taken while the scopes are open, giving for example
                // "/root/components/0".
                pend.push_back(PendingComponent{c, &cj, ctx.Path()});
            }
        }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
        ReadContext::Scope s(ctx, "children");
        if (!ch->is_array()) {
            ctx.Error("expected an array of objects, found " + DescribeJson(*ch));
        } else {
            for (size_t i = 0; i < ch->size(); ++i) {
                ReadContext::Scope si(ctx, std::to_string(i));
                // The child attaches itself through the parent argument, so the result is not
                // needed. A null child has already left its error in ctx.
                BuildObject((*ch)[i], &o->GetNode(), fs, ctx, pend);
            }
        }
    }
    return o;
}

/// A ReadContext whose path starts at `jsonPath` ("/root/components/0").
void ReadPendingFields(std::vector<PendingComponent>& pend, ReadContext& ctx)
{
    // Must run after BuildObject has finished the whole file, when every id is known.
    for (auto& p : pend) {
        // Re-enter the component's JSON path for the messages.
        std::vector<std::unique_ptr<ReadContext::Scope>> scopes;
        // Starts past the leading slash: "/root/components/0" gives the parts "root", "components"
        // and "0".
        size_t start = 1;
        while (start <= p.jsonPath.size()) {
            size_t slash = p.jsonPath.find('/', start);
            // Held by pointer so that the scopes can live in a growing vector. They are popped
            // from the back after the read, innermost first.
            scopes.push_back(std::make_unique<ReadContext::Scope>(
                ctx, p.jsonPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        const TypeInfo& ti = p.component->GetType();
        // Mirrors the rule in BuildObject: "id" is a field if the type has one, and otherwise a
        // key that was already handled there. The two places must agree.
        if (ti.FindField("id"))
            ReadFieldsOf(ti, ti.fieldOwner(p.component), *p.json, ctx, {"enabled"});
        else
            ReadFieldsOf(ti, ti.fieldOwner(p.component), *p.json, ctx, {"id", "enabled"});
        while (!scopes.empty()) scopes.pop_back();
    }
}

EngineObject* ResolveIn(const std::map<std::string, EngineObject*, std::less<>>& ids, std::string_view id)
{
    // The map's transparent comparison looks up the string_view without building a std::string.
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
}

// Installs the callbacks that field reading uses for references and assets. They keep pointers to
// `fstate` and `nested`, so both must live as long as `ctx` is used for reading.
void SetUpResolvers(ReadContext& ctx, FileState& fstate, std::vector<ContentError>& nested)
{
    FileState* fsp = &fstate;
    std::vector<ContentError>* nestedp = &nested;
    ctx.resolveRef = [fsp, nestedp](const ReadContext::RefRequest& req, std::string& error) -> EngineObject* {
        std::string_view text = req.text;
        // "#door" gives an empty file and the id "door"; "a.json#door" gives both; "a.json" has no
        // '#', so the whole text is the file and the id is empty.
        size_t hash = text.find('#');
        std::string_view file = text.substr(0, hash);
        std::string_view id = hash == std::string_view::npos ? std::string_view() : text.substr(hash + 1);
        EngineObject* found = nullptr;
        if (file.empty()) {
            if (!fsp->ids) {
                error = "local references (\"#id\") are not allowed in this asset";
                return nullptr;
            }
            found = ResolveIn(*fsp->ids, id);
            if (!found) {
                error = "no object or component with id \"" + std::string(id) + "\" in this file";
                return nullptr;
            }
        } else {
            std::string norm;
            // Normalised here as well as in LoadTemplate, because the result is also used as a key
            // into the template cache below.
            if (!NormalisePath(file, norm, error)) return nullptr;
            std::vector<ContentError> errs;
            Object* root = Assets::LoadTemplate(norm, &errs);
            // Kept even when the load succeeds, so problems deeper down still reach the caller.
            nestedp->insert(nestedp->end(), errs.begin(), errs.end());
            if (!root) {
                error = "cannot load template \"" + norm + "\"";
                return nullptr;
            }
            // A file without an id means the template's root object.
            if (id.empty()) {
                found = root;
            } else {
                // The load above succeeded, so the entry exists and operator[] adds nothing. For a
                // template that refers back to itself this is the map its build has just filled.
                found = ResolveIn(C().templates[norm].ids, id);
                if (!found) {
                    error = "no object or component with id \"" + std::string(id) + "\" in " + norm;
                    return nullptr;
                }
            }
        }
        // The field decides whether what was found suits it. Its answer is what gets returned, not
        // `found`, since the two need not be the same pointer.
        EngineObject* accepted = req.accept(found);
        if (!accepted) {
            error = "reference \"" + std::string(text) + "\" has no " +
                    detail::ShortName(detail::DottedName(req.wanted.name()));
            return nullptr;
        }
        return accepted;
    };
    // The record's type must match the one the field asks for; LoadRecord checks it. The causes go
    // to `nested` and the field gets the short message.
    ctx.resolveAsset = [nestedp](std::string_view path, const TypeInfo& type,
                                 std::string& error) -> std::shared_ptr<const void> {
        std::string norm;
        if (!NormalisePath(path, norm, error)) return nullptr;
        std::vector<ContentError> errs;
        auto r = Assets::LoadRecord(norm, type, &errs);
        nestedp->insert(nestedp->end(), errs.begin(), errs.end());
        if (!r) error = "cannot load " + type.name + " \"" + norm + "\"";
        return r;
    };
}

// A missing "$type" and one that is not a string both give "", so callers treat them alike.
std::string TypeOfFile(const Json& j)
{
    auto it = j.find("$type");
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

/// Builds a scene file's objects as trees outside any scene. False (nothing built)
/// with the problems added to `found`.
bool BuildScene(const std::string& path, const Json& j, std::vector<Object*>& roots, std::vector<ContentError>& found)
{
    ReadContext ctx;
    ctx.file = DisplayName(path);
    if (TypeOfFile(j) != "Scene") {
        ReadContext::Scope s(ctx, "$type");
        // Reading goes on after this and after unknown keys, so that the remaining problems are
        // found in the same run.
        ctx.Error("expected \"$type\": \"Scene\"");
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "$type" && it.key() != "objects") {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key \"" + it.key() + "\" for a scene");
        }
    std::map<std::string, EngineObject*, std::less<>> ids;
    FileState fstate{path, &ids};
    std::vector<PendingComponent> pend;
    std::vector<ContentError> nested;
    SetUpResolvers(ctx, fstate, nested);
    // A scene without "objects" is valid and gives no roots.
    if (auto objs = j.find("objects"); objs != j.end()) {
        ReadContext::Scope s(ctx, "objects");
        if (!objs->is_array()) {
            ctx.Error("expected an array of objects, found " + DescribeJson(*objs));
        } else {
            for (size_t i = 0; i < objs->size(); ++i) {
                ReadContext::Scope si(ctx, std::to_string(i));
                if (Object* o = BuildObject((*objs)[i], nullptr, fstate, ctx, pend)) roots.push_back(o);
            }
        }
    }
    // Runs once after all the roots are built, so components can refer to objects in other trees
    // of the scene.
    ReadPendingFields(pend, ctx);
    // The causes in other files are listed before this file's own errors.
    found.insert(found.end(), nested.begin(), nested.end());
    found.insert(found.end(), ctx.errors.begin(), ctx.errors.end());
    // Only this file's errors decide; entries in `nested` alone do not fail the scene.
    if (ctx.errors.empty()) return true;
    // No scene has adopted the trees yet, so they must be destroyed here.
    for (Object* r : roots) DestroyImmediate(r);
    roots.clear();
    return false;
}

}  // namespace

// Trailing slashes go because paths are joined with "/": "content//" becomes "content". A lone "/"
// is kept.
void Assets::SetContentRoot(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Cached paths are relative to the old root and would name different files under the new one.
    Clear();
    C().root = std::move(dir);
}

const std::string& Assets::ContentRoot()
{
    return C().root;
}

// Judges the text alone and does not touch the disk. Unlike NormalisePath it takes '\\' as a
// separator and allows empty parts, but refuses any ':'.
bool Assets::IsInsideContentRoot(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        // Compares whole parts, so "a/../b" is refused while "a..b/c" passes.
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<const void> Assets::LoadRecord(const std::string& rawPath, const TypeInfo& type,
                                               std::vector<ContentError>* errors)
{
    std::string path, perr;
    if (!NormalisePath(rawPath, path, perr)) {
        Report(errors, {ContentError{rawPath, "", perr}});
        return nullptr;
    }
    Cache& c = C();
    // A request for the wrong type reports an error but leaves the entry alone, as the record is
    // still good for callers that ask for its own type.
    if (auto it = c.records.find(path); it != c.records.end()) {
        if (c.recordTypes[path] != &type) {
            Report(errors, {ContentError{DisplayName(path), "/$type",
                                         "expected a " + type.name + ", found a " + c.recordTypes[path]->name}});
            return nullptr;
        }
        return it->second;
    }
    if (FailedBefore(path, errors)) return nullptr;

    std::vector<ContentError> found;
    Json j;
    if (!ReadJsonFile(path, j, found)) {
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    std::string tn = TypeOfFile(j);
    const TypeInfo* fileType = TypeRegistry::Find(tn);
    // Types are compared by address, so a file of a derived or otherwise related type does not
    // match. An unregistered name gives a null `fileType` and fails here too.
    if (tn.empty() || fileType != &type) {
        found.push_back(ContentError{DisplayName(path), "/$type",
                                     "expected \"$type\": \"" + type.name + "\", found " +
                                         (tn.empty() ? std::string("none") : "\"" + tn + "\"")});
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    if (!type.createRecord) {
        found.push_back(
            ContentError{DisplayName(path), "/$type", "type " + type.name + " cannot be loaded as an asset"});
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    std::shared_ptr<void> record = type.createRecord();
    // Registered before its fields are read, so assets that refer back to it resolve.
    c.records[path] = record;
    // Set together with the record, since a reference back to this path during the read checks the
    // type as well.
    c.recordTypes[path] = &type;

    ReadContext ctx;
    ctx.file = DisplayName(path);
    // No id map: a record has no objects, so "#id" has nothing to refer to.
    FileState fstate{path, nullptr};
    std::vector<ContentError> nested;
    SetUpResolvers(ctx, fstate, nested);
    ReadFieldsOf(type, record.get(), j, ctx);
    found.insert(found.end(), nested.begin(), nested.end());
    found.insert(found.end(), ctx.errors.begin(), ctx.errors.end());
    if (!ctx.errors.empty()) {
        // Both maps are undone before the failure is noted; otherwise the next call would find the
        // half-read record instead of the failure.
        c.records.erase(path);
        c.recordTypes.erase(path);
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    // The record itself is good and stays cached, but problems met in files it leads to are still
    // passed on.
    if (!nested.empty()) Report(errors, nested);
    return record;
}

Object* Assets::LoadTemplate(const std::string& rawPath, std::vector<ContentError>* errors)
{
    std::string path, perr;
    if (!NormalisePath(rawPath, path, perr)) {
        Report(errors, {ContentError{rawPath, "", perr}});
        return nullptr;
    }
    Cache& c = C();
    // The root is null if this template is still being built. A template that places itself,
    // directly or through another, therefore gets null and an error here instead of recursing
    // without end.
    if (auto it = c.templates.find(path); it != c.templates.end()) return it->second.root;
    if (FailedBefore(path, errors)) return nullptr;

    std::vector<ContentError> found;
    Json j;
    if (!ReadJsonFile(path, j, found)) {
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    if (TypeOfFile(j) != "Template") {
        found.push_back(ContentError{DisplayName(path), "/$type", "expected \"$type\": \"Template\""});
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = DisplayName(path);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "$type" && it.key() != "root") {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key \"" + it.key() + "\" for a template");
        }
    auto rootIt = j.find("root");
    if (rootIt == j.end()) {
        ctx.Error("expected \"root\": the template's object");
        found.insert(found.end(), ctx.errors.begin(), ctx.errors.end());
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    // Added before building so that a nested load of the same path finds it. The reference stays
    // valid while nested loads add other templates, because inserting into a std::map does not
    // move its elements.
    TemplateEntry& entry = c.templates[path];
    FileState fstate{path, &entry.ids};
    std::vector<PendingComponent> pend;
    std::vector<ContentError> nested;
    SetUpResolvers(ctx, fstate, nested);
    Object* root = nullptr;
    {
        ReadContext::Scope s(ctx, "root");
        root = BuildObject(*rootIt, nullptr, fstate, ctx, pend);
    }
    entry.root = root;  // visible to templates that refer back while fields are read
    // By now the root is visible, so a component field may refer to its own template by path,
    // which a placement during the build may not.
    if (root) ReadPendingFields(pend, ctx);
    found.insert(found.end(), nested.begin(), nested.end());
    found.insert(found.end(), ctx.errors.begin(), ctx.errors.end());
    if (!ctx.errors.empty() || !root) {
        // Ends the life of `entry`, so the code below uses the local `root`. The tree is then
        // destroyed, as the cache no longer owns it.
        c.templates.erase(path);
        if (root) DestroyImmediate(root);
        c.failed[path] = found;
        Report(errors, found);
        return nullptr;
    }
    if (!nested.empty()) Report(errors, nested);
    return root;
}

// Scenes are not cached: a call reads the file again, and a failed one can be retried without
// Clear. The templates and records it uses do come from the cache.
bool Assets::LoadScene(const std::string& rawPath, Scene& scene, std::vector<ContentError>* errors)
{
    std::string path, perr;
    if (!NormalisePath(rawPath, path, perr)) {
        Report(errors, {ContentError{rawPath, "", perr}});
        return false;
    }
    std::vector<ContentError> found;
    Json j;
    if (!ReadJsonFile(path, j, found)) {
        Report(errors, found);
        return false;
    }
    std::vector<Object*> roots;
    if (!BuildScene(path, j, roots, found)) {
        Report(errors, found);
        return false;
    }
    // The scene is touched only after the whole file has been read without errors, so a failed
    // load leaves it as it was.
    for (Object* r : roots) scene.Adopt(r);
    return true;
}

// Loads every .json file under the root and gathers the problems. Templates and records loaded on
// the way stay in the cache afterwards.
std::vector<ContentError> Assets::CheckAll()
{
    std::vector<ContentError> all;
    std::set<std::string> seen;
    // Many files can lead to the same broken one; comparing the formatted text reports its problem
    // once.
    auto add = [&](const std::vector<ContentError>& errs) {
        for (const auto& e : errs)
            if (seen.insert(e.ToString()).second) all.push_back(e);
    };
    std::error_code ec;
    const std::string root = C().root;
    if (!fs::is_directory(root, ec)) {
        all.push_back(ContentError{root, "", "content folder not found"});
        return all;
    }
    std::vector<std::string> files;
    // With `ec` the iterator reports trouble through the code instead of throwing, and the walk
    // ends there.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // Relative with '/' separators on every platform, the form the loaders take and use as
        // cache key.
        files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::vector<ContentError> errs;
        Json j;
        if (!ReadJsonFile(f, j, errs)) {
            add(errs);
            continue;
        }
        std::string tn = TypeOfFile(j);
        if (tn == "Template") {
            LoadTemplate(f, &errs);
        } else if (tn == "Scene") {
            // The same reading as LoadScene, kept outside any scene: no hooks run.
            std::vector<Object*> roots;
            // On failure BuildScene has already destroyed its trees; after a success they belong
            // to this function and are destroyed at once.
            if (BuildScene(f, j, roots, errs))
                for (Object* r : roots) DestroyImmediate(r);
        } else if (const TypeInfo* ti = TypeRegistry::Find(tn); ti && !ti->isComponent) {
            // The file's own type is the one asked for, so the type check passes. A type that has
            // no createRecord is reported by LoadRecord.
            LoadRecord(f, *ti, &errs);
        } else {
            errs.push_back(ContentError{
                DisplayName(f), "/$type",
                tn.empty() ? "expected \"$type\" naming the asset's type" : "unknown asset type \"" + tn + "\""});
        }
        add(errs);
    }
    return all;
}

// Destroys the template trees, so pointers obtained from LoadTemplate must not be used afterwards.
// Records survive with those who hold them. Forgetting the failures lets those files be read
// again.
void Assets::Clear()
{
    Cache& c = C();
    for (auto& [path, entry] : c.templates)
        if (entry.root) DestroyImmediate(entry.root);
    c.templates.clear();
    c.records.clear();
    c.recordTypes.clear();
    c.failed.clear();
}

}  // namespace engine

/*
 * Finds the folder where the program keeps its data and does the file work other code builds on,
 * Preferences among it. The folder is looked up on first use and then remembered in one shared
 * record, so a name or path set later changes what the next lookup answers. Text is written to a
 * neighbouring temporary file that is then renamed over the target, so a failed write leaves the
 * previous contents in place. Failures come back as false, and several functions also fill an
 * optional one-line error.
 */
#include "engine/platform/Storage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {
struct Names {
    std::string path;     // "" until found or set
    bool chosen = false;  // set by SetPersistentDataPath (else the platform's)
    std::string organization;
    std::string application = "app";
};
Names& N()
{
    // Built on the first call, so it is ready even when another file's static initializer asks for
    // the path.
    static Names n;
    return n;
}
std::string& DataPath()
{
    return N().path;
}
}  // namespace

const std::string& Storage::PersistentDataPath()
{
    std::string& p = DataPath();
    if (p.empty()) {
        const Names& n = N();
        // SDL returns a string the caller must release with SDL_free, or null when it finds no
        // folder; the temporary folder then stands in.
        if (char* sdl = SDL_GetPrefPath(n.organization.c_str(), n.application.c_str())) {
            p = sdl;
            SDL_free(sdl);
        } else {
            p = (fs::temp_directory_path() / n.application).string();
        }
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        CreateDirectories(p);
    }
    return p;
}

void Storage::SetPersistentDataPath(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // An empty path hands the choice back to the platform: the next PersistentDataPath looks the
    // folder up again.
    N().chosen = !path.empty();
    DataPath() = std::move(path);
    if (!DataPath().empty()) CreateDirectories(DataPath());
}

void Storage::SetApplicationName(std::string organization, std::string application)
{
    Names& n = N();
    n.organization = std::move(organization);
    n.application = application.empty() ? "app" : std::move(application);
    // Forgets a folder derived from the old names, while one set explicitly survives a rename of
    // the application.
    if (!n.chosen) n.path.clear();
}

const std::string& Storage::Organization()
{
    return N().organization;
}

const std::string& Storage::ApplicationName()
{
    return N().application;
}

bool Storage::FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Storage::ReadAllText(const std::string& path, std::string& out, std::string* error)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buf[16384];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // A directory opens on Linux and then fails to read: ferror tells.
    const bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may change errno.
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(readErrno);
        return false;
    }
    // The caller's string is replaced only after a complete read; on failure it keeps its old
    // value.
    out = std::move(text);
    return true;
}

std::string Storage::TemporaryPath(const std::string& path)
{
    // Stays in the target's folder, because rename cannot cross file systems: "prefs.json" gives
    // "prefs.json.tmp".
    return path + ".tmp";
}

#ifdef __EMSCRIPTEN__
namespace {
// The browser's files live in memory; the data folder is mounted from IndexedDB
// (app/main.cpp) and a durable write copies it back there. One copy runs at a time:
// a write during one asks for another when it ends. Module.tfSyncing is true while
// a copy runs (the browser test waits for it).
EM_JS(void, TfSyncDataToIndexedDb, (), {
    var run = function()
    {
        Module.tfSyncing = true;
        FS.syncfs(
            false, function(err) {
                if (err) console.error('tetherfling: saving to IndexedDB failed: ' + err);
                // One flag covers all writes made during a copy: three of them lead to one further
                // run, not three.
                if (Module.tfSyncAgain) {
                    Module.tfSyncAgain = false;
                    run();
                } else {
                    Module.tfSyncing = false;
                }
            });
    };
    if (Module.tfSyncing)
        Module.tfSyncAgain = true;
    else
        run();
});
}  // namespace
#endif

bool Storage::WriteAllText(const std::string& path, const std::string& text, std::string* error)
{
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = TemporaryPath(path);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fflush(f) == 0) && ok;
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = (fsync(fileno(f)) == 0) && ok;
    // The call stands left of && so the file is closed even after an earlier step failed.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        if (error) *error = "cannot write " + tmp + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // The new file is already in place here, so a folder that cannot be opened or synced does not
    // turn the result into false.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    // Only starts the copy; true is returned before it ends, and its failure reaches just the
    // console.
    TfSyncDataToIndexedDb();
#endif
    return true;
}

bool Storage::DeleteFile(const std::string& path)
{
    std::error_code ec;
    // False both when nothing was there and when removal failed.
    return fs::remove(path, ec);
}

bool Storage::MoveFile(const std::string& from, const std::string& to, std::string* error)
{
    std::error_code ec;
    // On POSIX systems this replaces an existing file at the destination, so Preferences::Save
    // first looks for an unused name.
    fs::rename(from, to, ec);
    if (ec) {
        if (error) *error = "cannot rename " + from + " to " + to + ": " + ec.message();
        return false;
    }
    return true;
}

bool Storage::CreateDirectories(const std::string& path, std::string* error)
{
    std::error_code ec;
    // A folder that already exists sets no error, so repeated calls succeed.
    fs::create_directories(path, ec);
    if (ec) {
        if (error) *error = "cannot create " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine

#pragma once
// Storage: the persistent data folder and whole-file text reads and writes.
//
// The folder is the per-user folder the platform gives (SDL's preference path on
// desktop, named after the application: SetApplicationName, which the start-up calls
// with its AppConfig), or the one SetPersistentDataPath gives (the --data-dir of a
// program). Writes go through a temporary file in the same folder renamed over the
// target, so a crash mid-write leaves the old text or the new one, never a mix.
#include <string>

namespace engine {

class Storage {
public:
    /// The persistent data folder, without a trailing '/'. Created on first use.
    static const std::string& PersistentDataPath();
    /// Replaces the folder; "" goes back to the platform's, found when next asked.
    static void SetPersistentDataPath(std::string path);
    /// The names the platform's folder is made from: the organization (may be "") and
    /// the application ("app" until set). A platform folder found earlier is dropped.
    static void SetApplicationName(std::string organization, std::string application);
    static const std::string& Organization();
    static const std::string& ApplicationName();

    static bool FileExists(const std::string& path);
    /// Whole text of a file; false with `error` set when it cannot be read.
    static bool ReadAllText(const std::string& path, std::string& out, std::string* error = nullptr);
    /// The temporary file WriteAllText writes before renaming it over `path`.
    static std::string TemporaryPath(const std::string& path);
    /// Replaces the whole file atomically; false with `error` set on failure. In the
    /// browser the files are then copied to IndexedDB (FS.syncfs), so they outlive the page.
    static bool WriteAllText(const std::string& path, const std::string& text, std::string* error = nullptr);
    /// Deletes a file; false when there was none or it could not be deleted.
    static bool DeleteFile(const std::string& path);
    /// Renames `from` to `to` (replacing `to`).
    static bool MoveFile(const std::string& from, const std::string& to, std::string* error = nullptr);
    static bool CreateDirectories(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine

#pragma once
// Varn::Toolkit::PersitantDataUtils — records as JSON text files in the persistent
// data folder.
//
// A record is written with the engine's JSON writer (compact, fields in declaration
// order) as the whole text of the file; the write goes through a temporary file in
// the same folder renamed over the old one, so the file always holds either the old
// text or the new one.
//
// Reading is lenient about keys a newer build may have added (they are skipped) but
// strict about types: a known key with a value of the wrong type, malformed JSON or
// a record that rejects what it read (OnAfterDeserialize throwing) makes the text
// unreadable. A key missing from the text leaves the field at its default.
//
// LoadData tells only whether a record came out. TryLoadData tells why not, so the
// caller can keep an unreadable file instead of writing over it (KeepAside moves it
// to "<name>.<yyyyMMdd-HHmmss>.corrupt", local time, beside the original, adding
// "-2", "-3"... before ".corrupt" when that name is taken). A folder or anything
// else that is not a plain file at the path, and a file over kMaxFileBytes, count as
// unreadable too. A temporary file a killed write left beside the file is deleted
// when the file is loaded.
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/Storage.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/JsonDepth.h"

namespace Varn::Toolkit {

class PersitantDataUtils {
public:
    enum class LoadOutcome {
        Loaded,      // a record was read
        Missing,     // no file at the path
        Unreadable,  // the file was read but its text yields no record
        ReadFailed,  // the file exists but its text could not be read
    };

    /// The persistent data folder, "/", then `subPath`.
    static std::string GetFullPersitantPath(const std::string& subPath);

    /// Writes `obj` as the whole text of the file; throws std::runtime_error (or the
    /// JSON writer's error) when it cannot.
    template <class T>
    static void SaveData(const std::string& subPath, const T& obj)
    {
        const std::string path = GetFullPersitantPath(subPath);
        const std::string text = engine::ToJsonText(obj);
        std::string error;
        if (!engine::Storage::WriteAllText(path, text, &error)) throw std::runtime_error(error);
    }

    /// Logs "Loading <full path>"; true with `obj` set when a record was read, false
    /// with `obj` empty otherwise (errors of turning the text into a record and read
    /// errors are logged).
    template <class T>
    static bool LoadData(const std::string& subPath, std::optional<T>& obj)
    {
        return TryLoadData(subPath, obj) == LoadOutcome::Loaded;
    }

    template <class T>
    static LoadOutcome TryLoadData(const std::string& subPath, std::optional<T>& obj)
    {
        obj.reset();
        const std::string path = GetFullPersitantPath(subPath);
        engine::Log::Info("Loading {0}", path);
        RemoveLeftoverTemporaryFile(path);
        const LoadOutcome found = CheckFile(path);
        if (found != LoadOutcome::Loaded) return found;
        std::string text;
        std::string error;
        if (!engine::Storage::ReadAllText(path, text, &error)) {
            engine::Log::Error("{0}", error);
            return LoadOutcome::ReadFailed;
        }
        try {
            obj = FromJsonText<T>(text, path);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
            return LoadOutcome::Unreadable;
        }
        return obj ? LoadOutcome::Loaded : LoadOutcome::Unreadable;
    }

    /// SaveData's text handed to engine::BackgroundWriter: returns at once, the file
    /// is written off the caller's thread (outcomes through BackgroundWriter).
    template <class T>
    static void SaveDataInBackground(const std::string& subPath, const T& obj)
    {
        engine::BackgroundWriter::Write(GetFullPersitantPath(subPath), engine::ToJsonText(obj));
    }

    /// A record read from JSON text; empty for a blank text or "null"; throws
    /// std::runtime_error naming `file`, the JSON path and the problem otherwise.
    template <class T>
    static std::optional<T> FromJsonText(const std::string& text, const std::string& file)
    {
        if (IsBlank(text)) return std::nullopt;
        if (engine::JsonNestsDeeperThan(text, engine::kMaxJsonDepth))
            throw std::runtime_error(file + ": malformed JSON: nested deeper than " +
                                     std::to_string(engine::kMaxJsonDepth) + " levels");
        engine::Json j;
        try {
            j = engine::Json::parse(text);
        } catch (const engine::Json::exception& e) {
            throw std::runtime_error(file + ": malformed JSON: " + e.what());
        }
        if (j.is_null()) return std::nullopt;
        engine::ReadContext ctx;
        ctx.file = file;
        ctx.strict = false;
        T record{};
        engine::ReadFields(record, j, ctx);
        if (!ctx.Ok()) throw std::runtime_error(JoinErrors(ctx));
        return record;
    }

    /// The largest saved file read; a larger one counts as unreadable.
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024 * 1024;

    /// Whether anything (a file, a folder, a link) sits at the full path.
    static bool AnythingAt(const std::string& fullPath);

    /// Deletes the file when there is one.
    static void RemoveData(const std::string& subPath);

    /// Moves the file at `subPath` aside (see above); true with `keptPath` set, or
    /// false with `error` set (the file is then where it was).
    static bool KeepAside(const std::string& subPath, std::string& keptPath, std::string& error);
    /// The name KeepAside would use for `fullPath` at time `now`: the first one not
    /// taken by any file, folder or link.
    static std::string KeptAsidePath(const std::string& fullPath, std::time_t now);

private:
    /// Loaded when `fullPath` is a regular file of at most kMaxFileBytes (to be read);
    /// Missing when nothing is there; ReadFailed for a folder or anything else that is
    /// no file, Unreadable for a file too large (both logged).
    static LoadOutcome CheckFile(const std::string& fullPath);
    /// Deletes the temporary file a write killed half-way left beside `fullPath`.
    static void RemoveLeftoverTemporaryFile(const std::string& fullPath);
    static bool IsBlank(const std::string& text);
    static std::string JoinErrors(const engine::ReadContext& ctx);
};

}  // namespace Varn::Toolkit

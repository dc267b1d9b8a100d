/*
 * Supplies the path, file and text checks behind the load and save templates. A load clears a
 * leftover temporary file, then checks the path, and reads the text only if that check answers
 * Loaded. No state is kept between calls. A subPath is relative to the persistent data folder,
 * while a fullPath is used as it comes.
 */
#include "toolkit/saveddata/PersitantDataUtils.h"

#include <filesystem>

namespace Varn::Toolkit {

namespace fs = std::filesystem;

std::string PersitantDataUtils::GetFullPersitantPath(const std::string& subPath)
{
    return engine::Storage::PersistentDataPath() + "/" + subPath;
}

void PersitantDataUtils::RemoveData(const std::string& subPath)
{
    const std::string path = GetFullPersitantPath(subPath);
    if (engine::Storage::FileExists(path)) engine::Storage::DeleteFile(path);
}

bool PersitantDataUtils::KeepAside(const std::string& subPath, std::string& keptPath, std::string& error)
{
    const std::string path = GetFullPersitantPath(subPath);
    const std::string target = KeptAsidePath(path, std::time(nullptr));
    if (!engine::Storage::MoveFile(path, target, &error)) return false;
    // Set only once the move has worked, so a caller can take a non-empty keptPath as the sign of
    // a moved file.
    keptPath = target;
    return true;
}

std::string PersitantDataUtils::KeptAsidePath(const std::string& fullPath, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 15 characters (8 for the day, a dash, 6 for the time) plus the terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = fullPath + "." + stamp;
    auto taken = [](const std::string& p) {
        std::error_code ec;
        // The link itself is looked at, not its target, so a dangling link also counts as taken.
        return fs::exists(fs::symlink_status(p, ec));
    };
    std::string candidate = base + ".corrupt";
    // The stamp is only as fine as a second: a second move of the same file within it finds the
    // plain name taken and gets n = 2.
    for (int n = 2; taken(candidate); ++n) candidate = base + "-" + std::to_string(n) + ".corrupt";
    return candidate;
}

bool PersitantDataUtils::AnythingAt(const std::string& fullPath)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(fullPath, ec));
}

PersitantDataUtils::LoadOutcome PersitantDataUtils::CheckFile(const std::string& fullPath)
{
    std::error_code ec;
    // Follows links: a link to a regular file passes and a dangling one is Missing, though
    // AnythingAt reports it.
    const fs::file_status status = fs::status(fullPath, ec);
    if (!fs::exists(status)) return LoadOutcome::Missing;
    if (!fs::is_regular_file(status)) {
        engine::Log::Error("{0} is {1}, not a saved file; it is treated as an unreadable one", fullPath,
                           fs::is_directory(status) ? "a folder" : "no plain file");
        return LoadOutcome::ReadFailed;
    }
    const std::uintmax_t size = fs::file_size(fullPath, ec);
    if (ec) {
        engine::Log::Error("cannot read {0}: {1}", fullPath, ec.message());
        return LoadOutcome::ReadFailed;
    }
    // Tested before the read, so an oversized text is not brought into memory; exactly 16777216
    // bytes still passes.
    if (size > kMaxFileBytes) {
        engine::Log::Error("{0} has {1} bytes, more than the {2} a saved file may have; it is not read", fullPath, size,
                           kMaxFileBytes);
        return LoadOutcome::Unreadable;
    }
    // Means only that the file may be read; TryLoadData can still end in ReadFailed or Unreadable.
    return LoadOutcome::Loaded;
}

void PersitantDataUtils::RemoveLeftoverTemporaryFile(const std::string& fullPath)
{
    if (engine::BackgroundWriter::Pending(fullPath)) return;  // a write of ours is using it
    const std::string tmp = engine::Storage::TemporaryPath(fullPath);
    if (!engine::Storage::FileExists(tmp)) return;
    if (engine::Storage::DeleteFile(tmp))
        engine::Log::Info("Removed {0}, left by a save that did not finish", tmp);
    else
        engine::Log::Warning("cannot remove {0}, left by a save that did not finish", tmp);
}

// True for an empty text too, which FromJsonText turns into no record and TryLoadData into
// Unreadable.
bool PersitantDataUtils::IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string PersitantDataUtils::JoinErrors(const engine::ReadContext& ctx)
{
    std::string text;
    for (const auto& e : ctx.errors) {
        if (!text.empty()) text += "; ";
        text += e.ToString();
    }
    return text;
}

}  // namespace Varn::Toolkit

#include "engine/platform/Preferences.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Storage.h"
#include "engine/reflect/JsonDepth.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;
struct Store {
    bool loaded = false;
    bool corrupt = false;  // the file on disk could not be read: keep it aside before saving
    Json values = Json::object();
};
Store& S()
{
    static Store s;
    return s;
}
void Load()
{
    Store& s = S();
    if (s.loaded) return;
    s.loaded = true;
    s.values = Json::object();
    s.corrupt = false;
    std::string path = Preferences::FilePath();
    if (!Storage::FileExists(path)) return;
    std::string text, err;
    if (!Storage::ReadAllText(path, text, &err)) {
        Log::Error("Preferences: {0}", err);
        s.corrupt = true;
        return;
    }
    Json j = JsonNestsDeeperThan(text, kMaxJsonDepth) ? Json(nullptr) : Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Preferences: {0}: expected a JSON object of keys and values; starting with no preferences", path);
        s.corrupt = true;
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Json& v = it.value();
        if (v.is_number() || v.is_string())
            s.values[it.key()] = v;
        else
            Log::Error("Preferences: {0}: /{1}: expected an int, a float or a string; key ignored", path, it.key());
    }
}
}  // namespace

std::string Preferences::FilePath()
{
    return Storage::PersistentDataPath() + "/prefs.json";
}

void Preferences::Reload()
{
    // Unsaved changes are lost, because the next Load() starts again from an empty object.
    S().loaded = false;
    S().corrupt = false;
}

bool Preferences::HasKey(const std::string& key)
{
    Load();
    return S().values.contains(key);
}

int Preferences::GetInt(const std::string& key, int defaultValue)
{
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_number_integer()) return defaultValue;
    // A stored number that does not fit an int (written by hand or by another build)
    // is no value for this key.
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(it->get<std::uint64_t>())
                   : defaultValue;
    const std::int64_t v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

float Preferences::GetFloat(const std::string& key, float defaultValue)
{
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_number()) return defaultValue;
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return defaultValue;
    return static_cast<float>(v);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue)
{
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

void Preferences::SetInt(const std::string& key, int value)
{
    Load();
    S().values[key] = value;
}
void Preferences::SetFloat(const std::string& key, float value)
{
    Load();
    // Stored as the double nearest to the float's shortest decimal form, so the file
    // reads "0.1" and reads back to the same float.
    S().values[key] = NumberText::ShortestAsDouble(value);
}
void Preferences::SetString(const std::string& key, const std::string& value)
{
    Load();
    S().values[key] = value;
}
void Preferences::DeleteKey(const std::string& key)
{
    Load();
    S().values.erase(key);
}
void Preferences::DeleteAll()
{
    Load();
    S().values = Json::object();
}

bool Preferences::Save()
{
    Load();
    Store& s = S();
    std::string path = FilePath();
    if (s.corrupt && Storage::FileExists(path)) {
        // A name no earlier kept file has (two may be kept within one second).
        const std::string stamp = path + "." + std::to_string(static_cast<long long>(std::time(nullptr)));
        std::string aside = stamp + ".corrupt";
        std::error_code ec;
        for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = stamp + "-" + std::to_string(n) + ".corrupt";
        std::string err;
        if (!Storage::MoveFile(path, aside, &err)) {
            // Keep the unreadable file rather than write over it.
            Log::Error("Preferences: {0}", err);
            return false;
        }
        Log::Warning("Preferences: the unreadable file was kept as {0}", aside);
    }
    s.corrupt = false;
    std::string err;
    // A string that is not UTF-8 (SetString takes any bytes) is written with U+FFFD
    // in place of the bad bytes rather than failing the whole file.
    const std::string text = s.values.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (!Storage::WriteAllText(path, text, &err)) {
        Log::Error("Preferences: {0}", err);
        return false;
    }
    return true;
}

}  // namespace engine

#pragma once
// A fresh persistent data folder for one test: created under the system temp folder,
// made the engine's persistent data path, and removed (with everything in it) when
// the helper goes, the previous path put back (the test program's own temporary
// folder, tests/support/TestDataFolder.cpp). The user's own data folder is never touched.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Storage.h"

namespace testing_support {

class TempDataFolder {
public:
    TempDataFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tf-saved-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
        previous_ = engine::Storage::PersistentDataPath();
        engine::Storage::SetPersistentDataPath(path_);
    }
    ~TempDataFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Give back any permission a test took away, so everything can be removed.
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
        engine::Storage::SetPersistentDataPath(previous_);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(File(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string& name) const
    {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(File(name), ec));
    }
    /// Names of the entries of the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string path_;
    std::string previous_;
};

}  // namespace testing_support

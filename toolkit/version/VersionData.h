#pragma once
// Varn::Toolkit::VersionData — the build's version record, a definition asset
// packed with the application under the resource name "Version"
// (content/resources/Version.json). The build pipeline writes it; the game reads it.
#include <string>

namespace Varn::Toolkit {

class VersionData {
public:
    int VersionMajor = 0;
    int VersionMinor = 1;
    int VersionBuild = 1;
    int CloudBuildNumber = 0;
    std::string Branch = "local";
    std::string CommitId = "unknown";

    /// "major.minor", e.g. "2.3".
    std::string GetVersionName() const;
    /// "major.minor.build", e.g. "2.3.45".
    std::string GetVersionLongName() const;
    /// "branch-commit", e.g. "main-abc".
    std::string GetSourceVersion() const;
    /// "major.minor.build-cloud-branch-commit", e.g. "2.3.45-17-main-abc".
    std::string GetFullDebugVersion() const;
    /// major × 1000000 + minor × 1000 + build.
    int GetVersionCode() const;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("VersionMajor", &VersionData::VersionMajor);
        f.Field("VersionMinor", &VersionData::VersionMinor);
        f.Field("VersionBuild", &VersionData::VersionBuild);
        f.Field("CloudBuildNumber", &VersionData::CloudBuildNumber);
        f.Field("Branch", &VersionData::Branch);
        f.Field("CommitId", &VersionData::CommitId);
    }
};

}  // namespace Varn::Toolkit

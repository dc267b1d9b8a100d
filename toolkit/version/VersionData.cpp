/*
 * Formats the version fields into display and debug strings and packs three of them into one
 * comparable number.
 */
#include "toolkit/version/VersionData.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::VersionData)

namespace Varn::Toolkit {

std::string VersionData::GetVersionName() const
{
    return engine::Format("{0}.{1}", VersionMajor, VersionMinor);
}

std::string VersionData::GetVersionLongName() const
{
    return engine::Format("{0}.{1}.{2}", VersionMajor, VersionMinor, VersionBuild);
}

std::string VersionData::GetSourceVersion() const
{
    return engine::Format("{0}-{1}", Branch, CommitId);
}

std::string VersionData::GetFullDebugVersion() const
{
    return engine::Format("{0}.{1}.{2}-{3}-{4}-{5}", VersionMajor, VersionMinor, VersionBuild, CloudBuildNumber, Branch,
                          CommitId);
}

int VersionData::GetVersionCode() const
{
    // 2.3.45 gives 2003045. Codes sort like versions while minor and build stay below 1000:
    // 2.3.1000 and 2.4.0 both give 2004000.
    return VersionMajor * 1000000 + VersionMinor * 1000 + VersionBuild;
}

}  // namespace Varn::Toolkit

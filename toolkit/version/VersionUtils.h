#pragma once
// Varn::Toolkit::VersionUtils — access to the build's version record.
#include <memory>

#include "toolkit/version/VersionData.h"

namespace Varn::Toolkit {

class VersionUtils {
public:
    /// The resource name of the version record.
    static inline const char* VersionDataPath = "Version";

    /// The packed version record (loaded once, then kept). A build without one is
    /// broken: the error is logged and a record with the initial values answers, so
    /// the menus still show something.
    static const VersionData& GetVersionData();

    /// An authoring operation: at run time it only logs an error.
    static void SaveVersionData(const VersionData& version);
};

}  // namespace Varn::Toolkit

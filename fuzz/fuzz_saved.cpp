// The saved file: its text read into the game's record as SavedDataController reads
// it (PersitantDataUtils::FromJsonText<SavedData>). A record that comes out is
// written back and read again: the game saves what it loaded, so that text must read
// back to the same record (the same text when written again).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/app/SavedData.h"
#include "toolkit/saveddata/PersitantDataUtils.h"

using Varn::Toolkit::PersitantDataUtils;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // TryLoadData refuses a larger file before reading it.
    if (size > PersitantDataUtils::kMaxFileBytes) return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<::SavedData> record;
    try {
        record = PersitantDataUtils::FromJsonText<::SavedData>(text, "save.json");
    } catch (const std::exception&) {
        return 0;  // refused with a message, as the game does
    }
    if (!record) return 0;
    const std::string saved = engine::ToJsonText(*record);
    std::optional<::SavedData> again;
    try {
        again = PersitantDataUtils::FromJsonText<::SavedData>(saved, "save.json");
    } catch (const std::exception&) {
        __builtin_trap();  // the game could not read back what it wrote
    }
    if (!again || engine::ToJsonText(*again) != saved) __builtin_trap();
    return 0;
}

#pragma once
// BackgroundWriter: whole-file text writes done behind the caller, on one writer
// thread, so a durable save (Storage::WriteAllText syncs the file and its folder,
// several milliseconds on a phone's flash) never holds up a frame.
//
//     BackgroundWriter::Write(path, text);        // returns at once
//     BackgroundWriter::TakeResults(path, out);   // later, on the caller's thread
//     BackgroundWriter::Flush();                  // before quitting or reading back
//
// Writes of one path happen in the order they were handed over, and a text not yet
// started is replaced by a newer one for the same path (the file only ever needs the
// latest). Each write goes through Storage::WriteAllText, so the file holds the old
// text or the new one, never a mix. Every write that fails is kept for TakeResults
// (the latest 64): nothing is logged from the writer thread. The writer
// finishes what it was given when the process ends normally.
#include <string>
#include <vector>

namespace engine {

class BackgroundWriter {
public:
    struct Result {
        std::string path;
        bool ok = false;
        std::string error;  // why it failed ("" when ok)
    };

    /// Hands `text` over to be written as the whole content of `path`.
    static void Write(const std::string& path, std::string text);
    /// Waits until everything handed over has been written (or has failed).
    static void Flush();
    /// True while a write of `path` is waiting or running.
    static bool Pending(const std::string& path);
    /// True when failures wait to be taken (no lock).
    static bool HasResults();
    /// Moves the failed writes of `path` since the last call, oldest first, into `out`
    /// (cleared first). Cheap when there are none: no lock, no allocation.
    static void TakeResults(const std::string& path, std::vector<Result>& out);
};

}  // namespace engine

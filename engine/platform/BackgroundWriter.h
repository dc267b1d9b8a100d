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
// finishes what it was given when the process ends normally. The browser build
// has no threads: there each write is done at once, on the caller's thread.
//
// A Source hands over no text: the writer asks it for the text when the write
// starts, on the writer thread (a record's snapshot turned into text there, so the
// caller's thread builds no string). Handing a Source over allocates nothing once
// the writer thread runs; while its write waits, handing it over again does nothing
// more (the write that starts takes the newest text). A Source must outlive its
// writes: Flush before it goes.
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

    /// What a write takes its text from, on the writer thread.
    class Source {
    public:
        virtual ~Source() = default;
        /// The file written (the same for the Source's whole life).
        virtual const std::string& Path() const = 0;
        /// Sets `text` (its room is kept from one write to the next) to the whole
        /// content of the file; throws std::exception when there is none.
        virtual void Produce(std::string& text) = 0;
    };

    /// Hands `text` over to be written as the whole content of `path`.
    static void Write(const std::string& path, std::string text);
    /// Hands over a write of `source`'s text as the whole content of its path.
    static void Write(Source& source);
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

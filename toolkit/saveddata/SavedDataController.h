#pragma once
// Varn::Toolkit::SavedDataController<DataType> — the scene component that owns the one
// live saved record.
//
// The record is loaded lazily, at the first SavedData() call, from the file
// `dataPath` under the persistent data folder, and then held for the whole process;
// the file is never read again. When there is nothing usable to load, a fresh record
// (GetInitialData: DataType's defaults, then FillInitialData) becomes live and is
// saved at once. Every change is made by the caller on SavedData() and followed by
// an explicit SaveData(); nothing is saved on its own.
//
// SaveData() fires onStoredPlayerDataUpdated, then writes the whole record. A
// listener that throws is logged and the file is written all the same; a write that
// fails is logged (as an exception naming the file) and the record stays in memory,
// so the next SaveData() writes it.
//
// With `saveInBackground` the record is copied at once into a kept snapshot (its
// room reused, so a save allocates nothing on the caller's thread once the record
// has been saved with its keys), and engine::BackgroundWriter turns the snapshot
// into text and makes the durable write (file and folder synced) off the frame.
// Saves made while a write waits are written once, with the newest record; the text
// is the one SaveData would write. A failure (of the text or the write) is logged
// on the main thread at the next frame or save, and the next
// SaveData() writes the whole record again as before. SaveData() answers whether
// progress is reaching the file (see there). The controller waits for its
// last write when it is destroyed and when the application quits.
//
// An unreadable saved file is never written over:
//   - a file whose text yields no record (malformed JSON, a rejected record, an
//     empty text), a file that exists but cannot be read or is too large, and a
//     folder at the path are first moved aside to
//     "<name>.<yyyyMMdd-HHmmss>.corrupt" (a warning names it), then the fresh record
//     is saved in its place;
//   - when it cannot be moved aside, an error is logged, the file is left as it is
//     and the fresh record lives in memory only: each later SaveData() tries to move
//     the file aside again and writes only once that has worked (or the file has
//     gone). Progress made meanwhile is lost if the process ends first, but the old
//     file, which may hold far more, survives for a later build or a manual repair.
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/Storage.h"
#include "toolkit/saveddata/PersitantDataUtils.h"

namespace Varn::Toolkit {

template <class DataType>
class SavedDataController : public engine::Component {
public:
    /// Fired at the start of every save.
    engine::Event<> onStoredPlayerDataUpdated;
    /// The file's path relative to the persistent data folder (set in the scene).
    std::string dataPath;
    /// Writes go to the background writer (the game's scene); off: written before
    /// SaveData returns.
    bool saveInBackground = false;

    SavedDataController() = default;
    SavedDataController(const SavedDataController&) = delete;
    SavedDataController& operator=(const SavedDataController&) = delete;
    ~SavedDataController() override
    {
        if (snapshotHandedOver_) engine::BackgroundWriter::Flush();  // the writer reads the snapshot
    }

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("dataPath", &SavedDataController::dataPath);
        f.Field("saveInBackground", &SavedDataController::saveInBackground);
    }

    /// The live record, loaded (or created and saved) on first use.
    DataType& SavedData()
    {
        if (!savedData) {
            DataType loaded = LoadData();
            savedData = std::move(loaded);
        }
        return *savedData;
    }

    /// False when progress is not reaching the file: this write failed, or (in the
    /// background) the last write known to have finished failed, or an unreadable
    /// file is still in the way. LastSaveError() then tells why.
    bool SaveData()
    {
        try {
            onStoredPlayerDataUpdated.Invoke();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        } catch (...) {
            engine::Log::Exception("unknown error in a listener of onStoredPlayerDataUpdated");
        }
        const DataType& data = SavedData();
        ReportBackgroundWrites();
        if (unreadableFileInPlace_ && !KeepUnreadableFileAside()) return false;
        // A background write that failed since the last save fails this one's answer;
        // the record handed over now is the next try.
        bool ok = !backgroundFailed_;
        backgroundFailed_ = false;
        try {
            if (saveInBackground)
                SaveInBackground(data);
            else
                PersitantDataUtils::SaveData(dataPath, data);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
            lastSaveError_ = e.what();
            return false;
        }
        if (ok) lastSaveError_.clear();
        return ok;
    }

    /// Why the last SaveData() returned false ("" after one that returned true).
    const std::string& LastSaveError() const { return lastSaveError_; }

    /// Waits for the background writes of this record and reports their outcome.
    void FlushSaves()
    {
        if (!saveInBackground) return;
        engine::BackgroundWriter::Flush();
        ReportBackgroundWrites();
    }

    void Update() override { ReportBackgroundWrites(); }
    void OnApplicationQuit() override { FlushSaves(); }
    void OnDestroy() override { FlushSaves(); }

    /// Replaces the live record by a fresh one and saves it.
    void ResetData()
    {
        SavedData(GetInitialData());
        SaveData();
    }

protected:
    /// Presets a fresh record.
    virtual void FillInitialData(DataType& initialData) = 0;

private:
    void SavedData(DataType value) { savedData = std::move(value); }

    DataType LoadData()
    {
        std::optional<DataType> loaded;
        const auto outcome = PersitantDataUtils::TryLoadData(dataPath, loaded);
        if (outcome == PersitantDataUtils::LoadOutcome::Loaded) return std::move(*loaded);
        // SaveData moves the unreadable file aside before writing.
        if (outcome != PersitantDataUtils::LoadOutcome::Missing) unreadableFileInPlace_ = true;
        SavedData(GetInitialData());
        SaveData();
        return *savedData;
    }

    DataType GetInitialData()
    {
        DataType initialData{};
        FillInitialData(initialData);
        return initialData;
    }

    /// Moves the unreadable file out of the way; false (with an error logged) while
    /// it is still in place.
    bool KeepUnreadableFileAside()
    {
        const std::string path = PersitantDataUtils::GetFullPersitantPath(dataPath);
        std::string kept;
        std::string error;
        if (!PersitantDataUtils::AnythingAt(path) || PersitantDataUtils::KeepAside(dataPath, kept, error)) {
            if (!kept.empty()) engine::Log::Warning("The unreadable saved file was kept as {0}", kept);
            unreadableFileInPlace_ = false;
            return true;
        }
        engine::Log::Error(
            "The unreadable saved file {0} could not be kept aside ({1}); it is left untouched and progress is kept "
            "in memory only until it is removed",
            path, error);
        lastSaveError_ = "the unreadable " + path + " could not be moved aside (" + error + "); remove it";
        return false;
    }

    /// The record as the writer thread turns it into text.
    class Snapshot : public engine::BackgroundWriter::Source {
    public:
        const std::string& Path() const override { return path; }
        void Produce(std::string& text) override
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                writing_ = record;
            }
            text = engine::ToJsonText(writing_);
        }

        std::string path;
        std::mutex mutex;
        DataType record{};  // guarded by `mutex`

    private:
        DataType writing_{};  // the writer thread's own copy
    };

    void SaveInBackground(const DataType& data)
    {
        if (snapshotDataPath_ != dataPath || snapshot_.path.empty()) {
            // A new file: the writes of the old one must be done before the path changes.
            if (snapshotHandedOver_) engine::BackgroundWriter::Flush();
            snapshotDataPath_ = dataPath;
            snapshot_.path = PersitantDataUtils::GetFullPersitantPath(dataPath);
        }
        {
            std::lock_guard<std::mutex> lock(snapshot_.mutex);
            snapshot_.record = data;
        }
        snapshotHandedOver_ = true;
        engine::BackgroundWriter::Write(snapshot_);
    }

    /// Logs the background writes that failed since the last look.
    void ReportBackgroundWrites()
    {
        if (!saveInBackground || !engine::BackgroundWriter::HasResults()) return;
        engine::BackgroundWriter::TakeResults(PersitantDataUtils::GetFullPersitantPath(dataPath), writeResults_);
        for (const engine::BackgroundWriter::Result& r : writeResults_)
            if (!r.ok) {
                engine::Log::Exception(std::runtime_error(r.error));
                backgroundFailed_ = true;
                lastSaveError_ = r.error;
            }
    }

    std::optional<DataType> savedData;
    Snapshot snapshot_;
    std::string snapshotDataPath_;  // the dataPath snapshot_.path was made from
    bool snapshotHandedOver_ = false;
    std::vector<engine::BackgroundWriter::Result> writeResults_;
    /// An unreadable file still sits at the path: saves must not replace it.
    bool unreadableFileInPlace_ = false;
    /// A background write failed since the last SaveData().
    bool backgroundFailed_ = false;
    std::string lastSaveError_;
};

}  // namespace Varn::Toolkit

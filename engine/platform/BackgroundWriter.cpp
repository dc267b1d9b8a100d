/*
 * Queues whole-file writes under one mutex and carries them out one at a time with that mutex
 * released, so callers wait only for queue bookkeeping. A job holds either its own text or a
 * Source asked for text when its write starts, and a path has at most one waiting job. Failures
 * collect in a list whose size is mirrored in an atomic, which lets a caller polling for them skip
 * the lock. Without thread support, the calling thread drains the queue itself.
 */
#include "engine/platform/BackgroundWriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/Storage.h"

// The browser build without threads writes on the caller's thread, at once.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TF_WRITER_THREAD 0
#else
#define TF_WRITER_THREAD 1
#endif

namespace engine {

namespace {

class Writer {
public:
    Writer() { queue_.reserve(16); }

    // Run leaves its loop only when the queue is empty, so the join waits until every job still
    // queued has been attempted.
    ~Writer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex so the writer cannot check its condition, miss the change and
            // then sleep through the notification.
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Write(const std::string& path, std::string text)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.Path() == path; });
            if (it != queue_.end()) {
                // The job keeps its place: with A and B waiting, a new text for A is still written
                // before B.
                it->text = std::move(text);  // not started yet: only the latest matters
                // A job made from a source has an empty path of its own, so it is filled in before
                // the source is dropped; Path() falls back to it from then on.
                if (it->source) it->path = path;
                it->source = nullptr;
            } else {
                queue_.push_back(Job{path, std::move(text), nullptr});
            }
            StartThread();
        }
        wake_.notify_all();
        // Outside the block above, because Drain locks the same non-recursive mutex.
        if (!TF_WRITER_THREAD) Drain();
    }

    void Write(BackgroundWriter::Source& source)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const std::string& path = source.Path();
            auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.Path() == path; });
            if (it != queue_.end()) {
                // Not started yet: the source gives the newest text when it starts.
                it->source = &source;
                it->text.clear();
            } else {
                // Empty strings and a pointer need no heap memory, and the queue has room reserved
                // for 16 jobs.
                queue_.push_back(Job{std::string(), std::string(), &source});
            }
            StartThread();
        }
        wake_.notify_all();
        if (!TF_WRITER_THREAD) Drain();
    }

    void Flush()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough: a job leaves it before its file is written, and busy_
        // covers that gap.
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    bool Pending(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (busy_ && current_ == path) return true;
        return std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.Path() == path; });
    }

    bool HasResults() const { return resultCount_.load(std::memory_order_acquire) != 0; }

    void TakeResults(const std::string& path, std::vector<BackgroundWriter::Result>& out)
    {
        out.clear();
        if (resultCount_.load(std::memory_order_acquire) == 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        // Other paths' results move to the front and both groups keep their order: A1, B1, A2
        // taken for A leaves B1 and hands out A1, A2.
        auto keep = std::stable_partition(results_.begin(), results_.end(),
                                          [&](const BackgroundWriter::Result& r) { return r.path != path; });
        std::move(keep, results_.end(), std::back_inserter(out));
        results_.erase(keep, results_.end());
        // Stays above zero while failures of other paths remain, so HasResults can be true when
        // this path has none.
        resultCount_.store(results_.size(), std::memory_order_release);
    }

private:
    struct Job {
        std::string path;  // unused with a source
        std::string text;
        BackgroundWriter::Source* source = nullptr;

        const std::string& Path() const { return source ? source->Path() : path; }
    };

    void StartThread()
    {
        // Called with the mutex held, so two first writes cannot both start a thread. The new
        // thread blocks in Run until the caller lets go of the mutex.
        if (TF_WRITER_THREAD && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping, so work still queued at
            // shutdown is written first.
            if (queue_.empty()) return;  // stopping, and everything written
            WriteFirst(lock);
        }
    }

    /// Without a writer thread: everything handed over, written now.
    void Drain()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty()) WriteFirst(lock);
    }

    /// Takes the oldest job and writes it with the lock released.
    void WriteFirst(std::unique_lock<std::mutex>& lock)
    {
        // Expects the lock held and a non-empty queue, and returns with the lock held again. The
        // job is taken out before unlocking, so a newer write of the same path queues a fresh job
        // instead of altering the one in progress.
        Job job = std::move(queue_.front());
        queue_.erase(queue_.begin());
        busy_ = true;
        current_ = job.Path();
        lock.unlock();
        BackgroundWriter::Result r;
        r.path = current_;
        if (job.source) {
            // An exception leaving the writer thread would end the process, so a failing Produce
            // becomes a failed result like any other.
            try {
                job.source->Produce(produced_);
                r.ok = Storage::WriteAllText(r.path, produced_, &r.error);
            } catch (const std::exception& e) {
                r.ok = false;
                r.error = "Could not write " + r.path + ": " + e.what();
            }
        } else {
            r.ok = Storage::WriteAllText(r.path, job.text, &r.error);
        }
        lock.lock();
        if (!r.ok) {
            results_.push_back(std::move(r));
            constexpr size_t kKept = 64;  // nobody looking: keep the latest
            // The 65th untaken failure pushes out the oldest.
            if (results_.size() > kKept) results_.erase(results_.begin());
        }
        resultCount_.store(results_.size(), std::memory_order_release);
        // Cleared only after the result is stored, so when Flush returns, the failures it waited
        // for can already be taken.
        busy_ = false;
        current_.clear();
        if (queue_.empty()) idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Job> queue_;  // oldest first; a few at most
    std::string produced_;    // a source's text (writer thread only)
    std::vector<BackgroundWriter::Result> results_;
    // Equals results_.size() whenever the mutex is free; changed only under it, read without it.
    std::atomic<size_t> resultCount_{0};
    std::string current_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

Writer& TheWriter()
{
    // Built on first use, and destroyed at normal process exit, where its destructor finishes the
    // queue.
    static Writer writer;
    return writer;
}

}  // namespace

void BackgroundWriter::Write(const std::string& path, std::string text)
{
    TheWriter().Write(path, std::move(text));
}

void BackgroundWriter::Write(Source& source)
{
    TheWriter().Write(source);
}

void BackgroundWriter::Flush()
{
    TheWriter().Flush();
}

bool BackgroundWriter::Pending(const std::string& path)
{
    return TheWriter().Pending(path);
}

bool BackgroundWriter::HasResults()
{
    return TheWriter().HasResults();
}

void BackgroundWriter::TakeResults(const std::string& path, std::vector<Result>& out)
{
    TheWriter().TakeResults(path, out);
}

}  // namespace engine

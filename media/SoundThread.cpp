/*
 * Runs a single worker loop that owns the sound output: run() loads a backend, opens it, then
 * repeats next(), serve() and watch() until the destructor sets stopping_. Other threads reach it
 * through request_, a mailbox with room for one request, and read results back from backend_ and
 * failures_. Those members and the two flags are shared under mutex_, while decoding and output
 * calls run outside it, so posting a request does not wait for them.
 */
#include "SoundThread.h"

#include "NativeSystem.h"

#include <utility>

SoundThread::SoundThread(std::vector<std::filesystem::path> moduleFiles)
    : moduleFiles_(std::move(moduleFiles))
    , thread_([this] { run(); })
{
}

SoundThread::~SoundThread()
{
    {
        // Setting the flag under the mutex keeps the thread from missing it between testing its
        // wait condition and going to sleep.
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

SoundBackend* SoundThread::backend()
{
    std::unique_lock lock(mutex_);
    // load() sets moduleTried_ even when no module serves, so this wait ends with nullptr instead
    // of hanging.
    changed_.wait(lock, [this] { return moduleTried_; });
    return backend_.get();
}

void SoundThread::play(int digit, std::string file, PromptFile::Stamp stamp)
{
    post({digit, std::move(file), stamp});
}

void SoundThread::stop()
{
    post({});
}

std::optional<std::string> SoundThread::failureOf(int digit, const PromptFile::Stamp& stamp) const
{
    const std::scoped_lock lock(mutex_);
    // Digit 1 uses slot 0 and digit 9 slot 8; at() throws for a digit outside that range.
    const std::optional<Failure>& failure = failures_.at(static_cast<std::size_t>(digit - 1));
    if (failure && failure->stamp == stamp) {
        return failure->error;
    }
    return std::nullopt;
}

void SoundThread::post(Request request)
{
    {
        const std::scoped_lock lock(mutex_);
        request_ = std::move(request);
    }
    changed_.notify_all();
}

void SoundThread::run()
{
    load();
    // Without a backend the thread ends here, and later requests stay in the mailbox unserved.
    if (!backend_) {
        return;
    }
    open_ = backend_->open();
    lastActive_ = Clock::now();
    while (!stopping()) {
        if (const std::optional<Request> request = next()) {
            serve(*request);
        }
        watch();
    }
    close();
    backend_->leaveThread();
}

void SoundThread::load()
{
    std::unique_ptr<SoundBackend> backend;
    for (const std::filesystem::path& file : moduleFiles_) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): a loaded library's symbol.
        const auto create = reinterpret_cast<CreateSoundBackend>(
            NativeSystem::loadSymbol(file, createSoundBackendSymbol));
        if (create != nullptr) {
            backend.reset(create());
        }
        if (backend) {
            break;
        }
    }
    {
        const std::scoped_lock lock(mutex_);
        backend_ = std::move(backend);
        moduleTried_ = true;
    }
    changed_.notify_all();
}

bool SoundThread::stopping() const
{
    const std::scoped_lock lock(mutex_);
    return stopping_;
}

std::optional<SoundThread::Request> SoundThread::next()
{
    std::unique_lock lock(mutex_);
    const auto woken = [this] {
        return stopping_ || request_.has_value();
    };
    if (open_ && !resting_) {
        // If the last activity was at 10 s, this wakes at 15 s without a request, so that watch()
        // gets its turn.
        changed_.wait_until(lock, lastActive_ + quietTime, woken);
    } else {
        changed_.wait(lock, woken);
    }
    if (stopping_) {
        return std::nullopt;
    }
    // Emptying the mailbox here makes each request served once.
    return std::exchange(request_, std::nullopt);
}

void SoundThread::serve(const Request& request)
{
    lastActive_ = Clock::now();
    if (request.digit == 0) {
        backend_->stop();
        return;
    }
    const SoundBackend::Sound sound = backend_->decode(request.file);
    if (!sound.error.empty()) {
        {
            // A failure is not erased by a later success; failureOf() ignores it once the file's
            // stamp differs.
            const std::scoped_lock lock(mutex_);
            failures_.at(static_cast<std::size_t>(request.digit - 1)) =
                Failure{request.stamp, sound.error};
        }
        backend_->stop();
        return;
    }
    if (!ensureOpen()) {
        return;
    }
    backend_->play(sound);
    // Clearing this brings back the timed wait in next(), and with it the next quiet check.
    resting_ = false;
}

void SoundThread::watch()
{
    if (!open_ || resting_ || Clock::now() - lastActive_ < quietTime) {
        return;
    }
    if (backend_->isLost()) {
        close();
    } else if (backend_->queuedBytes() > 0) {
        // A prompt longer than the quiet time is still sounding.
        lastActive_ = Clock::now();
    } else {
        backend_->rest();
        resting_ = true;
    }
}

bool SoundThread::ensureOpen()
{
    if (open_ && backend_->isLost()) {
        close();
    }
    if (!open_) {
        open_ = backend_->open();
    }
    return open_;
}

void SoundThread::close()
{
    backend_->close();
    open_ = false;
    resting_ = false;
}

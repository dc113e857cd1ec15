// The worker on std::thread, a mutex and a condition: the host build's, where
// the thread library costs nothing and the sanitizers see every access.
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "lib/system/WorkerThread.h"

namespace tv {

struct WorkerThread::State {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  Job job = nullptr;
  void* context = nullptr;
  bool pending = false;  // a job is there for the worker
  bool done = false;     // the job returned
  bool quit = false;

  void RunJobs() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return pending || quit; });
      if (quit) return;
      pending = false;
      lock.unlock();
      job(context);
      lock.lock();
      done = true;
      changed.notify_all();
    }
  }
};

WorkerThread::~WorkerThread() {
  if (state_ == nullptr) return;
  if (state_->thread.joinable()) {
    Wait();
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->quit = true;
    }
    state_->changed.notify_all();
    state_->thread.join();
  }
  delete state_;
}

bool WorkerThread::Post(Job job, void* context) {
  if (failed_ || busy_) return false;
  if (state_ == nullptr) {
    state_ = new State;
    try {
      state_->thread = std::thread([state = state_] { state->RunJobs(); });
    } catch (const std::system_error&) {
      failed_ = true;
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->job = job;
    state_->context = context;
    state_->pending = true;
    state_->done = false;
  }
  busy_ = true;
  state_->changed.notify_all();
  return true;
}

void WorkerThread::Wait() {
  if (!busy_) return;
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->changed.wait(lock, [this] { return state_->done; });
  busy_ = false;
}

}  // namespace tv

// The worker on a system thread: one event tells it that a job (or the end) is
// there, another tells the caller that the job returned. Setting and waiting
// for an event order the memory accesses on either side of it, so the job's
// fields need no lock of their own.
#include <windows.h>

#include "lib/system/Owned.h"
#include "lib/system/WorkerThread.h"

namespace tv {

struct WorkerThread::State {
  OwnedProcess thread;
  OwnedProcess ready;  // auto-reset: a job or the end is there
  OwnedProcess done;   // auto-reset: the job returned
  Job job = nullptr;
  void* context = nullptr;
  bool quit = false;
};

namespace {

DWORD WINAPI RunJobs(void* parameter) {
  auto* state = static_cast<WorkerThread::State*>(parameter);
  for (;;) {
    WaitForSingleObject(state->ready.Get(), INFINITE);
    if (state->quit) return 0;
    state->job(state->context);
    SetEvent(state->done.Get());
  }
}

}  // namespace

WorkerThread::~WorkerThread() {
  if (state_ == nullptr) return;
  if (state_->thread) {
    Wait();
    state_->quit = true;
    SetEvent(state_->ready.Get());
    WaitForSingleObject(state_->thread.Get(), INFINITE);
  }
  delete state_;
}

bool WorkerThread::Post(Job job, void* context) {
  if (failed_ || busy_) return false;
  if (state_ == nullptr) {
    state_ = new State;
    state_->ready.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    state_->done.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (state_->ready && state_->done) state_->thread.Reset(CreateThread(nullptr, 0, &RunJobs, state_, 0, nullptr));
    if (!state_->thread) {
      failed_ = true;
      return false;
    }
  }
  state_->job = job;
  state_->context = context;
  busy_ = true;
  SetEvent(state_->ready.Get());
  return true;
}

void WorkerThread::Wait() {
  if (!busy_) return;
  WaitForSingleObject(state_->done.Get(), INFINITE);
  busy_ = false;
}

}  // namespace tv

// One worker thread that runs the jobs handed to it, one at a time, beside the
// thread that hands them over. On Windows it is a system thread and two events,
// so the engine links no thread library; the host build runs it on std::thread,
// so the code over it runs under the sanitizers.
#pragma once

namespace tv {

class WorkerThread {
 public:
  using Job = void (*)(void* context);

  WorkerThread() = default;
  // Waits for a job in progress, then ends the thread.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Hands job(context) to the worker, which is started the first time. False
  // when no thread can be had or the last job was not waited for: the caller
  // then runs the job itself. Whatever the caller wrote before is seen by the
  // job.
  bool Post(Job job, void* context);
  // Returns when the job posted last has returned, at once when there is
  // none; whatever the job wrote is then seen by the caller.
  void Wait();
  bool Busy() const { return busy_; }

  // The platform's thread and signals, known to its implementation alone.
  struct State;

 private:
  State* state_ = nullptr;
  bool failed_ = false;  // the thread could not be started: jobs run on the caller
  bool busy_ = false;
};

}  // namespace tv

#include "blocking_job.hpp"

#include <gio/gio.h>

#include <utility>

#include "callback_guard.hpp"
#include "gobject_ptr.hpp"

namespace quorvel {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void(bool)> done;
};

void run_job(GTask* task, gpointer /*source*/, gpointer data, GCancellable* /*cancellable*/) {
  auto* job = static_cast<Job*>(data);
  const bool finished = guard_callback("blocking job", false, [&] {
    job->work();
    return true;
  });
  // What the work captured (a secret, say) goes now, not when GLib drops
  // the task.
  job->work = nullptr;
  if (finished) {
    g_task_return_boolean(task, TRUE);
  } else {
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED, "the job failed");
  }
}

void finish_job(GObject* /*source*/, GAsyncResult* result, gpointer /*data*/) {
  GTask* task = G_TASK(result);
  GError* raw_error = nullptr;
  const bool completed = g_task_propagate_boolean(task, &raw_error) != FALSE;
  const GErrorPtr error(raw_error);
  // Taken out of the task so it is released here, on the main loop: the
  // task itself may be finalized on the worker thread.
  const std::function<void(bool)> done =
      std::exchange(static_cast<Job*>(g_task_get_task_data(task))->done, nullptr);
  guard_callback("blocking job done", [&] { done(completed); });
}

}  // namespace

void run_blocking(std::function<void()> work, std::function<void(bool completed)> done) {
  // The callback runs in the calling thread's main context, i.e. the loop.
  auto task = GObjectPtr<GTask>::adopt(g_task_new(nullptr, nullptr, finish_job, nullptr));
  g_task_set_task_data(task.get(), new Job{std::move(work), std::move(done)},
                       [](gpointer data) { delete static_cast<Job*>(data); });
  g_task_set_return_on_cancel(task.get(), FALSE);
  g_task_run_in_thread(task.get(), run_job);
}

}  // namespace quorvel

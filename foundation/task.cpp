#include "foundation/task.h"

#include "platform/win32/thread_id.h"

bool ITask::Stop(int) { return true; }

void ITask::BindWorkerThread() { worker_thread_.store(GetCurrentThreadId()); }

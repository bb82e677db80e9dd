#pragma once

#include <functional>

namespace vorpex {

// Runs work on a worker thread and returns when it is done, rethrowing what it threw.
// Meanwhile the calling thread goes on handling its events, except the user's input:
// windows paint and progress sent to them (queued) arrives, but nothing can be clicked.
void runOffThread(const std::function<void()> &work);

} // namespace vorpex

/*
 * Starts detached threads through one replaceable function and names threads.
 */
#include "base/detached_thread.h"

#include <pthread.h>

#include <string>
#include <system_error>
#include <thread>

namespace corvane::platform {
namespace {

bool start_real_thread(std::function<void()> fn) {
  try {
    // A failed thread creation throws, and the catch below turns that into false.
    std::thread(std::move(fn)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

ThreadStarter& starter() {
  // Being local, it is set up at first use, whichever caller comes first.
  static ThreadStarter s = start_real_thread;
  return s;
}

}  // namespace

void name_this_thread(const char* name) {
  // Cut first, because a longer name would be refused rather than shortened.
  pthread_setname_np(pthread_self(), std::string(name).substr(0, 15).c_str());
}

bool start_detached(std::function<void()> fn) { return starter()(std::move(fn)); }

void set_thread_starter(ThreadStarter s) { starter() = s ? std::move(s) : start_real_thread; }

}  // namespace corvane::platform

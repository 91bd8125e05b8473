// What the idle-wait benchmarks share: the process's CPU time, and an active
// remote session on COM1 for a caller who will sit idle for a while.
#pragma once

#include <sys/resource.h>

#include <cstdint>

#include "platform/clock.h"
#include "session/session_info.h"
#include "session/session_status.h"

namespace bench {

// User and system CPU seconds of this process so far.
inline double CpuSeconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The session as the start-up leaves it for a remote caller on COM1 (the
// line already open), with time left for idleSeconds and ten minutes more,
// and its status line drawn.
inline void BeginIdleRemoteSession(int idleSeconds) {
  session::SessionInfo& info = session::Info();
  platform::DateTime now = platform::Now();
  info.startSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  info.userName = "Idle Caller";
  info.comPort = 1;
  info.baudRate = 38400;
  info.timeLeftMinutes = static_cast<uint16_t>(idleSeconds / 60 + 10);
  info.localSession = false;
  info.sessionActive = true;
  session::SessionUpdateStatus(true);
}

}  // namespace bench

// The queue of button changes and of the positions reported while a button
// is held, oldest first, as both backends keep it for MouseTakeButtonEvent
// and MouseTakePointerReport. A take of a button event passes over the held
// positions before it; a take of a report hands out the front item, so that
// a caller that takes only reports sees the pointer's way in order. Past
// kMostHeldPositions since the latest change, the newest position replaces
// the last one kept.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/platform.h"

namespace platform {

struct PointerItem {
  MouseStatus status;
  bool change; // a button change (the whole word just after it), or a held position
  std::chrono::steady_clock::time_point at{}; // when it was seen, where a backend ages items
};

using PointerQueue = std::deque<PointerItem>;

inline size_t QueuedButtonChanges(const PointerQueue& queue) {
  return static_cast<size_t>(std::count_if(queue.begin(), queue.end(),
                                           [](const PointerItem& item) { return item.change; }));
}

inline void QueueHeldPosition(PointerQueue& queue, const PointerItem& item) {
  size_t held = 0;
  for (auto it = queue.rbegin(); it != queue.rend() && !it->change; ++it) ++held;
  if (held >= kMostHeldPositions) {
    queue.back() = item;
  } else {
    queue.push_back(item);
  }
}

inline std::optional<MouseStatus> TakeButtonEvent(PointerQueue& queue) {
  while (!queue.empty() && !queue.front().change) queue.pop_front();
  if (queue.empty()) return std::nullopt;
  const MouseStatus status = queue.front().status;
  queue.pop_front();
  return status;
}

// The front item as a report, whatever it is; none for an empty queue.
inline std::optional<PointerReport> TakeReport(PointerQueue& queue) {
  if (queue.empty()) return std::nullopt;
  const PointerItem item = queue.front();
  queue.pop_front();
  return PointerReport{item.change ? PointerReport::Kind::kChange : PointerReport::Kind::kHeld,
                       item.status};
}

} // namespace platform

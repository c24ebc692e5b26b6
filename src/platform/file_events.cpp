/*
 * Holds one process-wide listener pointer; the release store and acquire load show other threads a
 * fully built listener.
 */
#include "platform/file_events.h"

#include <atomic>

namespace zp {

namespace {
std::atomic<FileEvents*> listener{nullptr};
}  // namespace

void set_file_events(FileEvents* l) { listener.store(l, std::memory_order_release); }
FileEvents* file_events() { return listener.load(std::memory_order_acquire); }

}  // namespace zp

#pragma once
// Marks the hand-over of work between threads for ThreadSanitizer where the
// ordering comes from a library it cannot see into: Qt's queued and blocking
// queued calls wait in uninstrumented code, so without these marks every value
// a worker hands to the UI thread (and back) would be reported as a race.
// Release before handing over, acquire where the other side picks it up; the
// address names the hand-over. Without ThreadSanitizer they are empty.
#if defined(__SANITIZE_THREAD__)
#define KV_TSAN_HANDOFF 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KV_TSAN_HANDOFF 1
#endif
#endif

#ifdef KV_TSAN_HANDOFF
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace kv {

inline void HandOffRelease(const void* at) {
#ifdef KV_TSAN_HANDOFF
    __tsan_release(const_cast<void*>(at));
#else
    (void)at;
#endif
}

inline void HandOffAcquire(const void* at) {
#ifdef KV_TSAN_HANDOFF
    __tsan_acquire(const_cast<void*>(at));
#else
    (void)at;
#endif
}

}  // namespace kv

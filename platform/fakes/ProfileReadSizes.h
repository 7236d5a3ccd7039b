#pragma once
// Records the buffer size of every profile value read while it lives, then puts
// back the observer installed before.
#include <mutex>
#include <vector>

#include "platform/Profile.h"

namespace kv {

class ProfileReadSizes : public ProfileReadObserver {
public:
    ProfileReadSizes() : m_previous(SetProfileReadObserver(this)) {}
    ~ProfileReadSizes() override { SetProfileReadObserver(m_previous); }
    ProfileReadSizes(const ProfileReadSizes&) = delete;
    ProfileReadSizes& operator=(const ProfileReadSizes&) = delete;

    std::vector<DWORD> Sizes() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sizes;
    }
    void ValueRead(DWORD bufferSize) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sizes.push_back(bufferSize);
    }

private:
    ProfileReadObserver* m_previous;
    mutable std::mutex m_mutex;
    std::vector<DWORD> m_sizes;
};

}  // namespace kv

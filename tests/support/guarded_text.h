// Bytes placed so that the last one sits right before an inaccessible page:
// a read past their end faults at once, in any code, instrumented or not
// (such as a library of the system's).
#ifndef ZIVO_TESTS_GUARDED_TEXT_H
#define ZIVO_TESTS_GUARDED_TEXT_H

#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace testsupport {

class GuardedText {
public:
    explicit GuardedText(const std::string& bytes)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = ((bytes.size() + page - 1) / page + 1) * page;
        void* base = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            size_ = 0;
            return;
        }
        base_ = static_cast<char*>(base);
        char* guard = base_ + size_ - page;
        mprotect(guard, page, PROT_NONE);
        data_ = guard - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
    }
    ~GuardedText()
    {
        if (base_ != nullptr)
            munmap(base_, size_);
    }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    // Null when no memory could be mapped.
    const char* data() const { return data_; }

private:
    char* base_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace testsupport

#endif

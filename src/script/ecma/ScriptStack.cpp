#include "script/ecma/ScriptStack.h"

#include <cstdint>
#include <exception>

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include "script/ecma/AddressSanitizer.h"
#if KELVRA_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#define KELVRA_SCRIPT_STACK_ASAN 1
#endif

namespace core {

namespace {

// Reserved address space only: pages are committed as a script's recursion reaches them. Under
// AddressSanitizer an exception thrown more than 64 MB below the top of a stack leaves stale poison
// behind (the runtime refuses to clean more), so that build keeps below that.
#if KELVRA_SCRIPT_STACK_ASAN
constexpr size_t kScriptStackBytes = size_t(60) << 20;
#else
constexpr size_t kScriptStackBytes = size_t(512) << 20;
#endif
constexpr size_t kGuardBytes = size_t(64) << 10;

struct ThreadScriptStack {
    char* memory = nullptr;
    bool active = false;
    ucontext_t caller;
    ucontext_t script;
    const std::function<void()>* body = nullptr;
    std::exception_ptr error;
    // The lowest address of the stack the thread runs on now (0 until known).
    const char* low = nullptr;
    // The deepest frame a check saw during the run on the script stack.
    const char* deepest = nullptr;
    const char* threadLow = nullptr;
#if KELVRA_SCRIPT_STACK_ASAN
    const void* callerBottom = nullptr;
    size_t callerSize = 0;
#endif

    ~ThreadScriptStack() {
        if (memory)
            munmap(memory, kScriptStackBytes);
    }
};

thread_local ThreadScriptStack t_stack;

const char* ThreadStackLow() {
    if (!t_stack.threadLow) {
        pthread_attr_t attributes;
        void* address = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstack(&attributes, &address, &size);
            pthread_attr_destroy(&attributes);
        }
        t_stack.threadLow = static_cast<const char*>(address) + kGuardBytes;
    }
    return t_stack.threadLow;
}

void RunOnScriptStack() {
#if KELVRA_SCRIPT_STACK_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &t_stack.callerBottom, &t_stack.callerSize);
#endif
    try {
        (*t_stack.body)();
    } catch (...) {
        t_stack.error = std::current_exception();
    }
#if KELVRA_SCRIPT_STACK_ASAN
    // The script stack's run ends here: its fake frames go with it.
    __sanitizer_start_switch_fiber(nullptr, t_stack.callerBottom, t_stack.callerSize);
#endif
}

} // namespace

size_t ScriptStack::Left() {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const char* low = t_stack.active ? t_stack.low : ThreadStackLow();
    if (t_stack.active && here < t_stack.deepest)
        t_stack.deepest = here;
    return here > low ? static_cast<size_t>(here - low) : 0;
}

void ScriptStack::Run(const std::function<void()>& body) {
    if (t_stack.active) {
        body();
        return;
    }
    if (!t_stack.memory) {
        void* memory = mmap(nullptr, kScriptStackBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED) {
            body();
            return;
        }
        t_stack.memory = static_cast<char*>(memory);
        // The lowest pages stay unmapped for access, so running off the end faults at once.
        mprotect(t_stack.memory, kGuardBytes, PROT_NONE);
    }
    getcontext(&t_stack.script);
    t_stack.script.uc_stack.ss_sp = t_stack.memory;
    t_stack.script.uc_stack.ss_size = kScriptStackBytes;
    t_stack.script.uc_link = &t_stack.caller;
    makecontext(&t_stack.script, RunOnScriptStack, 0);
    t_stack.body = &body;
    t_stack.error = nullptr;
    t_stack.low = t_stack.memory + kGuardBytes;
    t_stack.deepest = t_stack.memory + kScriptStackBytes;
    t_stack.active = true;
#if KELVRA_SCRIPT_STACK_ASAN
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(&fakeStack, t_stack.memory, kScriptStackBytes);
#endif
    swapcontext(&t_stack.caller, &t_stack.script);
#if KELVRA_SCRIPT_STACK_ASAN
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
    t_stack.active = false;
    t_stack.body = nullptr;
    // After deep recursion the pages go back to the system; the top of the stack stays for the next run.
    constexpr size_t kKeptBytes = size_t(8) << 20;
    char* keptFrom = t_stack.memory + kScriptStackBytes - kKeptBytes;
    if (t_stack.deepest < keptFrom) {
        const uintptr_t page = 4096;
        char* from = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(t_stack.deepest) & ~(page - 1));
        if (from < t_stack.memory + kGuardBytes)
            from = t_stack.memory + kGuardBytes;
        madvise(from, static_cast<size_t>(keptFrom - from), MADV_DONTNEED);
    }
    if (std::exception_ptr error = std::move(t_stack.error)) {
        t_stack.error = nullptr;
        std::rethrow_exception(error);
    }
}

} // namespace core

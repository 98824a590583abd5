// Counters in front of the C library's calls that open files and start
// programs. Defined in the test program, they come before the C library's own
// for every shared library too (Qt, glib, the standard library), and forward
// to it. Fortified callers reach the __*_2 variants, so those are here too.
#undef _FORTIFY_SOURCE
#include "OutsideEffects.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

// Shared with every child the process forks, so that a program started in a
// child (its exec) is counted where the test looks.
struct Shared {
    // Atomics, because several threads and forked children use them without a lock.
    std::atomic<bool> counting{false};
    std::atomic<int> started{0};
};

// The page is mapped once, on first use, and never unmapped. If mapping fails this is null:
// nothing is counted and startedPrograms gives -1.
Shared* shared() {
    static Shared* page = [] {
        void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        // Placement new constructs the atomics inside the shared page. In ordinary memory a child
        // would count in its own copy.
        return memory == MAP_FAILED ? nullptr : new (memory) Shared;
    }();
    return page;
}

// The thread that made the first OutsideEffects: the test's main thread.
std::thread::id& countedThread() {
    static std::thread::id id;
    return id;
}

std::mutex& pathsLock() {
    // A static inside a function is made on first use, so a wrapped call that comes early, from
    // another file's static initialiser, still finds it ready.
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& paths() {
    static std::vector<std::string> list;
    return list;
}

bool counting() {
    Shared* s = shared();
    return s && s->counting.load();
}

// Lists a path only while counting and only for the counted thread, so files opened by background
// workers stay out. The list is ordinary memory: what a forked child opens does not reach the
// parent's list.
void opened(const char* path) {
    if (!counting() || std::this_thread::get_id() != countedThread())
        return;
    std::lock_guard<std::mutex> guard(pathsLock());
    paths().emplace_back(path ? path : "");
}

// Counts calls from any thread or child, not distinct programs: a fork whose child then calls
// execve adds two. That suits a check for zero.
void started() {
    if (counting())
        shared()->started.fetch_add(1);
}

// RTLD_NEXT finds the next definition after this program's own, which is the C library's. Nothing
// checks the cast, so F must match the real signature exactly.
template <typename F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared. A plain test for non-zero
// would take a directory open for one that carries a mode.
bool takesMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

// The state is one for the whole process, so only one object should live at a time: a second would
// clear the first's results, and whichever went first would stop the counting for both.
OutsideEffects::OutsideEffects() {
    // Set before counting is switched on, because opened reads it without a lock.
    countedThread() = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> guard(pathsLock());
        paths().clear();
    }
    if (Shared* s = shared()) {
        // Zeroed before counting starts, or a start in between would be lost.
        s->started.store(0);
        s->counting.store(true);
    }
}

// Only stops the counting. The paths and the number stay until the next object clears them.
OutsideEffects::~OutsideEffects() {
    if (Shared* s = shared())
        s->counting.store(false);
}

std::vector<std::string> OutsideEffects::openedFiles() const {
    std::lock_guard<std::mutex> guard(pathsLock());
    return paths();
}

int OutsideEffects::startedPrograms() const {
    const Shared* s = shared();
    // -1 rather than 0 when there is no shared page, so a test that expects no programs fails
    // instead of passing without having counted.
    return s ? s->started.load() : -1;
}

// The mode is read only when the flags say it was passed, since reading an absent variadic
// argument is undefined. Otherwise 0 is forwarded and ignored. The path is noted before the real
// call, so a failed open is listed too. The real function is looked up once, by the macro's own
// argument.
#define QUILLOMAR_OPEN(name)                                                                       \
    extern "C" int name(const char* path, int flags, ...) {                                        \
        mode_t mode = 0;                                                                           \
        if (takesMode(flags)) {                                                                    \
            va_list args;                                                                          \
            va_start(args, flags);                                                                 \
            mode = va_arg(args, mode_t);                                                           \
            va_end(args);                                                                          \
        }                                                                                          \
        opened(path);                                                                              \
        static const auto real = next<int (*)(const char*, int, ...)>(#name);                      \
        return real(path, flags, mode);                                                            \
    }
QUILLOMAR_OPEN(open)
QUILLOMAR_OPEN(open64)
#undef QUILLOMAR_OPEN

#define QUILLOMAR_OPENAT(name)                                                                     \
    extern "C" int name(int dir, const char* path, int flags, ...) {                               \
        mode_t mode = 0;                                                                           \
        if (takesMode(flags)) {                                                                    \
            va_list args;                                                                          \
            va_start(args, flags);                                                                 \
            mode = va_arg(args, mode_t);                                                           \
            va_end(args);                                                                          \
        }                                                                                          \
        opened(path);                                                                              \
        static const auto real = next<int (*)(int, const char*, int, ...)>(#name);                 \
        return real(dir, path, flags, mode);                                                       \
    }
QUILLOMAR_OPENAT(openat)
QUILLOMAR_OPENAT(openat64)
#undef QUILLOMAR_OPENAT

extern "C" int __open_2(const char* path, int flags) {
    // The fortified variants take no mode, so there is no variadic argument to read.
    opened(path);
    static const auto real = next<int (*)(const char*, int)>("__open_2");
    return real(path, flags);
}

extern "C" int __open64_2(const char* path, int flags) {
    opened(path);
    static const auto real = next<int (*)(const char*, int)>("__open64_2");
    return real(path, flags);
}

extern "C" int __openat_2(int dir, const char* path, int flags) {
    opened(path);
    static const auto real = next<int (*)(int, const char*, int)>("__openat_2");
    return real(dir, path, flags);
}

extern "C" int __openat64_2(int dir, const char* path, int flags) {
    opened(path);
    static const auto real = next<int (*)(int, const char*, int)>("__openat64_2");
    return real(dir, path, flags);
}

// The C library opens the file internally, without coming through the open wrapper above, so fopen
// has to note the path itself.
extern "C" FILE* fopen(const char* path, const char* mode) {
    opened(path);
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
    opened(path);
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(path, mode);
}

extern "C" int system(const char* command) {
    // The child that system makes inside the C library does not pass the wrappers here, so the
    // call itself is counted. The same holds for popen.
    started();
    static const auto real = next<int (*)(const char*)>("system");
    return real(command);
}

extern "C" FILE* popen(const char* command, const char* mode) {
    started();
    static const auto real = next<FILE* (*)(const char*, const char*)>("popen");
    return real(command, mode);
}

extern "C" pid_t fork() {
    // Counted before the process splits. After the call both parent and child would add one.
    started();
    static const auto real = next<pid_t (*)()>("fork");
    return real();
}

extern "C" pid_t vfork() {
    // vfork's child borrows the parent's stack, which a wrapper's own frame
    // would break: fork serves the same callers.
    started();
    // Looks up the C library's fork directly, past the wrapper above, so a vfork counts once.
    // Unlike with a real vfork, the parent does not wait for the child's exec.
    static const auto real = next<pid_t (*)()>("fork");
    return real();
}

extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const argv[],
                           char* const envp[]) {
    // The exec happens inside the C library, out of the exec wrappers' sight, so the spawn is
    // counted here.
    started();
    static const auto real =
        next<int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                     const posix_spawnattr_t*, char* const[], char* const[])>("posix_spawn");
    return real(pid, path, actions, attributes, argv, envp);
}

extern "C" int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                            const posix_spawnattr_t* attributes, char* const argv[],
                            char* const envp[]) {
    started();
    static const auto real =
        next<int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                     const posix_spawnattr_t*, char* const[], char* const[])>("posix_spawnp");
    return real(pid, file, actions, attributes, argv, envp);
}

// In a child: a program about to run, however the child was made (Qt makes
// its children with clone, which no counter here sees).
extern "C" int execve(const char* path, char* const argv[], char* const envp[]) {
    // Counted first, because a successful exec does not return. The shared mapping lets the parent
    // see the number after the child's memory is replaced.
    started();
    static const auto real = next<int (*)(const char*, char* const[], char* const[])>("execve");
    return real(path, argv, envp);
}

extern "C" int execv(const char* path, char* const argv[]) {
    started();
    static const auto real = next<int (*)(const char*, char* const[])>("execv");
    return real(path, argv);
}

extern "C" int execvp(const char* file, char* const argv[]) {
    // One call counts once, however many directories of PATH the C library tries for the file.
    started();
    static const auto real = next<int (*)(const char*, char* const[])>("execvp");
    return real(file, argv);
}

extern "C" int execvpe(const char* file, char* const argv[], char* const envp[]) {
    started();
    static const auto real = next<int (*)(const char*, char* const[], char* const[])>("execvpe");
    return real(file, argv, envp);
}

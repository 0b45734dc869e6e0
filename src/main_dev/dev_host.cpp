// SPDX-License-Identifier: MIT
// dev_host.cpp - loading, swapping and restarting the game module under a running window, and
// rolling back a call that faults.
#include "dev_host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

#include "context.h"
#include "game_memory_fields.h"
#include "raylib.h"

namespace {

constexpr double DEFAULT_SETTLE_SECONDS = 0.25;
constexpr double FAULT_MESSAGE_SECONDS = 8.0;
constexpr const char* COPY_DIR_PREFIX = "vorrel-dev-";

// Logs a formatted line through the context's logger.
void dev_log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void dev_log(LogLevel level, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log_message(level, text, LogSite{__FILE__, __LINE__, "dev_host"});
}

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "17:42:05", the local time of a modification time.
void clock_text(int64_t time_ns, char* out, size_t size) {
    time_t seconds = static_cast<time_t>(time_ns / 1000000000);
    tm local{};
    localtime_r(&seconds, &local);
    strftime(out, size, "%H:%M:%S", &local);
}

void message_set(DevMessage& message, double seconds, const char* first) {
    message = DevMessage{};
    snprintf(message.lines[0], DEV_MESSAGE_WIDTH, "%s", first);
    message.count = 1;
    message.until = seconds > 0 ? monotonic_seconds() + seconds : 0;
}

void message_add(DevMessage& message, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void message_add(DevMessage& message, const char* format, ...) {
    if (message.count >= DEV_MESSAGE_LINES) return;
    va_list args;
    va_start(args, format);
    vsnprintf(message.lines[message.count++], DEV_MESSAGE_WIDTH, format, args);
    va_end(args);
}

// Copies the file `from` to a new file `to` (mode 0755); false on any failure.
bool copy_file(const char* from, const char* to) {
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    bool ok = out >= 0;
    char buffer[1 << 16];
    while (ok) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        ok = n > 0;
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            ok = w > 0;
            done += w;
        }
    }
    close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    return ok;
}

// Whether the file at `path` is a whole 64-bit ELF file: every loaded segment and the section
// header table lie within it. The loader maps segments without checking the file's size, and
// touching a page past the end of a file that a build is still writing kills the process.
bool elf_file_complete(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    Elf64_Ehdr header{};
    bool ok = fstat(fd, &st) == 0 && pread(fd, &header, sizeof header, 0) == sizeof header &&
              memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
              header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr);
    uint64_t size = static_cast<uint64_t>(st.st_size);
    ok = ok && header.e_shoff + uint64_t{header.e_shnum} * header.e_shentsize <= size &&
         header.e_phoff + uint64_t{header.e_phnum} * sizeof(Elf64_Phdr) <= size;
    for (int i = 0; ok && i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        off_t at = static_cast<off_t>(header.e_phoff + static_cast<uint64_t>(i) * sizeof segment);
        ok = pread(fd, &segment, sizeof segment, at) == sizeof segment &&
             segment.p_offset + segment.p_filesz <= size;
    }
    close(fd);
    return ok;
}

// Looks up one function of a loaded copy; true when found.
template <typename Function> bool find(void* handle, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

// Runs `body` under the fault guard, naming the call `what`; false (the fault kept in the host)
// when it faulted.
template <typename Body> bool guarded(DevHost& host, const char* what, Body body) {
    return fault_guard_run(
        what, [](void* data) { (*static_cast<Body*>(data))(); }, &body, &host.last_fault);
}

// Copies `file` into the copy folder and loads the copy; a zeroed ModuleApi (logged, with the
// reason in the build message when the build is to blame) on failure.
ModuleApi load_copy(DevHost& host, const char* file, char* copy_path, size_t copy_path_size) {
    snprintf(copy_path, copy_path_size, "%s/game-%d.so", host.copy_dir, host.copies_made++);
    ModuleApi api{};
    if (!copy_file(file, copy_path) || !elf_file_complete(copy_path)) {
        dev_log(LogLevel::ERROR, "cannot load %s: not a whole library (still being written?)",
                file);
        unlink(copy_path);
        return api;
    }
    char missing[1024];
    if (missing_symbols(copy_path, missing, sizeof missing) > 0) {
        dev_log(LogLevel::ERROR, "cannot load %s: nothing in the host defines %s", file, missing);
        message_set(host.build_message, 0, "vorrel-dev: the new build needs what nothing defines:");
        message_add(host.build_message, "%s", missing);
        ++host.refused;
        unlink(copy_path);
        return api;
    }
    // RTLD_LOCAL: each copy keeps its own symbols, so two copies never bind to each other.
    api.handle = dlopen(copy_path, RTLD_NOW | RTLD_LOCAL);
    if (api.handle == nullptr) {
        dev_log(LogLevel::ERROR, "cannot load %s: %s", file, dlerror());
        unlink(copy_path);
        return api;
    }
    bool all = true;
#define FIND_HOST_FUNCTION(result, name, params)                                                   \
    all = all && find(api.handle, "game_" #name, api.name);
    GAME_HOST_FUNCTIONS(FIND_HOST_FUNCTION)
#undef FIND_HOST_FUNCTION
    if (!all) {
        dev_log(LogLevel::ERROR, "%s lacks a game_* function: %s", file, dlerror());
        dlclose(api.handle);
        unlink(copy_path);
        return ModuleApi{};
    }
#define FIND_EXTRA_FUNCTION(result, name, params) find(api.handle, "game_" #name, api.name);
    GAME_EXTRA_FUNCTIONS(FIND_EXTRA_FUNCTION)
#undef FIND_EXTRA_FUNCTION
    return api;
}

// Unloads a copy and removes its file.
void unload_copy(ModuleApi& api, const char* copy_path) {
    if (api.handle != nullptr) dlclose(api.handle);
    api = ModuleApi{};
    unlink(copy_path);
}

// Whether the module file has changed and since stayed unchanged long enough to be loaded.
bool module_changed(DevHost& host) {
    FileStamp now = file_stamp(host.module_path);
    double t = monotonic_seconds();
    if (!(now == host.seen)) {
        host.seen = now;
        host.seen_since = t;
        host.changed_at = t;
    }
    if (!now.exists || now.size == 0 || now == host.loaded) return false;
    return t - host.seen_since >= host.settle_seconds;
}

uint64_t fingerprint_of(const ModuleApi& api) {
    return api.layout_fingerprint != nullptr ? api.layout_fingerprint() : 0;
}

// The module now loaded has made or adopted the record at `record`.
void hold_record(DevHost& host, void* record) {
    host.record = record;
    host.record_size = host.module.memory_size();
    host.record_fingerprint = fingerprint_of(host.module);
    host.snapshot_taken = false;
}

// Whether the record in hand is laid out as this host was built to, so it can keep a copy.
bool record_is_ours(const DevHost& host) {
    return host.record != nullptr && host.record_fingerprint == GAME_MEMORY_FINGERPRINT &&
           host.record_size == static_cast<int64_t>(sizeof(GameMemory));
}

// A copy of the record as it stands after a good frame, and of the random source with it.
std::mt19937_64 s_random_snapshot;

void take_snapshot(DevHost& host) {
    if (!record_is_ours(host)) return;
    if (host.snapshot == nullptr) host.snapshot = new GameMemory{};
    *host.snapshot = *static_cast<const GameMemory*>(host.record);
    s_random_snapshot = context().random;
    host.snapshot_taken = true;
}

// Makes a new record on the module loaded; false when that faulted too.
bool init_record(DevHost& host) {
    void* made = nullptr;
    bool ok = guarded(host, "game_init", [&] {
        host.module.init();
        made = host.module.memory();
    });
    if (ok) hold_record(host, made);
    return ok;
}

void on_fault(DevHost& host);

// Loads the build in good_path again for the record in hand; false when there is none or it
// does not load.
bool fall_back(DevHost& host) {
    if (host.good_path[0] == '\0') return false;
    char copy_path[PATH_MAX];
    ModuleApi good = load_copy(host, host.good_path, copy_path, sizeof copy_path);
    if (good.handle == nullptr) return false;
    host.module = good;
    memcpy(host.copy_path, copy_path, sizeof copy_path);
    host.module_built_ns = host.good_built_ns;
    // The fallback is now the build running: nothing older stands behind it.
    unlink(host.good_path);
    host.good_path[0] = '\0';
    return true;
}

// After a fault: the record back as the last good frame left it, the previous build back in,
// and the message over the game.
void on_fault(DevHost& host) {
    const Fault fault = host.last_fault;
    ++host.faults;
    char built[16], fell_back_to[16];
    clock_text(host.module_built_ns, built, sizeof built);
    message_set(host.fault_message, FAULT_MESSAGE_SECONDS, "vorrel-dev: the game faulted");
    if (fault.signal == WATCHDOG_SIGNAL)
        message_add(host.fault_message, "%s did not return within %.1f s (watchdog)", fault.call,
                    fault_guard_watchdog_seconds());
    else if (fault.address != nullptr || fault.signal == SIGSEGV || fault.signal == SIGBUS)
        message_add(host.fault_message, "%s in %s, at address %p", fault_signal_name(fault.signal),
                    fault.call, fault.address);
    else
        message_add(host.fault_message, "%s in %s", fault_signal_name(fault.signal), fault.call);
    message_add(host.fault_message, "in the build of %s", built);
    scratch_release();

    // Where the faulting copy's record is now: a call that starts a new run replaces it.
    void* now = nullptr;
    bool asked = guarded(host, "game_memory", [&] { now = host.module.memory(); });
    bool same_record = asked && now == host.record && host.record != nullptr;
    bool restored = false;
    if (same_record && host.snapshot_taken && record_is_ours(host)) {
        // Guarded too: the call may have left an array half changed.
        restored = guarded(host, "the record's restore",
                           [&] { *static_cast<GameMemory*>(host.record) = *host.snapshot; });
        if (restored)
            context().random = s_random_snapshot;
        else
            same_record = false; // given up: the game restarts
    }
    unload_copy(host.module, host.copy_path);
    if (!same_record) host.record = nullptr; // released by the call, or never made

    if (!fall_back(host)) {
        host.waiting = true;
        message_add(host.fault_message, "no earlier build to go back to: waiting for the next one");
        message_add(host.fault_message, restored ? "(the record is as the last good frame left it)"
                                                 : "(the record is lost: the game restarts then)");
        host.fault_message.until = 0;
        dev_log(LogLevel::ERROR, "%s in %s; no earlier build: waiting for a new one",
                fault_signal_name(fault.signal), fault.call);
        return;
    }
    clock_text(host.module_built_ns, fell_back_to, sizeof fell_back_to);
    bool adopted = false;
    if (host.record != nullptr) {
        void* record = host.record;
        adopted = guarded(host, "game_hot_reloaded", [&] { host.module.hot_reloaded(record); });
    }
    if (adopted) {
        message_add(host.fault_message, "back on the build of %s, %s", fell_back_to,
                    restored ? "the record as before the call" : "the record as the call left it");
    } else if (init_record(host)) {
        message_add(host.fault_message, "back on the build of %s, the game restarted",
                    fell_back_to);
    } else {
        unload_copy(host.module, host.copy_path);
        host.record = nullptr;
        host.waiting = true;
        host.fault_message.until = 0;
        message_add(host.fault_message, "the earlier build faulted too: waiting for the next one");
    }
    dev_log(LogLevel::ERROR, "%s in %s (build of %s): rolled back to the build of %s",
            fault_signal_name(fault.signal), fault.call, built, fell_back_to);
    if (adopted) take_snapshot(host);
}

// While waiting: the host draws the frame with its messages, F5 tries the module file again.
void waiting_frame(DevHost& host) {
    BeginDrawing();
    ClearBackground(Color{24, 20, 37, 255});
    dev_host_draw_messages(host);
    EndDrawing();
    if (IsKeyPressed(KEY_F5)) host.loaded = FileStamp{};
}

// Removes the regular files in `dir`, then `dir`; false when something stays.
bool remove_copy_dir(const char* dir) {
    DIR* d = opendir(dir);
    if (d == nullptr) return false;
    while (dirent* entry = readdir(d)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%s/%s", dir, entry->d_name);
        struct stat st {};
        if (lstat(path, &st) == 0 && S_ISREG(st.st_mode)) unlink(path);
    }
    closedir(d);
    return rmdir(dir) == 0;
}

// Whether the process `pid` has ended for sure: there is none, or it is a zombie (ended, but not
// yet reaped by its parent, as a killed host often is for a while). EPERM from kill means it
// runs under another user: not ended.
bool process_ended(pid_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = fopen(path, "r");
    if (file == nullptr) return false;
    char line[512] = "";
    bool zombie = false;
    if (fgets(line, sizeof line, file) != nullptr) {
        // "pid (name) state ...": the name may hold spaces and parentheses, the last ')' ends it.
        const char* close = strrchr(line, ')');
        zombie = close != nullptr && close[1] == ' ' && close[2] == 'Z';
    }
    fclose(file);
    return zombie;
}

// The folder copies go to: TMPDIR or /tmp.
const char* temp_dir() {
    const char* tmp = getenv("TMPDIR");
    return tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
}

} // namespace

FileStamp file_stamp(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0) return FileStamp{};
    return FileStamp{true, static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int remove_stale_copy_dirs(const char* tmp) {
    DIR* d = opendir(tmp);
    if (d == nullptr) return 0;
    int removed = 0;
    size_t prefix = strlen(COPY_DIR_PREFIX);
    while (dirent* entry = readdir(d)) {
        const char* name = entry->d_name;
        if (strncmp(name, COPY_DIR_PREFIX, prefix) != 0) continue;
        char* end = nullptr;
        long pid = strtol(name + prefix, &end, 10);
        if (end == name + prefix || *end != '-' || pid <= 0) continue;
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%s/%s", tmp, name);
        struct stat st {};
        if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
        if (!process_ended(static_cast<pid_t>(pid))) continue;
        if (remove_copy_dir(path)) ++removed;
    }
    closedir(d);
    return removed;
}

int missing_symbols(const char* path, char* out, size_t out_size) {
    out[0] = '\0';
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    std::vector<uint8_t> file;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        file.resize(static_cast<size_t>(st.st_size));
        if (pread(fd, file.data(), file.size(), 0) != st.st_size) file.clear();
    }
    close(fd);
    if (file.size() < sizeof(Elf64_Ehdr)) return -1;
    Elf64_Ehdr header{};
    memcpy(&header, file.data(), sizeof header);
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shoff + uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > file.size())
        return -1;
    auto section = [&](size_t i) {
        Elf64_Shdr s{};
        memcpy(&s, file.data() + header.e_shoff + i * sizeof s, sizeof s);
        return s;
    };
    int missing = 0;
    size_t used = 0;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum) continue;
        Elf64_Shdr names = section(symbols.sh_link);
        if (symbols.sh_offset + symbols.sh_size > file.size() ||
            names.sh_offset + names.sh_size > file.size() || names.sh_size == 0)
            return -1;
        for (size_t at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= symbols.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym{};
            memcpy(&sym, file.data() + symbols.sh_offset + at, sizeof sym);
            if (sym.st_shndx != SHN_UNDEF || ELF64_ST_BIND(sym.st_info) != STB_GLOBAL) continue;
            if (sym.st_name >= names.sh_size) return -1;
            const char* name =
                reinterpret_cast<const char*>(file.data() + names.sh_offset) + sym.st_name;
            if (memchr(name, '\0', names.sh_size - sym.st_name) == nullptr) return -1;
            if (name[0] == '\0' || dlsym(RTLD_DEFAULT, name) != nullptr) continue;
            ++missing;
            int status = 0;
            char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
            int n = snprintf(out + used, out_size - used, "%s%s", used > 0 ? " " : "",
                             status == 0 && plain != nullptr ? plain : name);
            free(plain);
            if (n > 0) used = std::min(out_size - 1, used + static_cast<size_t>(n));
        }
    }
    return missing;
}

bool dev_host_open(DevHost& host, const char* module_path) {
    BuildWatch build = host.build; // set up before, when the host runs the build
    host = DevHost{};
    host.build = build;
    host.settle_seconds = DEFAULT_SETTLE_SECONDS;
    snprintf(host.module_path, sizeof host.module_path, "%s", module_path);
    const char* tmp = temp_dir();
    int stale = remove_stale_copy_dirs(tmp);
    if (stale > 0)
        dev_log(LogLevel::INFO, "removed %d copy folder(s) that ended hosts left in %s", stale,
                tmp);
    snprintf(host.copy_dir, sizeof host.copy_dir, "%s/%s%d-XXXXXX", tmp, COPY_DIR_PREFIX,
             static_cast<int>(getpid()));
    if (mkdtemp(host.copy_dir) == nullptr) {
        dev_log(LogLevel::ERROR, "cannot make a directory for module copies in %s", host.copy_dir);
        return false;
    }
    host.loaded = file_stamp(host.module_path);
    host.seen = host.loaded;
    host.seen_since = monotonic_seconds();
    host.module = load_copy(host, host.module_path, host.copy_path, sizeof host.copy_path);
    if (host.module.handle == nullptr) {
        remove_copy_dir(host.copy_dir);
        return false;
    }
    host.module_built_ns = host.loaded.mtime_ns;
    fault_guard_install(fault_guard_watchdog_seconds());
    dev_host_show_messages(&host);
    dev_log(LogLevel::INFO, "loaded %s", host.module_path);
    return true;
}

void dev_host_start(DevHost& host) {
    // The window is opened outside the guard: a fault there leaves nothing to carry on with.
    host.module.init_window();
    if (init_record(host))
        take_snapshot(host);
    else
        on_fault(host);
}

bool dev_host_frame(DevHost& host) {
    if (host.build.enabled) {
        BuildEvent event = build_watch_poll(host.build, monotonic_seconds());
        if (event == BuildEvent::FAILED) {
            message_set(host.build_message, 0, "vorrel-dev: the build failed");
            for (int i = 0; i < host.build.error_count; ++i)
                message_add(host.build_message, "%s", host.build.errors[i]);
            dev_log(LogLevel::ERROR, "the build failed after %.2f s (%s)", host.build.last_seconds,
                    host.build.log_path);
        } else if (event == BuildEvent::SUCCEEDED) {
            host.build_message = DevMessage{};
            // The build has finished writing the module: no need to wait for it to settle.
            host.seen = file_stamp(host.module_path);
            host.seen_since = 0;
            host.changed_at = monotonic_seconds();
            dev_log(LogLevel::INFO, "built in %.2f s", host.build.last_seconds);
        } else if (event == BuildEvent::STARTED) {
            dev_log(LogLevel::INFO, "a source changed: building");
        }
    }
    if (host.waiting) {
        if (WindowShouldClose()) return false;
        waiting_frame(host);
        if (module_changed(host)) dev_host_reload(host);
        return true;
    }
    bool run = false;
    if (!guarded(host, "game_should_run", [&] { run = host.module.should_run(); })) {
        on_fault(host);
        return true;
    }
    if (!run) return false;
    // F5 and F6 are read from the copy that drew this frame, before any swap.
    bool reload_key = false, restart_key = false;
    bool ok =
        guarded(host, "game_update", [&] { host.module.update(); }) &&
        guarded(host, "game_force_reload", [&] { reload_key = host.module.force_reload(); }) &&
        guarded(host, "game_force_restart", [&] { restart_key = host.module.force_restart(); });
    void* now = nullptr;
    ok = ok && guarded(host, "game_memory", [&] { now = host.module.memory(); });
    if (!ok) {
        on_fault(host);
        return true;
    }
    if (now != host.record) hold_record(host, now); // a new run replaced the record
    take_snapshot(host);
    if (reload_key || module_changed(host)) dev_host_reload(host);
    if (restart_key) dev_host_restart(host, "F6");
    return true;
}

bool dev_host_reload(DevHost& host) {
    host.loaded = file_stamp(host.module_path);
    double changed_at = host.changed_at;
    char copy_path[PATH_MAX];
    ModuleApi next = load_copy(host, host.module_path, copy_path, sizeof copy_path);
    if (next.handle == nullptr) return false;
    host.build_message = DevMessage{}; // what it said is no longer so

    int64_t size = host.record_size;
    uint64_t fingerprint = host.record_fingerprint;
    int64_t next_size = 0;
    uint64_t next_fingerprint = 0;
    if (!guarded(host, "game_memory_size", [&] {
            next_size = next.memory_size();
            next_fingerprint = fingerprint_of(next);
        })) {
        dev_log(LogLevel::ERROR, "the new build faulted in %s: not taken", host.last_fault.call);
        unload_copy(next, copy_path);
        return false;
    }
    // Without a fingerprint on either side only the size can be compared.
    bool same_layout = next_size == size && (fingerprint == 0 || next_fingerprint == 0 ||
                                             fingerprint == next_fingerprint);
    void* record = host.record;
    bool had_module = host.module.handle != nullptr;
    if (record != nullptr && same_layout) {
        // The old copy goes, and is kept on disk as the build to fall back to.
        if (had_module) {
            dlclose(host.module.handle);
            host.module = ModuleApi{};
            snprintf(host.good_path, sizeof host.good_path, "%s/good.so", host.copy_dir);
            if (rename(host.copy_path, host.good_path) != 0) host.good_path[0] = '\0';
            host.good_built_ns = host.module_built_ns;
        }
        host.module = next;
        memcpy(host.copy_path, copy_path, sizeof copy_path);
        host.module_built_ns = host.loaded.mtime_ns;
        host.waiting = false;
        if (!guarded(host, "game_hot_reloaded", [&] { host.module.hot_reloaded(record); })) {
            on_fault(host);
            return false;
        }
        ++host.reloads;
        double now = monotonic_seconds();
        char since[96] = "";
        if (host.build.enabled && host.build.started > 0)
            snprintf(since, sizeof since, ", %.2f s after the build started",
                     now - host.build.started);
        dev_log(LogLevel::INFO,
                "reloaded %s, record of %lld bytes carried on (%.2f s after the file changed%s)",
                host.module_path, static_cast<long long>(size), now - changed_at, since);
        return true;
    }
    // The old copy releases the record it made; the new one builds its own.
    if (had_module && record != nullptr &&
        !guarded(host, "game_shutdown", [&] { host.module.shutdown(); }))
        dev_log(LogLevel::ERROR, "the old build faulted releasing its record: left as it is");
    if (had_module) unload_copy(host.module, host.copy_path);
    if (host.good_path[0] != '\0') unlink(host.good_path);
    host.good_path[0] = '\0'; // a build of another layout is no fallback for this record
    host.module = next;
    memcpy(host.copy_path, copy_path, sizeof copy_path);
    host.module_built_ns = host.loaded.mtime_ns;
    host.waiting = false;
    host.record = nullptr;
    if (!init_record(host)) {
        on_fault(host);
        return false;
    }
    take_snapshot(host);
    ++host.restarts;
    if (record == nullptr)
        dev_log(LogLevel::WARNING, "reloaded %s: no record to carry on, so the game restarted",
                host.module_path);
    else if (next_size != size)
        dev_log(LogLevel::WARNING,
                "reloaded %s: the record's size changed from %lld to %lld bytes, so the game "
                "restarted",
                host.module_path, static_cast<long long>(size), static_cast<long long>(next_size));
    else
        dev_log(LogLevel::WARNING,
                "reloaded %s: the record's layout changed (fingerprint %016llx to %016llx, size "
                "%lld bytes both), so the game restarted",
                host.module_path, static_cast<unsigned long long>(fingerprint),
                static_cast<unsigned long long>(next_fingerprint), static_cast<long long>(size));
    return true;
}

void dev_host_restart(DevHost& host, const char* why) {
    if (host.module.handle == nullptr) return;
    if (host.record != nullptr &&
        !guarded(host, "game_shutdown", [&] { host.module.shutdown(); })) {
        on_fault(host);
        return;
    }
    host.record = nullptr;
    if (!init_record(host)) {
        on_fault(host);
        return;
    }
    take_snapshot(host);
    ++host.restarts;
    dev_log(LogLevel::INFO, "restarted the game (%s)", why);
}

void dev_host_close(DevHost& host) {
    dev_host_show_messages(nullptr);
    build_watch_close(host.build);
    scratch_release();
    if (host.module.handle != nullptr) {
        if (host.record != nullptr) guarded(host, "game_shutdown", [&] { host.module.shutdown(); });
        host.module.shutdown_window();
    } else {
        CloseWindow();
    }
    unload_copy(host.module, host.copy_path);
    delete host.snapshot;
    host.snapshot = nullptr;
    remove_copy_dir(host.copy_dir);
}

void dev_host_draw_messages(const DevHost& host) {
    constexpr int SIZE = 20;
    constexpr int LINE = 24;
    const DevMessage* shown[2] = {&host.build_message, &host.fault_message};
    const Color colors[2] = {Color{255, 214, 102, 255}, Color{255, 120, 120, 255}};
    // Long lines (a compiler's) are wrapped at the window's width.
    int per_row = (GetScreenWidth() - 24) / std::max(1, MeasureText("M", SIZE));
    per_row = std::clamp(per_row, 20, DEV_MESSAGE_WIDTH);
    int y = 8;
    double now = monotonic_seconds();
    for (int m = 0; m < 2; ++m) {
        const DevMessage& message = *shown[m];
        if (message.count == 0 || (message.until > 0 && now > message.until)) continue;
        int rows = 0;
        for (int i = 0; i < message.count; ++i)
            rows +=
                std::max(1, (static_cast<int>(strlen(message.lines[i])) + per_row - 1) / per_row);
        int height = rows * LINE + 12;
        DrawRectangle(0, y - 6, GetScreenWidth(), height, Color{0, 0, 0, 210});
        int row = 0;
        for (int i = 0; i < message.count; ++i) {
            const char* text = message.lines[i];
            int length = static_cast<int>(strlen(text));
            for (int at = 0; at < length || at == 0; at += per_row) {
                char piece[DEV_MESSAGE_WIDTH + 1];
                snprintf(piece, sizeof piece, "%.*s", per_row, text + at);
                DrawText(piece, 12, y + row++ * LINE, SIZE, colors[m]);
                if (length == 0) break;
            }
        }
        y += height + 4;
    }
}

namespace {

// The host whose messages the module's frames show.
const DevHost* s_shown_host = nullptr;

} // namespace

void dev_host_show_messages(const DevHost* host) {
    s_shown_host = host;
}

// Called by the module just before each EndDrawing (module_frame_hook.cpp); exported by hosts
// (cmake/ModuleHost.cmake).
extern "C" __attribute__((visibility("default"))) void host_frame_overlay() {
    if (s_shown_host != nullptr) dev_host_draw_messages(*s_shown_host);
}

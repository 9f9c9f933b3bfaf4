#include "pty_session.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talmeron::e2e {
namespace {

using std::chrono::milliseconds;

// Upper bound of one read burst, so a program that never stops writing cannot starve the input.
constexpr size_t max_read_per_pump = 1 << 20;

[[noreturn]] void throw_errno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8"};
    for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    for (const std::string& change : changes) {
        const size_t equals = change.find('=');
        const std::string name = change.substr(0, equals);
        if (name.empty()) {
            throw std::invalid_argument("environment entry without a name: \"" + change + "\"");
        }
        std::erase_if(env, [&](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
        if (equals != std::string::npos) {
            env.push_back(change);
        }
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

// What the child reports through the pipe: the program's process id when it runs as a job, the
// moment it calls exec, or why it could not get as far as exec. A successful exec closes the
// pipe.
struct ChildReport {
    int stage;
    int error;
    pid_t pid;
    std::int64_t monotonic_ns = 0; // for exec_started
};
enum Stage { open_stdin, open_stdout, exec_program, take_foreground, job_started, exec_started };

// Everything the child needs, prepared before fork so that the child only makes
// async-signal-safe calls.
struct ChildPlan {
    const char* program;
    char* const* argv;
    char* const* envp;
    const char* stdin_path;
    const char* stdout_path;
    bool as_foreground_job;
    const sigset_t* blocked;
    bool output_stopped;
    bool non_blocking;
    int report_pipe;
    int descriptor_limit; // bounds the fallback for kernels without close_range
};

void report(int pipe, ChildReport record) {
    [[maybe_unused]] ssize_t ignored = write(pipe, &record, sizeof record);
}

// Closes every descriptor from 3 up but `keep`.
void close_descriptors(int keep, int limit) {
    const auto close_between = [limit](int first, int last) {
        if (first <= last &&
            close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) < 0) {
            for (int fd = first; fd <= std::min(last, limit); ++fd) {
                close(fd);
            }
        }
    };
    close_between(3, keep - 1);
    close_between(std::max(keep + 1, 3), std::numeric_limits<int>::max());
}

// The session leader of a job: waits for the program and ends the same way, so that its
// status is the program's.
[[noreturn]] void mirror_exit(pid_t program) {
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        const rlimit no_core{0, 0}; // the program has dumped its core already, if any
        setrlimit(RLIMIT_CORE, &no_core);
        signal(WTERMSIG(status), SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Runs in the forked child, already the session leader with the terminal as 0, 1 and 2.
[[noreturn]] void run_child(const ChildPlan& plan) {
    auto fail = [&](Stage stage) {
        report(plan.report_pipe, ChildReport{stage, errno, 0});
        _exit(127);
    };
    // Dispositions and the mask survive exec; the program must start as it would from a shell.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        sigaction(sig, &default_action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    auto redirect = [&](const char* path, int flags, int target, Stage stage) {
        const int fd = open(path, flags, 0644);
        if (fd < 0) {
            fail(stage);
        }
        if (fd != target) {
            if (dup2(fd, target) < 0) {
                fail(stage);
            }
            close(fd);
        }
    };
    if (plan.stdin_path != nullptr) {
        redirect(plan.stdin_path, O_RDONLY, STDIN_FILENO, open_stdin);
    }
    if (plan.stdout_path != nullptr) {
        redirect(plan.stdout_path, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO, open_stdout);
    }
    // The program gets its terminal and nothing else of this process: a descriptor it inherited,
    // such as the test runner's output pipe, would outlive the test in any helper it leaves.
    close_descriptors(plan.report_pipe, plan.descriptor_limit);

    if (plan.as_foreground_job) {
        const pid_t program = _Fork();
        if (program < 0) {
            fail(exec_program);
        }
        if (program > 0) {
            report(plan.report_pipe, ChildReport{job_started, 0, program});
            close(plan.report_pipe);
            mirror_exit(program);
        }
        // Its own process group in the foreground, as a shell starts a job. Taking the terminal
        // from the background needs SIGTTOU held off.
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, nullptr);
        if (setpgid(0, 0) < 0 || tcsetpgrp(STDERR_FILENO, getpid()) < 0) {
            fail(take_foreground);
        }
        sigprocmask(SIG_SETMASK, &none, nullptr);
    }
    if (plan.non_blocking) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    if (plan.output_stopped) {
        tcflow(STDERR_FILENO, TCOOFF);
    }
    sigprocmask(SIG_SETMASK, plan.blocked, nullptr);
    // The steady clock reads CLOCK_MONOTONIC; clock_gettime is async-signal-safe, as the child of
    // a fork needs, where the clock's now() is not promised to be.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    report(plan.report_pipe,
           ChildReport{exec_started, 0, 0, std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec});
    execve(plan.program, plan.argv, plan.envp);
    fail(exec_program);
    _exit(127); // not reached: fail() does not return
}

void append_utf8(std::string& out, uint32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string trim_right(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int poll_milliseconds(PtySession::Clock::duration wait) {
    const auto ms = std::chrono::ceil<milliseconds>(wait).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60'000));
}

PtySession::Clock::duration remaining(PtySession::Clock::time_point deadline) {
    return std::max(deadline - PtySession::Clock::now(), PtySession::Clock::duration::zero());
}

void check_size(int columns, int rows) {
    if (columns < 1 || rows < 1 || columns > 0xFFFF || rows > 0xFFFF) {
        throw std::invalid_argument("terminal size out of range");
    }
}

} // namespace

PtySession::PtySession(const std::string& program, PtyOptions options) {
    check_size(options.columns, options.rows);
    vt_.reset(vterm_new(options.rows, options.columns));
    if (!vt_) {
        throw std::bad_alloc();
    }
    vterm_set_utf8(vt_.get(), 1);
    // Replies the terminal generates (device attributes, cursor reports) and the keyboard
    // encoder's bytes go back to the program, as from a real terminal.
    vterm_output_set_callback(vt_.get(), &PtySession::on_output, this);
    screen_ = vterm_obtain_screen(vt_.get());
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &PtySession::on_settermprop;
        c.bell = &PtySession::on_bell;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // The reset reports the initial cursor properties, so the callbacks must be in place first.
    vterm_screen_reset(screen_, 1);

    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> env = child_environment(options.environment);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal_number : options.blocked_signals) {
        sigaddset(&blocked, signal_number);
    }
    int report_pipe[2];
    if (pipe2(report_pipe, O_CLOEXEC) < 0) {
        throw_errno("pipe2");
    }
    const ChildPlan plan{
        program.c_str(),
        argv.data(),
        envp.data(),
        options.stdin_path.empty() ? nullptr : options.stdin_path.c_str(),
        options.stdout_path.empty() ? nullptr : options.stdout_path.c_str(),
        options.as_foreground_job,
        &blocked,
        options.output_stopped,
        options.non_blocking,
        report_pipe[1],
        static_cast<int>(std::clamp(sysconf(_SC_OPEN_MAX), 1024L, 65536L)),
    };
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) {
        const int error = errno;
        close(report_pipe[0]);
        close(report_pipe[1]);
        errno = error;
        throw_errno("forkpty");
    }
    if (pid == 0) {
        run_child(plan);
    }
    leader_ = pid;
    pid_ = pid;
    close(report_pipe[1]);

    // The pipe closes on a successful exec; before that it may name the job's process, or say
    // why the child stopped.
    ChildReport record{};
    std::optional<ChildReport> failure;
    for (;;) {
        const ssize_t got = read(report_pipe[0], &record, sizeof record);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == static_cast<ssize_t>(sizeof record) && record.stage == job_started) {
            pid_ = record.pid;
            continue;
        }
        if (got == static_cast<ssize_t>(sizeof record) && record.stage == exec_started) {
            exec_time_ = Clock::time_point(std::chrono::nanoseconds(record.monotonic_ns));
            continue;
        }
        if (got != 0) {
            failure = got == static_cast<ssize_t>(sizeof record) ? record : ChildReport{-1, EIO, 0};
        }
        break;
    }
    close(report_pipe[0]);
    if (!failure) {
        fcntl(master_, F_SETFD, FD_CLOEXEC); // later sessions' children must not inherit it
        if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) == 0) {
            return;
        }
        failure = ChildReport{-1, errno, 0};
        kill(pid_, SIGKILL);
    }
    while (waitpid(leader_, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(master_);
    master_ = -1;
    std::string what;
    switch (failure->stage) {
    case open_stdin:
        what = "cannot open standard input " + options.stdin_path;
        break;
    case open_stdout:
        what = "cannot open standard output " + options.stdout_path;
        break;
    case exec_program:
        what = "cannot run " + program;
        break;
    case take_foreground:
        what = "cannot give the terminal to " + program;
        break;
    default:
        what = "cannot set up the terminal of " + program;
        break;
    }
    throw std::system_error(failure->error, std::generic_category(), what);
}

PtySession::~PtySession() {
    if (!exit_) {
        // The whole process group, so that no helper the program started outlives the test.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        kill(leader_, SIGKILL);
        while (waitpid(leader_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(master_);
}

int PtySession::on_settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtySession*>(user);
    switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
        self->cursor_visible_ = value->boolean != 0;
        break;
    case VTERM_PROP_CURSORBLINK:
        self->cursor_blink_ = value->boolean != 0;
        break;
    case VTERM_PROP_CURSORSHAPE:
        self->cursor_shape_ = value->number;
        break;
    case VTERM_PROP_ALTSCREEN:
        self->alternate_screen_ = value->boolean != 0;
        break;
    default:
        break;
    }
    return 1; // accepted: libvterm stores a property only when the callback agrees
}

int PtySession::on_bell(void* user) {
    ++static_cast<PtySession*>(user)->bells_;
    return 1;
}

void PtySession::on_output(const char* bytes, size_t length, void* user) {
    static_cast<PtySession*>(user)->pending_input_.append(bytes, length);
}

bool PtySession::read_available() {
    std::array<char, 65536> buffer;
    size_t total = 0;
    while (total < max_read_per_pump) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n > 0) {
            output_.append(buffer.data(), static_cast<size_t>(n));
            vterm_input_write(vt_.get(), buffer.data(), static_cast<size_t>(n));
            total += static_cast<size_t>(n);
        } else if (n == 0 || errno == EIO) {
            // Linux reports EIO once every holder of the child side has closed it and all
            // that was written has been read.
            hung_up_ = true;
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else if (errno != EINTR) {
            throw_errno("read from the terminal");
        }
    }
    return total > 0;
}

void PtySession::write_available() {
    size_t written = 0;
    while (written < pending_input_.size()) {
        const ssize_t n =
            write(master_, pending_input_.data() + written, pending_input_.size() - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
        } else if (n < 0 && errno == EIO) {
            hung_up_ = true;
            break;
        } else if (n < 0 && errno != EINTR) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            throw_errno("write to the terminal");
        }
    }
    pending_input_.erase(0, written);
}

bool PtySession::pump(milliseconds wait) {
    if (hung_up_) {
        poll(nullptr, 0, poll_milliseconds(wait)); // nothing can arrive; just let time pass
        return false;
    }
    pollfd fd{master_, static_cast<short>(POLLIN | (pending_input_.empty() ? 0 : POLLOUT)), 0};
    const int ready = poll(&fd, 1, poll_milliseconds(wait));
    if (ready < 0) {
        if (errno == EINTR) {
            return false;
        }
        throw_errno("poll on the terminal");
    }
    if (ready == 0) {
        return false;
    }
    bool got = false;
    if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        got = read_available();
    }
    // Reading may have produced replies, and the program may now have room for more input.
    if (!hung_up_ && !pending_input_.empty()) {
        write_available();
    }
    return got;
}

void PtySession::flush_input(Clock::time_point deadline) {
    if (!hung_up_) {
        write_available();
    }
    while (!pending_input_.empty()) {
        if (hung_up_) {
            pending_input_.clear();
            throw std::runtime_error("the program closed its terminal before taking the input");
        }
        if (Clock::now() >= deadline) {
            pending_input_.clear();
            throw std::runtime_error("the program did not take its input in time");
        }
        // Keep reading: the program's echo must not fill the terminal while we write.
        pump(std::min(std::chrono::ceil<milliseconds>(remaining(deadline)), milliseconds(50)));
    }
}

void PtySession::type(std::string_view bytes, milliseconds timeout) {
    pending_input_.append(bytes);
    flush_input(Clock::now() + timeout);
}

void PtySession::press(int key, int modifiers) {
    vterm_keyboard_key(vt_.get(), static_cast<VTermKey>(key),
                       static_cast<VTermModifier>(modifiers));
    flush_input(Clock::now() + default_timeout);
}

void PtySession::press_char(uint32_t codepoint, int modifiers) {
    vterm_keyboard_unichar(vt_.get(), codepoint, static_cast<VTermModifier>(modifiers));
    flush_input(Clock::now() + default_timeout);
}

bool PtySession::wait_until(const std::function<bool()>& condition, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (hung_up_ || Clock::now() >= deadline) {
            return false;
        }
        // Short rounds, so that a condition on something other than output (the terminal's
        // modes, a file) is looked at again soon.
        pump(std::min(std::chrono::ceil<milliseconds>(remaining(deadline)), milliseconds(20)));
    }
}

bool PtySession::wait_for_text(std::string_view text, milliseconds timeout) {
    return wait_until([&] { return screen().find(text) != std::string::npos; }, timeout);
}

bool PtySession::wait_for_row(int row, std::string_view text, milliseconds timeout) {
    return wait_until([&] { return row_trimmed(row) == text; }, timeout);
}

bool PtySession::settle(milliseconds quiet, milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    Clock::time_point last_output = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (hung_up_ || now - last_output >= quiet) {
            return true;
        }
        if (now >= deadline) {
            return false;
        }
        const auto wait = std::min(quiet - (now - last_output), deadline - now);
        if (pump(std::chrono::ceil<milliseconds>(wait))) {
            last_output = Clock::now();
        }
    }
}

int PtySession::rows() const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_.get(), &rows, &columns);
    return rows;
}

int PtySession::columns() const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_.get(), &rows, &columns);
    return columns;
}

std::string PtySession::row(int row) const {
    if (row < 1 || row > rows()) {
        throw std::out_of_range("row " + std::to_string(row) + " is off the screen");
    }
    std::string text;
    const int width = columns();
    for (int column = 0; column < width; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
            append_utf8(text, cell.chars[i]);
        }
        // The cells under the right half of a double-width character hold no text of their own.
        if (cell.width > 1) {
            column += cell.width - 1;
        }
    }
    return text;
}

std::string PtySession::row_trimmed(int row) const {
    return trim_right(this->row(row));
}

std::string PtySession::screen() const {
    std::string text;
    const int height = rows();
    for (int r = 1; r <= height; ++r) {
        if (r > 1) {
            text += '\n';
        }
        text += row_trimmed(r);
    }
    return text;
}

int PtySession::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos.row + 1;
}

int PtySession::cursor_column() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos.col + 1;
}

void PtySession::resize(int columns, int rows) {
    check_size(columns, rows);
    // The screen first: what the program draws in answer to SIGWINCH must land on the new size.
    vterm_set_size(vt_.get(), rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) < 0) {
        throw_errno("TIOCSWINSZ");
    }
}

void PtySession::hang_up() {
    if (master_ < 0) {
        return;
    }
    read_available(); // what the program wrote so far stays readable on the screen
    close(master_);
    master_ = -1;
    hung_up_ = true;
}

namespace {

void set_flow(int master, int action) {
    const char* name = ptsname(master);
    const int terminal = name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        throw_errno("open the program's side of the terminal");
    }
    const int result = tcflow(terminal, action);
    const int error = errno;
    close(terminal);
    if (result < 0) {
        errno = error;
        throw_errno("tcflow");
    }
}

} // namespace

void PtySession::stop_output() {
    set_flow(master_, TCOOFF);
}

void PtySession::resume_output() {
    set_flow(master_, TCOON);
}

bool PtySession::send_signal(int signal) {
    if (exit_) {
        return false; // reaped: the number may belong to another process by now
    }
    if (kill(pid_, signal) < 0) {
        throw_errno("kill");
    }
    return true;
}

bool PtySession::reap(int options) {
    int status = 0;
    pid_t done;
    do {
        done = waitpid(leader_, &status, options);
    } while (done < 0 && errno == EINTR);
    if (done < 0) {
        throw_errno("waitpid");
    }
    if (done == 0) {
        return false;
    }
    exit_ = WIFEXITED(status) ? Exit{true, WEXITSTATUS(status), 0}
                              : Exit{false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
    return true;
}

std::optional<PtySession::Exit> PtySession::wait_exit(milliseconds timeout) {
    if (exit_) {
        return exit_;
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (reap(WNOHANG)) {
            // What the program wrote last may still be on its way through the terminal's
            // buffers: read up to the hang-up, or, where a helper it left behind holds the
            // terminal open, until the output has been quiet a moment.
            settle(milliseconds(100), milliseconds(2000));
            return exit_;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        pump(std::min(std::chrono::ceil<milliseconds>(remaining(deadline)), milliseconds(10)));
    }
}

termios PtySession::terminal_modes() const {
    termios modes{};
    if (tcgetattr(master_, &modes) < 0) {
        throw_errno("tcgetattr");
    }
    return modes;
}

} // namespace talmeron::e2e

// A program on a pseudo-terminal, its screen read back through libvterm: what a user would see.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

namespace talmeron::e2e {

struct PtyOptions {
    int columns = 80;
    int rows = 25;
    // The child's environment starts clean: TERM=xterm-256color, LANG=C.UTF-8, and PATH, HOME and
    // the sanitizer options (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS) from this process where
    // set. Entries "NAME=value" override or add; "NAME" alone removes.
    std::vector<std::string> environment;
    // When set, the child's standard output goes to this file, created or truncated; the pty stays
    // its controlling terminal (/dev/tty), its standard error and, unless stdin_path is set, its
    // standard input.
    std::string stdout_path;
    // When set, the child's standard input comes from this file.
    std::string stdin_path;
    // argv after argv[0]; argv[0] is the program as given.
    std::vector<std::string> arguments;
    // By default the program is the terminal's session leader, alone in a process group that
    // counts as orphaned, so the kernel discards SIGTSTP, SIGTTIN and SIGTTOU that would stop it.
    // Set, it runs as a shell's foreground job instead: in its own process group, under a small
    // session leader that waits for it and ends the same way; job-control stops then work.
    bool as_foreground_job = false;
    // Signals the program starts with blocked, as a mask inherited from whoever started it.
    std::vector<int> blocked_signals;
    // The terminal's output stopped (flow control, as Ctrl+S or a frozen link) from the start:
    // the program's first write waits until resume_output().
    bool output_stopped = false;
    // The standard input and output open non-blocking, as an earlier program may leave them.
    bool non_blocking = false;
};

class PtySession {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds default_timeout{10000};

    struct Exit {
        bool exited; // true: ended by exit() with `status`; false: killed by `signal`
        int status;
        int signal;
    };

    // Starts `program` (a path, not searched in PATH); throws std::system_error when it cannot run.
    explicit PtySession(const std::string& program, PtyOptions options = {});
    // Kills the child's process group (SIGKILL) if the child is still running, reaps it, closes
    // the terminal.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Sends bytes as they are; throws std::runtime_error when the terminal does not take them
    // within `timeout` or has been closed (bytes the kernel accepted count as delivered).
    void type(std::string_view bytes, std::chrono::milliseconds timeout = default_timeout);
    // Sends what the terminal's keyboard encoder produces, in the modes the program set, for a
    // VTermKey (VTERM_KEY_FUNCTION(n) included) with VTERM_MOD_* flags or'ed together. Plain ints,
    // because those macros and the or of two flags are ints in C++.
    void press(int key, int modifiers = VTERM_MOD_NONE);
    // Sends what the terminal's keyboard encoder produces for a character with modifiers.
    void press_char(uint32_t codepoint, int modifiers = VTERM_MOD_NONE);

    // True once `text` appears anywhere on the screen (rows joined as by screen()).
    bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = default_timeout);
    // True once row `row`, trailing blanks removed, equals `text`.
    bool wait_for_row(int row, std::string_view text,
                      std::chrono::milliseconds timeout = default_timeout);
    // True once `condition` holds; it is checked after each batch of output and at least every
    // 20 ms. False at the
    // timeout, or as soon as the program has closed the terminal with the condition still false.
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = default_timeout);
    // Reads output until none has come for `quiet`; false if the output never paused that long
    // within `limit`.
    bool settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                std::chrono::milliseconds limit = default_timeout);

    // Row `row` (1-based) as UTF-8, every column, blank cells as ' '; throws std::out_of_range.
    std::string row(int row) const;
    // Row `row` with trailing blanks removed.
    std::string row_trimmed(int row) const;
    // All rows, trailing blanks removed, joined with '\n'.
    std::string screen() const;
    // The screen's size, which resize() changes.
    int rows() const;
    int columns() const;
    // Cursor position, 1-based.
    int cursor_row() const;
    int cursor_column() const;
    // Whether the program shows the cursor (DECTCEM).
    bool cursor_visible() const { return cursor_visible_; }
    // VTERM_PROP_CURSORSHAPE_BLOCK, _UNDERLINE or _BAR_LEFT.
    int cursor_shape() const { return cursor_shape_; }
    // Whether the cursor blinks (DECSCUSR odd values, or the terminal's default).
    bool cursor_blinking() const { return cursor_blink_; }
    // True while the program has switched to the alternate screen.
    bool alternate_screen() const { return alternate_screen_; }
    // Number of bells the program rang.
    int bells() const { return bells_; }
    // Every byte the program wrote to the terminal, in order.
    const std::string& output() const { return output_; }

    // Gives the terminal a new size: the child gets SIGWINCH, the screen is resized.
    void resize(int columns, int rows);
    // Closes the terminal, as a terminal emulator that goes away does: the program's side hangs
    // up. Afterwards only the program's end can be waited for.
    void hang_up();
    // Stops and restarts the terminal's output (tcflow on the program's side): while stopped,
    // the program's writes to the terminal take nothing.
    void stop_output();
    void resume_output();
    // Sends `signal` to the child; false if it has already been reaped.
    bool send_signal(int signal);
    // Waits for the child to end, reading its output meanwhile so it never blocks on a full
    // terminal; then reads what is left. Nothing at the timeout.
    std::optional<Exit> wait_exit(std::chrono::milliseconds timeout = default_timeout);
    // The modes the child side of the terminal is in (tcgetattr on the master).
    termios terminal_modes() const;
    // The program's process id.
    pid_t pid() const { return pid_; }
    // When the child called exec to start the program, by this process's clock.
    Clock::time_point exec_time() const { return exec_time_; }

private:
    struct VTermDeleter {
        void operator()(VTerm* vt) const { vterm_free(vt); }
    };

    static int on_settermprop(VTermProp prop, VTermValue* value, void* user);
    static int on_bell(void* user);
    static void on_output(const char* bytes, size_t length, void* user);

    // One round of I/O: waits up to `wait` for the terminal, then reads all that is there and
    // writes what it can of the pending input. True if output was read.
    bool pump(std::chrono::milliseconds wait);
    // Pumps until the pending input is all written; throws at the deadline or if the terminal
    // closed.
    void flush_input(Clock::time_point deadline);
    // Reads everything the terminal holds now, without waiting.
    bool read_available();
    void write_available();
    bool reap(int options);

    std::unique_ptr<VTerm, VTermDeleter> vt_;
    VTermScreen* screen_ = nullptr;
    int master_ = -1;
    pid_t pid_ = -1;    // the program
    pid_t leader_ = -1; // the session leader: the program, or the process that waits for its job
    Clock::time_point exec_time_; // when the child called exec
    bool hung_up_ = false;        // the child side is closed: nothing more can be read
    std::optional<Exit> exit_;
    std::string output_;
    std::string pending_input_;
    int bells_ = 0;
    bool cursor_visible_ = true;
    bool cursor_blink_ = true;
    int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool alternate_screen_ = false;
};

} // namespace talmeron::e2e

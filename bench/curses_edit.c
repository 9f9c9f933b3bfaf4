/* The same first prompt and the same edits at the end of an entry, done the way a small, well-
 * tuned curses program does them: the yardstick for the bytes the program writes per key. */
#include <curses.h>

int main(void) {
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    int insert = 0;
    mvaddstr(8, 0, "ENTER LATITUDE (DEG)  [ 30 ] ? ");
    refresh();
    for (;;) {
        const int key = getch();
        if (key == '\r' || key == '\n' || key == ERR) {
            break;
        }
        int row, column;
        getyx(stdscr, row, column);
        if (key == KEY_BACKSPACE || key == 127 || key == 8) {
            move(row, column - 1);
            delch();
        } else if (key == KEY_LEFT) {
            move(row, column - 1);
        } else if (key == KEY_IC) {
            insert = !insert;
        } else if (key >= ' ' && key < 127) {
            if (insert) {
                insch((chtype)key);
                move(row, column + 1);
            } else {
                addch((chtype)key);
            }
        }
        refresh();
    }
    endwin();
    return 0;
}

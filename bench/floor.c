/* The least a node can cost: opens the TNC and the station raw, sleeps in poll() until the
 * next whole second, redraws a clock on the 80 x 25 screen with one write, reads and discards
 * what arrives and answers a line holding "//". Ends at ESC q (ALT+Q) or at a signal.
 * Built by bench/compare: cc -O2 -o floor floor.c */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static int open_raw(const char *path) {
    int fd = path ? open(path, O_RDWR | O_NOCTTY) : -1;
    struct termios t;
    if (fd >= 0 && tcgetattr(fd, &t) == 0) cfmakeraw(&t), tcsetattr(fd, TCSANOW, &t);
    return fd;
}

int main(void) {
    int tnc = open_raw(getenv("ZEPHYX_COM1")), station = open_raw(getenv("ZEPHYX_COM2"));
    struct termios keys, saved;
    tcgetattr(0, &saved), keys = saved, cfmakeraw(&keys), tcsetattr(0, TCSANOW, &keys);
    char screen[25 * 82 + 16] = "\033[H\033[2J", line[256], buffer[4096];
    for (int row = 0; row < 25; ++row) strcat(screen, row == 24 ? "Press ALT+q to quit" : "\r\n");
    (void)!write(1, screen, strlen(screen));
    size_t used = 0;
    int inputs[3] = {0, tnc, station};
    for (int escape = 0;;) {
        struct timeval now;
        gettimeofday(&now, NULL);
        struct pollfd fds[3] = {{inputs[0], POLLIN, 0}, {inputs[1], POLLIN, 0}, {inputs[2], POLLIN, 0}};
        if (poll(fds, 3, 1000 - (int)(now.tv_usec / 1000)) == 0) {
            char clock[32];
            time_t t = time(NULL);
            strftime(clock, sizeof clock, "\033[1;73H%H:%M:%S", localtime(&t));
            (void)!write(1, clock, strlen(clock));
        }
        for (int i = 0; i < 3; ++i) {
            ssize_t n = fds[i].revents ? read(fds[i].fd, buffer, sizeof buffer) : 0;
            if (fds[i].revents && n <= 0) inputs[i] = -1; /* gone: poll() skips it */
            for (ssize_t k = 0; k < n && i == 0; ++k)
                if ((escape = escape ? buffer[k] == 'q' ? 2 : 0 : buffer[k] == 27) == 2) goto end;
            for (ssize_t k = 0; k < n && i == 1; ++k) {
                if (used < sizeof line) line[used++] = buffer[k];
                if (buffer[k] != '\r') continue;
                if (memmem(line, used, "//", 2)) (void)!write(tnc, "reply\r", 6);
                used = 0;
            }
        }
    }
end:
    tcsetattr(0, TCSANOW, &saved);
    return 0;
}

/* One timed run of a command, for bench/compare.sh: the wall time from just before the
 * command is started until it has ended. posix_spawn starts it without copying this
 * process, so what is measured is the command's own start and run: a fork of a script
 * interpreter costs a few milliseconds here, as much as a whole conversion of one icon.
 * The command gets a process group of its own, so that a timeout also ends what it
 * started (java starts helpers). stdin and stdout are /dev/null, stderr goes to LOG.
 *
 * Prints "ok SECONDS", "timeout", "killed SIGNAL" or "exit STATUS".
 *
 * Usage: run-once LIMIT_SECONDS LOG COMMAND [ARGUMENT...] */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static volatile sig_atomic_t timed_out = 0;
static volatile pid_t child = 0;

static void on_alarm(int signal_number)
{
    (void)signal_number;
    timed_out = 1;
    if (child > 0)
        kill(-child, SIGKILL);
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s LIMIT_SECONDS LOG COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const unsigned limit = (unsigned)strtoul(argv[1], NULL, 10);

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&files) != 0 || posix_spawnattr_init(&attributes) != 0)
        return 2;
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, argv[2], O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    struct sigaction alarm_action = {0};
    alarm_action.sa_handler = on_alarm;
    sigaction(SIGALRM, &alarm_action, NULL);

    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    const int spawn_error = posix_spawnp(&pid, argv[3], &files, &attributes, argv + 3, environ);
    if (spawn_error != 0) {
        printf("exit 127\n");
        return 0;
    }
    child = pid;
    alarm(limit);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            perror("waitpid");
            return 2;
        }
    }
    alarm(0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double elapsed = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    if (timed_out)
        printf("timeout\n");
    else if (WIFSIGNALED(status))
        printf("killed %d\n", WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        printf("exit %d\n", WEXITSTATUS(status));
    else
        printf("ok %.6f\n", elapsed);
    return 0;
}

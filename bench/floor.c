/* The least a durable batch of outputs costs on this disk: COUNT files of SIZE bytes
 * written under temporary names, one syncfs, then each renamed to its own name and
 * the folder synced once. Run into an empty folder, and again over the files of that
 * run, as a build that regenerates its drawables does. Prints the seconds it took.
 *
 * Usage: floor FOLDER COUNT SIZE */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void die(const char* what)
{
    perror(what);
    exit(1);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s FOLDER COUNT SIZE\n", argv[0]);
        return 2;
    }
    const char* folder = argv[1];
    const long count = atol(argv[2]);
    const size_t size = (size_t)atol(argv[3]);
    char* bytes = malloc(size + 1);
    if (!bytes)
        die("malloc");
    memset(bytes, 'x', size);

    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int dir = open(folder, O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        die(folder);
    char temp[64], name[64];
    for (long i = 0; i < count; ++i) {
        snprintf(temp, sizeof temp, ".file-%06ld.tmp", i);
        int fd = openat(dir, temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            die(temp);
        /* A different byte per file, so no two files are alike. */
        bytes[0] = (char)('a' + i % 26);
        if (write(fd, bytes, size) != (ssize_t)size)
            die("write");
        if (close(fd) != 0)
            die("close");
    }
    if (syncfs(dir) != 0)
        die("syncfs");
    for (long i = 0; i < count; ++i) {
        snprintf(temp, sizeof temp, ".file-%06ld.tmp", i);
        snprintf(name, sizeof name, "file-%06ld.xml", i);
        if (renameat(dir, temp, dir, name) != 0)
            die("rename");
    }
    if (fsync(dir) != 0)
        die("fsync");
    close(dir);
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%.6f\n", (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9);
    free(bytes);
    return 0;
}

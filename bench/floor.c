/*
 * The floor for a conversion: the least a process must do to turn a source of
 * N bytes into an output of M bytes. It reads the whole source with read()
 * and writes M bytes to the destination with one write(), nothing else.
 * compare.sh times it beside each conversion, with M the size of what
 * glyphmint wrote for it.
 *
 * Usage: glyphmint_floor SOURCE DESTINATION M [replace]
 * The bytes written are the source's, followed by whatever the buffer holds
 * beyond them when M is larger. With "replace" the bytes go to a new file
 * beside the destination, which then takes the destination's name, as
 * glyphmint replaces a regular file; without, the destination is truncated
 * and written in place.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char *what) {
    perror(what);
    return 1;
}

int main(int argc, char **argv) {
    const int replace = argc == 5 && strcmp(argv[4], "replace") == 0;
    if (argc != 4 && !replace) {
        fputs("usage: glyphmint_floor SOURCE DESTINATION M [replace]\n", stderr);
        return 2;
    }
    const size_t m = (size_t)strtoull(argv[3], NULL, 10);
    const int in = open(argv[1], O_RDONLY);
    if (in < 0) {
        return fail(argv[1]);
    }
    struct stat st;
    if (fstat(in, &st) != 0) {
        return fail(argv[1]);
    }
    const size_t n = (size_t)st.st_size;
    char *buffer = malloc(n > m ? n : m);
    if (buffer == NULL) {
        return fail("malloc");
    }
    size_t got = 0;
    while (got < n) {
        const ssize_t r = read(in, buffer + got, n - got);
        if (r < 0) {
            return fail("read");
        }
        if (r == 0) {
            break;
        }
        got += (size_t)r;
    }
    close(in);
    char temp[4096];
    if (replace && snprintf(temp, sizeof temp, "%s.floor-tmp", argv[2]) >= (int)sizeof temp) {
        return fail("name");
    }
    const char *name = replace ? temp : argv[2];
    const int out = open(name, O_WRONLY | O_CREAT | (replace ? O_EXCL : O_TRUNC), 0666);
    if (out < 0) {
        return fail(name);
    }
    if (write(out, buffer, m) != (ssize_t)m) {
        return fail("write");
    }
    if (close(out) != 0) {
        return fail("close");
    }
    if (replace && rename(temp, argv[2]) != 0) {
        return fail("rename");
    }
    return 0;
}

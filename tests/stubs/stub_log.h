/* Call recording shared by the outside-library stand-ins: each call
 * appends one line to the file named by BF_STUB_LOG (nothing when unset),
 * written at once so the record survives the process. */
#ifndef BF_STUB_LOG_H
#define BF_STUB_LOG_H

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void StubLog(const char* format, ...) {
    const char* path = getenv("BF_STUB_LOG");
    if (!path || !*path) return;
    char line[512];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(line, sizeof line - 1, format, ap);
    va_end(ap);
    if (n < 0) return;
    if (n > (int)sizeof line - 2) n = (int)sizeof line - 2;
    line[n++] = '\n';
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, line, (size_t)n);
    (void)written;
    close(fd);
}

#endif

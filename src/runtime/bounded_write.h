// Writes that never hold the program: a pipe or device that takes no bytes is given up after a
// bounded wait, and a reader that has gone is an error, never a signal that ends the program.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// How long a write waits for a pipe or device that takes nothing before it gives up.
inline constexpr int kWriteWaitMs = 3000;

// Opens `path` with `flags` (O_WRONLY, O_RDWR, O_APPEND, O_CREAT ...) without waiting for a
// reader: O_NONBLOCK, O_NOCTTY and O_CLOEXEC are added. -1 and errno as open(2); a pipe that
// nothing reads gives ENXIO at once.
int OpenForWriting(const std::string& path, int flags, mode_t mode = 0666);

// Writes all of `data` at `offset` (at the file position when offset < 0). When `fd` takes no
// byte for `wait_ms` the write fails with ETIMEDOUT; a reader that has gone gives EPIPE and a
// file-size limit EFBIG, neither as a signal. False with the reason in `err`.
bool WriteAll(int fd, std::string_view data, off_t offset, int& err, int wait_ms = kWriteWaitMs);

// The reason for a failed open or write in a few words, worded also for pipes.
std::string WriteErrorText(int err);

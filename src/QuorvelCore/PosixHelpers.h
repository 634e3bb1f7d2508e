#pragma once
// Thin pass-throughs to the C library (file-system work, the "C" locale), and the error that carries an errno.
#include <locale.h>

#include <string>

namespace quorvel {

// A failed system call, by its errno value.
struct PosixError {
  int errorNumber = 0;

  // The C library's message for the error number, ended with a full stop.
  std::string reason() const;
  bool operator==(const PosixError&) const = default;
};

namespace POSIXHelpers {

// close(2) as it is: 0, or -1 with errno set. Never retried on EINTR, since Linux has already
// released the descriptor by then and a retry could close one that another thread just opened.
int closeDescriptor(int descriptor);

// The C library's message for an error number ("No such file or directory" for ENOENT);
// safe to call from several threads at once.
std::string errnoText(int errorNumber);

// The "C" locale, for reading numbers the same way whatever the process's locale (strtod_l).
locale_t cLocale();

}  // namespace POSIXHelpers
}  // namespace quorvel

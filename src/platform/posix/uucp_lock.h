// The UUCP lock of a serial device, as Unix dial-out programs take it, so
// that one modem serves one program at a time. The lock is the file
// "LCK.." + the device's name (the last part of its path once links are
// followed: "LCK..ttyS0") in the lock directory, holding the process id of
// its holder in ten columns and a newline ("%10d\n"). It is made by writing
// a temporary file in the lock directory and linking it to the lock's name:
// the link either makes the name or finds it there, so two takers never both
// believe they made it. A lock whose process is gone is stale; it is removed
// only after it is read once more and still names the same process, so a
// lock another taker has just made in its place is left alone.
#pragma once

#include <sys/types.h>

#include <string>

namespace zp {

struct UucpLockResult {
  enum class State {
    Taken,     // the lock is the caller's (made now, or its own already)
    Held,      // another process holds it
    Unusable,  // the lock file names no process: it is left for the operator
    Failed,    // the lock could not be made: `reason` says why
  };
  State state = State::Failed;
  bool made = false;   // Taken: the lock file was made by this call
  pid_t holder = 0;    // Held: the holder's process id
  std::string reason;  // Failed: the system's reason, with the path it concerns
};

// The lock file of a device in a lock directory ("/var/lock/LCK..ttyS0").
// The holder keeps this path, so that it drops the lock it took even when
// the device has gone meanwhile.
std::string uucp_lock_path(const std::string& lock_dir, const std::string& device);

// Takes the lock file `lock` for process `self`; the temporary file is made
// beside it.
UucpLockResult take_uucp_lock(const std::string& lock, pid_t self);

// Removes the lock file when it names process `self`; a lock of another
// process is left as it is.
void drop_uucp_lock(const std::string& lock, pid_t self);

}  // namespace zp

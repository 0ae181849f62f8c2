#include "support/childprocess.h"

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace kvr::test {

void EndWithThisProcess(QProcess& process)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // In the child between fork and exec: only async-signal-safe calls.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) // the parent ended before the signal was armed
            _exit(127);
    });
}

} // namespace kvr::test

#pragma once

// Child processes of a test that must not outlive it.

#include <QProcess>

namespace kvr::test {

/// Arranges that `process` gets SIGKILL as soon as the test process ends, however it ends (a crash, an
/// abort by a sanitizer, SIGKILL, a time limit). Call it before `start`. The kernel ties the signal to
/// the thread that starts the process, so start it from a thread that lives as long as the child should.
void EndWithThisProcess(QProcess& process);

} // namespace kvr::test

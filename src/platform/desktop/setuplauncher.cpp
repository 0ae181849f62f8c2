/*
 * Hands the start to QProcess::startDetached, so the child outlives this process and its exit code
 * stays unknown.
 */
#include "platform/desktop/setuplauncher.h"

#include <QFileInfo>
#include <QProcess>

namespace kvr {

bool TDetachedSetupLauncher::Start(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

} // namespace kvr

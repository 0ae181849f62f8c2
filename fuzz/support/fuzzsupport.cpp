/*
 * Gives the fuzz targets one process-wide environment, created by the first scope object and
 * reused for every later input. Its constructor builds the Qt application, a scratch folder named
 * after the process id, and silenced message and log output, in an order where later steps rely on
 * earlier ones. Each input then runs with the scratch folder as current folder, and the scope's
 * destructor switches back. Set-up failures abort, while the program's own exceptions during an
 * input are swallowed.
 */
#include "support/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtGlobal>

#include "system/exception.h"
#include "system/logfile.h"

namespace kvr::fuzz {

namespace {

[[noreturn]] void Die(const QString& what)
{
    std::fprintf(stderr, "fuzz set-up: %s\n", qPrintable(what));
    std::abort();
}

} // namespace

TFuzzEnvironment& TFuzzEnvironment::Instance(bool gui)
{
    // Only the first call's argument counts: after a call with false, a later call with true still
    // gets the environment without a GUI application.
    static TFuzzEnvironment environment(gui);
    return environment;
}

TFuzzEnvironment::TFuzzEnvironment(bool gui)
{
    // Qt keeps a reference to argc and the argv pointer for the application's whole life, so these
    // must outlive the constructor.
    static int argc = 1;
    static char name[] = "kvrfuzz";
    static char* argv[] = {name, nullptr};
    if (gui) {
        // The platform is picked while QGuiApplication is constructed, so the variable has to be
        // set before.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("MAGICK_THREAD_LIMIT", "1");
        m_application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        m_application = std::make_unique<QCoreApplication>(argc, argv);
    }

    // Every process (libFuzzer's -jobs start several) gets a folder of its own.
    m_origin = QDir::currentPath();
    const QString base = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    m_scratch =
        QDir(base).absoluteFilePath(QStringLiteral("kvrfuzz-%1").arg(QCoreApplication::applicationPid()));
    // An aborted run skips the destructor and leaves its folder behind; a later process given the
    // same id starts empty this way.
    QDir(m_scratch).removeRecursively();
    if (!QDir().mkpath(m_scratch) || !QDir::setCurrent(m_scratch))
        Die(QStringLiteral("cannot use the scratch folder %1").arg(m_scratch));
    QFile marker(Path(QStringLiteral("nohomedir.txt")));
    if (!marker.open(QIODevice::WriteOnly))
        Die(marker.errorString());
    marker.close();

    // Qt's warnings about damaged input would fill the run's log and slow it down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    // The marker file exists and the scratch folder is current by now; both must come before the
    // log's detection. The starting folder returns only after it.
    TLogFile& log = TLogFile::Instance();
    log.DetectNoHomeDir();
    log.SetDebugEnabled(true);
    // The lines are still formatted (that code runs on every input too), but not written.
    log.SetFileOpener([](QFile& file, QIODevice::OpenMode) {
        file.setFileName(QStringLiteral("/dev/null"));
        return file.open(QIODevice::WriteOnly); // appending would seek, which a device cannot
    });
    QDir::setCurrent(m_origin);
}

TFuzzEnvironment::~TFuzzEnvironment()
{
    // Leaves the scratch folder before deleting it, so the process doesn't sit in a removed
    // folder.
    QDir::setCurrent(m_origin);
    QDir(m_scratch).removeRecursively();
}

QString TFuzzEnvironment::Path(const QString& name) const
{
    return QDir(m_scratch).filePath(name);
}

QString TFuzzEnvironment::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = Path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Die(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.close();
    return path;
}

void TFuzzEnvironment::Remove(const QString& name) const
{
    const QString path = Path(name);
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder would pass it. The second test sends links to
    // QFile::remove, which deletes the link and leaves its target alone.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

TInScratch::TInScratch(bool gui) : m_environment(TFuzzEnvironment::Instance(gui))
{
    QDir::setCurrent(m_environment.Scratch());
}

TInScratch::~TInScratch()
{
    QDir::setCurrent(m_environment.Origin());
}

QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void Tolerating(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Exception&) {
    }
}

} // namespace kvr::fuzz

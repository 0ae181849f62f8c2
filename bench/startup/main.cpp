// Times the program from its process start to the first paint of its main window, beside a bare Qt
// Widgets window program, in interleaved rounds of whole processes; prints the program's start-up
// phases (median over the rounds) so that a regression shows where it is.
#include <cstdio>
#include <map>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/interleavedrounds.h"

namespace {

/// Runs one child to its first paint; its wall time is what the rounds measure. The lines it printed
/// land in `lines`.
bool RunChild(const QString& program, const QProcessEnvironment& environment, QStringList& lines)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    lines =
        QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.filter(QStringLiteral("painted ")).size() == 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    // The program takes its folder from where its binary lies: the timed copy lies in a program folder
    // of its own whose other entries point at the staged program's.
    QTemporaryDir programCopy;
    const QDir staged(QStringLiteral(KVR_PROGRAM_DIR));
    for (const QString& entry : staged.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != QLatin1String("kvr"))
            QFile::link(staged.filePath(entry), programCopy.filePath(entry));
    }
    const QString ours = programCopy.filePath(QStringLiteral("kvr"));
    if (!QFile::copy(folder + QStringLiteral("/bench_startup_program"), ours)) {
        std::fprintf(stderr, "cannot stage the program copy in %s\n", qPrintable(programCopy.path()));
        return 1;
    }
    const QString bare = folder + QStringLiteral("/bench_startup_bare");

    // The user's data in a home of its own; the warm-up round is the first start, the rounds are the
    // starts after it.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The single-instance lock of its own, so that a program running elsewhere does not stop the start.
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));

    std::map<QString, std::vector<double>> phases;
    QStringList lines;
    const int rounds = 15;
    const auto figures = kvr::bench::RunInterleaved(
        {{QStringLiteral("kvr to its first painted main window"),
          [&] {
              if (!RunChild(ours, environment, lines))
                  return false;
              for (const QString& line : lines) {
                  const QStringList parts = line.split(QLatin1Char(' '));
                  if (parts.size() == 3 && parts[0] == QLatin1String("phase"))
                      phases[parts[1]].push_back(parts[2].toDouble());
                  else if (parts.size() == 2 && parts[0] == QLatin1String("painted"))
                      phases[QStringLiteral("painted")].push_back(parts[1].toDouble());
                  else if (parts.size() == 2 && parts[0] == QLatin1String("log-lines"))
                      phases[QStringLiteral("log-lines")].push_back(parts[1].toDouble());
              }
              return true;
          }},
         {QStringLiteral("bare Qt Widgets window"), [&] { return RunChild(bare, environment, lines); }}},
        rounds);
    kvr::bench::PrintTable(
        qPrintable(
            QStringLiteral("Process start to first paint, offscreen, %1 interleaved rounds").arg(rounds)),
        figures);

    std::printf("The program's phases, ms since its main() began (median):\n");
    for (const char* phase : {"qt-ready", "settings-read", "checks-done", "window-built", "painted"}) {
        auto it = phases.find(QString::fromLatin1(phase));
        if (it == phases.end())
            continue;
        kvr::bench::TFigure figure{it->first, it->second, 0};
        std::printf("  %-16s %8.2f\n", phase, figure.Median());
    }
    if (auto it = phases.find(QStringLiteral("log-lines")); it != phases.end())
        std::printf("  log lines of a start: %.0f\n", kvr::bench::TFigure{it->first, it->second, 0}.Median());
    std::printf("\nratios (time, ours / peer; below 1 = ours faster): %s\n",
                qPrintable(kvr::bench::Ratios(figures).join(QStringLiteral(" | "))));
    return 0;
}

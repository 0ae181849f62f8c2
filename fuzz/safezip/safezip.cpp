// Fuzz target: a downloaded zip through the safe extractor. Whatever the archive holds, nothing may be
// written outside the target folder, and no link may appear inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "business/zip/safezipextractor.h"
#include "support/fuzzsupport.h"

using namespace kvr;

namespace {

/// The names directly in `folder`, without "." and "..", links included.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

[[noreturn]] void Finding(const QString& what)
{
    std::fprintf(stderr, "safe extractor: %s\n", qPrintable(what));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch;
    const auto& environment = scratch.Environment();
    // The zip lies beside a "box" folder that holds the target folder, so that an entry that climbs
    // out of the target lands in the box, where it is seen.
    const QString box = environment.Path(QStringLiteral("box"));
    const QString target = box + QStringLiteral("/target");
    QDir().mkpath(target);
    const QString zip = environment.WriteFile(QStringLiteral("download.zip"), fuzz::Bytes(data, size));
    const QStringList scratchBefore = Names(environment.Scratch());

    fuzz::Tolerating([&] { TSafeZipExtractor(target).Extract(zip); });

    if (Names(box) != QStringList{QStringLiteral("target")})
        Finding(QStringLiteral("the box holds %1").arg(Names(box).join(QStringLiteral(", "))));
    if (Names(environment.Scratch()) != scratchBefore)
        Finding(QStringLiteral("the scratch folder holds %1")
                    .arg(Names(environment.Scratch()).join(QStringLiteral(", "))));
    QDirIterator it(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink())
            Finding(QStringLiteral("a link was created: %1").arg(info.filePath()));
    }
    environment.Remove(QStringLiteral("box"));
    environment.Remove(QStringLiteral("download.zip"));
    return 0;
}

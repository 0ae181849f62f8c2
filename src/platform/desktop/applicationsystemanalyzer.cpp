/*
 * Collects facts about the machine into fields that are read back as plain values. Analyze fills
 * the system, screen, drive, screen saver and memory fields in one pass, so their getters return
 * defaults until it has run. The security products are apart from this: they are searched on first
 * request and then kept. Wine detection takes precedence over the system's own name in the name,
 * key and kind.
 */
#include "platform/desktop/applicationsystemanalyzer.h"

#include <sys/sysinfo.h>

#include <cmath>
#include <utility>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include "platform/desktop/drive.h"
#include "platform/desktop/screensavercontrol.h"
#include "system/stringtools.h"

namespace kvr {

namespace {

// One product to look for: the text searched in the installed entries, its kind, and the kind's
// name as it is put into results.
struct SecurityRow
{
    const char* searchText;
    TApplicationSystemAnalyzerSecurityProduct kind;
    const char* name;
};

using P = TApplicationSystemAnalyzerSecurityProduct;

// The row order is the order of the results. Rows are matched independently, so one installed
// entry can be reported under several kinds.
constexpr SecurityRow kSecurityRows[] = {
    {"avast! Antivirus", P::avpAvast, "avpAvast"},
    {"Panda Antivirus", P::avpPanda, "avpPanda"},
    {"Kaspersky Anti-Virus", P::avpKaspersky, "avpKaspersky"},
    {"Avira AntiVir", P::avpAvira, "avpAvira"},
    {"Trend Micro AntiVirus", P::avpTrendMicro, "avpTrendMicro"},
    {"McAfee VirusScan", P::avpMcAfeeVirusScan, "avpMcAfeeVirusScan"},
    {"BitDefender Antivirus", P::avpBitdefender, "avpBitdefender"},
    {"AVG 8", P::avpAVG8, "avpAVG8"},
    {"AVG Free", P::avpAVGAntivirusFree, "avpAVGAntivirusFree"},
    {"F-Secure Anti-Virus", P::avpFSecureAntivirus, "avpFSecureAntivirus"},
    {"F-PROT Antivirus", P::avpFProtAntivirus, "avpFProtAntivirus"},
    {"Kaspersky Internet Security", P::spKasperskyInternetSecurity, "spKasperskyInternetSecurity"},
    {"Trend Micro Internet Security", P::spTrendMicroInternetSecurity, "spTrendMicroInternetSecurity"},
    {"McAfee Internet Security", P::spMcAfeeInternetSecurity, "spMcAfeeInternetSecurity"},
    {"BitDefender Internet Security", P::spBitdefenderInternetSecurity, "spBitdefenderInternetSecurity"},
    {"F-Secure Internet Security", P::spFSecureInternetSecurity, "spFSecureInternetSecurity"},
};

constexpr qint64 kMB = 1024 * 1024;

} // namespace

TApplicationSystemAnalyzer::TApplicationSystemAnalyzer(QString workingFolder)
    : m_workingFolder(std::move(workingFolder))
{
}

void TApplicationSystemAnalyzer::Analyze()
{
    m_osText = DetectWine() ? QStringLiteral("Wine") : GetOsName(true);

    // A screen can only be asked for under a GUI application; without one, or without a screen,
    // the size is 0 by 0.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const QSize size = screen != nullptr ? screen->size() : QSize(0, 0);
    // Each number is padded with spaces to four places: 800 by 600 becomes " 800x 600".
    m_screenText = QStringLiteral("%1x%2").arg(size.width(), 4).arg(size.height(), 4);

    const TDrive current(QDir::currentPath());
    m_currentDrive = current.RootPath();
    // The current drive is rounded to the nearest MB, while the working drive below is cut off:
    // 1572864 bytes count as 2 here and as 1 there.
    m_currentTotalMB = std::llround(static_cast<double>(current.GetTotalSpace() / 1024) / 1024.0);
    m_currentFreeMB = std::llround(static_cast<double>(current.GetFreeSpace() / 1024) / 1024.0);

    // The analyser's folder may be empty, and then both drives are that of the current folder.
    const TDrive working(m_workingFolder.isEmpty() ? QDir::currentPath() : m_workingFolder);
    m_workingDrive = working.RootPath();
    m_workingFreeMB = working.GetFreeSpace() / 1024 / 1024;
    m_workingTotalMB = working.GetTotalSpace() / 1024 / 1024;

    m_screenSaverActive = TScreenSaverControl().IsActive();
    m_ramMB = GetRamMB();
}

QString TApplicationSystemAnalyzer::GetOsName(bool withBuild) const
{
    if (DetectWine())
        return QStringLiteral("Wine");
    // No build number is added for systems outside the lab's table.
    Q_UNUSED(withBuild);
    const QString name = QSysInfo::prettyProductName();
    return name.isEmpty() ? QStringLiteral("Unbekannt") : name;
}

qint64 TApplicationSystemAnalyzer::GetRamMB()
{
    struct sysinfo info
    {
    };
    // The -1 keeps a failed query apart from a real amount.
    if (sysinfo(&info) != 0)
        return -1;
    // totalram counts units of mem_unit bytes: 2097152 units of 4096 bytes give 8192 MB. Both
    // factors are widened first so that the product cannot overflow a 32-bit type.
    return static_cast<qint64>(info.totalram) * static_cast<qint64>(info.mem_unit) / kMB;
}

QString TApplicationSystemAnalyzer::GetSystemKey() const
{
    return DetectWine() ? QStringLiteral("WN") : QStringLiteral("UK");
}

int TApplicationSystemAnalyzer::GetOsKind() const
{
    return DetectWine() ? 4 : OsKindOfName(GetOsName(false));
}

// Compares whole names with case, so "Windows 7" gives 3 but "Windows 7 SP1" gives 0.
int TApplicationSystemAnalyzer::OsKindOfName(const QString& shortName)
{
    if (shortName == QStringLiteral("Windows 2000"))
        return 1;
    if (shortName == QStringLiteral("Windows Vista"))
        return 2;
    if (shortName == QStringLiteral("Windows 7"))
        return 3;
    if (shortName == QStringLiteral("Wine"))
        return 4;
    return 0;
}

const QStringList& TApplicationSystemAnalyzer::GetInstalledSoftware()
{
    // This platform keeps no list of installed desktop programs that would name security software.
    return m_installedSoftware;
}

const QStringList& TApplicationSystemAnalyzer::GetSecurityProducts()
{
    // A flag marks the search as done, since an empty list is a valid result and would otherwise
    // be searched for again.
    if (!m_securityBuilt) {
        m_securityProducts = FindSecurityProducts(GetInstalledSoftware());
        m_securityBuilt = true;
    }
    return m_securityProducts;
}

QString TApplicationSystemAnalyzer::SecurityProductName(TApplicationSystemAnalyzerSecurityProduct product)
{
    for (const SecurityRow& row : kSecurityRows) {
        if (row.kind == product)
            return QString::fromLatin1(row.name);
    }
    // Reached for avpUnknown, which has no row in the table.
    return QStringLiteral("avpUnknown");
}

QStringList TApplicationSystemAnalyzer::FindSecurityProducts(const QStringList& installed)
{
    QStringList found;
    for (const SecurityRow& row : kSecurityRows) {
        // Only the first matching entry counts for a row: "AVG 8.5" contains "AVG 8" and gives
        // "avpAVG8", a tab and "AVG 8.5".
        const int index = TStringTools::IndexOfContaining(QString::fromLatin1(row.searchText), installed);
        if (index >= 0)
            found << QString::fromLatin1(row.name) + QLatin1Char('\t') + installed.at(index);
    }
    return found;
}

} // namespace kvr

#pragma once

// Facts about the machine the program runs on, for the start-up log and the lab's "os" key.

#include <vector>

#include <QString>
#include <QStringList>

namespace kvr {

/// The kinds of security software that the analyser recognises in the installed-software list.
enum class TApplicationSystemAnalyzerSecurityProduct
{
    avpUnknown,
    avpAvast,
    avpPanda,
    avpKaspersky,
    avpAvira,
    avpTrendMicro,
    avpMcAfeeVirusScan,
    avpBitdefender,
    avpAVG8,
    avpAVGAntivirusFree,
    avpFSecureAntivirus,
    avpFProtAntivirus,
    spKasperskyInternetSecurity,
    spTrendMicroInternetSecurity,
    spMcAfeeInternetSecurity,
    spBitdefenderInternetSecurity,
    spFSecureInternetSecurity,
};

/// Gathers operating system, screen, memory, disk space and installed security software; made,
/// used and dropped on the spot. This platform has no registry of installed programs, so the
/// software lists are empty, and it is none of the systems the lab tells apart: its code is "UK".
class TApplicationSystemAnalyzer
{
public:
    /// `workingFolder` is the user's resolved working folder; empty means the current folder.
    explicit TApplicationSystemAnalyzer(QString workingFolder = {});

    /// Fills the fields below.
    void Analyze();

    /// The system's name; `withBuild` adds the build where the system has one.
    QString GetOsName(bool withBuild) const;
    /// Physical memory in MB, -1 when it cannot be read.
    static qint64 GetRamMB();
    /// Starts with the two-character code of the operating system ("UK" here).
    QString GetSystemKey() const;
    /// The per-process limit of graphics handles; -1 where the system has none.
    int GetGdiQuota() const { return -1; }
    /// 0 other, 1 Windows 2000, 2 Windows Vista, 3 Windows 7, 4 Wine.
    int GetOsKind() const;
    bool DetectWine() const { return false; }
    /// "DisplayName (Version x)" entries, sorted; built on first request.
    const QStringList& GetInstalledSoftware();
    /// Kind name, tab, installed entry; built on first request.
    const QStringList& GetSecurityProducts();

    /// The operating-system kind for a short system name.
    static int OsKindOfName(const QString& shortName);
    static QString SecurityProductName(TApplicationSystemAnalyzerSecurityProduct product);
    /// For each known kind in order, the first entry of `installed` containing its search text
    /// (case-sensitive) as "kind name, tab, entry".
    static QStringList FindSecurityProducts(const QStringList& installed);

    // Results of Analyze.
    const QString& OsText() const { return m_osText; }
    /// "%4dx%4d" of the primary screen.
    const QString& ScreenText() const { return m_screenText; }
    /// The mount point of the current folder.
    const QString& CurrentDrive() const { return m_currentDrive; }
    qint64 CurrentDriveTotalMB() const { return m_currentTotalMB; }
    qint64 CurrentDriveFreeMB() const { return m_currentFreeMB; }
    /// The mount point of the working folder.
    const QString& WorkingDrive() const { return m_workingDrive; }
    qint64 WorkingDriveFreeMB() const { return m_workingFreeMB; }
    qint64 WorkingDriveTotalMB() const { return m_workingTotalMB; }
    bool ScreenSaverActive() const { return m_screenSaverActive; }
    qint64 RamMB() const { return m_ramMB; }

private:
    QString m_workingFolder;
    QString m_osText;
    QString m_screenText;
    QString m_currentDrive;
    qint64 m_currentTotalMB = 0;
    qint64 m_currentFreeMB = 0;
    QString m_workingDrive;
    qint64 m_workingFreeMB = 0;
    qint64 m_workingTotalMB = 0;
    bool m_screenSaverActive = false;
    qint64 m_ramMB = -1;
    QStringList m_installedSoftware;
    bool m_securityBuilt = false;
    QStringList m_securityProducts;
};

} // namespace kvr

/*
 * Keeps the installation times of the system, dealer, article and file base archives and tells
 * whether each falls on the day of the run. Loading fills the members through ReadXml, the setters
 * change them, and Save turns them back into XML. SetProgramVersion belongs after Load, since it
 * compares with the version that the stored record brings in. Standard exceptions raised while
 * reading or saving end in the log through LogError.
 */
#include "app/kvr/settings/application/kvrupdateinfo.h"

#include <QDomElement>
#include <QFileInfo>
#include <QTime>

#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/logfile.h"

namespace kvr {

namespace {

/// A stored installation time; empty text and day zero both mean never.
QDateTime ParseTime(const QString& text)
{
    const QDateTime when = TFixedFormat::TextToDateTime(text);
    return TFixedFormat::IsZero(when) ? QDateTime() : when;
}

QString TimeText(const QDateTime& when)
{
    // The inverse of ParseTime: a null time and day zero both become empty text, which ParseTime
    // reads back as never.
    return when.isValid() && !TFixedFormat::IsZero(when) ? TFixedFormat::DateTimeToText(when) : QString();
}

/// The message with, for a wrapped failure, its innermost cause.
QString FailureText(const std::exception& e)
{
    // The cast on a pointer gives null for other exception types, and the test for an empty
    // context must come before back(), which needs at least one entry.
    QString text = ExceptionMessage(e);
    if (const auto* wrapped = dynamic_cast<const ApplicationException*>(&e);
        wrapped && !wrapped->Context().empty())
        text += QStringLiteral(": ") + wrapped->Context().back().text;
    return text;
}

void LogError(const QString& text)
{
    try {
        TLogFile::Instance().Log(text, TLogLevel::Error);
    } catch (...) {
        // The update record never stops the program, not even when the log fails.
    }
}

} // namespace

// The day is taken once, so a run that goes on past midnight still compares with the day it
// started on.
TKvrUpdateInfo::TKvrUpdateInfo() : m_today(QDate::currentDate()) {}

TKvrUpdateInfo::~TKvrUpdateInfo()
{
    // Saving must happen here and not in a base destructor, where the virtual Save would no longer
    // reach this class. Save handles its own failures, because an exception leaving a destructor
    // ends the program.
    Save();
}

const TSettingsDescriptor& TKvrUpdateInfo::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TKvrUpdateInfo"),
                                                QStringLiteral("update.zip"), true};
    return descriptor;
}

const TSettingsDescriptor& TKvrUpdateInfo::Descriptor() const
{
    return ClassDescriptor();
}

void TKvrUpdateInfo::Load()
{
    // The times are cleared before anything can fail, so a missing or unreadable archive leaves
    // them at never.
    m_dealerTime = QDateTime();
    m_systemTime = QDateTime();
    m_artikelTime = QDateTime();
    if (!QFileInfo::exists(ArchivePath()))
        return;
    try {
        TSettings::Load();
    } catch (const std::exception& e) {
        // A damaged archive counts like a missing one: every lab archive is fetched again.
        LogError(QStringLiteral("Error reading update infos: ") + FailureText(e));
    }
}

void TKvrUpdateInfo::ReadXml(const QDomDocument& document)
{
    // Fields are taken one after another. If reading "dealer" throws, the system time is already
    // set, while the article and file base times keep what they had.
    try {
        TSettings::ReadXml(document);
        const QDomElement root = document.documentElement();
        m_version = static_cast<int>(TFixedFormat::TextToInt(root.attribute(QStringLiteral("version"))));
        m_updateInfoVersion = ReadChildValue(root, QStringLiteral("updateinfoversion"), QString());
        const QString minVersion = ReadChildValue(root, QStringLiteral("minversion"), QString(), true);
        // An empty element keeps the earlier minimum version instead of erasing it.
        if (!minVersion.isEmpty())
            m_minVersion = minVersion;
        m_releaseInformation = ReadChildValue(root, QStringLiteral("releaseinformation"), QString());
        const std::pair<const char*, QDateTime*> required[] = {
            {"system", &m_systemTime}, {"dealer", &m_dealerTime}, {"articles", &m_artikelTime}};
        for (const auto& [name, time] : required) {
            const QString text = ReadChildValue(root, QString::fromLatin1(name), QString(), true);
            if (!text.isEmpty())
                *time = ParseTime(text);
        }
        const QString filebase = ReadChildValue(root, QStringLiteral("filebase"), QString());
        if (!filebase.isEmpty())
            m_filebaseTime = ParseTime(filebase);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("Error reading update infos: ") + FailureText(e));
    }
}

void TKvrUpdateInfo::Save()
{
    try {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("settings"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1"));
        document.appendChild(root);
        // A child is added even for empty text, so a time of never still leaves its element for
        // ReadXml to find.
        const auto add = [&](const QString& name, const QString& text) {
            QDomElement child = document.createElement(name);
            if (!text.isEmpty())
                child.appendChild(document.createTextNode(text));
            root.appendChild(child);
        };
        add(QStringLiteral("updateinfoversion"), m_updateInfoVersion);
        add(QStringLiteral("minversion"), m_minVersion);
        add(QStringLiteral("releaseinformation"), m_releaseInformation);
        add(QStringLiteral("system"), TimeText(m_systemTime));
        add(QStringLiteral("dealer"), TimeText(m_dealerTime));
        add(QStringLiteral("articles"), TimeText(m_artikelTime));
        add(QStringLiteral("filebase"), TimeText(m_filebaseTime));
        SaveXml(document);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("Error saving UpdateInfo: ") + FailureText(e));
    }
}

bool TKvrUpdateInfo::IsToday(const QDateTime& when) const
{
    // With m_today at 5 May, 5 May 08:30 counts and 4 May 23:59 does not. A null time fails the
    // first test.
    return when.isValid() && when > QDateTime(m_today, QTime(0, 0));
}

bool TKvrUpdateInfo::IsSystemUpToDate() const
{
    return IsToday(m_systemTime);
}

bool TKvrUpdateInfo::IsDealerUpToDate() const
{
    return IsToday(m_dealerTime);
}

bool TKvrUpdateInfo::IsFilebaseUpToDate() const
{
    return IsToday(m_filebaseTime);
}

bool TKvrUpdateInfo::IsArtikelUpToDate(const TKvrArtikelStand& stand) const
{
    // The delivery kind matters only if the dealer offers the choice. With dealer 12 on both
    // sides, the choice offered, a pick-up catalogue and a user who wants post, the result is
    // false; without the choice it is true.
    if (!IsToday(m_artikelTime) || stand.KatalogHaendlerNr != stand.UserHaendlerNr)
        return false;
    return !stand.UserHaendlerDeliveryChoice || stand.KatalogPostal == stand.UserShopWithPostal;
}

void TKvrUpdateInfo::SetProgramVersion(const QString& version)
{
    // An empty stored version counts as different from any version, even an empty one, so a new
    // record also has its times cleared.
    if (!m_updateInfoVersion.isEmpty() && m_updateInfoVersion == version)
        return;
    m_systemTime = QDateTime();
    m_dealerTime = QDateTime();
    m_artikelTime = QDateTime();
    m_filebaseTime = QDateTime();
    m_updateInfoVersion = version;
}

} // namespace kvr

/*
 * Reads the dealer archive into a new list and puts it in place of the old one as a whole, so
 * lists and dealers handed out earlier stay valid. FindHaendler goes through GetHaendlerList,
 * which reloads when the archive's time differs from m_fileDate and then copies the shared
 * pointer. Version, Zentrale and FileDate return the stored values without that check. The mutex
 * is held during a load, so other threads wait for the finished list.
 */
#include "business/catalogue/haendlerrepository.h"

#include <utility>

#include <QDomElement>
#include <QFileInfo>

#include "business/catalogue/artikelxml.h"
#include "system/exception.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

QString RequiredText(const QDomElement& element, const QString& name)
{
    return TXmlTools::RequiredChild(element, name).text();
}

/// The text of an optional child; `fallback` when the child is missing.
QString OptionalText(const QDomElement& element, const QString& name, const QString& fallback)
{
    const QDomElement child = element.firstChildElement(name);
    // A child that is present but empty gives its empty text, not the fallback.
    return child.isNull() ? fallback : child.text();
}

std::unique_ptr<THaendler> ReadHaendler(const QDomElement& element)
{
    auto haendler = std::make_unique<THaendler>();
    // A number outside 32 bits raises here and ends the whole read, not just this dealer.
    haendler->SetId(TArtikelXml::ParseInt(TXmlTools::RequiredAttribute(element, QStringLiteral("id"))));
    haendler->SetName(RequiredText(element, QStringLiteral("name")));
    haendler->SetName2(OptionalText(element, QStringLiteral("name2"), QString()));
    haendler->SetStreet(RequiredText(element, QStringLiteral("street")));
    haendler->SetCountry(OptionalText(element, QStringLiteral("country"), QStringLiteral("A")));
    haendler->SetZip(RequiredText(element, QStringLiteral("zip")));
    haendler->SetCity(RequiredText(element, QStringLiteral("city")));
    // An unknown type text is no error: SetType makes it a postal dealer.
    haendler->SetType(RequiredText(element, QStringLiteral("type")));
    return haendler;
}

} // namespace

const TSettingsDescriptor& THaendlerRepository::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("THaendlerRepository"),
                                                QStringLiteral("dealer.zip"), true};
    return descriptor;
}

THaendlerRepository& THaendlerRepository::Instance()
{
    static const std::unique_ptr<THaendlerRepository> instance = TSettings::Create<THaendlerRepository>();
    return *instance;
}

THaendlerRepository::THaendlerRepository() : m_list(std::make_shared<const THaendlerList>())
{
    // The same value that ReadXml sets when the document has no "zentrale" element.
    m_zentrale.SetId(-1);
}

THaendlerRepository::~THaendlerRepository() = default;

const TSettingsDescriptor& THaendlerRepository::Descriptor() const
{
    return ClassDescriptor();
}

QDateTime THaendlerRepository::ArchiveTime() const
{
    const QFileInfo archive(ArchivePath());
    return archive.exists() ? archive.lastModified() : QDateTime();
}

void THaendlerRepository::LoadLocked()
{
    // Without an archive the list and date of the last read stay, so the dealers remain available
    // while the file is gone.
    if (!QFileInfo::exists(ArchivePath()))
        return;
    TSettings::Load();
}

void THaendlerRepository::Load()
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
}

void THaendlerRepository::CheckReload()
{
    std::lock_guard lock(m_mutex);
    if (ArchiveTime() == m_fileDate)
        return;
    LoadLocked();
}

void THaendlerRepository::ReadXml(const QDomDocument& document)
{
    TSettings::ReadXml(document);
    std::lock_guard lock(m_mutex);
    auto list = std::make_shared<THaendlerList>();
    try {
        const QDomElement root = document.documentElement();
        // The date first: an archive that fails to read is not read again until it changes.
        m_fileDate = ArchiveTime();
        // Written straight to the member, so a failure further down leaves the new version beside
        // a list that was cut short.
        m_version = TXmlTools::RequiredAttribute(root, QStringLiteral("version"));
        const QDomElement zentrale = root.firstChildElement(QStringLiteral("zentrale"));
        // Reset before the number is parsed, so a malformed one does not leave the previous value
        // standing.
        m_zentrale = TZentrale();
        m_zentrale.SetId(zentrale.isNull() ? -1 : TArtikelXml::ParseInt(zentrale.text()));
        const QDomElement dealers = TXmlTools::RequiredChild(root, QStringLiteral("dealers"));
        // Takes every child element as a dealer, whatever its tag name. If the third of five
        // fails, the list ends up with the first two.
        for (QDomElement child = dealers.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            list->Add(ReadHaendler(child));
    } catch (...) {
        // What was read up to the failure is the list now, as with any partial read.
        m_list = std::move(list);
        throw;
    }
    // Replaces only the pointer; the old list is freed when its last holder lets go.
    m_list = std::move(list);
}

void THaendlerRepository::Save()
{
    RaiseUnsupportedSave();
}

std::shared_ptr<const THaendler> THaendlerRepository::FindHaendler(std::int32_t id)
{
    const auto list = GetHaendlerList();
    const THaendler* haendler = list->Find(id);
    // Points at the dealer but shares ownership of the list, so holding one dealer keeps the whole
    // list in memory.
    return haendler ? std::shared_ptr<const THaendler>(list, haendler) : nullptr;
}

std::shared_ptr<const THaendlerList> THaendlerRepository::GetHaendlerList()
{
    CheckReload();
    // CheckReload has released its own lock by now. A reload by another thread in between just
    // means that the newer list is returned.
    std::lock_guard lock(m_mutex);
    return m_list;
}

QString THaendlerRepository::Version() const
{
    std::lock_guard lock(m_mutex);
    // Returned as a copy made under the lock, because a reload may overwrite the member right
    // afterwards.
    return m_version;
}

TZentrale THaendlerRepository::Zentrale() const
{
    std::lock_guard lock(m_mutex);
    return m_zentrale;
}

QDateTime THaendlerRepository::FileDate() const
{
    std::lock_guard lock(m_mutex);
    return m_fileDate;
}

} // namespace kvr

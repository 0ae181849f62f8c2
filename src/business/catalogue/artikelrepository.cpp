/*
 * Holds the current catalogue as a constant object behind a shared pointer and replaces it whole
 * on a read. Apart from FindBooklet, the lookups first compare the archive's time on disk with
 * m_fileDate, reload when the two differ, then search the catalogue they got and return a pointer
 * that keeps it alive. The mutex guards the pointer, the date and m_readComplete, and is recursive
 * because ReadXml locks it again during a load. Load and CheckReload release their lock before
 * they notify the listeners.
 */
#include "business/catalogue/artikelrepository.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include "business/catalogue/haendlerrepository.h"
#include "system/exception.h"

namespace kvr {

namespace {

const TArtikel& EmptyArtikel()
{
    static const TArtikel empty;
    return empty;
}

} // namespace

const TSettingsDescriptor& TArtikelRepository::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TArtikelRepository"),
                                                QStringLiteral("artikelstamm.zip"), true};
    return descriptor;
}

TArtikelRepository& TArtikelRepository::Instance()
{
    static const std::unique_ptr<TArtikelRepository> instance = TSettings::Create<TArtikelRepository>();
    return *instance;
}

// Starts with an empty catalogue, so m_katalog is never null and the lookups can use it without a
// check.
TArtikelRepository::TArtikelRepository() : m_katalog(std::make_shared<const TArtikelKatalog>()) {}

TArtikelRepository::~TArtikelRepository() = default;

const TSettingsDescriptor& TArtikelRepository::Descriptor() const
{
    return ClassDescriptor();
}

QDateTime TArtikelRepository::ArchiveTime() const
{
    const QFileInfo archive(ArchivePath());
    return archive.exists() ? archive.lastModified() : QDateTime();
}

QDateTime TArtikelRepository::FileDate() const
{
    std::lock_guard lock(m_mutex);
    return m_fileDate;
}

void TArtikelRepository::LoadLocked()
{
    // A missing archive leaves catalogue and date untouched; after an earlier read the dates then
    // keep differing, and the next lookup looks again.
    if (!QFileInfo::exists(ArchivePath()))
        return;
    TSettings::Load();
}

void TArtikelRepository::Load()
{
    bool notify = false;
    {
        std::lock_guard lock(m_mutex);
        LoadLocked();
        // Takes and clears the flag under the lock, so one complete read leads to one
        // notification; without a read it is still false.
        notify = std::exchange(m_readComplete, false);
    }
    if (notify)
        NotifyChanged();
}

void TArtikelRepository::CheckReload()
{
    bool notify = false;
    {
        std::lock_guard lock(m_mutex);
        if (ArchiveTime() == m_fileDate)
            return;
        LoadLocked();
        notify = std::exchange(m_readComplete, false);
    }
    if (notify)
        NotifyChanged();
}

void TArtikelRepository::NotifyChanged()
{
    // Listeners are GUI objects: a reload that a worker thread caused is announced on the GUI thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Queued, so the worker goes on before the listeners have run; the lambda uses this later,
        // so the repository must still exist then.
        QMetaObject::invokeMethod(
            app, [this] { GuardEntry([this] { m_changed.Notify(); }); }, Qt::QueuedConnection);
        return;
    }
    m_changed.Notify();
}

void TArtikelRepository::ReadXml(const QDomDocument& document)
{
    TSettings::ReadXml(document);
    std::lock_guard lock(m_mutex);
    // Cleared before the read starts and set again as the last step, so a read that fails part way
    // announces nothing.
    m_readComplete = false;
    auto katalog = std::make_shared<TArtikelKatalog>();
    // Taken before parsing, so an archive that fails to read is not tried again at each lookup
    // until its time changes.
    m_fileDate = ArchiveTime();
    // The dealer repository locks its own mutex while this one is held, so code holding the dealer
    // mutex must not call into this repository.
    const auto lookup = [](std::int32_t nr) { return THaendlerRepository::Instance().FindHaendler(nr); };
    try {
        // The old catalogue must still be in place here, as its dealer is the fallback for a
        // number the dealer list does not hold.
        katalog->ReadXml(document, m_katalog->Haendler(), lookup);
    } catch (...) {
        // What was read up to the failure is the catalogue now, as with any partial read.
        m_katalog = std::move(katalog);
        throw;
    }
    m_katalog = std::move(katalog);
    m_readComplete = true;
}

void TArtikelRepository::Save()
{
    // Held until the new date is stored; otherwise another thread could see the fresh archive
    // beside the old date and reload it.
    std::lock_guard lock(m_mutex);
    TSettings::Save();
    m_fileDate = ArchiveTime();
}

void TArtikelRepository::WriteXml(QDomDocument& document)
{
    TSettings::WriteXml(document);
    // Takes the catalogue as it is held, so writing does not itself trigger a reload.
    CurrentKatalog()->WriteXml(document);
}

std::shared_ptr<const TArtikelKatalog> TArtikelRepository::CurrentKatalog() const
{
    std::lock_guard lock(m_mutex);
    return m_katalog;
}

std::shared_ptr<const TArtikelKatalog> TArtikelRepository::Katalog()
{
    CheckReload();
    return CurrentKatalog();
}

std::shared_ptr<const TArtikel>
TArtikelRepository::ShareArtikel(const std::shared_ptr<const TArtikelKatalog>& katalog,
                                 const TArtikel* artikel) const
{
    // The pointer shares ownership of the catalogue but points at the article inside it. The empty
    // article is static and needs no owner, yet its pointer holds the catalogue too.
    return std::shared_ptr<const TArtikel>(katalog, artikel ? artikel : &EmptyArtikel());
}

std::shared_ptr<const TProduktLinie> TArtikelRepository::FindProduktLinie(const QString& id)
{
    // One local pointer serves both search and result; a second call of Katalog could return a
    // newer catalogue, which would not own the item found.
    const auto katalog = Katalog();
    return Share(katalog, katalog->FindProduktLinie(id));
}

std::shared_ptr<const TArtikelGruppe> TArtikelRepository::FindGruppe(const QString& id)
{
    const auto katalog = Katalog();
    return Share(katalog, katalog->FindGruppe(id));
}

std::shared_ptr<const TArtikel> TArtikelRepository::FindArtikel(const QString& number)
{
    const auto katalog = Katalog();
    return ShareArtikel(katalog, katalog->FindArtikel(number));
}

std::shared_ptr<const TArtikelList> TArtikelRepository::GetArtikelList()
{
    const auto katalog = Katalog();
    return Share(katalog, &katalog->Artikel());
}

std::shared_ptr<const TArtikel> TArtikelRepository::GetCdArtikel()
{
    const auto katalog = Katalog();
    // The number and the article come from the same catalogue, even if another thread reloads in
    // between.
    return ShareArtikel(katalog, katalog->FindArtikel(katalog->CdArtikelNr()));
}

std::shared_ptr<const TArtikel> TArtikelRepository::GetBaseFeeArtikel()
{
    const auto katalog = Katalog();
    return ShareArtikel(katalog, katalog->FindArtikel(katalog->BaseFeeArtikelNr()));
}

std::shared_ptr<const TArtikel> TArtikelRepository::GetDeliveryArtikel()
{
    const auto katalog = Katalog();
    return ShareArtikel(katalog, katalog->FindArtikel(katalog->DeliveryArtikelNr()));
}

std::shared_ptr<const TArtikel> TArtikelRepository::GetDefaultArtikel()
{
    const auto katalog = Katalog();
    return ShareArtikel(katalog, katalog->GetDefaultArtikel());
}

std::shared_ptr<const TArtikelBooklet> TArtikelRepository::FindBooklet(const QString& articleNumber) const
{
    const auto katalog = CurrentKatalog();
    return Share(katalog, katalog->FindBooklet(articleNumber));
}

} // namespace kvr

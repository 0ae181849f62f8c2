#pragma once

// Opens an order archive.

#include <functional>
#include <memory>

#include <QString>

namespace kvr {

class TArtikelKatalog;
class TAuftrag;

/// Opens an order archive (or an order container): unpacks it into the temp folder with the
/// order-archive password, reads its auftrag.xml into an order and points the image positions at the
/// temp folder.
class TAuftragImporter
{
public:
    /// Fired as each entry is started; Percent tells how far the extraction is.
    using ProgressEvent = std::function<void(TAuftragImporter& sender)>;

    /// Reads with the catalogue repository's catalogue.
    TAuftragImporter();
    /// Reads with a fixed catalogue.
    explicit TAuftragImporter(std::shared_ptr<const TArtikelKatalog> katalog);
    ~TAuftragImporter();

    /// Raises "File %s does not exist" for a missing archive and "Auftrag.xml is missing" when the
    /// archive holds none; unsafe entries refuse the archive before anything is written.
    void Execute(const QString& archivePath, TAuftrag& auftrag, ProgressEvent progress = {},
                 bool withImages = false);
    /// Unpacks everything, or only auftrag.xml, into `folder`.
    void Unzip(const QString& archivePath, const QString& folder, bool onlyXml);

    int Percent() const { return m_percent; }

private:
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    ProgressEvent m_progress;
    int m_percent = 0;
};

} // namespace kvr

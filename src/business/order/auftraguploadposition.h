#pragma once

// One image file of an order to transfer.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "business/order/auftragpositionbild.h"

namespace kvr {

class TArtikelKatalog;

/// One file that a transfer sends or exports, with the image positions that print it. The transfer
/// job owns it; it shares the positions with the order, which keeps them alive for the job.
class TAuftragUploadPosition
{
public:
    using PositionList = std::vector<std::shared_ptr<TAuftragPositionBild>>;

    TAuftragUploadPosition() = default;

    /// The file name at the lab.
    const QString& UploadName() const { return m_uploadName; }
    void SetUploadName(const QString& name) { m_uploadName = name; }
    /// Target size in centimetres.
    std::int32_t Breite() const { return m_breite; }
    void SetBreite(std::int32_t breite) { m_breite = breite; }
    std::int32_t Hoehe() const { return m_hoehe; }
    void SetHoehe(std::int32_t hoehe) { m_hoehe = hoehe; }
    const QString& Directory() const { return m_directory; }
    void SetDirectory(const QString& folder) { m_directory = folder; }
    const QString& Filename() const { return m_filename; }
    void SetFilename(const QString& name) { m_filename = name; }
    /// MD5 of the file; one upload position per checksum.
    const QString& Checksum() const { return m_checksum; }
    void SetChecksum(const QString& checksum) { m_checksum = checksum; }
    /// File size in bytes.
    std::int64_t Size() const { return m_size; }
    void SetSize(std::int64_t size) { m_size = size; }

    /// The positions that print this file, in the order they were added.
    const PositionList& Positionen() const { return m_positionen; }

    /// Copies every field and the position list (the positions themselves stay shared).
    void Assign(const TAuftragUploadPosition& other) { *this = other; }
    void AddPosition(std::shared_ptr<TAuftragPositionBild> position);
    bool Contains(const TAuftragPositionBild* position) const;
    /// The folder, with a separator added when it lacks one, followed by the file name.
    QString GetFullFileName() const { return JoinFileName(m_directory, m_filename); }
    /// Any of the positions is a system position.
    bool HasSystemPosition() const;
    /// None of the positions has an empty product line; true without positions.
    bool HasProduktLinie() const;
    /// The catalogue article of every position allows optimising the file for the upload; an article
    /// number the catalogue does not know counts as allowed. Asks the catalogue repository.
    bool AllowUploadOptimize() const;
    /// The same against `katalog`.
    bool AllowUploadOptimize(const TArtikelKatalog& katalog) const;

private:
    QString m_uploadName;
    std::int32_t m_breite = 0;
    std::int32_t m_hoehe = 0;
    PositionList m_positionen;
    QString m_directory;
    QString m_filename;
    QString m_checksum;
    std::int64_t m_size = 0;
};

} // namespace kvr

#pragma once

// Writes the order description auftrag.dsc.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "business/order/auftraguploadpositionlist.h"

namespace kvr {

class TAuftrag;
class TAuftragPosition;
class TAuftragPositionBild;

/// The values from outside the order that the description prints: the currency of the version
/// settings, and for the header the user's e-mail address, the chosen dealer and the delivery choice.
struct TAuftragDscKontext
{
    QString currency = QStringLiteral("EUR");
    QString email;
    std::int32_t haendlerNr = 0;
    /// The dealer is a shop where the customer picks the prints up.
    bool haendlerIstShop = false;
    /// The shop also offers postal delivery.
    bool haendlerMitPostversand = false;
    /// The customer chose postal delivery from such a shop.
    bool shopWithPostal = false;
};

/// Writes the fixed-layout order description for the lab: the edition's header, one line per image
/// position with the upload file that carries it, then the voucher and adjustment lines. The file is
/// Windows-1252 with CR LF line ends and is replaced atomically; with the zip flag it is stored
/// encrypted in "<name>.zip" instead.
class TAuftragDscWriter
{
public:
    using PositionList = std::vector<std::shared_ptr<TAuftragPositionBild>>;
    /// Makes the writer of the program's edition, set up from the application's settings.
    using EditionFactory = std::function<std::unique_ptr<TAuftragDscWriter>()>;

    /// Installs the edition's writer for CreateEditionWriter (the edition does so at start).
    static void SetEditionFactory(EditionFactory factory);
    /// The edition's writer, for the transfers that write the description; raises
    /// "TAuftragDscWriter.CreateEditionWriter: no edition writer installed" before SetEditionFactory.
    static std::unique_ptr<TAuftragDscWriter> CreateEditionWriter();

    virtual ~TAuftragDscWriter();
    TAuftragDscWriter(const TAuftragDscWriter&) = delete;
    TAuftragDscWriter& operator=(const TAuftragDscWriter&) = delete;

    /// Writes the description of `auftrag` to `path`: the header, a line for each of `bilder` naming
    /// the first of `uploads` that holds it, the voucher line and the adjustment line. An empty
    /// `auftragNr` is written as "999999". With `zip` the text goes into an encrypted ZIP beside it
    /// and no text file remains. Errors propagate; a failed write leaves no half-written file.
    void Execute(const TAuftrag& auftrag, bool zip, const QString& path,
                 const TAuftragUploadPositionList& uploads, const PositionList& bilder,
                 const QString& auftragNr);

    /// The lines Execute writes, without writing them.
    QStringList BuildLines(const TAuftrag& auftrag, const TAuftragUploadPositionList& uploads,
                           const PositionList& bilder, const QString& auftragNr);

    const TAuftragDscKontext& Kontext() const { return m_kontext; }
    /// Writes as for a chosen dealer that has only the number `haendlerNr` and no other data: a shop
    /// without postal delivery. The user's chosen dealer stays as it is.
    void UseBareShop(std::int32_t haendlerNr)
    {
        m_kontext.haendlerNr = haendlerNr;
        m_kontext.haendlerIstShop = true;
        m_kontext.haendlerMitPostversand = false;
    }
    virtual QString ClassName() const { return QStringLiteral("TAuftragDscWriter"); }

protected:
    explicit TAuftragDscWriter(TAuftragDscKontext kontext);

    /// Writes the header lines; each edition has its own.
    virtual void WriteHeader() = 0;

    void WriteLine(const QString& line) { m_lines.append(line); }
    /// The order being written; only valid while writing.
    const TAuftrag& Auftrag() const { return *m_auftrag; }
    /// The order number being written ("999999" when the caller gave none).
    const QString& AuftragNr() const { return m_auftragNr; }

    /// The image line of `position`; raises when no upload position holds it.
    void WriteBildPosition(const TAuftragPositionBild& position, const TAuftragUploadPositionList& uploads);
    /// The line of an article without image, with the position's text.
    void WritePosition(const TAuftragPosition& position);
    /// The line of `position` under `artikelnr`, or under its own number when that is empty.
    void WriteZusatzPosition(const TAuftragPosition& position, const QString& artikelnr);

private:
    void WriteGutschein();
    void WriteWertbon();

    TAuftragDscKontext m_kontext;
    const TAuftrag* m_auftrag = nullptr;
    QString m_auftragNr;
    QStringList m_lines;
};

} // namespace kvr

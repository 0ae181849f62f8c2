#pragma once

// Reads an order description auftrag.dsc back.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "business/order/kunde.h"

namespace kvr {

/// The header of an order description as written.
struct TAuftragDscKopf
{
    QString auftragNr;
    QString email;
    bool gutschein = false;
    /// "0" glossy, "1" matte, "?" none.
    QString oberflaecheCode;
    std::int32_t haendlerNr = 0;
    QString name;
    QString strasse;
    QString plz;
    /// The post-code line carries a delivery address; its fields are in lieferKunde (without e-mail).
    bool lieferKundeActive = false;
    TKunde lieferKunde;
    QString ort;
    QString land;
    QString zahlungsart;
};

/// One position line of an order description.
struct TAuftragDscZeile
{
    /// An image line (with upload name); else a voucher or adjustment line.
    bool bild = false;
    std::int32_t anzahl = 0;
    /// As written, padded with leading zeros to 3.
    QString artikelnr;
    /// The description or text without the blanks that pad it.
    QString text;
    QString currency;
    double preis = 0;
    QString uploadName;
    /// Empty when the line names no original file.
    QString originalName;
};

/// Parses the lines of an order description: the eight header lines and the position lines. A line
/// that does not have the expected form raises "Line %d of %s: %s", naming what was expected.
class TAuftragDscReader
{
public:
    /// Reads and parses the Windows-1252 file at `path`.
    void LoadFromFile(const QString& path);
    /// Parses decoded lines; `fileLabel` names the file in errors.
    void Parse(const QStringList& lines, const QString& fileLabel);

    const TAuftragDscKopf& Kopf() const { return m_kopf; }
    const std::vector<TAuftragDscZeile>& Zeilen() const { return m_zeilen; }

private:
    void ParseKopf(const QStringList& lines);
    TAuftragDscZeile ParseZeile(const QString& line, int lineNo) const;
    QString After(const QString& line, int lineNo, const QString& prefix) const;
    [[noreturn]] void Fail(int lineNo, const QString& problem) const;

    QString m_fileLabel;
    TAuftragDscKopf m_kopf;
    std::vector<TAuftragDscZeile> m_zeilen;
};

} // namespace kvr

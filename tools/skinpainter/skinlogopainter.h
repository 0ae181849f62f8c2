#pragma once

// The header picture of the order confirmation in the default skin.

#include <QImage>

namespace kvr {

class TSkinMapTable;

/// Paints the default skin's logo_auftragsbestaetigung.jpg: the program's name in the skin's accent
/// colour and font on white over an accent rule, wide and short as a report header.
class TSkinLogoPainter
{
public:
    explicit TSkinLogoPainter(const TSkinMapTable& table) : m_table(table) {}

    QImage Paint() const;

    static QString FileName() { return QStringLiteral("logo_auftragsbestaetigung.jpg"); }

private:
    const TSkinMapTable& m_table;
};

} // namespace kvr

/*
 * Turns a text such as "1920x1080" or a pair of numbers into a width and height, and decides
 * whether a later size may replace it. A successful Parse marks the size as fixed, after which
 * SetSize refuses every change; sizes from CreateSize or SetSize leave that mark clear.
 */
#include "settings/application/screenresolution.h"

#include <climits>

#include <QStringList>

#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

TScreenResolution::TScreenResolution(const QString& text)
{
    if (!text.isEmpty())
        Parse(text);
}

TScreenResolution TScreenResolution::CreateSize(int width, int height)
{
    TScreenResolution resolution;
    resolution.m_width = width;
    resolution.m_height = height;
    return resolution;
}

void TScreenResolution::Parse(const QString& text)
{
    // Empty parts are kept so that they count: "x1024x768" gives three parts and is refused,
    // whereas skipping them would let it pass as two.
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        throw Exception(
            QStringLiteral("Value %1 is not a valid resolution string [Width]x[Height]").arg(text));
    const qint64 width = TFixedFormat::TextToInt(parts[0]);
    const qint64 height = TFixedFormat::TextToInt(parts[1]);
    // A size that no screen can have would only break the layout later.
    if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX)
        throw Exception(
            QStringLiteral("Value %1 is not a valid resolution string [Width]x[Height]").arg(text));
    // Both numbers are checked before either is stored, so a refused text leaves the former size
    // and flag untouched.
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_fixed = true;
}

bool TScreenResolution::SetSize(int width, int height)
{
    if (m_fixed || (width == m_width && height == m_height))
        return false;
    m_width = width;
    m_height = height;
    return true;
}

bool TScreenResolution::Fits(const TScreenResolution& other) const
{
    return other.m_width >= m_width && other.m_height >= m_height;
}

QString TScreenResolution::AsString() const
{
    return QStringLiteral("%1x%2").arg(m_width).arg(m_height);
}

} // namespace kvr

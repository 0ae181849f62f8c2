#include "system/xmltools.h"

#include <QDomDocument>
#include <QDomElement>

namespace kvr {

bool TXmlTools::IsStatusOk(const QString& text) noexcept
{
    try {
        QDomDocument document;
        if (!document.setContent(text))
            return false;
        const QDomElement status = document.documentElement().firstChildElement(QStringLiteral("status"));
        return !status.isNull() && status.text().compare(QStringLiteral("OK"), Qt::CaseInsensitive) == 0;
    } catch (...) {
        return false;
    }
}

} // namespace kvr

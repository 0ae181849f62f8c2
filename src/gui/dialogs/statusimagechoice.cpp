/*
 * Compares each requested picture with the last one remembered and answers what to draw.
 */
#include "gui/dialogs/statusimagechoice.h"

namespace kvr {

TStatusImageChoice::Action TStatusImageChoice::Next(const QString& fileName, bool hasGraphic, bool fileExists,
                                                    quint64 tick)
{
    // Must come before the name is stored below, or a new file would match itself and never be
    // drawn.
    if (!hasGraphic && fileName == m_lastName)
        return Action::Keep;
    if (!fileName.isEmpty() && fileExists) {
        m_lastName = fileName;
        return Action::DrawFile;
    }
    if (hasGraphic) {
        m_lastName = QStringLiteral("bitmap") + QString::number(tick);
        return Action::DrawGraphic;
    }
    m_lastName.clear();
    return Action::Clear;
}

} // namespace kvr

#pragma once

// When the user was last warned about low disk space, and for how much.

#include <QDateTime>
#include <QDomElement>
#include <QtGlobal>

namespace kvr {

/// The ressourceLimitWarning element of user.xml.
class TRessourceLimitWarningUserSettings
{
public:
    TRessourceLimitWarningUserSettings();

    /// An empty lastwarning reads as day zero (never warned).
    void ReadXml(const QDomElement& warning);
    /// Writes lastwarning always, day zero as "30.12.1899".
    void WriteXml(QDomElement& warning) const;

    /// Day zero (TFixedFormat::ZeroDateTime) when the user was never warned.
    QDateTime LastWarning;
    /// Megabytes the warned action needed.
    qint64 DiscspaceRequired = 0;
};

} // namespace kvr

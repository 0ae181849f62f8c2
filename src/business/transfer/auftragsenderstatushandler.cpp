/*
 * Maps each transfer status to one German line and a kind, information or error, through
 * SetResult, and passes the picture a path through ChangeImage. The overload that takes a sender
 * only reads its status and text and hands them on, so the switch is the one place where wording
 * is chosen.
 */
#include "business/transfer/auftragsenderstatushandler.h"

#include <QFileInfo>

#include "business/transfer/auftragsender.h"

namespace kvr {

void TAuftragSenderStatusHandler::HandleStatus(const TAuftragSender& sender, IStatusPicture* picture)
{
    HandleStatus(sender.Status(), sender.StatusText(), picture);
}

void TAuftragSenderStatusHandler::HandleStatus(TAuftragSenderStatus status, const QString& text,
                                               IStatusPicture* picture)
{
    using S = TAuftragSenderStatus;
    // There is no default branch: a status added to the enum without a case here would set neither
    // text nor kind.
    switch (status) {
    case S::Verbinden:
        SetResult(QStringLiteral("Verbinden mit ") + text, KindInformation);
        break;
    case S::Anlegen:
        SetResult(QStringLiteral("Auftrag %1 auf dem Server anlegen").arg(text), KindInformation);
        break;
    case S::KreditKarte:
        SetResult(QString(), KindInformation);
        break;
    case S::Fortsetzen:
        SetResult(QStringLiteral("Auftrag %1 fortsetzen").arg(text), KindInformation);
        break;
    case S::Optimieren:
        SetResult(QStringLiteral("Bild ") + text + QStringLiteral(" für Upload optimieren"), KindInformation);
        break;
    case S::Uebertragen:
        // The line shows only the file name, so "C:/tmp/a.jpg" gives "Bild a.jpg übertragen"; the
        // picture below gets the whole path.
        SetResult(QStringLiteral("Bild %1 übertragen").arg(QFileInfo(text).fileName()), KindInformation);
        ChangeImage(text, picture);
        break;
    case S::Uebertragungsfehler:
        SetResult(QStringLiteral("Bei der Übertragung ist ein Fehler aufgetreten."), KindError);
        break;
    case S::NeuerVersuch:
        SetResult(QStringLiteral("Neuer Versuch (%1)").arg(text), KindInformation);
        break;
    case S::Nachsenden:
        SetResult(QStringLiteral("Nicht bzw. unvollständig übertragene Dateien nochmals senden."),
                  KindInformation);
        break;
    case S::Fehlend:
        SetResult(QStringLiteral("%1 Dateien sind am Server nicht vorhanden oder fehlerhaft.").arg(text),
                  KindError);
        break;
    case S::BestellungSenden:
        SetResult(QStringLiteral("Bestellung senden"), KindInformation);
        break;
    case S::Erfolgreich:
        SetResult(QStringLiteral("Übertragung erfolgreich abgeschlossen"), KindInformation);
        // The empty path takes the last picture away. Cancel and error do the same, while a failed
        // attempt or a retry leaves the picture as it is.
        ChangeImage(QString(), picture);
        break;
    case S::Abgebrochen:
        SetResult(QStringLiteral("Der Vorgang wurde abgebrochen."), KindError);
        ChangeImage(QString(), picture);
        break;
    case S::Fehler:
        SetResult(text, KindError);
        ChangeImage(QString(), picture);
        break;
    }
}

} // namespace kvr

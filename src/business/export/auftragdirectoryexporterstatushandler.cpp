/*
 * Translates each export status into a German line with its kind, and drives the picture beside
 * it. Copying a file shows that file, and the three end states clear the picture by passing an
 * empty path. The remaining states leave the picture alone, so the last copied image stays visible
 * while the next one is optimized or the order file is written.
 */
#include "business/export/auftragdirectoryexporterstatushandler.h"

#include <QFileInfo>

namespace kvr {

void TAuftragDirectoryExporterStatusHandler::HandleStatus(const TAuftragDirectoryExporter& exporter,
                                                          IStatusPicture* picture)
{
    // Status and text are two separate reads, which match when this is called from the exporter's
    // OnStatus, where the worker is waiting.
    HandleStatus(exporter.Status(), exporter.StatusText(), picture);
}

void TAuftragDirectoryExporterStatusHandler::HandleStatus(TAuftragDirectoryExporterStatus status,
                                                          const QString& text, IStatusPicture* picture)
{
    using S = TAuftragDirectoryExporterStatus;
    switch (status) {
    case S::Initialisieren:
        SetResult(QStringLiteral("Ausgabeverzeichnis initialisieren"), KindInformation);
        break;
    case S::Verzeichnis:
        SetResult(QStringLiteral("Verzeichnis %1 erzeugen").arg(text), KindInformation);
        break;
    case S::Optimieren:
        SetResult(QStringLiteral("Downsizing %1").arg(text), KindInformation);
        break;
    case S::Kopieren:
        // The line shows only the file name, "a.jpg" for "/photos/a.jpg", while ChangeImage
        // receives the full path.
        SetResult(QStringLiteral("Kopieren der Datei %1").arg(QFileInfo(text).fileName()), KindInformation);
        ChangeImage(text, picture);
        break;
    case S::Auftragsdatei:
        SetResult(QStringLiteral("Erstellen der Auftragsdatei"), KindInformation);
        break;
    case S::Fertig:
        SetResult(QStringLiteral("Fertig"), KindInformation);
        ChangeImage(QString(), picture);
        break;
    case S::Abgebrochen:
        SetResult(QStringLiteral("Abbruch durch Benutzer"), KindInformation);
        ChangeImage(QString(), picture);
        break;
    case S::Fehler:
        SetResult(QStringLiteral("Es ist ein Fehler aufgetreten: %1").arg(text), KindError);
        ChangeImage(QString(), picture);
        break;
    }
}

} // namespace kvr

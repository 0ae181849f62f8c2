/*
 * Shows a thumbnail of the file being handled in a finish page's picture control, or clears the
 * control when there is none to show.
 */
#include "business/transfer/auftragfinishstatushandler.h"

#include <QColor>
#include <QFileInfo>

#include "business/image/imagethumbnailer.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

void TAuftragFinishStatusHandler::ChangeImage(const QString& file, IStatusPicture* control) const
{
    // A control of 19 pixels is left untouched, one of 20 is filled.
    if (!control || control->Height() < 20)
        return;
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        try {
            QImage thumb;
            int width = 0;
            int height = 0;
            // A false result clears the picture, whereas an exception is only logged and leaves
            // the former one in place.
            if (TImageThumbnailer().MakeThumbFromFile(file, &thumb, control->Width(), control->Height(), true,
                                                      Qt::white, false, true, true, width, height))
                control->SetPicture(thumb);
            else
                control->SetPicture(QImage());
        } catch (const std::exception& e) {
            TLogFile::Instance().Log(
                QStringLiteral("error in %1.ChangeImage: %2").arg(ClassName(), ExceptionMessage(e)),
                TLogLevel::Error);
        }
    } else {
        control->SetPicture(QImage());
    }
    const bool shown = !file.isEmpty();
    // A visible control that has a picture is not touched again, so moving from file to file
    // causes no needless calls.
    if (control->IsVisible() != control->HasPicture())
        control->SetVisible(shown);
}

} // namespace kvr

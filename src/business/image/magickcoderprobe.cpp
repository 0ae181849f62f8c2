/*
 * Reports which format names ImageMagick cannot both read and write, checking one name at a time
 * and keeping the input order.
 */
#include "business/image/magickcoderprobe.h"

#include <Magick++.h>

#include "business/image/magickimageio.h"

namespace kvr {

QStringList TMagickCoderProbe::MissingCoders(const QStringList& formats)
{
    QStringList missing;
    try {
        TMagickImageIo::EnsureInitialized();
    } catch (...) {
        // If the library cannot be initialised, no coder can be used, so the whole list counts as
        // missing.
        return formats;
    }
    for (const QString& format : formats) {
        bool usable = false;
        try {
            const Magick::CoderInfo info(format.toStdString());
            usable = info.isReadable() && info.isWritable();
        } catch (const std::exception&) {
            // CoderInfo throws for a name ImageMagick does not know.
            usable = false;
        }
        if (!usable)
            missing << format;
    }
    return missing;
}

} // namespace kvr

#pragma once

// Preparing one image file for the transfer on a thread of its own.

#include <atomic>
#include <memory>
#include <optional>

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QThread>

namespace Magick {
class Image;
}

namespace kvr {

class TArtikelKatalog;
class TAuftragFilenameNummernkreis;
class TAuftragUploadPosition;

/// What the optimiser needs of the settings, copied by its creator so that the thread never touches
/// the shared settings objects.
struct TImageOptimizerSettings
{
    /// Reduce and re-encode the image (the upload's or the export's own setting).
    bool optimize = true;
    /// The user's Adobe RGB conversion is active.
    bool adobeRgbConversion = false;
    /// The lab wants JPEG 2000 files.
    bool uploadJpeg2000 = false;
    int dpi = 300;
    /// File extension = JPEG quality, as the system settings list them.
    QList<QPair<QString, QString>> qualityFactors;
    /// The sRGB colour profile the Adobe RGB images are converted to.
    QString srgbProfileFile;
    /// The program's temp folder: files outside it belong to the customer and are never changed.
    QString tempDir;
    /// The catalogue that says which articles may be optimised; null: all may.
    std::shared_ptr<const TArtikelKatalog> katalog;
    /// Numbers the copies made in the temp folder (not owned); null: copies keep their names.
    TAuftragFilenameNummernkreis* nummernkreis = nullptr;

    /// The settings in force, with `optimize` as given. Reads the shared settings: call it on the
    /// thread that owns them.
    static TImageOptimizerSettings FromApplication(bool optimize);
};

/// Prepares the file of one upload position while the previous file is still being transferred:
/// reduces it to the pixel size its print format needs, converts Adobe RGB to sRGB, switches to
/// JPEG 2000 when the lab asks for it, and gives the file and its upload name only characters that
/// servers accept. It may change the position's file name, folder and upload name; its creator
/// reads the position only after the thread has finished. It reports only through its end and the
/// error flag and text.
class TAuftragSenderImageOptimizerThread : public QThread
{
    Q_OBJECT

public:
    /// The thread waits for start(). `position` must outlive it.
    TAuftragSenderImageOptimizerThread(TAuftragUploadPosition& position, TImageOptimizerSettings settings,
                                       QObject* parent = nullptr);
    ~TAuftragSenderImageOptimizerThread() override;

    /// A started optimiser of `position`; null when the position has no target size.
    static std::unique_ptr<TAuftragSenderImageOptimizerThread>
    StartFor(TAuftragUploadPosition& position, const TImageOptimizerSettings& settings);

    /// Execute ended with an error (a cancel included); the text says which.
    bool Error() const { return m_error; }
    const QString& ErrorText() const { return m_errorText; }
    /// The thread was cancelled before it had finished its work.
    bool Cancelled() const { return m_cancelled; }

    bool Optimize() const { return m_settings.optimize; }
    /// Set before the thread is started.
    void SetOptimize(bool optimize) { m_settings.optimize = optimize; }

    /// Asks the thread to stop at its next step; it then ends with the error "Aborted". Any thread.
    void Cancel();

    /// The work of the thread, on the calling thread; errors end up in the error flag and text.
    void Execute() noexcept;

    /// The pixel size an image of `width` x `height` is reduced to for a print whose short and long
    /// sides need `targetShort` and `targetLong` pixels; none when it already fits. It keeps its
    /// orientation and aspect ratio.
    static std::optional<QSize> ResizeTarget(int width, int height, int targetShort, int targetLong);
    /// Reduces `image` for a print of `breite` x `hoehe` cm; false when it already fits.
    bool Resize(Magick::Image& image, int breite, int hoehe) const;
    /// Switches the file and upload names to ".jp2" when the lab wants JPEG 2000 and every image has
    /// a product line.
    bool ChangeToJpeg2000();
    /// Umlauts and sharp s become ae, oe, ue, ss (Ae, Oe, Ue) in the file name and the upload name.
    bool ReplaceSpecialChars();
    /// Every character of the file name outside "-._0-9A-Za-z" becomes "_", and as often in the upload
    /// name.
    bool SanitizeFilename();

protected:
    void run() override;

private:
    void Prepare();
    void CheckCancel() const;
    bool IsOwnFile(const QString& path) const;
    /// Points the position at a new, numbered file in the temp folder.
    void MoveToTempDir();
    void ConvertToSrgb(Magick::Image& image) const;

    TAuftragUploadPosition& m_position;
    TImageOptimizerSettings m_settings;
    std::atomic<bool> m_cancelRequested{false};
    bool m_error = false;
    bool m_cancelled = false;
    QString m_errorText;
};

} // namespace kvr

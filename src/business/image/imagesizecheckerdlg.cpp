/*
 * Decides whether an image has enough pixels for an article's format, and asks the user when it
 * does not. Check lets a TImageValidator judge the size and passes a bad verdict to one of two
 * German prompts, one for images that are too small and one for visible loss of quality. `mode`
 * selects the wording and the buttons, and the answer comes back as GoOn, Skip or Cancel.
 */
#include "business/image/imagesizecheckerdlg.h"

#include "system/imagesize.h"
#include "system/prompter.h"

namespace kvr {

namespace {

using A = IPrompter::Answer;

// There is no way to go on from here: whatever the user answers, the result is Skip or Cancel. The
// minimum shown comes from the validator that Check has just run.
int AskTooSmall(std::int32_t imageWidth, std::int32_t imageHeight, const TImageValidator& validator,
                const TImageSizeArticle& article, int mode, const QString& fileName)
{
    // Both sizes are shown the way the image lies: upright, or turned to landscape for a landscape image.
    const TImageSize image(imageWidth, imageHeight);
    TImageSize minimum(validator.MinWidth(), validator.MinHeight());
    minimum.NormalizeOrientation();
    // The minimum is turned to match the image so that the two sizes can be compared side by side:
    // a minimum of 600 x 900 is shown as 900 x 600 for an image of 1200 x 800. A square image
    // keeps the upright form.
    if (image.Width() > image.Height())
        minimum.Swap();

    if (mode == TImageSizeCheckerDlg::CutOut) {
        const QString text = QStringLiteral("Der gewählte Ausschnitt ist für das Format %1 zu klein.\r\n"
                                            "Die Mindestgröße beträgt: %2x%3 \r\nGröße Ausschnitt: %4x%5 ")
                                 .arg(article.name)
                                 .arg(minimum.Width())
                                 .arg(minimum.Height())
                                 .arg(image.Width())
                                 .arg(image.Height());
        // A cut-out has only the Ok button, so the answer is ignored and the result is Skip.
        Prompter().Show(IPrompter::Kind::Warning, {}, text, {A::Ok}, A::Ok);
        return TImageSizeCheckerDlg::Skip;
    }
    const QString text =
        QStringLiteral("Das Bild ") + fileName +
        QStringLiteral(" ist für das Format %1 zu klein.").arg(article.name) + QStringLiteral("\r\n") +
        QStringLiteral("Die Mindestgröße beträgt: %1x%2 ").arg(minimum.Width()).arg(minimum.Height()) +
        QStringLiteral("\r\n") + QStringLiteral("Größe Bild: %1x%2 ").arg(image.Width()).arg(image.Height());
    const A answer = Prompter().Show(IPrompter::Kind::Warning, {}, text, {A::Ok, A::Cancel}, A::Ok);
    // Only an explicit Cancel cancels; any other answer skips just this image.
    return answer == A::Cancel ? TImageSizeCheckerDlg::Cancel : TImageSizeCheckerDlg::Skip;
}

int AskQualityLoss(const TImageSizeArticle& article, int mode, const QString& fileName)
{
    QString text;
    // The choice for the modes that name a file; the cut-out text below replaces it.
    QList<A> buttons{A::Yes, A::No, A::Cancel};
    switch (mode) {
    case TImageSizeCheckerDlg::AddImage:
        text = QStringLiteral("Die Auflösung des Bildes ") + fileName +
               QStringLiteral(
                   " führt bei dem Format %1 zu Qualitätsverlusten. Wollen Sie das Bild trotzdem bestellen?")
                   .arg(article.name);
        break;
    case TImageSizeCheckerDlg::ChangeFormat:
        text = QStringLiteral("Die Auflösung des Bildes ") + fileName +
               QStringLiteral(
                   " führt bei dem Format %1 zu Qualitätsverlusten. Wollen Sie das Format trotzdem ändern?")
                   .arg(article.name);
        break;
    // Takes CutOut and any other mode value. The text speaks of the marked section, so `fileName`
    // is not used.
    default:
        text = QStringLiteral("Die Auflösung des markierten Ausschnitts führt bei dem Format %1 zu "
                              "Qualitätsverlusten. Wollen Sie das Bild trotzdem ausschneiden?")
                   .arg(article.name);
        // Without a Cancel button the user can only accept the loss or skip.
        buttons = {A::Yes, A::No};
        break;
    }
    switch (Prompter().Show(IPrompter::Kind::Information, {}, text, buttons, A::Yes)) {
    case A::Yes:
        return TImageSizeCheckerDlg::GoOn;
    case A::No:
        return TImageSizeCheckerDlg::Skip;
    // Every answer other than Yes and No counts as Cancel, whichever buttons were offered.
    default:
        return TImageSizeCheckerDlg::Cancel;
    }
}

} // namespace

int TImageSizeCheckerDlg::Check(std::int32_t imageWidth, std::int32_t imageHeight,
                                const TImageSizeArticle& article, int mode, const QString& fileName,
                                const TImageThresholds& thresholds)
{
    // Without a format there is nothing to measure against, so the image passes without a prompt.
    if (!article.HasFormat())
        return GoOn;
    // A new validator for each call, so the minimum shown in a prompt belongs to this article and
    // these thresholds.
    TImageValidator validator(thresholds);
    switch (validator.Validate(imageWidth, imageHeight, article.width, article.height)) {
    case TImageValidator::TooSmall:
        return AskTooSmall(imageWidth, imageHeight, validator, article, mode, fileName);
    case TImageValidator::QualityLoss:
        return AskQualityLoss(article, mode, fileName);
    // Any verdict other than the two above lets the image through without asking.
    default:
        return GoOn;
    }
}

} // namespace kvr

/*
 * Checks how the pixel size of an image is rated against a print format in centimetres, and which
 * question that rating leads to. The first tests feed sizes straight to the converter and the
 * validator; the later ones call the static Check, which asks through the registered prompter. A
 * ScriptedPrompter takes the user's place: it registers itself on construction, records what it is
 * asked and returns a fixed answer. It has to exist before Check is called, and the tests keep one
 * alive at a time because its destructor clears the registration.
 */
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include "business/image/imagesizecheckerdlg.h"
#include "business/image/imagevalidator.h"
#include "system/imagesize.h"
#include "system/prompter.h"

namespace kvr {
namespace {

// Resolution in dpi, then the minimum and the good share in per cent. For 10 x 15 cm the full size
// is 1181 x 1772 pixels, the minimum 590 x 886, and good quality starts at 944.8 or 1417.6.
constexpr TImageThresholds kThresholds{300, 50, 80};

TEST(ImageValidator, ConvertsCentimetresAtThePrintResolution)
{
    // 10 / 2.54 * 300 is 1181.1 and 15 / 2.54 * 300 is 1771.65, so the height shows that the
    // result is rounded, not cut off.
    TImageSize size(10, 15);
    size.ConvertCmToPixel(300);
    EXPECT_EQ(size.Width(), 1181);
    EXPECT_EQ(size.Height(), 1772);
}

TEST(ImageValidator, RatesImageSizesForTenByFifteen)
{
    struct Case
    {
        int width;
        int height;
        int expected;
    };
    // An image is too small when both sides miss the minimum, and good as soon as one side reaches
    // its 80 %. 944 x 1417 misses both limits by less than a pixel: limits cut down to whole
    // pixels would rate it Good.
    const Case cases[] = {
        {500, 800, TImageValidator::TooSmall},
        {500, 900, TImageValidator::QualityLoss}, // one side above the minimum is enough to go on
        {700, 800, TImageValidator::QualityLoss},
        {1000, 1300, TImageValidator::Good}, // width at 80 % of 1181 (944.8)
        {900, 1418, TImageValidator::Good},  // height at 80 % of 1772 (1417.6)
        {944, 1417, TImageValidator::QualityLoss},
        {1800, 1200, TImageValidator::Good},   // compared as 1200 x 1800
        {800, 500, TImageValidator::TooSmall}, // landscape turned to portrait first
    };
    for (const Case& c : cases) {
        TImageValidator validator(kThresholds);
        EXPECT_EQ(validator.Validate(c.width, c.height, 10, 15), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(validator.MinWidth(), 590); // 590.5 rounds to even
        EXPECT_EQ(validator.MinHeight(), 886);
    }
}

/// Answers each question with the next scripted answer and keeps what was asked.
class ScriptedPrompter : public IPrompter
{
public:
    struct Asked
    {
        Kind kind;
        QString text;
        QList<Answer> buttons;
    };

    // Registers its own address, so the object must stay alive during each Check that may ask.
    explicit ScriptedPrompter(Answer answer) : m_answer(answer) { SetPrompter(this); }
    ~ScriptedPrompter() override { SetPrompter(nullptr); }

    // The two unnamed arguments are not recorded, and the same answer is returned however often
    // this is called.
    Answer Show(Kind kind, const QString&, const QString& text, const QList<Answer>& buttons, Answer) override
    {
        asked.append({kind, text, buttons});
        return m_answer;
    }

    QList<Asked> asked;

private:
    Answer m_answer;
};

using A = IPrompter::Answer;
const TImageSizeArticle kArticle{QStringLiteral("10x15"), 10, 15};

TEST(ImageSizeCheckerDlg, AsksPerResultAndMode)
{
    struct Case
    {
        int width; // 500 x 800 is too small, 700 x 800 loses quality
        // 0 orders the image, 1 changes the format, 2 crops; the mode selects the wording and the
        // buttons.
        int mode;
        A answer;
        int expected;
        IPrompter::Kind kind;
        // Left empty where the wording is not compared.
        QString text;
        QList<A> buttons;
    };
    using K = IPrompter::Kind;
    const QList<A> yesNoCancel{A::Yes, A::No, A::Cancel};
    // For an image that is too small, Ok gives 1 and Cancel 2, so no answer lets it through. On
    // quality loss Yes gives 0, No 1 and Cancel 2. Cropping offers no Cancel in either case.
    const Case cases[] = {
        {500,
         0,
         A::Ok,
         1,
         K::Warning,
         QStringLiteral("Das Bild a.jpg ist für das Format 10x15 zu klein.\r\n"
                        "Die Mindestgröße beträgt: 590x886 \r\nGröße Bild: 500x800 "),
         {A::Ok, A::Cancel}},
        {500, 1, A::Cancel, 2, K::Warning, {}, {A::Ok, A::Cancel}},
        {500,
         2,
         A::Ok,
         1,
         K::Warning,
         QStringLiteral("Der gewählte Ausschnitt ist für das Format 10x15 zu klein.\r\n"
                        "Die Mindestgröße beträgt: 590x886 \r\nGröße Ausschnitt: 500x800 "),
         {A::Ok}},
        {700, 0, A::Yes, 0, K::Information,
         QStringLiteral("Die Auflösung des Bildes a.jpg führt bei dem Format 10x15 zu Qualitätsverlusten. "
                        "Wollen Sie das Bild trotzdem bestellen?"),
         yesNoCancel},
        {700, 0, A::Cancel, 2, K::Information, {}, yesNoCancel},
        {700, 1, A::No, 1, K::Information,
         QStringLiteral("Die Auflösung des Bildes a.jpg führt bei dem Format 10x15 zu Qualitätsverlusten. "
                        "Wollen Sie das Format trotzdem ändern?"),
         yesNoCancel},
        {700,
         2,
         A::No,
         1,
         K::Information,
         QStringLiteral(
             "Die Auflösung des markierten Ausschnitts führt bei dem Format 10x15 zu Qualitätsverlusten. "
             "Wollen Sie das Bild trotzdem ausschneiden?"),
         {A::Yes, A::No}},
    };
    for (const Case& c : cases) {
        // A new prompter for each case starts with an empty record, so the count below belongs to
        // this one call.
        ScriptedPrompter prompter(c.answer);
        EXPECT_EQ(
            TImageSizeCheckerDlg::Check(c.width, 800, kArticle, c.mode, QStringLiteral("a.jpg"), kThresholds),
            c.expected);
        // Stops here if nothing was asked, because the lines below read the first entry.
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked[0].kind, c.kind);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(prompter.asked[0].text, c.text);
        }
        EXPECT_EQ(prompter.asked[0].buttons, c.buttons);
    }
}

TEST(ImageSizeCheckerDlg, LandscapeImageShowsTheMinimumLying)
{
    ScriptedPrompter prompter(A::Cancel);
    // The minimum is worked out in portrait as 590 x 886 and turned for the message, so that it
    // can be compared with the image size, which is shown as it was passed in.
    EXPECT_EQ(TImageSizeCheckerDlg::Check(800, 500, kArticle, TImageSizeCheckerDlg::ChangeFormat,
                                          QStringLiteral("b.jpg"), kThresholds),
              TImageSizeCheckerDlg::Cancel);
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked[0].text.contains(QStringLiteral("Die Mindestgröße beträgt: 886x590 ")));
    EXPECT_TRUE(prompter.asked[0].text.endsWith(QStringLiteral("Größe Bild: 800x500 ")));
}

TEST(ImageSizeCheckerDlg, GoodImageOrArticleWithoutSizeAsksNothing)
{
    ScriptedPrompter prompter(A::Cancel);
    EXPECT_EQ(TImageSizeCheckerDlg::Check(1000, 1300, kArticle, 0, QStringLiteral("e.jpg"), kThresholds), 0);
    // An article of 0 x 0 cm has no print size to rate against, so even 10 x 10 pixels pass with
    // 0. The one prompter covers both calls.
    EXPECT_EQ(TImageSizeCheckerDlg::Check(10, 10, TImageSizeArticle{QStringLiteral("CD"), 0, 0}, 0,
                                          QStringLiteral("e.jpg"), kThresholds),
              0);
    EXPECT_TRUE(prompter.asked.isEmpty());
}

} // namespace
} // namespace kvr

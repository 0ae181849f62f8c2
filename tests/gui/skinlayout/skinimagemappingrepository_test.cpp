/*
 * Drives TSkinControlImageMappingRepository with real picture files in a temporary folder and
 * observes what controls and plain destinations receive. The fixture writes the pictures, loads
 * two image maps from them and leaves the repository empty, so a test first registers its mappings
 * and then calls SwapIn, SwapOut or ReloadBitmap. Pictures reach either a GUI control, whose state
 * is read back, or the shared Recorder, which keeps an ordered list of deliveries. Map errors are
 * logged and leave a control without a picture, while unreadable files and streams make SwapIn
 * throw.
 */
#include <memory>
#include <vector>

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguiimage.h"
#include "gui/skin/skinguistylepanel.h"
#include "gui/skinlayout/skinimagemappingrepository.h"
#include "skinlayouttest.h"
#include "support/qtprint.h"
#include "support/scopedlog.h"
#include "support/thrownmessage.h"

namespace kvr::test {
namespace {

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kClear = 0x00000000;

// A picture whose left half is red and whose right half is fully transparent.
QImage HalfClear(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(kRed);
    // The clear part starts at width / 2. For a 40 pixel wide picture, columns 0 to 19 stay red
    // and 20 to 39 become clear, so column 0 and the last column are enough to tell whether alpha
    // survived.
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, kClear);
    return image;
}

// Gives the picture as the bytes of an encoded file, for the stream mappings. PNG keeps the clear
// half, whereas JPG has no alpha channel.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Records what each destination was handed, in order.
struct Recorder
{
    struct Event
    {
        QString who;
        QImage picture;
    };
    // Deliveries from different destinations share this one list, which is what makes their
    // relative order visible. A null picture is recorded like any other, so taking a picture away
    // also counts as an event.
    std::vector<Event> events;

    // The key is only an address that groups destinations; two destinations may share one. The
    // callback captures this recorder by pointer, so the recorder must stay alive and in place for
    // as long as the repository may call it.
    TSkinBitmapDestination Destination(const void* key, const QString& who, bool opaque)
    {
        return {key, [this, who](const QImage& picture) { events.push_back({who, picture}); }, opaque};
    }
    // Searches from the back, so a later delivery hides earlier ones to the same name. A nullptr
    // means nothing was delivered under that name, which differs from a pointer to a null picture.
    // The pointer refers into events and must not be used after another delivery or a clear.
    const QImage* Last(const QString& who) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->who == who)
                return &it->picture;
        return nullptr;
    }
};

// A control that tells the recorder when it gets a picture.
class RecordingControl : public IImageMapControl
{
public:
    RecordingControl(Recorder& recorder, QString name) : m_recorder(recorder), m_name(std::move(name)) {}
    // The position plays no part in what is recorded, so it is reported as a null rectangle and
    // changes to it are dropped.
    QRect GetImagePosition() const override { return {}; }
    void SetImagePosition(const QRect&) override {}
    void SetImageBitmap(const QImage& bitmap) override { m_recorder.events.push_back({m_name, bitmap}); }

private:
    Recorder& m_recorder;
    QString m_name;
};

// Members are destroyed in reverse order of declaration, so the repository goes before the maps
// that were registered with it by reference. The two map pointers refer to entries found in maps
// and are not owned here.
class SkinImageMappingRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use folder
        // and both map pointers without checking them again.
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.path();
        // The three pictures differ in size, so a size alone tells which file a delivered picture
        // came from.
        ASSERT_TRUE(HalfClear(QSize(40, 20)).save(folder + QStringLiteral("/buttons.png")));
        ASSERT_TRUE(HalfClear(QSize(30, 10)).save(folder + QStringLiteral("/panel.png")));
        ASSERT_TRUE(HalfClear(QSize(16, 8)).save(folder + QStringLiteral("/overlay.png")));
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QStringLiteral(
            R"(<ressources><map name="buttons" file="buttons.png"/><map name="panel" file="panel.png"/></ressources>)")));
        // The maps name their files relative to folder. overlay.png belongs to no map and is
        // reached only through file mappings.
        maps.LoadRessources(doc.documentElement(), folder, QStringLiteral("fraDetail"));
        buttons = maps.Find(QStringLiteral("buttons"));
        panelMap = maps.Find(QStringLiteral("panel"));
        ASSERT_TRUE(buttons != nullptr && panelMap != nullptr);
    }

    QString folder;
    TSkinImageMaps maps;
    TSkinImageMap* buttons = nullptr;
    TSkinImageMap* panelMap = nullptr;
    TSkinControlImageMappingRepository repository;
    Recorder recorder;

private:
    QTemporaryDir m_dir;
};

// Follows two maps and three controls through two full cycles. Registrations must outlive SwapOut,
// because the second round registers nothing and still expects the pictures back.
TEST_F(SkinImageMappingRepositoryTest, ControlsGetTheirPicturesOnSwapInAndLoseThemOnSwapOut)
{
    TSkinGuiImage image;
    // The image lies over the red left half of the 40x20 map and the button over its clear right
    // half. Neither rectangle crops the picture handed over, which keeps the full map size.
    image.SetBounds(0, 0, 20, 20);
    TSkinGuiButton button;
    button.SetBounds(20, 0, 20, 20);
    TSkinGuiStylePanel panel;
    repository.RegisterMapping(*buttons, image, QStringLiteral("imgLogo"));
    repository.RegisterMapping(*buttons, button, QStringLiteral("btnWeiter"));
    repository.RegisterMapping(*panelMap, panel, QStringLiteral("pnlInfo"));
    EXPECT_TRUE(repository.HasMapping(button));
    // A fresh object of the same type as a registered one is not found, so the lookup goes by the
    // individual control and not by its type.
    EXPECT_FALSE(repository.HasMapping(TSkinGuiImage()));
    EXPECT_FALSE(image.IsShowing());

    for (int round = 0; round < 2; ++round) {
        repository.SwapIn(QStringLiteral("fraDetail"), folder);
        // Ends the test here if the map did not load, because the pixel checks below need a
        // picture to read.
        ASSERT_TRUE(buttons->IsLoaded());
        EXPECT_TRUE(image.IsShowing());
        EXPECT_TRUE(button.IsShowing());
        EXPECT_EQ(image.Picture().size(), QSize(40, 20));
        EXPECT_EQ(image.Picture().pixel(0, 0), kRed);
        EXPECT_EQ(image.Picture().pixel(39, 0), kClear);
        // One picture for every control cut from the map.
        EXPECT_EQ(image.Picture().cacheKey(), buttons->Picture().cacheKey());
        // Images that share their data have equal cache keys, while a deep copy gets a new one.
        // Equal keys therefore prove that the pixels are held once, however many controls use the
        // map.
        EXPECT_EQ(button.Picture().cacheKey(), buttons->Picture().cacheKey());
        EXPECT_EQ(panel.Picture().cacheKey(), panelMap->Picture().cacheKey());

        // Swapping out must empty the maps as well as the controls, otherwise the shared picture
        // data would stay in memory.
        repository.SwapOut();
        EXPECT_FALSE(image.IsShowing());
        EXPECT_FALSE(button.IsShowing());
        EXPECT_TRUE(panel.Picture().isNull());
        EXPECT_FALSE(buttons->IsLoaded());
        EXPECT_FALSE(panelMap->IsLoaded());
    }
}

// A map that cannot be read costs only its own controls their picture. SwapIn neither throws nor
// stops, unlike with the file and stream mappings in UnreadableSourcesFailTheSwapIn.
TEST_F(SkinImageMappingRepositoryTest, AMapFileGoneAfterTheLoadLeavesItsControlsWithoutPicture)
{
    TSkinGuiImage image;
    image.SetBounds(0, 0, 20, 20);
    TSkinGuiImage other;
    other.SetBounds(0, 0, 20, 10);
    repository.RegisterMapping(*buttons, image, QStringLiteral("imgLogo"));
    repository.RegisterMapping(*panelMap, other, QStringLiteral("imgOther"));
    // The map was loaded from the description while its file still existed, so the loss first
    // shows when SwapIn reads the picture.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/buttons.png")));

    ScopedLog log;
    repository.SwapIn(QStringLiteral("fraDetail"), folder);
    // The log entry names the skin, the map and the control, followed by the error value that the
    // map itself reports through Error().
    EXPECT_TRUE(log.Text().contains(Logged(
        TLogLevel::Error,
        QStringLiteral("Skin fraDetail SwapIn: Not using imagemap buttons for control imgLogo due to error "
                       "imeFileNotExists"))))
        << log.Text().toStdString();
    EXPECT_TRUE(image.Picture().isNull());
    EXPECT_FALSE(image.IsShowing());
    EXPECT_EQ(buttons->Error(), imeFileNotExists);
    // This control was registered after the failing one, so its picture proves that the loop went
    // on to the next map.
    EXPECT_TRUE(other.IsShowing());
}

// Map, file and stream mappings are interleaved on purpose: handling one kind after another would
// give first, last, file, stream instead of the order expected here.
TEST_F(SkinImageMappingRepositoryTest, SourcesAreLoadedInRegistrationOrder)
{
    // Only the address serves as key; the value is never read. Both destinations below share it,
    // and still each gets its own picture.
    const int background = 0;
    RecordingControl first(recorder, QStringLiteral("first"));
    RecordingControl last(recorder, QStringLiteral("last"));
    repository.RegisterMapping(*buttons, first, QStringLiteral("first"));
    repository.RegisterFileMapping(folder + QStringLiteral("/overlay.png"),
                                   recorder.Destination(&background, QStringLiteral("file"), false));
    repository.RegisterStreamMapping(Encoded(HalfClear(QSize(8, 4)), "PNG"),
                                     recorder.Destination(&background, QStringLiteral("stream"), false));
    repository.RegisterMapping(*panelMap, last, QStringLiteral("last"));

    repository.SwapIn(QStringLiteral("fraDetail"), folder);
    QStringList order;
    for (const auto& event : recorder.events)
        order << event.who;
    EXPECT_EQ(order, QStringList({"first", "file", "stream", "last"}));
    for (const auto& event : recorder.events)
        EXPECT_FALSE(event.picture.isNull()) << event.who.toStdString();

    // Drops the swap-in deliveries, so the four events counted next come from SwapOut alone. Each
    // destination must be handed a null picture, including those that are not controls.
    recorder.events.clear();
    repository.SwapOut();
    ASSERT_EQ(recorder.events.size(), 4u);
    for (const auto& event : recorder.events)
        EXPECT_TRUE(event.picture.isNull()) << event.who.toStdString();
}

// Registers the same overlay with and without the opaque flag, plus two encoded streams, and
// compares the pixel format and alpha each destination ends up with.
TEST_F(SkinImageMappingRepositoryTest, FilePicturesKeepTheirAlphaUnlessTheDestinationIsOpaque)
{
    const int box = 0;
    // A relative name is looked up in the folder given to SwapIn without regard to case, so this
    // reaches overlay.png. The next mapping names the same file by its full path.
    repository.RegisterFileMapping(QStringLiteral("OVERLAY.png"), recorder.Destination(&box, "alpha", false));
    repository.RegisterFileMapping(folder + QStringLiteral("/overlay.png"),
                                   recorder.Destination(&box, "opaque", true), QPoint(3, 4));
    repository.RegisterStreamMapping(Encoded(HalfClear(QSize(8, 4)), "PNG"),
                                     recorder.Destination(&box, "stream", false));
    repository.RegisterStreamMapping(Encoded(HalfClear(QSize(8, 4)), "JPG"),
                                     recorder.Destination(&box, "jpeg", true));
    repository.SwapIn(QStringLiteral("fraDetail"), folder);

    const QImage* alpha = recorder.Last("alpha");
    ASSERT_TRUE(alpha != nullptr);
    EXPECT_EQ(alpha->format(), QImage::Format_ARGB32_Premultiplied);
    // The overlay is 16 pixels wide and clear from column 8 on, so column 15 must still be fully
    // transparent.
    EXPECT_EQ(alpha->pixel(15, 0), kClear);
    const QImage* opaque = recorder.Last("opaque");
    ASSERT_TRUE(opaque != nullptr);
    EXPECT_EQ(opaque->format(), QImage::Format_RGB32);
    // The point passed at registration changes neither the size of the delivered picture nor its
    // first pixel.
    EXPECT_EQ(opaque->size(), QSize(16, 8));
    EXPECT_EQ(opaque->pixel(0, 0), kRed);
    // The source pixel has alpha 0. The RGB32 result has no transparency left, so the same pixel
    // now reads 255.
    EXPECT_EQ(qAlpha(opaque->pixel(15, 0)), 255);
    // An encoded stream is always drawn opaque.
    const QImage* stream = recorder.Last("stream");
    ASSERT_TRUE(stream != nullptr);
    EXPECT_EQ(stream->size(), QSize(8, 4));
    // Column 7 is clear in the encoded PNG and the destination did not ask for an opaque picture,
    // yet the alpha comes out as 255.
    EXPECT_EQ(qAlpha(stream->pixel(7, 0)), 255);
    const QImage* jpeg = recorder.Last("jpeg");
    ASSERT_TRUE(jpeg != nullptr);
    // JPEG is lossy, so a decoded pixel need not equal kRed exactly; format and size are what can
    // be compared reliably.
    EXPECT_EQ(jpeg->format(), QImage::Format_RGB32);
    EXPECT_EQ(jpeg->size(), QSize(8, 4));
}

// Mappings are grouped by destination key: removing or reloading one key must leave the other
// destination and the control's map as they were.
TEST_F(SkinImageMappingRepositoryTest, RemoveAndReloadTouchOnlyTheirDestination)
{
    // Both values are 0, but two living objects have different addresses, and the address is the
    // key.
    const int background = 0;
    const int cartList = 0;
    repository.RegisterStreamMapping(Encoded(HalfClear(QSize(8, 4)), "PNG"),
                                     recorder.Destination(&background, "old background", true));
    repository.RegisterFileMapping(QStringLiteral("overlay.png"),
                                   recorder.Destination(&cartList, "cart list", true));
    TSkinGuiImage image;
    repository.RegisterMapping(*buttons, image, QStringLiteral("imgLogo"));

    // Three mappings were registered and one carries this key, so two remain.
    repository.RemoveMappings(&background);
    EXPECT_EQ(repository.Count(), 2u);
    EXPECT_TRUE(repository.HasMapping(image));
    repository.RegisterStreamMapping(Encoded(HalfClear(QSize(6, 6)), "JPG"),
                                     recorder.Destination(&background, "new background", true));

    // Loads only the mapping registered last for this key. One event of 6x6 pixels shows that
    // neither the removed 8x4 stream nor the cart list was drawn, and the button map stays
    // unloaded.
    repository.ReloadBitmap(&background, folder);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].who, QStringLiteral("new background"));
    EXPECT_EQ(recorder.events[0].picture.size(), QSize(6, 6));
    EXPECT_FALSE(buttons->IsLoaded());

    // Without this, the reload's delivery would still be in the list and would satisfy the check
    // for the new background even if SwapIn skipped it.
    recorder.events.clear();
    repository.SwapIn(QStringLiteral("fraDetail"), folder);
    EXPECT_EQ(recorder.Last("old background"), nullptr);
    EXPECT_NE(recorder.Last("cart list"), nullptr);
    EXPECT_NE(recorder.Last("new background"), nullptr);

    repository.Clear();
    EXPECT_EQ(repository.Count(), 0u);
    EXPECT_FALSE(repository.HasMapping(image));
}

// Registering a bad source succeeds; the error comes when SwapIn loads it, and it carries the
// context of LoadImageBitmap. A name leading out of the folder is reported with the same wording
// as a missing file.
TEST_F(SkinImageMappingRepositoryTest, UnreadableSourcesFailTheSwapIn)
{
    const int box = 0;
    const struct
    {
        const char* what;
        std::function<void(TSkinControlImageMappingRepository&)> registration;
        const char* cause;
    } cases[] = {
        {"missing file",
         [&](auto& r) {
             r.RegisterFileMapping(QStringLiteral("missing.jpg"), recorder.Destination(&box, "x", true));
         },
         "File missing.jpg does not exist"},
        {"file outside",
         [&](auto& r) {
             r.RegisterFileMapping(QStringLiteral("../x.jpg"), recorder.Destination(&box, "x", true));
         },
         "File ../x.jpg does not exist"},
        {"garbage stream",
         [&](auto& r) {
             r.RegisterStreamMapping(QByteArray("no picture"), recorder.Destination(&box, "x", true));
         },
         "Image stream could not be read: Unsupported image format"},
    };
    for (const auto& c : cases) {
        // Each case gets its own repository, so the bad mapping of one case cannot cause the
        // failure expected in the next. The registration stays outside ThrownContext, so an
        // exception thrown there would not be mistaken for the expected one.
        TSkinControlImageMappingRepository failing;
        c.registration(failing);
        EXPECT_EQ(ThrownContext([&] { failing.SwapIn(QStringLiteral("fraDetail"), folder); }),
                  QStringLiteral("TSkinControlImageMappingRepository.LoadImageBitmap | %1")
                      .arg(QString::fromLatin1(c.cause)))
            << c.what;
    }
}

} // namespace
} // namespace kvr::test

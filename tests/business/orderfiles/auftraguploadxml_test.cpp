/*
 * Writes a list of upload file names, each with the order file names behind it, to an XML file,
 * compares the bytes and loads them again. Two small helpers build the list in memory;
 * TAuftragUploadXmlWriter turns it into the file, and TAuftragUploadXmlReader turns a file or
 * bytes back into items. The round trip covers umlauts, markup characters and an upload without
 * order files. The other tests take the failing paths: a folder that does not exist, names that
 * carry a folder, and XML that breaks off.
 */
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/orderfiles/auftraguploadxmlreader.h"
#include "business/orderfiles/auftraguploadxmlwriter.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

using namespace kvr;
using kvr::test::ThrownMessage;

namespace {

// The directory is set but must not show up in the XML: the expected text holds bare file names
// only.
std::shared_ptr<TAuftragPositionBild> Bild(const QString& filename)
{
    auto bild = std::make_shared<TAuftragPositionBild>();
    bild->SetDirectory(QStringLiteral("/tmp/work"));
    bild->SetFilename(filename);
    return bild;
}

// The list owns the object through a unique_ptr, so the returned reference stays valid when a
// later push_back moves the pointers.
TAuftragUploadPosition& AddUpload(TAuftragUploadPositionList& uploads, const QString& name)
{
    uploads.push_back(std::make_unique<TAuftragUploadPosition>());
    uploads.back()->SetUploadName(name);
    return *uploads.back();
}

} // namespace

TEST(AuftragUploadXmlTest, FileListIsWrittenAsPlainAsciiAndReadBack)
{
    TAuftragUploadPositionList uploads;
    auto& first = AddUpload(uploads, QStringLiteral("u1.jpg"));
    first.AddPosition(Bild(QStringLiteral("1-Grüße aus Köln.jpg")));
    first.AddPosition(Bild(QStringLiteral("3-€ & <mehr>.jpg")));
    AddUpload(uploads, QStringLiteral("u2.jpg")).AddPosition(Bild(QStringLiteral("2-Łódź.tif")));
    // An upload without positions is still written, with an empty orderFilenames element, and
    // comes back with an empty list.
    AddUpload(uploads, QStringLiteral("u3.jpg"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filedata.xml"));
    TAuftragUploadXmlWriter().Execute(uploads, path);

    // Characters outside ASCII become decimal references to their Unicode code point: ü is 252, Ł
    // is 321, and € is 8364, not its Windows-1252 byte. Of the markup characters, & and < are
    // escaped while > stays as it is.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<uploaddata>\n"
                                "  <position>\n"
                                "    <uploadFilename>u1.jpg</uploadFilename>\n"
                                "    <orderFilenames>\n"
                                "      <filename>1-Gr&#252;&#223;e aus K&#246;ln.jpg</filename>\n"
                                "      <filename>3-&#8364; &amp; &lt;mehr>.jpg</filename>\n"
                                "    </orderFilenames>\n"
                                "  </position>\n"
                                "  <position>\n"
                                "    <uploadFilename>u2.jpg</uploadFilename>\n"
                                "    <orderFilenames>\n"
                                "      <filename>2-&#321;&#243;d&#378;.tif</filename>\n"
                                "    </orderFilenames>\n"
                                "  </position>\n"
                                "  <position>\n"
                                "    <uploadFilename>u3.jpg</uploadFilename>\n"
                                "    <orderFilenames/>\n"
                                "  </position>\n"
                                "</uploaddata>\n";
    EXPECT_EQ(test::ReadAll(path), expected);

    // ASCII bytes mean the same in Windows-1252 and UTF-8, so the conversion must return the file
    // unchanged. A raw ü would come out different.
    const test::ProcessResult iconv = test::RunProgram("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", path});
    EXPECT_EQ(iconv.exitCode, 0);
    EXPECT_EQ(iconv.out, expected);

    TAuftragUploadXmlReader reader;
    reader.LoadFromFile(path);
    ASSERT_EQ(reader.Items().size(), 3u);
    EXPECT_EQ(reader.Items()[0].UploadFilename(), "u1.jpg");
    EXPECT_EQ(reader.Items()[0].OrderFilenames(),
              QStringList({QStringLiteral("1-Grüße aus Köln.jpg"), QStringLiteral("3-€ & <mehr>.jpg")}));
    EXPECT_EQ(reader.Items()[1].OrderFilenames(), QStringList({QStringLiteral("2-Łódź.tif")}));
    EXPECT_TRUE(reader.Items()[2].OrderFilenames().isEmpty());
}

TEST(AuftragUploadXmlTest, WriteErrorsCarryTheWritersContext)
{
    TAuftragUploadPositionList uploads;
    AddUpload(uploads, QStringLiteral("u1.jpg"));
    try {
        TAuftragUploadXmlWriter().Execute(uploads, QStringLiteral("/nonexistent-folder/filedata.xml"));
        FAIL() << "nothing thrown";
    } catch (const ApplicationException& e) {
        // Message() is the outer context; the cause with the path is the first context entry. The
        // assertion before front() ends the test if there is none.
        EXPECT_EQ(e.Message(), "TAuftragUploadXmlWriter.Execute");
        ASSERT_FALSE(e.Context().empty());
        EXPECT_TRUE(
            e.Context().front().text.startsWith("Error writing file /nonexistent-folder/filedata.xml"));
    }
}

TEST(AuftragUploadXmlTest, ReaderRefusesNamesWithFoldersAndBrokenDocuments)
{
    struct Case
    {
        QByteArray xml;
        QString message;
    };
    const auto doc = [](const QByteArray& upload, const QByteArray& name) {
        return "<uploaddata><position><uploadFilename>" + upload +
               "</uploadFilename><orderFilenames><filename>" + name +
               "</filename></orderFilenames></position></uploaddata>";
    };
    // The bad name sits once in the upload and once in the order list. A backslash counts as a
    // separator too, and ".." and the empty name are refused although they contain none.
    const Case cases[] = {
        {doc("../u1.jpg", "1-a.jpg"), "Invalid file name '../u1.jpg' in filedata.xml"},
        {doc("u1.jpg", "/etc/passwd"), "Invalid file name '/etc/passwd' in filedata.xml"},
        {doc("u1.jpg", "sub\\1-a.jpg"), "Invalid file name 'sub\\1-a.jpg' in filedata.xml"},
        {doc("u1.jpg", ".."), "Invalid file name '..' in filedata.xml"},
        {doc("", "1-a.jpg"), "Invalid file name '' in filedata.xml"},
    };
    for (const Case& c : cases) {
        TAuftragUploadXmlReader reader;
        EXPECT_EQ(ThrownMessage([&] { reader.LoadFromBytes(c.xml, QStringLiteral("filedata.xml")); }),
                  c.message);
        // A refused document leaves no items, even though its position element was complete.
        EXPECT_TRUE(reader.Items().empty());
    }
    TAuftragUploadXmlReader reader;
    // The parser's own wording follows this prefix and is not compared.
    EXPECT_TRUE(ThrownMessage([&] {
                    reader.LoadFromBytes("<uploaddata><position>", "filedata.xml");
                }).startsWith("filedata.xml is not a valid XML document: "));
    EXPECT_TRUE(ThrownMessage([&] {
                    reader.LoadFromFile("/nonexistent-folder/filedata.xml");
                }).startsWith("Error reading file /nonexistent-folder/filedata.xml"));
}

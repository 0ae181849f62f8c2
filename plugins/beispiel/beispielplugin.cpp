// The exports of the sample plugin: the program hands it the browse folder, its work folder and the
// article (as plugin data); Run2 shows the dialog and answers the chosen pictures as positions.
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamWriter>

#include "beispieldialog.h"
#include "platform/plugins/pluginabi.h"

KVR_PLUGIN_BUILD("1.0.0.1");

namespace {

QString g_browseFolder;
QString g_workFolder;
QString g_article;
std::string g_answer;
std::string g_browseAnswer;

QString Text(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

/// The picture copied into the work folder's temp folder, where the program expects the plugin's files.
QString CopyIntoWork(const QString& source, int index)
{
    const QDir temp(QDir(g_workFolder).filePath(QStringLiteral("temp")));
    if (!QDir().mkpath(temp.path()))
        return {};
    const QString target = temp.filePath(
        QStringLiteral("%1_%2").arg(index, 3, 10, QLatin1Char('0')).arg(QFileInfo(source).fileName()));
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

std::string Answer(const QStringList& files, int count)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("beispiel"));
    writer.writeStartElement(QStringLiteral("positionen"));
    int index = 0;
    for (const QString& file : files) {
        const QString copy = CopyIntoWork(file, ++index);
        if (copy.isEmpty())
            continue;
        writer.writeStartElement(QStringLiteral("position"));
        writer.writeTextElement(QStringLiteral("artikelnr"), g_article);
        writer.writeTextElement(QStringLiteral("bezeichnung"), QFileInfo(file).completeBaseName());
        writer.writeTextElement(QStringLiteral("filename"), copy);
        writer.writeTextElement(QStringLiteral("anzahl"), QString::number(count));
        writer.writeTextElement(QStringLiteral("preis"), QStringLiteral("0"));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml.toStdString();
}

} // namespace

extern "C" {

KVR_PLUGIN_EXPORT void SetBrowseInitialDir(const char* folder)
{
    g_browseFolder = Text(folder);
}

KVR_PLUGIN_EXPORT void SetPluginData(const char* data)
{
    // One parameter of the button: the article the pictures are printed as.
    g_article = Text(data).remove(QLatin1Char('\'')).section(QLatin1Char(','), 0, 0).trimmed();
}

KVR_PLUGIN_EXPORT void SetWorkingDirectory(const char* folder)
{
    g_workFolder = Text(folder);
}

KVR_PLUGIN_EXPORT void Run2(const char** positionListXml)
{
    g_answer.clear();
    if (g_article.isEmpty())
        g_article = QStringLiteral("2020");
    // A window of its own: the program hides its main window while the plugin runs.
    kvr::beispiel::TBeispielDialog dialog(g_browseFolder, nullptr);
    if (dialog.exec() == QDialog::Accepted && !g_workFolder.isEmpty())
        g_answer = Answer(dialog.CheckedFiles(), dialog.Count());
    g_browseFolder = dialog.Folder();
    *positionListXml = g_answer.c_str();
}

KVR_PLUGIN_EXPORT void GetBrowseDir(const char** folder)
{
    g_browseAnswer = g_browseFolder.toStdString();
    *folder = g_browseAnswer.c_str();
}

} // extern "C"

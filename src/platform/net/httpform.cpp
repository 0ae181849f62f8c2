#include "platform/net/httpform.h"

#include <QFileInfo>

namespace kvr {

void THttpForm::AddField(const QString& name, const QString& value)
{
    AddField(name, value.toUtf8());
}

void THttpForm::AddField(const QString& name, const QByteArray& value)
{
    Part part;
    part.name = name;
    part.value = value;
    m_parts.push_back(std::move(part));
}

void THttpForm::AddFile(const QString& name, const QString& filePath, const QString& contentType,
                        const QString& fileName)
{
    Part part;
    part.name = name;
    part.filePath = filePath;
    part.fileName = fileName.isEmpty() ? QFileInfo(filePath).fileName() : fileName;
    part.contentType = contentType;
    m_parts.push_back(std::move(part));
}

} // namespace kvr

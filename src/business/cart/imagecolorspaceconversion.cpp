/*
 * Forwards to the image core's converter with one fixed program folder, building a converter for
 * each Execute call. Both methods are virtual so that TAuftragPositionFileImporter can work with a
 * substitute.
 */
#include "business/cart/imagecolorspaceconversion.h"

#include "business/image/imagefilecolorspaceconverter.h"

namespace kvr {

TImageColorspaceConversion::TImageColorspaceConversion(QString programDir)
    : m_programDir(std::move(programDir))
{
}

bool TImageColorspaceConversion::IsAvailable(const QString& fileName) const
{
    return TImageFileColorspaceConverter::IsConverterAvailable(fileName, m_programDir);
}

void TImageColorspaceConversion::Execute(const QString& source, const QString& target) const
{
    // Nothing is caught here; CopyAndChangeColorspace in the importer handles the failure by
    // copying the file.
    TImageFileColorspaceConverter(m_programDir).Execute(source, target);
}

} // namespace kvr

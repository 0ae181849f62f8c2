#pragma once

// The user's disc recorder choice.

#include <QDomElement>
#include <QString>
#include <QtGlobal>

namespace kvr {

/// The recorder element of user.xml: the chosen recorder, test writing, the media size and the
/// external ASPI switch.
class TRecorderUserSettings
{
public:
    void ReadXml(const QDomElement& recorder);
    /// Writes name, testwrite and useexternalaspi; mediasize is only ever read.
    void WriteXml(QDomElement& recorder) const;

    QString Name;
    bool TestWrite = false;
    qint64 MediaSize = 0;
    bool UseExternalAspi = false;
};

} // namespace kvr

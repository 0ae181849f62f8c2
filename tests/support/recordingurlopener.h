#pragma once

// A URL opener that only records what it was asked to open.

#include <QStringList>
#include <QUrl>

#include "gui/skin/urlopener.h"

namespace kvr::test {

/// Records every URL instead of handing it to the desktop.
class RecordingUrlOpener : public IUrlOpener
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened << url.toString();
        return true;
    }

    QStringList opened;
};

} // namespace kvr::test

#pragma once

// The seam through which a link leaves the program.

#include <QString>
#include <QUrl>

namespace kvr {

/// Hands a URL to the desktop (the browser, the mail program). Tests install a recording one.
class IUrlOpener
{
public:
    virtual ~IUrlOpener() = default;
    virtual bool OpenUrl(const QUrl& url) = 0;
};

/// The real opener: QDesktopServices.
class TDesktopUrlOpener : public IUrlOpener
{
public:
    bool OpenUrl(const QUrl& url) override;
};

/// The process's desktop opener.
IUrlOpener& DesktopUrlOpener();

/// Opens a link target that came with downloaded data: only http, https and mailto leave the program;
/// anything else (local files, programs, other schemes) is logged and refused. True when opened.
bool OpenLinkTarget(IUrlOpener& opener, const QString& target);

} // namespace kvr

#pragma once

// The program's windows a running plugin calls back into.

#include "business/plugins/pluginhost.h"

class QWidget;

namespace kvr {

/// Opens the image editor, the viewer and the price list for a running plugin, modally over `parent`.
class TPluginHostUi : public IPluginHost
{
public:
    explicit TPluginHostUi(QWidget* parent) : m_parent(parent) {}

    std::optional<TEditResult> EditImage(const QString& fileName, int angle,
                                         const TArtikel& artikel) override;
    void ViewImage(const QString& fileName, int angle) override;
    void ShowPriceList(const QStringList& articleNumbers) override;

private:
    QWidget* m_parent;
};

} // namespace kvr

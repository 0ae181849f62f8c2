#pragma once

// The program's windows a running plugin calls back into.

#include "business/plugins/pluginhost.h"

class QWidget;

namespace kvr {

/// Opens the image editor and the viewer for a plugin's files, modally over `parent`. The price list
/// is not built yet: asking for it tells the customer so.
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

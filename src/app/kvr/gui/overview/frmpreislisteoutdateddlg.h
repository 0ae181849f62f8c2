#pragma once

// The question before an outdated price list is refreshed.

#include <QDialog>

namespace kvr {

/// "Preisliste aktualisieren": the price list may hold old prices; "Jetzt Aktualisieren" accepts,
/// "Abbrechen" rejects.
class TFrmPreislisteOutdatedDlg : public QDialog
{
public:
    explicit TFrmPreislisteOutdatedDlg(QWidget* parent = nullptr);
};

} // namespace kvr

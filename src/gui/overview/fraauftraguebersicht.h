#pragma once

// The overview page of an order: the price summary, surface, voucher, addresses and the checks
// before the order is finished.

#include <cstdint>
#include <functional>
#include <memory>

#include <QImage>
#include <QStringList>

#include "business/pricing/auftragaktionsumme.h"
#include "system/prompter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace kvr {

class IGutscheinService;
class IStatusWindow;
class TArtikelKatalog;
class TAuftrag;
class TAuftragStatistik;
class TAuftragStatistikModel;
class TAuftragStatistikView;
class TPreisKatalog;

/// The upload forecast of an order: the files' size, what the upload sends, and its time at 64 kbit/s.
struct TUploadSchaetzung
{
    std::int64_t actualKb = 0;
    std::int64_t predictedKb = 0;
    std::int64_t seconds = 0;
};

/// What the overview takes from the program; FromApplication gives the running program's, tests
/// give their own.
struct TUebersichtUmgebung
{
    /// The catalogue the prices come from.
    std::function<std::shared_ptr<const TArtikelKatalog>()> katalog;
    std::shared_ptr<IGutscheinService> gutscheine;
    QString currency;
    bool bonActive = false;
    bool imageCutterActive = false;
    QStringList countries;
    /// The largest upload in MB; 0 for any size.
    std::int64_t uploadSizeLimit = 0;
    /// The bytes a disc holds, for counting the discs of the order.
    std::int64_t mediumCapacity = 0;
    /// The upload forecast over every upload position of the order.
    std::function<TUploadSchaetzung(const TAuftrag&)> upload;
    std::function<void()> disableScreenSaver;
    std::function<void()> showCutHelp;
    /// The symbol before promotion prices; a null image when the skin has none.
    QImage infoSymbol;

    static TUebersichtUmgebung FromApplication(const QString& programFolder);
};

/// The overview page on layout_uebersicht.xml, without its window: it makes the page's own controls
/// on the step frame it is given (hidden until the skin places them), keeps the price summary of the
/// order, the surface, the voucher and the addresses, and checks them before the order may be
/// finished. The edition's overview derives from it.
class TFraAuftragUebersicht
{
public:
    TFraAuftragUebersicht(QWidget& host, TUebersichtUmgebung umgebung);
    virtual ~TFraAuftragUebersicht();
    TFraAuftragUebersicht(const TFraAuftragUebersicht&) = delete;
    TFraAuftragUebersicht& operator=(const TFraAuftragUebersicht&) = delete;

    TAuftrag* Auftrag() const { return m_auftrag; }
    void SetAuftrag(TAuftrag* auftrag) { m_auftrag = auftrag; }
    const TUebersichtUmgebung& Umgebung() const { return m_umgebung; }

    /// Once per order: the surfaces with glossy chosen, the voucher edit emptied.
    virtual void InitializeTask();
    /// Each time the page shows: addresses, cut option, the percent voucher re-checked when its
    /// amount changed, the summary.
    virtual void ShowTask();
    virtual void AuftragChanged();

    /// Prices the order, keeps the promotion-saving position and rebuilds the summary.
    void RecalcSummary();
    void UpdateSavingsPosition(const TAuftragAktionSumme& summe);
    void ShowAddress();
    void StoreAddress();
    bool ShowingAddress() const { return m_showingAddress; }

    /// The checks before finishing; each failure shows its text and raises a SilentAbort.
    virtual void CheckInput();
    void CheckAddress();
    void CheckUploadSize();

    /// Checks `code` at the voucher service for the current order; false (voucher cleared) unless it
    /// applies. With `onlyWhenChanged` nothing is asked while the order amount is the same.
    bool ApplyGutschein(QString code, bool onlyWhenChanged, bool withStatus);
    bool CheckGutschein(IStatusWindow* status);
    /// btnBonAdd and btnBonDelete.
    void AddGutschein();
    void DeleteGutschein();
    void ShowGutscheinWarning(const QString& text, int analyzerKind);
    /// Cuts the pictures to 2:3 when the option is chosen.
    void CutImages();

    /// btnNext: the checks, the cut, then OnNext.
    virtual void NextClick();
    /// btnPrevious: OnPrevious.
    virtual void PreviousClick();
    void BildZuschnittInfoClick();

    std::function<void()> OnNext;
    std::function<void()> OnPrevious;

    TAuftragStatistikView& Grid() const { return *m_grid; }
    TAuftragStatistikModel& Model() const { return *m_model; }
    const TAuftragAktionSumme& AktionSumme() const { return m_aktionSumme; }
    const TAuftragStatistik* Statistik() const { return m_statistik.get(); }

    // The form controls, named as the skin names them.
    QComboBox* cbxOberflaeche;
    QCheckBox* chkCutImage;
    QLineEdit* edtGutschein;
    QLineEdit* edtKundeName;
    QLineEdit* edtKundeStrasse;
    QComboBox* cbxKundeLand;
    QLineEdit* edtKundePlz;
    QLineEdit* edtKundeOrt;
    QLineEdit* edtLieferkundeName;
    QLineEdit* edtLieferkundeStrasse;
    QComboBox* cbxLieferkundeLand;
    QLineEdit* edtLieferkundePLZ;
    QLineEdit* edtLieferkundeOrt;
    QCheckBox* chkLieferKundeAktiv;

protected:
    /// An address control changed outside ShowAddress; `countryOrFlag` for a country or the check box.
    virtual void AddressChanged(bool countryOrFlag);
    /// Runs `work` on a worker behind the status popup; the host takes no input meanwhile.
    void RunInBackground(const std::function<void()>& work);
    QWidget& Host() const { return m_host; }
    TAuftrag& RequireAuftrag() const;
    void RefreshPercentGutschein();

private:
    QWidget& m_host;
    TUebersichtUmgebung m_umgebung;
    TAuftrag* m_auftrag = nullptr;
    TAuftragStatistikView* m_grid;
    TAuftragStatistikModel* m_model;
    TAuftragAktionSumme m_aktionSumme;
    std::unique_ptr<TAuftragStatistik> m_statistik;
    std::unique_ptr<TPreisKatalog> m_preisKatalog;
    bool m_showingAddress = false;
};

} // namespace kvr

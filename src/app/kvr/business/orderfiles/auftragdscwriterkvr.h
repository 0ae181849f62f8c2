#pragma once

// The edition's order description.

#include <memory>

#include "business/orderfiles/auftragdscwriter.h"

namespace kvr {

class THaendlerRepository;
class TKvrUserSettings;
class TVersionSettings;

/// The order description of this edition: the eight header lines with order number, e-mail address
/// and format tag, branch, customer address (with the delivery address on the post-code line) and
/// payment code.
class TAuftragDscWriterKvr : public TAuftragDscWriter
{
public:
    explicit TAuftragDscWriterKvr(TAuftragDscKontext kontext);

    /// The values the description takes from the settings: the user's e-mail address, the user's
    /// dealer as `haendler` knows it (a dealer it does not know counts as no shop), the user's choice
    /// of postal delivery, and the currency.
    static TAuftragDscKontext KontextFor(const TKvrUserSettings& user, const TVersionSettings& version,
                                         THaendlerRepository& haendler);

    /// A writer set up from the application settings singleton and the dealer list.
    static std::unique_ptr<TAuftragDscWriterKvr> ForApplication();
    /// Makes ForApplication the writer of TAuftragDscWriter::CreateEditionWriter.
    static void InstallAsEditionWriter();

    QString ClassName() const override { return QStringLiteral("TAuftragDscWriterKvr"); }

protected:
    void WriteHeader() override;
};

} // namespace kvr

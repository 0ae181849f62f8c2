#pragma once

// The edition's order description.

#include "business/auftragdscwriter.h"

namespace kvr {

/// The order description of this edition: the eight header lines with order number, e-mail address
/// and format tag, branch, customer address (with the delivery address on the post-code line) and
/// payment code.
class TAuftragDscWriterKvr : public TAuftragDscWriter
{
public:
    explicit TAuftragDscWriterKvr(TAuftragDscKontext kontext);

    QString ClassName() const override { return QStringLiteral("TAuftragDscWriterKvr"); }

protected:
    void WriteHeader() override;
};

} // namespace kvr

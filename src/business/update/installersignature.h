#pragma once

// Checking that a downloaded setup or plugin installer comes from the lab unchanged.

#include <optional>

#include <QByteArray>

namespace kvr {

/// A signed download: the payload, the 64-byte Ed25519 signature of the payload, then "KVRSIG01".
/// The signature is checked against the lab's public key before anything of the payload is used.
class TInstallerSignature
{
public:
    TInstallerSignature() = delete;

    static QByteArray TrailerMagic() { return QByteArrayLiteral("KVRSIG01"); }

    /// The payload when `body` carries a valid signature of it by `publicKey` (the raw 32-byte key);
    /// nothing for a missing trailer, a wrong signature or an unusable key.
    static std::optional<QByteArray> Verify(const QByteArray& body, const QByteArray& publicKey);
};

} // namespace kvr

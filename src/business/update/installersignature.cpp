/*
 * Takes a signed download apart from its end and returns the front part once OpenSSL confirms the
 * signature over it. A failure comes back as an empty optional that does not say which step
 * failed.
 */
#include "business/update/installersignature.h"

#include <memory>

#include <openssl/evp.h>

namespace kvr {

namespace {

constexpr int kSignatureSize = 64;
constexpr int kKeySize = 32;

struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::optional<QByteArray> TInstallerSignature::Verify(const QByteArray& body, const QByteArray& publicKey)
{
    const QByteArray magic = TrailerMagic();
    // Checked before the subtraction below, so payloadSize cannot become negative; a body of
    // exactly 72 bytes gives 0.
    if (publicKey.size() != kKeySize || body.size() < kSignatureSize + magic.size() || !body.endsWith(magic))
        return std::nullopt;
    const qsizetype payloadSize = body.size() - magic.size() - kSignatureSize;
    const QByteArray payload = body.left(payloadSize);
    const QByteArray signature = body.mid(payloadSize, kSignatureSize);

    const std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()), kKeySize));
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so no digest is named and the payload is verified in a single
    // call.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    const int verified = EVP_DigestVerify(
        context.get(), reinterpret_cast<const unsigned char*>(signature.constData()), kSignatureSize,
        reinterpret_cast<const unsigned char*>(payload.constData()), std::size_t(payload.size()));
    // Only 1 means a match; a mismatch gives 0 and other errors may give a negative value, which a
    // plain truth test would accept.
    if (verified != 1)
        return std::nullopt;
    return payload;
}

} // namespace kvr

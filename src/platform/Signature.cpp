#include "platform/Signature.h"

#include <QFile>

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

template <class T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

} // namespace

bool VerifySignatureWithKeyFile(const QByteArray& data, const QByteArray& signature,
                                const QString& publisherKeyFile)
{
    if (publisherKeyFile.isEmpty() || signature.isEmpty())
        return false;
    QFile keyFile(publisherKeyFile);
    if (!keyFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = keyFile.readAll();
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    PKeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key)
        return false;
    MdCtxPtr context(EVP_MD_CTX_new());
    if (!context)
        return false;
    // Ed25519 and Ed448 sign the message itself; RSA and EC keys a SHA-256 digest.
    const int type = EVP_PKEY_get_base_id(key.get());
    const EVP_MD* digest =
        (type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
    if (EVP_DigestVerifyInit(context.get(), nullptr, digest, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(
               context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
               size_t(data.size())) == 1;
}

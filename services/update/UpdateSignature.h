// Detached signatures of the files the online update installs or runs: the raw 64-byte Ed25519
// signature of a file's bytes, checked against the public key of [Update] "SigningPublicKey" (the
// base64 of the key's DER, as "openssl pkey -pubout -outform DER | base64 -w0" prints it).
#pragma once

#include <string>
#include <string_view>

namespace services {

/// True when PublicKeyBase64 holds an Ed25519 public key.
bool IsUsableSigningKey(std::string_view publicKeyBase64);
/// True when Signature is a valid Ed25519 signature of the whole file FileName (Windows-1252)
/// under the key; false for any failure (no key, no file, another file's signature).
bool VerifyFileSignature(const std::string& fileName, std::string_view signature, std::string_view publicKeyBase64);
/// The same for bytes already read.
bool VerifySignature(std::string_view data, std::string_view signature, std::string_view publicKeyBase64);

}  // namespace services

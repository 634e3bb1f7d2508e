#include "QuorvelCore/Files/ContentHash.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace quorvel::ContentHash {
namespace {

// Failures here mean the crypto library itself is broken; a digest left silently wrong would let
// unequal files pass as equal, so they are raised instead.
void check(int result) {
  if (result != 1) throw std::runtime_error("SHA-256 failed inside libcrypto");
}

EVP_MD_CTX* newContext() {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr) throw std::bad_alloc();
  return context;
}

}  // namespace

void Hasher::FreeContext::operator()(evp_md_ctx_st* context) const noexcept { EVP_MD_CTX_free(context); }

Digest sha256(std::span<const std::byte> content) {
  Digest digest{};
  check(EVP_Digest(content.data(), content.size(), digest.data(), nullptr, EVP_sha256(), nullptr));
  return digest;
}

Digest sha256(std::span<const std::uint8_t> content) { return sha256(std::as_bytes(content)); }

Digest sha256(std::string_view content) { return sha256(std::as_bytes(std::span(content))); }

std::string hexText(const Digest& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const std::uint8_t byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
  }
  return text;
}

std::string sha256Hex(std::span<const std::byte> content) { return hexText(sha256(content)); }

std::string sha256Hex(std::span<const std::uint8_t> content) { return hexText(sha256(content)); }

std::string sha256Hex(std::string_view content) { return hexText(sha256(content)); }

Hasher::Hasher() : context_(newContext()) { check(EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr)); }

Hasher::~Hasher() = default;

Hasher::Hasher(const Hasher& other) : context_(newContext()) {
  check(EVP_MD_CTX_copy_ex(context_.get(), other.context_.get()));
}

Hasher& Hasher::operator=(const Hasher& other) {
  if (this != &other) *this = Hasher(other);
  return *this;
}

Hasher::Hasher(Hasher&&) noexcept = default;

Hasher& Hasher::operator=(Hasher&&) noexcept = default;

void Hasher::update(std::span<const std::byte> content) { update(content.data(), content.size()); }

void Hasher::update(std::span<const std::uint8_t> content) { update(content.data(), content.size()); }

void Hasher::update(std::string_view content) { update(content.data(), content.size()); }

void Hasher::update(const void* data, std::size_t count) { check(EVP_DigestUpdate(context_.get(), data, count)); }

std::string Hasher::finalize() const {
  Hasher finishing(*this);
  Digest digest{};
  check(EVP_DigestFinal_ex(finishing.context_.get(), digest.data(), nullptr));
  return hexText(digest);
}

Expected<std::int64_t, PosixError> fileSizeBytes(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return unexpected(PosixError{errno});
  if (!S_ISREG(status.st_mode)) return 0;
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace quorvel::ContentHash

#pragma once
// Site codes: the number each routine of substance appends to an error that
// passes through it. Every code is used once.
namespace pelmora::site {

inline constexpr int kStreamToVariant = 1569;
inline constexpr int kVariantToStream = 1570;

}  // namespace pelmora::site

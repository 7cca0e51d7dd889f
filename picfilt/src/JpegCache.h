#pragma once
// The installed-table cache, one per table kind, which outlives a job: the raw tables a job used
// (copies in global memory) with the encoder and decoder forms built from them, so that the next
// job with equal tables builds nothing.
#include <cstdint>

namespace picfilt::jpeg {

enum : int { kQuantKind = 0, kDcKind = 1, kAcKind = 2 };

// Installs the components' tables of one kind for a job: each distinct table is matched byte for
// byte against the cache, cached tables the job does not use are freed, new ones are copied in,
// and the form of the direction is built where it is missing. forms[c] then points at component
// c's form: for quantization `std::uint32_t[64]` (encoder) or `std::int16_t[128]` (decoder), for
// Huffman tables `HuffmanCodes` or `HuffmanDecoder`. 0, -1 without memory, -9 for a table whose
// counts over-subscribe a code length, -32 for another kind.
int InstallTables(int kind, const std::uint8_t* const* tables, int components, bool encoder, const void** forms);

// Frees every cached table and form.
void ReleaseCache();

// Tables held now of a kind, and forms built since the library was loaded.
int CachedTables(int kind);
long FormsBuilt();

} // namespace picfilt::jpeg

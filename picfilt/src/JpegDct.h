#pragma once
// The 16-bit transforms of the codec: the inverse DCT of the decoder and the forward DCT of the
// encoder with its quantizer, each pass with the codec's own 16-bit arithmetic. Where the
// compiler offers SSE2 the eight columns (rows) of a pass run side by side, with the same 16-bit
// results; the plain passes stay as the model that the tests hold the fast ones to.
#include <cstdint>

namespace picfilt::jpeg {

// Dequantized coefficients (natural order) to sample words S = 256 (p - 128), saturated: the
// column pass, then the row pass into `samples`. `block` is left as it was.
void InverseDct(const std::int16_t* block, std::int16_t* samples);

// The same for a block whose AC coefficients lie only in the rows and the columns that the masks
// name (bit i: row, or column, i holds one; the DC is not counted). A block of the DC alone, or
// whose coefficients all lie in its first row or all in its first column, is finished by what its
// passes are known to give there, with the same bits.
void InverseDct(const std::int16_t* block, std::int16_t* samples, unsigned rows, unsigned columns);

// Sample words 128 (x - 128) already shifted right by 5 (natural order) to the scaled coefficients
// of the forward transform, in place: the row pass, then the column pass. The codec's row pass
// starts with the shift; here it is the caller's, so that the colour conversion makes it.
void ForwardDctShifted(std::int16_t* block);

// The multipliers M of a quantization table's encoder form ((M << 16) | R, natural order), for
// Quantize.
void QuantMultipliers(const std::uint32_t* form, std::int16_t* multipliers);

// The coefficients of ForwardDctShifted quantized: 0 in the dead zone |c| < R, else
// (c M + 16384) >> 15 (which is 0 in the dead zone too, so the fast form multiplies every
// coefficient). `quantized` receives them in natural order, for the coder to take in zig-zag order;
// the result has bit j set where zig-zag position j is not 0.
std::uint64_t Quantize(const std::int16_t* block, const std::int16_t* multipliers, std::int16_t* quantized);

// The passes one value at a time, as the codec defines them.
namespace model {
void InverseDct(std::int16_t* block, std::int16_t* samples); // the column pass in place

// The same for a block whose AC coefficients lie only in the rows and the columns that the masks
// name (bit i: row, or column, i holds one; the DC is not counted). A block of the DC alone, or
// whose coefficients all lie in its first row or all in its first column, is finished by what its
// passes are known to give there, with the same bits.
void InverseDct(const std::int16_t* block, std::int16_t* samples, unsigned rows, unsigned columns);
void ForwardDctShifted(std::int16_t* block);
std::uint64_t Quantize(const std::int16_t* block, const std::uint32_t* form, std::int16_t* quantized);
} // namespace model

} // namespace picfilt::jpeg

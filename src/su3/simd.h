// Vectors of doubles for running the written-out SU(3) code on several
// matrices at once, one matrix per lane. The width follows the instruction
// set the build targets: 8 lanes with AVX-512, 4 with AVX, otherwise 2
// (SSE2, or plain code where the target has no vectors).
//   dvec                    su3_nlane doubles; + - * act lane by lane
//   constexpr int su3_nlane
// Element-wise IEEE operations without contraction give every lane the bits
// of the scalar code. No communication.
#pragma once

#if defined(__AVX512F__)
inline constexpr int su3_nlane = 8;
#elif defined(__AVX__)
inline constexpr int su3_nlane = 4;
#else
inline constexpr int su3_nlane = 2;
#endif

typedef double dvec __attribute__((vector_size(su3_nlane * sizeof(double))));

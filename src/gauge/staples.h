// Plain and coupling-weighted staple sums of one own link.
//   void tevak_bstaple1(int32_t my_id, int32_t k0, int32_t mu, int32_t isc,
//                       double* staple, double* bstaple)     link U1(isc, mu)
//   void tevak_bstaple2(...)                                  link U2(isc, mu)
//   void tevak_bstaple_class(int32_t my_id, int32_t p, int32_t mu, ClassStaples& cs)
//     both sums for the 128 own links of parity p, direction mu, formed
//     several links at a time; the same bits as the two routines above
// No communication (reads the copy slots as the exchange left them).
#pragma once
#include <cstdint>
#include "base/constants.h"

// The staple sums of one class of links, indexed by own slot - 1.
struct ClassStaples {
  double staple[msc][18];
  double bstaple[msc][18];
};

void tevak_bstaple1(int32_t my_id, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple);
void tevak_bstaple2(int32_t my_id, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple);
void tevak_bstaple_class(int32_t my_id, int32_t p, int32_t mu, ClassStaples& cs);

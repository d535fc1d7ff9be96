// Plain and coupling-weighted staple sums of one own link.
//   void tevak_bstaple1(int32_t my_id, int32_t k0, int32_t mu, int32_t isc,
//                       double* staple, double* bstaple)     link U1(isc, mu)
//   void tevak_bstaple2(...)                                  link U2(isc, mu)
// No communication (reads the copy slots as the exchange left them).
#pragma once
#include <cstdint>

void tevak_bstaple1(int32_t my_id, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple);
void tevak_bstaple2(int32_t my_id, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple);

// Build constants shared by every subsystem. The run lengths come from the
// CMake cache (generated header); everything else is fixed by the lattice.
// Constants only; no communication.
#pragma once
#include <cstdint>
#include "build_constants.h"

inline constexpr int32_t nd = 4;          // dimensions
inline constexpr int32_t nlx = 4;         // local extent in every direction
inline constexpr int32_t nltau = 4;       // temporal extent
inline constexpr int32_t ndmpi = 3;       // split directions
inline constexpr int32_t mpifactor = 3;   // processes per split direction
inline constexpr int32_t msmpi = 27;      // processes per copy of the grid
inline constexpr int32_t nlat = 2;        // copies of the process grid
inline constexpr int32_t mstot = nlat * msmpi;  // 54 processes
inline constexpr int32_t ms = 256;        // local sites
inline constexpr int32_t msc = 128;       // sites per parity
inline constexpr int32_t mlink = 1024;    // local links
inline constexpr int32_t mp = 1536;       // local plaquettes
inline constexpr int32_t mptime = 768;
inline constexpr int32_t mpspace = 768;
inline constexpr int32_t mscb = 32;       // face sites per parity and split direction
inline constexpr int32_t mbcs = 192;      // face sites per parity
inline constexpr int32_t mbcsh = 96;      // copy slots with forward pointers
inline constexpr int32_t ns1fbb = 8;      // corner slots per ordered direction pair
inline constexpr int32_t nmat = 368;      // slots per parity
inline constexpr int32_t nptr = 224;      // slot rows of the neighbour tables
inline constexpr int32_t mscb18 = 576;    // doubles in a face message
inline constexpr int32_t ns1fbb18 = 144;  // doubles in a corner message
inline constexpr int32_t npairs = 6;      // ordered pairs of split directions
inline constexpr int32_t nslice = 64;     // sites of one time slice

inline constexpr double beta0 = 5.6767;
inline constexpr double beta1 = 5.7030;
inline constexpr int32_t nhit = 1;

inline constexpr int32_t nreq = SU3LGT_NREQ;
inline constexpr int32_t nequi = SU3LGT_NEQUI;
inline constexpr int32_t nrpt = SU3LGT_NRPT;
inline constexpr int32_t nmeas = SU3LGT_NMEAS;
inline constexpr int32_t nsw = SU3LGT_NSW;

inline constexpr int32_t iseed1 = 1;
inline constexpr int32_t iseed2 = 0;      // printed only; the rank is the seed used
inline constexpr int32_t istart = 1;      // ordered start
inline constexpr double eps = 1.0e-8;     // tolerance of the action check

inline constexpr bool lat2 = true;
inline constexpr bool lbcex = true;
inline constexpr bool lsd2mpi = true;

// Units: console, data and progress files, log file.
inline constexpr int32_t iuo = 6;
inline constexpr int32_t iud1 = 11;
inline constexpr int32_t iulog = 12;

// Fixed normalisations, applied as multiplications.
inline constexpr double third = 1.0 / 3.0;
inline constexpr double two_pi = 6.283185307179586;
